#include "views/query/DocumentText.h"

#include <QTextBlock>
#include <QTextDocument>

QString documentText(const QTextDocument &document)
{
    QString text = document.toRawText();
    // A plain-text document holds no frames, so U+2029 is only ever the
    // separator between two blocks.
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

QString documentTextBefore(const QTextDocument &document, int end)
{
    QString text;
    text.reserve(end);
    for (QTextBlock block = document.begin(); block.isValid() && text.size() < end; block = block.next()) {
        if (block != document.begin())
            text += u'\n';
        text += block.text();
    }
    text.truncate(end);
    return text;
}
