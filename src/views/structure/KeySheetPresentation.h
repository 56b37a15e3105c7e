#pragma once

#include <QString>

#include <functional>

class AlertDialog;
class QDialog;
class QWidget;

// How the index and foreign-key managers present what they open over
// themselves.
namespace KeySheetPresentation {

// Shows `sheet` modal to its parent window; it is deleted once closed.
void present(QDialog *sheet);

// The drop confirmation: `title` always shown, the message, the
// destructive button running onConfirm and "Cancel"; every other way of
// closing it runs onCancel, once.
AlertDialog *confirmDrop(QWidget *parent, const QString &title, const QString &message, const QString &deleteLabel,
                         std::function<void()> onConfirm, std::function<void()> onCancel);

}
