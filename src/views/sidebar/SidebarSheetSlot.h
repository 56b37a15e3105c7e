#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

// One place where the sidebar shows a sheet that follows one of its fields.
// Given an identity, it shows the sheet made for it (window-modal, opened,
// never run in a loop of its own), keeping a shown sheet of the same
// identity and replacing one of another; given none, it closes the sheet.
// Whenever the user closes the sheet, by any means, onClosed runs, so the
// field can be cleared; a sheet the slot closes or replaces itself does not
// call it.
class SidebarSheetSlot : public QObject {
    Q_OBJECT

public:
    SidebarSheetSlot(std::function<void()> onClosed, QObject *parent = nullptr);
    ~SidebarSheetSlot() override;

    void show(const std::optional<QString> &identity, const std::function<QDialog *()> &make);
    QDialog *sheet() const { return m_sheet; }

private:
    void close();

    std::function<void()> m_onClosed;
    QPointer<QDialog> m_sheet;
    QString m_identity;
};
