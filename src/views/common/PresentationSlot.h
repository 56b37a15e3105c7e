#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

class QDialog;

// One sheet, alert or confirmation of a view, presented while a field of the
// view's state holds a value: the dialog is built when the field takes a
// value and opened window-modal with open(); every way of closing it clears
// the field; a new value (a new session id) closes the open dialog and opens a
// fresh one; the field cleared from code closes the dialog. A build that
// gives nothing (a sheet without content) clears the field at once.
class PresentationSlot : public QObject {
    Q_OBJECT

public:
    using Build = std::function<QDialog *()>;
    using Clear = std::function<void()>;

    explicit PresentationSlot(Clear clear, QObject *parent = nullptr);
    ~PresentationSlot() override;

    // Brings the slot in line with the field: `key` is none while the field
    // is empty, else what tells one value from the next.
    void sync(const QVariant &key, const Build &build);

    QDialog *dialog() const { return m_dialog; }

private:
    void close();

    Clear m_clear;
    QPointer<QDialog> m_dialog;
    QVariant m_key;
};
