#pragma once

#include "viewmodel/ExportTextWriter.h"

// CSV: every field quoted, inner quotes doubled and nothing else escaped; a
// header line of the columns, then one line per row with all of its cells;
// lines joined by LF with none after the last.
class CSVExportWriter : public ExportTextWriter {
public:
    void begin(const QStringList &columns) override;
    void writeRow(const ResultRows &rows, qsizetype row) override;
    void finish() override {}

    // One field as the format writes it, appended to out.
    static void appendField(QByteArray &out, QByteArrayView utf8);
};
