#pragma once

#include "model/CSVImportDocument.h"
#include "model/ColumnInfo.h"
#include "viewmodel/CSVColumnMapping.h"

#include <QAbstractListModel>
#include <QSet>

#include <optional>

// One row per source column of the CSV import sheet's Column Mapping: its
// name, the sample value, the summary of its target column and the target
// name shown on its menu. A model and a painted view, so a file of ten
// thousand columns costs the rows on screen, not a widget per column.
class CSVMappingListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        sourceNameRole = Qt::UserRole + 1,
        sampleValueRole,
        targetSummaryRole,  // empty without a target column
        targetNameRole,     // empty for a skipped column
        duplicateTargetRole,
    };

    explicit CSVMappingListModel(QObject *parent = nullptr);

    // Everything the rows show, replaced at once.
    void setState(const CSVImportDocument *document, bool firstRowIsHeader, const CSVColumnMapping::Mapping &mapping,
                  const QList<ColumnInfo> &structure);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The first data row's field, trimmed; "No sample value" when there is
    // none or it is blank.
    static QString sampleValue(const CSVImportDocument *document, bool firstRowIsHeader, int source);
    // "INT(11) • Primary Key • Auto Increment", "VARCHAR(20) • Required".
    static QString targetColumnSummary(const ColumnInfo &column);

private:
    const CSVImportDocument *m_document = nullptr;
    bool m_firstRowIsHeader = true;
    QStringList m_sourceNames;
    CSVColumnMapping::Mapping m_mapping;
    QList<ColumnInfo> m_structure;
    QSet<QString> m_duplicates;
};
