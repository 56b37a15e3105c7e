#pragma once

#include <QString>

class QTextDocument;

// The exact text of a plain-text document: its raw characters with each block
// separator written as "\n". Positions in it are the document's cursor
// positions. Unlike QTextDocument::toPlainText() it keeps U+00A0 and U+2028.
QString documentText(const QTextDocument &document);

// The same for the text before position `end`, read block by block, so a
// prefix of a large document costs only its own length.
QString documentTextBefore(const QTextDocument &document, int end);
