/*
 * Draws a field-like button that shows the draft's TLS mode and opens a menu to change it. The
 * button keeps no copy of the mode: a choice is written into the draft held by the view state, and
 * refresh reads it back when the state reports a changed draft.
 */
#include "views/connections/TlsModeMenu.h"

#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "views/connections/ConnectionDraftRules.h"
#include "views/connections/ConnectionViewState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>

TlsModeMenu::TlsModeMenu(ConnectionViewState &state, QWidget *parent)
    : QAbstractButton(parent)
    , m_state(state)
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("tlsModeMenu"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_label->setTextFormat(Qt::PlainText);
    auto *chevron = new QLabel(this);
    chevron->setPixmap(IconFactory::pixmap(IconFactory::Symbol::chevronUpDown, Appearance::secondaryLabel(palette()), 10,
                                           devicePixelRatioF()));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(10);
    layout->addWidget(m_label);
    layout->addStretch(1);
    // This fixed gap remains when the stretch before it has shrunk to nothing.
    layout->addSpacing(8);
    layout->addWidget(chevron);
    // Mouse events over the text and the chevron go to the button itself, so the whole box acts as
    // one click target.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);

    QObject::connect(this, &QAbstractButton::clicked, this, &TlsModeMenu::openMenu);
    QObject::connect(&m_state, &ConnectionViewState::draftChanged, this, &TlsModeMenu::refresh);
    // The signal reports later changes only, so the first label and tooltip are set by hand.
    refresh();
}

QString TlsModeMenu::labelText() const
{
    return m_label->text();
}

void TlsModeMenu::refresh()
{
    const SavedConnection::TLSMode mode = m_state.draft().tlsMode;
    m_label->setText(QStringLiteral("TLS: ") + ConnectionDraftRules::tlsModeLabel(mode));
    setToolTip(ConnectionDraftRules::tlsModeDescription(mode));
}

void TlsModeMenu::openMenu()
{
    // popup() returns at once, so the menu must live on the heap; it deletes itself on closing and
    // the next click builds a new one.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const SavedConnection::TLSMode mode : allCases<SavedConnection::TLSMode>()) {
        QObject::connect(menu->addAction(ConnectionDraftRules::tlsModeLabel(mode)), &QAction::triggered, this,
                         [this, mode] {
                             // The draft is copied when the choice is made, not when the menu
                             // opens, so the other fields keep their current values.
                             SavedConnection draft = m_state.draft();
                             draft.tlsMode = mode;
                             m_state.setDraft(std::move(draft));
                         });
    }
    menu->popup(mapToGlobal(QPoint(0, height())));
}

void TlsModeMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Appearance::separator(palette()), 1));
    painter.setBrush(Appearance::controlBackground(palette()));
    // A 1 wide pen is centred on its path, so the half-pixel inset keeps the border inside the
    // widget: at a width of 200 the path runs from 0.5 to 199.5 and the line covers 0 to 1 and 199
    // to 200.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

QSize TlsModeMenu::sizeHint() const
{
    return layout()->sizeHint();
}

QSize TlsModeMenu::minimumSizeHint() const
{
    return layout()->minimumSize();
}
