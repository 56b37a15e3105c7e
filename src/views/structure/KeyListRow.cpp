/*
 * Lays out the caller's lines as a column beside a vertically centred trash button.
 */
#include "views/structure/KeyListRow.h"

#include "views/common/TrashButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

KeyListRow::KeyListRow(int lineSpacing, QWidget *parent)
    : QWidget(parent)
    , m_lines(new QVBoxLayout)
    , m_trash(new TrashButton(this))
{
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(lineSpacing);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4 + 4, 12, 4 + 4);
    row->setSpacing(10);
    // The column's stretch of 1 against the button's 0 gives it the spare width and keeps the
    // button at the trailing edge.
    row->addLayout(m_lines, 1);
    row->addWidget(m_trash, 0, Qt::AlignVCenter);
}

void KeyListRow::addLine(QWidget *line)
{
    m_lines->addWidget(line);
}

void KeyListRow::addLine(QLayout *line)
{
    m_lines->addLayout(line);
}
