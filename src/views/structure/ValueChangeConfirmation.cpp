#include "views/structure/ValueChangeConfirmation.h"

#include "views/common/AlertDialog.h"
#include "views/structure/StructureText.h"

#include <QCoroSignal>

#include <memory>

QCoro::Task<bool> confirmValueChange(QPointer<QWidget> parent, ValueChangeQuestion question)
{
    if (!parent)
        co_return false;
    // Deleted here once read, not on close: the awaited signal arrives
    // queued, and a deletion on close could come first and drop it.
    QPointer<AlertDialog> alert = new AlertDialog(QStringLiteral("Change the values of this column?"), parent);
    alert->setObjectName(QStringLiteral("valueChangeConfirmation"));
    alert->setMessage(StructureText::valueChangeMessage(question));
    const auto agreed = std::make_shared<bool>(false);
    alert->addButton(QStringLiteral("Change Column"), AlertDialog::Role::destructive, [agreed] { *agreed = true; });
    alert->addButton(QStringLiteral("Cancel"), AlertDialog::Role::cancel, {});
    // GCC 12: named before co_await
    QCoro::Task<int> finished = qCoro(static_cast<QDialog *>(alert.data()), &QDialog::finished);
    alert->open();
    co_await std::move(finished);
    if (alert)
        alert->deleteLater();
    co_return *agreed;
}
