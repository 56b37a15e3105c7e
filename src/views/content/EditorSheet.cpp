#include "views/content/EditorSheet.h"

#include "views/common/Appearance.h"
#include "views/common/Typography.h"
#include "views/content/ErrorBanner.h"
#include "views/content/WrappedTextLabel.h"
#include "views/connections/SeparatorLine.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Texts from callers may hold "&", which a button would take for a mnemonic.
QString buttonText(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

}

EditorSheet::EditorSheet(AppViewModel &vm, QSize size, const QString &title, const QString &subtitle,
                         const QString &submitLabel, QWidget *parent)
    : QDialog(parent)
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
    , m_submit(new QPushButton(buttonText(submitLabel), this))
    , m_accessories(new QHBoxLayout)
    , m_banner(new ErrorBanner(vm, this))
    , m_body(new QVBoxLayout)
{
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setFixedSize(size);

    auto *titleLabel = new WrappedTextLabel(this);
    titleLabel->setObjectName(QStringLiteral("sheetTitle"));
    titleLabel->setFont(Typography::font(Typography::Style::headline));
    titleLabel->setMaxLines(2);
    titleLabel->setText(title);
    auto *subtitleLabel = new WrappedTextLabel(this);
    subtitleLabel->setObjectName(QStringLiteral("sheetSubtitle"));
    subtitleLabel->setFont(Typography::font(Typography::Style::caption));
    subtitleLabel->setColorRole(&Appearance::secondaryLabel);
    subtitleLabel->setMaxLines(3);
    subtitleLabel->setText(subtitle);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(titleLabel);
    titles->addWidget(subtitleLabel);

    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Escape));
    m_submit->setObjectName(QStringLiteral("submitButton"));
    // Prominent while it can be pressed; disabled, it looks like any other.
    QPalette prominent = m_submit->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        prominent.setColor(group, QPalette::Button, Appearance::accent(palette()));
        prominent.setColor(group, QPalette::ButtonText, palette().color(QPalette::HighlightedText));
    }
    m_submit->setPalette(prominent);
    m_accessories->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 14, 16, 14);
    header->setSpacing(10);
    header->addLayout(titles, 1);
    header->addLayout(m_accessories);
    header->addWidget(m_cancel, 0, Qt::AlignVCenter);
    header->addWidget(m_submit, 0, Qt::AlignVCenter);

    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(new SeparatorLine(Qt::Horizontal, this));
    layout->addWidget(m_banner);
    layout->addLayout(m_body, 1);

    QObject::connect(m_cancel, &QPushButton::clicked, this, &EditorSheet::reject);
    QObject::connect(m_submit, &QPushButton::clicked, this, [this] { submitRequested(); });
    for (const QKeySequence &key : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(key, this);
        QObject::connect(shortcut, &QShortcut::activated, this, [this] {
            if (m_submit->isEnabled())
                submitRequested();
        });
    }
}

void EditorSheet::addHeaderAccessory(QWidget *widget)
{
    m_accessories->addWidget(widget, 0, Qt::AlignVCenter);
}

void EditorSheet::showEvent(QShowEvent *event)
{
    // A dialog's push buttons default to pressing on Return; here none does.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    QDialog::showEvent(event);
}

void EditorSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void EditorSheet::reject()
{
    cancelled();
    QDialog::reject();
}
