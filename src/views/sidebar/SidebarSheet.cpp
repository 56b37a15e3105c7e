/*
 * Builds the shared shell of the sidebar's form sheets and the widgets that subclasses put in it.
 * The constructor adds the buttons, then the form layout with a stretch under it. A subclass fills
 * the form and implements primaryPressed, from which it can start closeWhenDone.
 */
#include "views/sidebar/SidebarSheet.h"

#include "views/common/SheetLabels.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SidebarSheet::SidebarSheet(const QString &title, const QString &subtitle, const QString &primaryTitle, QSize size,
                           QWidget *parent)
    : SheetFrame(size, title, subtitle, parent)
    , m_form(new QVBoxLayout)
{
    addDismissButton(QStringLiteral("Cancel"));
    QPushButton *primary = addPrimaryButton(primaryTitle);
    m_form->setContentsMargins(20, 20, 20, 20);
    body()->addLayout(m_form);
    body()->addStretch(1);

    QObject::connect(primary, &QPushButton::clicked, this, [this] {
        if (primaryButton()->isEnabled())
            primaryPressed();
    });
}

QLayout *SidebarSheet::labeled(const QString &caption, QWidget *field)
{
    auto *stack = new QVBoxLayout;
    stack->setSpacing(5);
    stack->addWidget(SheetLabels::caption(caption, this));
    stack->addWidget(field);
    return stack;
}

QLineEdit *SidebarSheet::textField(const QString &placeholder, const QString &text)
{
    auto *field = new QLineEdit(text, this);
    field->setPlaceholderText(placeholder);
    return field;
}

QCoro::Task<> SidebarSheet::closeWhenDone(QPointer<SidebarSheet> self, std::function<QCoro::Task<bool>()> start)
{
    // An empty function ends the task at once and leaves the sheet open; an attempt that answers
    // false leaves it open too.
    if (!start)
        co_return;
    QCoro::Task<bool> attempt = start();
    const bool succeeded = co_await std::move(attempt);
    if (succeeded && self)
        self->accept();
}

QComboBox *SidebarSheet::picker(const QString &noneTitle, const QStringList &names)
{
    auto *box = new QComboBox(this);
    box->addItem(noneTitle, QString());
    for (const QString &name : names)
        box->addItem(name, name);
    // The width is sized for about ten characters, not for the longest name, so a long name does
    // not widen the sheet.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(10);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

// The first entry gives empty text, and so does a box with no current entry, because an invalid
// QVariant converts to an empty string.
QString SidebarSheet::pickedValue(const QComboBox *picker)
{
    return picker->currentData().toString();
}
