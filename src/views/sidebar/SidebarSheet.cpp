#include "views/sidebar/SidebarSheet.h"

#include "viewmodel/AppViewModel.h"
#include "views/common/Appearance.h"
#include "views/common/ErrorRow.h"
#include "views/common/Typography.h"
#include "views/connections/SeparatorLine.h"
#include "views/content/SheetLabels.h"
#include "views/content/WrappedTextLabel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SidebarSheet::SidebarSheet(const QString &title, const QString &subtitle, const QString &primaryTitle, QSize size,
                           QWidget *parent)
    : QDialog(parent)
    , m_size(size)
    , m_sizeWithError(size)
    , m_title(new WrappedTextLabel(this))
    , m_subtitle(new WrappedTextLabel(this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
    , m_primary(new QPushButton(primaryTitle, this))
    , m_layout(new QVBoxLayout(this))
    , m_form(new QVBoxLayout)
{
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setFixedSize(size);

    m_title->setObjectName(QStringLiteral("sheetTitle"));
    m_title->setFont(Typography::font(Typography::Style::headline));
    m_title->setMaxLines(1);
    m_title->setText(title);
    m_subtitle->setObjectName(QStringLiteral("sheetSubtitle"));
    m_subtitle->setFont(Typography::font(Typography::Style::caption));
    m_subtitle->setColorRole(&Appearance::secondaryLabel);
    m_subtitle->setMaxLines(2);
    m_subtitle->setText(subtitle);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);

    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Escape));
    m_primary->setObjectName(QStringLiteral("primaryButton"));
    QPalette prominent = m_primary->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        prominent.setColor(group, QPalette::Button, Appearance::accent(palette()));
        prominent.setColor(group, QPalette::ButtonText, palette().color(QPalette::HighlightedText));
    }
    m_primary->setPalette(prominent);
    for (QPushButton *button : {m_cancel, m_primary}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 14, 16, 14);
    header->setSpacing(10);
    header->addLayout(titles, 1);
    header->addWidget(m_cancel, 0, Qt::AlignVCenter);
    header->addWidget(m_primary, 0, Qt::AlignVCenter);

    m_form->setContentsMargins(20, 20, 20, 20);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addLayout(header);
    m_layout->addWidget(new SeparatorLine(Qt::Horizontal, this));
    m_layout->addLayout(m_form);
    m_layout->addStretch(1);

    QObject::connect(m_cancel, &QPushButton::clicked, this, &SidebarSheet::reject);
    QObject::connect(m_primary, &QPushButton::clicked, this, [this] {
        if (m_primary->isEnabled())
            primaryPressed();
    });
}

QString SidebarSheet::titleText() const
{
    return m_title->text();
}

QString SidebarSheet::subtitleText() const
{
    return m_subtitle->text();
}

bool SidebarSheet::showsError() const
{
    return m_errorArea && !m_errorArea->isHidden();
}

void SidebarSheet::showErrorsOf(AppViewModel &vm, QSize sizeWithError)
{
    m_vm = &vm;
    m_sizeWithError = sizeWithError;
    m_errorArea = new QWidget(this);
    auto *area = new QVBoxLayout(m_errorArea);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    m_errorRow = new ErrorRow(m_errorArea);
    m_errorRow->setMaxLines(4);
    area->addWidget(m_errorRow);
    area->addWidget(new SeparatorLine(Qt::Horizontal, m_errorArea));
    // Under the header's divider, over the form.
    m_layout->insertWidget(2, m_errorArea);
    QObject::connect(&vm, &AppViewModel::errorMessageChanged, this, &SidebarSheet::followError);
    followError();
}

void SidebarSheet::followError()
{
    const std::optional<QString> message = m_vm ? m_vm->errorMessage() : std::nullopt;
    m_errorRow->setText(message.value_or(QString()));
    m_errorArea->setVisible(message.has_value());
    setFixedSize(message ? m_sizeWithError : m_size);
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
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(10);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

QString SidebarSheet::pickedValue(const QComboBox *picker)
{
    return picker->currentData().toString();
}

void SidebarSheet::showEvent(QShowEvent *event)
{
    if (m_vm && !m_clearedError) {
        m_clearedError = true;
        m_vm->setErrorMessage(std::nullopt);
    }
    QDialog::showEvent(event);
}

void SidebarSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SidebarSheet::reject()
{
    // The title bar's close button comes here too.
    if (!m_cancel->isEnabled())
        return;
    QDialog::reject();
}
