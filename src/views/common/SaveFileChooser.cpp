#include "views/common/SaveFileChooser.h"

#include <QCoroSignal>
#include <QFileDialog>

QCoro::Task<std::optional<QString>> chooseExportFile(QPointer<QWidget> parent, QString proposedName,
                                                     QueryExportFormat format)
{
    const ExportContentType type = contentType(format);
    return chooseSaveFile(std::move(parent), QString(), std::move(proposedName), type.nameFilter, type.suffix);
}

QCoro::Task<std::optional<QString>> chooseSaveFile(QPointer<QWidget> parent, QString title, QString proposedName,
                                                   QString nameFilter, QString suffix)
{
    if (!parent)
        co_return std::nullopt;
    // Deleted here once read, not on close: the awaited signal arrives
    // queued, and a deletion on close could come first and drop it, leaving
    // the caller waiting for good.
    QPointer<QFileDialog> dialog = new QFileDialog(parent, title);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(nameFilter);
    dialog->setDefaultSuffix(suffix);
    dialog->selectFile(proposedName);
    // Named apart from the co_await: this compiler destroys objects made
    // inside an awaited expression twice.
    QCoro::Task<int> finished = qCoro(static_cast<QDialog *>(dialog.data()), &QDialog::finished);
    dialog->open();
    const int result = co_await std::move(finished);
    if (!dialog)
        co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || chosen.isEmpty())
        co_return std::nullopt;
    co_return chosen.first();
}
