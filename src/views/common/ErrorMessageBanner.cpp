/*
 * Mirrors the view model's error message: each change signal leads to follow(), which reads the
 * message afresh and shows or hides the banner. Dismissing clears the message in the view model
 * and does not hide the banner itself, so the view model stays the one source of what is shown.
 */
#include "views/common/ErrorMessageBanner.h"

#include "views/common/ErrorRow.h"
#include "look/Typography.h"
#include "views/common/SeparatorLine.h"

#include "viewmodel/AppViewModel.h"

#include <QPushButton>
#include <QVBoxLayout>

ErrorMessageBanner::ErrorMessageBanner(AppViewModel &vm, QWidget *parent)
    : QWidget(parent)
    , m_vm(&vm)
    , m_row(new ErrorRow(this))
{
    m_row->setMaxLines(3);
    m_row->setPadding(QMargins(14, 8, 14, 8));
    m_row->setDismissAction([this] {
        if (m_vm)
            m_vm->setErrorMessage(std::nullopt);
    });
    m_row->dismissButton()->setFlat(true);
    m_row->dismissButton()->setFont(Typography::font(Typography::Style::caption, QFont::Medium));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new SeparatorLine(Qt::Horizontal, this));
    layout->addWidget(m_row);

    QObject::connect(&vm, &AppViewModel::errorMessageChanged, this, &ErrorMessageBanner::follow);
    // The signal reports later changes only; this call picks up an error already present, or hides
    // the banner at the start.
    follow();
}

QPushButton *ErrorMessageBanner::dismissButton() const
{
    return m_row->dismissButton();
}

void ErrorMessageBanner::follow()
{
    const std::optional<QString> message = m_vm ? m_vm->errorMessage() : std::nullopt;
    m_row->setText(message.value_or(QString()));
    // Visibility depends on a message being present, not on its text: an empty message still shows
    // the banner.
    setVisible(message.has_value());
}
