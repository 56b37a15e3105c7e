#pragma once

#include "viewmodel/ExportTextWriter.h"

// CSV: a header line of the columns, then one line per row with all of its
// cells; lines joined by LF with none after the last. Every text is quoted,
// inner quotes doubled and nothing else escaped, so "NULL" is the text; SQL
// NULL is NULL unquoted and a binary value 0x and its bytes in hexadecimal,
// unquoted.
class CSVExportWriter : public ExportTextWriter {
public:
    void begin(const QStringList &columns) override;
    void writeRow(const ResultRows &rows, qsizetype row) override;
    void finish() override {}

    // One field as the format writes it, appended to out.
    static void appendField(QByteArray &out, QByteArrayView utf8);
};
