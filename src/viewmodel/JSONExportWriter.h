#pragma once

#include "viewmodel/ExportTextWriter.h"

#include <QList>

// JSON in a fixed pretty layout: an array of one object per row ("[]" for
// none), or a single row as the object alone. Each object holds one value
// per column under the column's unique key (uniqueColumnKeys): a string of
// the text, null for SQL NULL, and for a binary value a string of 0x and its
// bytes in hexadecimal. Keys in
// UTF-16 code-unit order, two spaces of indent per level and " : " between
// key and value. Strings escape quote, backslash, "/" and control characters;
// everything else stays UTF-8.
//
// QJsonDocument cannot write this layout, hence a writer of our own.
class JSONExportWriter : public ExportTextWriter {
public:
    enum class Shape { array, singleObject };

    explicit JSONExportWriter(Shape shape = Shape::array) : m_shape(shape) {}

    void begin(const QStringList &columns) override;
    void writeRow(const ResultRows &rows, qsizetype row) override;
    void finish() override;

    // A JSON string of the UTF-8 text, quotes included, appended to out.
    static void appendString(QByteArray &out, QByteArrayView utf8);

private:
    struct Member {
        qsizetype column = 0;
        QByteArray prefix;  // indent, key and " : "
    };

    Shape m_shape;
    QList<Member> m_members;  // in key order
    QByteArray m_objectIndent;
    qint64 m_rowsWritten = 0;
};
