#include "views/structure/GoAheadQuestion.h"

#include "views/common/AlertDialog.h"

#include <QCoroSignal>

#include <memory>

QCoro::Task<bool> askToGoAhead(QPointer<QWidget> parent, GoAheadQuestion question)
{
    if (!parent)
        co_return false;
    // Deleted here once read, not on close: the awaited signal arrives
    // queued, and a deletion on close could come first and drop it.
    QPointer<AlertDialog> alert = new AlertDialog(question.title, parent);
    alert->setObjectName(question.objectName);
    alert->setMessage(question.message);
    const auto agreed = std::make_shared<bool>(false);
    alert->addButton(question.goAheadTitle, AlertDialog::Role::destructive, [agreed] { *agreed = true; });
    alert->addButton(QStringLiteral("Cancel"), AlertDialog::Role::cancel, {});
    // GCC 12: named before co_await
    QCoro::Task<int> finished = qCoro(static_cast<QDialog *>(alert.data()), &QDialog::finished);
    alert->open();
    co_await std::move(finished);
    if (alert)
        alert->deleteLater();
    co_return *agreed;
}
