#pragma once

#include "model/ColumnInfo.h"
#include "model/SidebarItem.h"
#include "service/SQLQuoting.h"
#include "viewmodel/ExportTextWriter.h"

#include <QList>

// INSERT statements that replay the rows into the target table, one per row,
// joined by LF, reading back the same bytes in a session of any SQL mode.
// Columns the target generates are left out (the server refuses a value for
// them). One value per column: a missing cell is '', SQL NULL is NULL, a BIT
// column's number is written bare (a quoted '5' would store the byte 0x35),
// a binary value X'...' of its bytes, a text holding a backslash or a
// control character other than tab and line feed by its UTF-8 bytes (a
// backslash reads differently with and without NO_BACKSLASH_ESCAPES, a CR
// does not survive the command-line client, a NUL stops it), and any other
// text a literal quoted for the session the text is meant for.
class InsertExportWriter : public ExportTextWriter {
public:
    // target must be a table; structure gives the columns' types by name.
    InsertExportWriter(SidebarItem target, QList<ColumnInfo> structure, SQLQuoting quoting);

    // Fails with "There are no columns available to export." without columns.
    void begin(const QStringList &columns) override;
    void writeRow(const ResultRows &rows, qsizetype row) override;
    void finish() override {}

private:
    enum class Form { text, bitNumber, bytes };

    void appendValue(const ResultRows &rows, qsizetype row, qsizetype column);

    SidebarItem m_target;
    QList<ColumnInfo> m_structure;
    SQLQuoting m_quoting;
    QList<qsizetype> m_written;  // the column positions written, in order
    QList<Form> m_forms;  // by column position
    QByteArray m_prefix;  // "INSERT INTO ... VALUES ("
    bool m_firstStatement = true;
};
