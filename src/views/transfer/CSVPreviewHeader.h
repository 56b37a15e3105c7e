#pragma once

#include <QHeaderView>

// The two-line column header of the CSV import preview: the source column's
// name (semibold, secondary) over its target ("email • VARCHAR(40)") or
// "Skipped" (tertiary), inset 12 by 10 on the control background colour.
class CSVPreviewHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit CSVPreviewHeader(QWidget *parent = nullptr);

    // Two name lines and the insets.
    static int preferredHeight();

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};
