#pragma once

#include "views/common/IconFactory.h"

#include <QWidget>

class QLabel;

// A message centred in the item list's place: a large faint symbol (or a
// spinner), an optional title and a short explanation.
class SidebarEmptyState : public QWidget {
    Q_OBJECT

public:
    // A symbol, a title and an explanation.
    SidebarEmptyState(IconFactory::Symbol symbol, const QString &title, const QString &text, QWidget *parent = nullptr);
    // A spinner and a line.
    SidebarEmptyState(const QString &text, QWidget *parent = nullptr);

    QString title() const;
    QString text() const;

private:
    QLabel *m_title = nullptr;
    QLabel *m_text = nullptr;
};
