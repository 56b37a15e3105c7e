#pragma once

#include <QWidget>

class QAbstractButton;
class QScrollArea;
class QVBoxLayout;
class SidebarViewState;

// The content of the database picker's popover: one row per picker name,
// favourites first with a divider after them, each with its star. Seven
// names or more scroll, at most 300 pixels high; always 280 wide. Rebuilt
// whenever the picker list reads differently.
class DatabasePickerList : public QWidget {
    Q_OBJECT

public:
    explicit DatabasePickerList(SidebarViewState &state, QWidget *parent = nullptr);

    // The rows' names and "—" for the divider, top to bottom.
    QStringList shownEntries() const;
    QAbstractButton *row(const QString &name) const;
    QAbstractButton *favoriteButton(const QString &name) const;
    QScrollArea *scrollArea() const { return m_scrollArea; }

private:
    void rebuild();
    QWidget *buildRows();
    QWidget *databaseRow(const QString &name, bool isFavorite, QWidget *parent);

    SidebarViewState &m_state;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
    QScrollArea *m_scrollArea = nullptr;
};
