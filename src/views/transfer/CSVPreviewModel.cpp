/*
 * Serves the first rows of a parsed CSV document to the import preview, holding row numbers and
 * names while the field text is read only when a view asks for it. setState replaces document,
 * mapping and table structure together inside one model reset, and data() and headerData() answer
 * from that state afterwards. The document is held by plain pointer, so it has to stay alive until
 * setState is given another or null.
 */
#include "views/transfer/CSVPreviewModel.h"

#include "look/Appearance.h"
#include "look/Typography.h"

CSVPreviewModel::CSVPreviewModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_cellFont(Typography::monospacedFont(Typography::font(Typography::Style::body).pixelSize()))
{
}

void CSVPreviewModel::setState(const CSVImportDocument *document, bool firstRowIsHeader,
                               const CSVColumnMapping::Mapping &mapping, const QList<ColumnInfo> &structure)
{
    beginResetModel();
    m_document = document;
    m_rows.clear();
    // The names set the width, so a null document gives no columns and, through rowCount, no rows.
    m_sourceNames = document ? document->columnNames(firstRowIsHeader) : QStringList();
    if (document) {
        const std::span<const qsizetype> rows = document->dataRows(firstRowIsHeader);
        // A document with 3 data rows keeps 3 row numbers, one with 5000 keeps 8.
        for (size_t i = 0; i < rows.size() && qsizetype(i) < previewRowLimit; ++i)
            m_rows.append(rows[i]);
    }
    m_mapping = mapping;
    m_structure = structure;
    endResetModel();
}

void CSVPreviewModel::setPalette(const QPalette &palette)
{
    m_palette = palette;
    // Without rows there is no valid corner index to report, so the signal is left out.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
}

int CSVPreviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || m_sourceNames.isEmpty() ? 0 : int(m_rows.size());
}

int CSVPreviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_sourceNames.size());
}

QVariant CSVPreviewModel::data(const QModelIndex &index, int role) const
{
    if (!m_document || !index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    // m_rows turns the view's row into the document's own row number.
    const QString value = m_document->field(m_rows[index.row()], index.column());
    switch (role) {
    case Qt::DisplayRole:
        return value.isEmpty() ? QStringLiteral(" ") : value;
    case Qt::ForegroundRole:
        return value.isEmpty() ? Appearance::tertiaryLabel(m_palette) : Appearance::primaryLabel(m_palette);
    case Qt::FontRole:
        return m_cellFont;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant CSVPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_sourceNames.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return m_sourceNames[section] + u'\n' + targetLine(section);
    case sourceNameRole:
        return m_sourceNames[section];
    case targetLineRole:
        return targetLine(section);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QString CSVPreviewModel::targetLine(int source) const
{
    // A source column without a target yields no value, which becomes "Skipped".
    const std::optional<ColumnInfo> target = CSVColumnMapping::targetColumn(m_mapping, source, m_structure);
    return target ? target->field + QStringLiteral(" \u2022 ") + target->type.toUpper() : QStringLiteral("Skipped");
}
