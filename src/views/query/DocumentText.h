#pragma once

#include <QString>

class QTextDocument;

// The exact text of a plain-text document: its raw characters with each block
// separator written as "\n". Positions in it are the document's cursor
// positions. Unlike QTextDocument::toPlainText() it keeps U+00A0 and U+2028.
QString documentText(const QTextDocument &document);
