#pragma once

#include <QStringList>
#include <QWidget>

class ConnectionViewState;
class Popover;
class QAbstractButton;
class QLabel;

// The editor's "Group" box: a button that shows the draft's group and opens
// the list of groups ("None" first, then the groups by name), and a button
// that opens the New Group dialog for the draft. Choices change only the draft.
class GroupPicker : public QWidget {
    Q_OBJECT

public:
    explicit GroupPicker(ConnectionViewState &state, QWidget *parent = nullptr);

    // The rows of the group list after "None": case-insensitively by name,
    // equal names in list order.
    static QStringList sortedGroups(const QStringList &groups);

private:
    void refresh();
    void syncPopover();
    QWidget *makeGroupList();

    ConnectionViewState &m_state;
    QAbstractButton *m_pickerButton;
    QLabel *m_icon;
    QLabel *m_title;
    Popover *m_popover = nullptr;
};
