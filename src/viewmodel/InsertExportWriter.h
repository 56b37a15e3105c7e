#pragma once

#include "model/ColumnInfo.h"
#include "model/SidebarItem.h"
#include "service/SQLQuoting.h"
#include "viewmodel/ExportTextWriter.h"

#include <QList>

// INSERT statements that replay the rows into the target table, one per row,
// joined by LF. One value per column: a missing cell is '', the text "NULL"
// is NULL, a BIT column's number is written bare (a quoted '5' would store
// the byte 0x35), a binary column whose cells hold their bytes as
// hexadecimal is written X'...', a text holding a NUL byte is written by its
// bytes, and any other text is a literal quoted for the session the text is
// meant for.
class InsertExportWriter : public ExportTextWriter {
public:
    // How a binary column's cells arrive: as HEX() of their bytes (the
    // whole-table export fetches them so), or as shown text.
    enum class BinaryCells { hex, shownText };

    // target must be a table; structure gives the columns' types by name.
    InsertExportWriter(SidebarItem target, QList<ColumnInfo> structure, SQLQuoting quoting,
                       BinaryCells binaryCells);

    // Fails with "There are no columns available to export." without columns.
    void begin(const QStringList &columns) override;
    void writeRow(const ResultRows &rows, qsizetype row) override;
    void finish() override {}

private:
    enum class Form { text, bitNumber, hexBytes };

    SidebarItem m_target;
    QList<ColumnInfo> m_structure;
    SQLQuoting m_quoting;
    BinaryCells m_binaryCells;
    QList<Form> m_forms;  // by column position
    QByteArray m_prefix;  // "INSERT INTO ... VALUES ("
    bool m_firstStatement = true;
};
