/*
 * Keeps at most one sheet in step with an identity. m_sheet is cleared before onClosed or done
 * runs, so a call that comes back into the slot finds no sheet to close twice.
 */
#include "views/sidebar/SidebarSheetSlot.h"

SidebarSheetSlot::SidebarSheetSlot(std::function<void()> onClosed, QObject *parent)
    : QObject(parent)
    , m_onClosed(std::move(onClosed))
{
}

SidebarSheetSlot::~SidebarSheetSlot()
{
    close();
}

void SidebarSheetSlot::show(const std::optional<QString> &identity, const std::function<QDialog *()> &make)
{
    if (!identity) {
        close();
        return;
    }
    if (m_sheet && m_identity == *identity)
        return;
    close();
    // make runs only when a new sheet is needed, and it must return a dialog, as the result is
    // used at once.
    QDialog *sheet = make();
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet = sheet;
    m_identity = *identity;
    QObject::connect(sheet, &QDialog::finished, this, [this, sheet] {
        // A signal from a sheet that is no longer the current one must not clear its successor.
        if (m_sheet != sheet)
            return;
        m_sheet = nullptr;
        if (m_onClosed)
            m_onClosed();
    });
    sheet->open();
}

void SidebarSheetSlot::close()
{
    QDialog *closing = m_sheet;
    if (!closing)
        return;
    // Closed on the field's behalf: the field already says so.
    m_sheet = nullptr;
    QObject::disconnect(closing, &QDialog::finished, this, nullptr);
    closing->done(QDialog::Rejected);
    closing->deleteLater();
}
