/*
 * Opens dialogs without blocking and ties their lifetime to their closing; the drop confirmation
 * goes the same way.
 */
#include "views/structure/KeySheetPresentation.h"

#include "views/common/AlertDialog.h"

#include <QDialog>

void KeySheetPresentation::present(QDialog *sheet)
{
    // Deletion waits for the event loop, so other handlers of finished can still use the dialog;
    // pointers held beyond that must be guarded.
    QObject::connect(sheet, &QDialog::finished, sheet, &QObject::deleteLater);
    sheet->open();
}

AlertDialog *KeySheetPresentation::confirmDrop(QWidget *parent, const QString &title, const QString &message,
                                               const QString &deleteLabel, std::function<void()> onConfirm,
                                               std::function<void()> onCancel)
{
    auto *alert = new AlertDialog(title, parent);
    alert->setMessage(message);
    alert->addButton(deleteLabel, AlertDialog::Role::destructive, std::move(onConfirm));
    alert->addButton(QStringLiteral("Cancel"), AlertDialog::Role::cancel, std::move(onCancel));
    present(alert);
    return alert;
}
