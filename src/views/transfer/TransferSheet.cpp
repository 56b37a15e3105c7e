/*
 * Lays out the dialog's frame and sends the ways of closing it through one hook. The constructor
 * builds the header, the scroll area and the footer; a subclass then fills them through the add
 * methods, which rely on the stretches placed here. The dismiss button and reject() both end in
 * dismissRequested(), so the subclass decides whether the window closes. The failure note is a
 * copy of the view model's status text, compared again when it is dropped.
 */
#include "views/transfer/TransferSheet.h"

#include "viewmodel/AppViewModel.h"
#include "look/Appearance.h"
#include "look/Typography.h"
#include "views/common/SeparatorLine.h"
#include "views/common/SheetGrowth.h"
#include "views/common/TransferLabels.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

TransferSheet::TransferSheet(QSize size, const QString &title, const QString &subtitle, const QString &footerNote,
                             QWidget *parent)
    : QDialog(parent)
    , m_scroll(new QScrollArea(this))
    , m_growth(new SheetGrowth(this, size))
    , m_cards(new QVBoxLayout)
    , m_header(new QHBoxLayout)
    , m_footer(new QHBoxLayout)
{
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    m_growth->setWanted([this] { return SheetGrowth::scrollContentWants(this, m_scroll); });
    m_growth->apply();

    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    QLabel *titleLabel = TransferLabels::plain(this, Typography::font(Typography::Style::title3, QFont::DemiBold),
                                               &Appearance::primaryLabel);
    titleLabel->setObjectName(QStringLiteral("sheetTitle"));
    titleLabel->setText(title);
    QLabel *subtitleLabel =
        TransferLabels::plain(this, Typography::font(Typography::Style::callout), &Appearance::secondaryLabel);
    subtitleLabel->setObjectName(QStringLiteral("sheetSubtitle"));
    subtitleLabel->setText(subtitle);
    titles->addWidget(titleLabel);
    titles->addWidget(subtitleLabel);
    m_header->setContentsMargins(28, 22, 28, 22);
    m_header->setSpacing(16);
    m_header->addLayout(titles);
    m_header->addStretch(1);
    // This fixed gap stays when the stretch before it shrinks to nothing, so a long title keeps
    // its distance from the header buttons.
    m_header->addSpacing(20);

    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("sheetCards"));
    column->setLayout(m_cards);
    m_cards->setContentsMargins(24, 24, 24, 24);
    m_cards->setSpacing(20);
    // Has to remain the last item: addCard() inserts at count() - 1, just in front of it.
    m_cards->addStretch(1);
    // The scroll area takes ownership of the column, which has no parent until here. QScrollArea
    // needs the column's layout to be set before this call.
    m_scroll->setWidget(column);
    m_growth->follow(column);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The column follows the viewport's width, so cards must be able to shrink to it: no bar leads
    // to what sticks out sideways.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    QLabel *note =
        TransferLabels::plain(this, Typography::font(Typography::Style::caption), &Appearance::secondaryLabel);
    note->setObjectName(QStringLiteral("footerNote"));
    note->setTextFormat(Qt::RichText);
    note->setText(footerNote);
    m_footer->setContentsMargins(28, 16, 28, 16);
    m_footer->setSpacing(10);
    m_footer->addWidget(note, 0, Qt::AlignVCenter);
    // Added before any button, so that the buttons added later gather at the right end.
    m_footer->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(m_header);
    layout->addWidget(new SeparatorLine(Qt::Horizontal, this));
    layout->addWidget(m_scroll, 1);
    layout->addWidget(new SeparatorLine(Qt::Horizontal, this));
    layout->addLayout(m_footer);
}

void TransferSheet::addCard(QWidget *card)
{
    // Before the closing stretch, so the cards stay at the top.
    m_cards->insertWidget(m_cards->count() - 1, card);
}

void TransferSheet::addHeaderButton(QPushButton *button)
{
    button->setAutoDefault(false);
    m_header->addWidget(button, 0, Qt::AlignVCenter);
}

void TransferSheet::addFooterButton(QPushButton *button)
{
    button->setAutoDefault(false);
    m_footer->addWidget(button, 0, Qt::AlignVCenter);
}

QPushButton *TransferSheet::addDismissButton(const QString &objectName)
{
    auto *button = new QPushButton(this);
    button->setObjectName(objectName);
    setDismissText(button, QStringLiteral("Cancel"));
    addFooterButton(button);
    // The slot is virtual, so the click reaches the subclass's override.
    QObject::connect(button, &QPushButton::clicked, this, &TransferSheet::dismissRequested);
    return button;
}

void TransferSheet::setDismissText(QPushButton *button, const QString &text)
{
    button->setText(text);
    // A new text replaces the shortcut with the text's mnemonic: put it back.
    button->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Escape));
}

void TransferSheet::makeProminent(QPushButton *button)
{
    // Disabled, it looks like any other button.
    QPalette prominent = button->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        // The colours are read now and stored in the button's own palette; after a change of theme
        // this has to be called again.
        prominent.setColor(group, QPalette::Button, Appearance::accent(button->palette()));
        prominent.setColor(group, QPalette::ButtonText, button->palette().color(QPalette::HighlightedText));
    }
    button->setPalette(prominent);
}

void TransferSheet::keepFailureNote(const AppViewModel *vm)
{
    // A second call replaces the earlier note, and a null view model clears it.
    m_failureNote = vm ? std::optional<QString>(vm->statusMessage()) : std::nullopt;
}

void TransferSheet::dropFailureNote(AppViewModel *vm)
{
    // With "Import failed" kept and "Connected" shown by now, the texts differ and "Connected"
    // stays.
    if (vm && m_failureNote && vm->statusMessage() == *m_failureNote)
        vm->setStatusMessage(QString());
    m_failureNote.reset();
}

void TransferSheet::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on plain Escape.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TransferSheet::showEvent(QShowEvent *event)
{
    // Return presses no button here.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        // The search is recursive, so buttons inside cards are covered too. Both flags have to go:
        // Return presses the default button, and an auto-default one becomes the default when it
        // gets the focus.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // Grown and held to the window as it is now by its growth: the cards
    // scroll, the footer stays.
    QDialog::showEvent(event);
}

void TransferSheet::reject()
{
    // QDialog's close event calls reject() and ignores the close if the dialog is still visible
    // afterwards. The base version is left out on purpose, so an override of dismissRequested()
    // has to close the window by another way, such as accept() or done(); calling reject() from
    // there would recurse without end.
    dismissRequested();
}
