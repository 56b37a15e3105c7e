#include "app/SystemClipboard.h"

#include "viewmodel/TextPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

void SystemClipboard::installAsTextPasteboard()
{
    TextPasteboard::install([](const QString &text) {
        // setText replaces every type the clipboard held by this one text.
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    });
}
