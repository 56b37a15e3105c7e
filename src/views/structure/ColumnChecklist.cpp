/*
 * Shows a grid of checkboxes for a list of names and keeps the ticked names as a set. m_boxes runs
 * parallel to m_columns, and lookups by index rely on that, so rebuild replaces all boxes whenever
 * the list changes. chosenChanged is emitted for a toggled box or a tick lost with its column, but
 * not for setChosen.
 */
#include "views/structure/ColumnChecklist.h"

#include "views/common/CheckBox.h"
#include "views/common/MenuLabelButton.h"

#include <QGridLayout>

ColumnChecklist::ColumnChecklist(int gridColumns, QWidget *parent)
    : QWidget(parent)
    , m_gridColumns(gridColumns)
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(8);
    for (int column = 0; column < m_gridColumns; ++column)
        m_grid->setColumnStretch(column, 1);
}

void ColumnChecklist::setColumns(const QStringList &columns)
{
    if (columns == m_columns)
        return;
    m_columns = columns;
    const QSet<QString> listed(columns.begin(), columns.end());
    const QSet<QString> before = m_chosen;
    // Ticks of removed names go before rebuild reads the set: chosen a, b with new columns b, c
    // leaves b. The signal comes last, when boxes and set agree again.
    m_chosen.intersect(listed);
    rebuild();
    if (m_chosen != before)
        emit chosenChanged();
}

void ColumnChecklist::setChosen(const QSet<QString> &chosen)
{
    m_chosen = chosen;
    for (qsizetype i = 0; i < m_boxes.size(); ++i) {
        // setChecked would emit toggled, whose handler edits m_chosen and emits chosenChanged for
        // each box.
        const QSignalBlocker quiet(m_boxes[i]);
        m_boxes[i]->setChecked(m_chosen.contains(m_columns[i]));
    }
}

CheckBox *ColumnChecklist::checkBox(const QString &column) const
{
    const qsizetype index = m_columns.indexOf(column);
    return index < 0 ? nullptr : m_boxes[index];
}

void ColumnChecklist::rebuild()
{
    qDeleteAll(m_boxes);
    m_boxes.clear();
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const QString column = m_columns[i];
        // A checkbox reads "&" as a mnemonic marker.
        auto *box = new CheckBox(MenuLabelButton::menuText(column), this);
        // Set before toggled is connected, so restoring a tick emits nothing.
        box->setChecked(m_chosen.contains(column));
        box->setAccessibleName(column);
        box->setToolTip(column.toHtmlEscaped());
        QObject::connect(box, &QCheckBox::toggled, this, [this, column](bool checked) {
            if (checked)
                m_chosen.insert(column);
            else
                m_chosen.remove(column);
            emit chosenChanged();
        });
        // Fills row by row: with two grid columns, index 3 lands in row 1, column 1. m_gridColumns
        // must not be zero.
        m_grid->addWidget(box, int(i / m_gridColumns), int(i % m_gridColumns), Qt::AlignLeft | Qt::AlignVCenter);
        m_boxes.append(box);
    }
}
