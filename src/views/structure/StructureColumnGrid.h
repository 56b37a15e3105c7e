#pragma once

#include <QHeaderView>
#include <QTableView>

class StructureColumnDelegate;
class StructureColumnModel;

// The column titles, pinned over the rows: subheadline text in the secondary
// colour on the bar tint, 8 above and below.
class StructureGridHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit StructureGridHeader(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent *event) override;
};

// The column grid: fixed column widths (1318 in all) and an empty filler that
// stretches, so the rows span a wider viewport and a narrower one scrolls
// sideways. A press on a row selects it (never clears it); there is no hover
// highlight and no selection of Qt's own.
class StructureColumnGrid : public QTableView {
    Q_OBJECT

public:
    explicit StructureColumnGrid(QWidget *parent = nullptr);

    StructureColumnModel *columnModel() const { return m_model; }
    StructureColumnDelegate *columnDelegate() const { return m_delegate; }

signals:
    void rowClicked(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitSections();

    StructureColumnModel *m_model;
    StructureColumnDelegate *m_delegate;
};
