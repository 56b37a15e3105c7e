/*
 * Serves the rows of the column mapping from a snapshot that setState replaces as a whole. Source
 * names and duplicate targets are worked out there once, while samples and target summaries are
 * computed in data when a view asks for them. The two static helpers hold the wording and need no
 * model.
 */
#include "views/transfer/CSVMappingListModel.h"

#include <QStringList>

CSVMappingListModel::CSVMappingListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void CSVMappingListModel::setState(const CSVImportDocument *document, bool firstRowIsHeader,
                                   const CSVColumnMapping::Mapping &mapping, const QList<ColumnInfo> &structure)
{
    // All members change between begin and end, so a view never reads new names against an old
    // mapping. The reset also invalidates indexes and selections held by views.
    beginResetModel();
    // Just the pointer is kept, and data reads sample fields through it later. The document must
    // therefore stay alive until another setState replaces it.
    m_document = document;
    m_firstRowIsHeader = firstRowIsHeader;
    m_sourceNames = document ? document->columnNames(firstRowIsHeader) : QStringList();
    m_mapping = mapping;
    m_structure = structure;
    const QStringList duplicates = CSVColumnMapping::duplicateTargetNames(mapping);
    m_duplicates = QSet<QString>(duplicates.cbegin(), duplicates.cend());
    endResetModel();
}

int CSVMappingListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_sourceNames.size());
}

QVariant CSVMappingListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_sourceNames.size())
        return QVariant();
    const int source = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case sourceNameRole:
        return m_sourceNames[source];
    case sampleValueRole:
        return sampleValue(m_document, m_firstRowIsHeader, source);
    case targetSummaryRole: {
        const std::optional<ColumnInfo> target = CSVColumnMapping::targetColumn(m_mapping, source, m_structure);
        return target ? targetColumnSummary(*target) : QString();
    }
    case targetNameRole:
        return m_mapping.value(source);
    case duplicateTargetRole: {
        const QString target = m_mapping.value(source);
        // The set is walked instead of looked up because sameName decides what counts as equal,
        // not exact string equality.
        for (const QString &duplicate : m_duplicates) {
            if (CSVColumnMapping::sameName(duplicate, target))
                return true;
        }
        return false;
    }
    default:
        return QVariant();
    }
}

QString CSVMappingListModel::sampleValue(const CSVImportDocument *document, bool firstRowIsHeader, int source)
{
    const QString none = QStringLiteral("No sample value");
    if (!document)
        return none;
    const std::span<const qsizetype> rows = document->dataRows(firstRowIsHeader);
    // Covers a file without data rows and a source index past the document's columns, before field
    // is called.
    if (rows.empty() || source >= document->columnCount())
        return none;
    const QString value = trimmedCSVText(document->field(rows.front(), source));
    return value.isEmpty() ? none : value;
}

// Joins the upper-cased type, a key label if the key is PRI or UNI, and exactly one trait. A type
// of varchar(20) with key uni that is nullable gives "VARCHAR(20) • Unique • Nullable".
QString CSVMappingListModel::targetColumnSummary(const ColumnInfo &column)
{
    QStringList parts{column.type.toUpper()};
    const QString key = column.key.toUpper();
    if (key == QStringLiteral("PRI"))
        parts.append(QStringLiteral("Primary Key"));
    else if (key == QStringLiteral("UNI"))
        parts.append(QStringLiteral("Unique"));
    // The order matters, as the first match wins: an auto-increment column is labelled so even if
    // it is nullable too. "Has Default" is what remains after the other three.
    if (column.isAutoIncrement())
        parts.append(QStringLiteral("Auto Increment"));
    else if (column.isNullable())
        parts.append(QStringLiteral("Nullable"));
    else if (CSVColumnMapping::isRequiredWithoutDefault(column))
        parts.append(QStringLiteral("Required"));
    else
        parts.append(QStringLiteral("Has Default"));
    return parts.join(QStringLiteral(" \u2022 "));
}
