#pragma once

#include "model/CSVImportDocument.h"
#include "model/ColumnInfo.h"
#include "viewmodel/CSVColumnMapping.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QPalette>

// The first eight data rows of the CSV import sheet, one column per source
// column. The header names the source column over its target ("id • INT")
// or "Skipped"; an empty field shows as a space in the tertiary colour.
class CSVPreviewModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr qsizetype previewRowLimit = 8;
    // The header's two lines apart; DisplayRole holds both, one per line.
    enum HeaderRole { sourceNameRole = Qt::UserRole + 1, targetLineRole };

    explicit CSVPreviewModel(QObject *parent = nullptr);

    void setState(const CSVImportDocument *document, bool firstRowIsHeader, const CSVColumnMapping::Mapping &mapping,
                  const QList<ColumnInfo> &structure);
    void setPalette(const QPalette &palette);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The second header line: "Skipped" or the target's field and upper-cased type.
    QString targetLine(int source) const;

private:
    const CSVImportDocument *m_document = nullptr;
    QList<qsizetype> m_rows;  // document rows shown
    QStringList m_sourceNames;
    CSVColumnMapping::Mapping m_mapping;
    QList<ColumnInfo> m_structure;
    QPalette m_palette;
    QFont m_cellFont;
};
