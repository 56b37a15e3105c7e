#pragma once

#include "views/common/IconFactory.h"

#include <QList>
#include <QWidget>

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

// The body of the index and foreign-key managers: their rows in an inset
// list that scrolls, or, without rows, a symbol over a short text centred
// in the space.
class KeyListArea : public QWidget {
    Q_OBJECT

public:
    KeyListArea(IconFactory::Symbol emptySymbol, const QString &emptyText, QWidget *parent = nullptr);

    // Replaces the rows (the area takes them); none shows the empty state.
    void setRows(const QList<QWidget *> &rows);
    const QList<QWidget *> &rows() const { return m_rows; }
    bool showsEmptyState() const;
    QString emptyText() const { return m_emptyText; }

private:
    class EmptyState;

    QString m_emptyText;
    QStackedLayout *m_pages;
    EmptyState *m_empty;
    QScrollArea *m_scroll;
    QList<QWidget *> m_rows;
};
