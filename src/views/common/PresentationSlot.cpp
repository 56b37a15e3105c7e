#include "views/common/PresentationSlot.h"

#include <QDialog>

PresentationSlot::PresentationSlot(Clear clear, QObject *parent)
    : QObject(parent)
    , m_clear(std::move(clear))
{
}

PresentationSlot::~PresentationSlot()
{
    close();
}

void PresentationSlot::sync(const QVariant &key, const Build &build)
{
    if (!key.isValid()) {
        close();
        return;
    }
    if (m_dialog && key == m_key)
        return;
    close();
    QDialog *dialog = build();
    if (!dialog) {
        m_clear();
        return;
    }
    m_dialog = dialog;
    m_key = key;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QObject::connect(dialog, &QDialog::finished, this, [this, dialog] {
        // A dialog replaced by a fresh one leaves the field to its successor.
        if (m_dialog != dialog)
            return;
        m_dialog = nullptr;
        m_key = QVariant();
        m_clear();
    });
    dialog->open();
}

void PresentationSlot::close()
{
    QPointer<QDialog> closing = m_dialog;
    m_dialog = nullptr;
    m_key = QVariant();
    if (closing) {
        // Closed from code: the field is already where the state wants it.
        closing->disconnect(this);
        closing->close();
        if (closing)
            closing->deleteLater();
    }
}
