/*
 * Keeps one writer for the whole process and passes each text to it; while none is installed, the
 * text is dropped.
 */
#include "viewmodel/TextPasteboard.h"

namespace {

TextPasteboard::Writer &installedWriter()
{
    static TextPasteboard::Writer writer;
    return writer;
}

}

void TextPasteboard::install(Writer writer)
{
    installedWriter() = std::move(writer);
}

void TextPasteboard::write(const QString &text)
{
    if (const Writer &writer = installedWriter())
        writer(text);
}
