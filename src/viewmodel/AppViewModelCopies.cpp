#include "viewmodel/AppViewModel.h"

#include "model/NameValueLines.h"
#include "model/StrictUtf8.h"
#include "viewmodel/JSONExportWriter.h"
#include "viewmodel/TextPasteboard.h"

namespace {

// "Copied row as CSV" for one, "Copied 3 rows as CSV" for any other count.
QString copiedStatus(qint64 count, const QString &one, const QString &noun, const QString &suffix = QString())
{
    if (count == 1)
        return one;
    return QStringLiteral("Copied ") + QString::number(count) + u' ' + noun + suffix;
}

}

void AppViewModel::copyCells(const QStringList &values)
{
    if (values.isEmpty())
        return;
    TextPasteboard::write(values.join(u'\n'));
    setStatusMessage(copiedStatus(values.size(), QStringLiteral("Copied cell"), QStringLiteral("cells")));
}

void AppViewModel::copyCellText(const QString &text, qint64 count)
{
    if (count < 1)
        return;
    TextPasteboard::write(text);
    setStatusMessage(copiedStatus(count, QStringLiteral("Copied cell"), QStringLiteral("cells")));
}

void AppViewModel::copyRows(const QStringList &columns, const ResultRows &rows, const std::optional<RowIndexSet> &only)
{
    QStringList blocks;
    const auto addBlock = [&](qsizetype row) {
        blocks.append(joinedNameValueLines(columns, rows.row(row)).join(u'\n'));
    };
    if (only) {
        for (const qint64 row : *only) {
            if (row >= rows.rowCount())
                break;
            addBlock(row);
        }
    } else {
        for (qsizetype row = 0; row < rows.rowCount(); ++row)
            addBlock(row);
    }
    TextPasteboard::write(blocks.join(QStringLiteral("\n\n")));
    setStatusMessage(copiedStatus(blocks.size(), QStringLiteral("Copied row"), QStringLiteral("rows")));
}

void AppViewModel::copyRowsAsCSV(const QStringList &columns, const ResultRows &rows,
                                 const std::optional<RowIndexSet> &only)
{
    const QString text = exportText(columns, rows, QueryExportFormat::csv, std::nullopt, only);
    TextPasteboard::write(text);
    setStatusMessage(copiedStatus(ExportTextWriter::rowsTaken(rows, only), QStringLiteral("Copied row as CSV"),
                                  QStringLiteral("rows"), QStringLiteral(" as CSV")));
}

void AppViewModel::copyRowsAsJSON(const QStringList &columns, const ResultRows &rows,
                                  const std::optional<RowIndexSet> &only)
{
    const qint64 count = ExportTextWriter::rowsTaken(rows, only);
    JSONExportWriter writer(count == 1 ? JSONExportWriter::Shape::singleObject : JSONExportWriter::Shape::array);
    writer.begin(columns);
    writer.writeRows(rows, only);
    writer.finish();
    const std::optional<QString> text = decodedUtf8(writer.output());
    if (!text) {
        setStatusMessage(QStringLiteral("Unable to copy rows as JSON"));
        return;
    }
    TextPasteboard::write(*text);
    setStatusMessage(copiedStatus(count, QStringLiteral("Copied row as JSON"), QStringLiteral("rows"),
                                  QStringLiteral(" as JSON")));
}

QCoro::Task<> AppViewModel::copyRowsAsInsertStatements(QStringList columns, ResultRows rows,
                                                       std::optional<SidebarItem> target, std::optional<RowIndexSet> only)
{
    QPointer<AppViewModel> self(this);
    const QString text = co_await insertStatementsReadingBytes(columns, rows, target, only);
    if (!self)
        co_return;
    TextPasteboard::write(text);
    setStatusMessage(copiedStatus(ExportTextWriter::rowsTaken(rows, only), QStringLiteral("Copied INSERT statement"),
                                  QStringLiteral("INSERT statements")));
}
