#include "views/query/DocumentText.h"

#include <QTextDocument>

QString documentText(const QTextDocument &document)
{
    QString text = document.toRawText();
    // A plain-text document holds no frames, so U+2029 is only ever the
    // separator between two blocks.
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}
