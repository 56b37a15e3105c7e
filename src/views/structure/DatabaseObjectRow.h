#pragma once

#include "model/DatabaseObjectInfo.h"

#include <QWidget>

class ElidedLabel;
class TrashButton;
class WrappedTextLabel;

// One object of the browser's list: its name in a monospaced font, below it
// the trigger's timing and table or the event's status, and a trash button
// that asks for the object to be dropped. Clicks beside the button select
// the row in the list.
class DatabaseObjectRow : public QWidget {
    Q_OBJECT

public:
    explicit DatabaseObjectRow(const DatabaseObjectInfo &object, QWidget *parent = nullptr);

    ElidedLabel *name() const { return m_name; }
    // Hidden when the object has no second line.
    WrappedTextLabel *subtitle() const { return m_subtitle; }
    TrashButton *trashButton() const { return m_trash; }

signals:
    void dropRequested();

private:
    ElidedLabel *m_name;
    WrappedTextLabel *m_subtitle;
    TrashButton *m_trash;
};
