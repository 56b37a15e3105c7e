/*
 * Holds at most one open dialog and follows it from building to deletion. The finished() handler
 * is the one place where a sheet that closes is cleaned up, and dismiss() reaches it through
 * reject().
 */
#include "views/query/QuerySheetHost.h"

#include <QDialog>
#include <QWidget>

QuerySheetHost::QuerySheetHost(QWidget &anchor, QObject *parent)
    : QObject(parent)
    , anchor_(anchor)
{
}

QuerySheetHost::~QuerySheetHost()
{
    // The sheet belongs to the window, which may outlive the view.
    if (current_) {
        // Disconnected first, so a late finish cannot run onClosed while the host is going away.
        QObject::disconnect(current_, nullptr, this, nullptr);
        current_->deleteLater();
    }
}

bool QuerySheetHost::present(const QString &name, const Make &make, std::function<void()> onClosed)
{
    if (current_)
        return false;
    QDialog *sheet = make(anchor_.window());
    if (!sheet)
        return false;
    current_ = sheet;
    name_ = name;
    sheet->setObjectName(name);
    sheet->setWindowModality(Qt::WindowModal);
    QObject::connect(sheet, &QDialog::finished, this, [this, sheet, name, onClosed = std::move(onClosed)] {
        // Cleared before onClosed and closed(), so either of them may present the next sheet at
        // once.
        if (current_ == sheet)
            current_ = nullptr;
        sheet->deleteLater();
        if (onClosed)
            onClosed();
        emit closed(name);
    });
    sheet->open();
    return true;
}

void QuerySheetHost::dismiss(const QString &name)
{
    // The name stays set after a sheet closes, so it counts only while there is a current sheet.
    if (current_ && name_ == name)
        current_->reject();
}
