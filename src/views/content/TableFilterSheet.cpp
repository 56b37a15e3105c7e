/*
 * Lets the user build a set of row filters for one table and apply, clear or abandon them. The
 * rules live in a state object owned by the sheet; widgets send edits to it, and its signals drive
 * the redraw. A change to the list of rules runs syncRuleCards(), while a change within one rule
 * refreshes just that rule's card. Every way out passes through finish(), which closes the dialog
 * once and then tells the host.
 */
#include "views/content/TableFilterSheet.h"

#include "look/Appearance.h"
#include "views/common/ElidedLabel.h"
#include "views/common/IconFactory.h"
#include "views/common/SegmentedControl.h"
#include "views/common/SheetGrowth.h"
#include "views/common/SheetCard.h"
#include "look/Typography.h"
#include "views/common/SeparatorLine.h"
#include "views/content/SavedTableFiltersCard.h"
#include "views/common/SheetLabels.h"
#include "views/content/TableFilterRuleCard.h"
#include "views/content/TableFilterSheetState.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int defaultInset = 16;

QPushButton *filterHeaderButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // No button is a default one: Return in a field must not apply or close.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}

TableFilterSheet::TableFilterSheet(Setup setup, QWidget *parent)
    : QDialog(parent)
    , m_dismiss(setup.dismiss)
{
    // The initializer list has already copied the dismiss callback, because setup is moved from
    // here and must not be read afterwards. The state comes before the widgets, since the make
    // functions below read from it.
    m_state = new TableFilterSheetState(std::move(setup), this);
    setObjectName(QStringLiteral("tableFilterSheet"));
    setWindowTitle(QStringLiteral("Filter Rows"));
    setWindowModality(Qt::WindowModal);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("filterScrollArea"));
    // The body takes the width of the viewport, so its content is laid out to fit and only
    // vertical scrolling is needed.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget(scroll);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(defaultInset, defaultInset, defaultInset, defaultInset);
    bodyLayout->setSpacing(12);
    m_savedFilters = new SavedTableFiltersCard(*m_state, body);
    bodyLayout->addWidget(m_savedFilters);
    bodyLayout->addWidget(makeRuleMatchingCard());
    auto *rules = new QWidget(body);
    // The rule cards get a container of their own, so syncRuleCards() can reorder, hide or show
    // them without disturbing the other items in the body.
    m_ruleLayout = new QVBoxLayout(rules);
    m_ruleLayout->setContentsMargins(0, 0, 0, 0);
    m_ruleLayout->setSpacing(12);
    bodyLayout->addWidget(rules);
    bodyLayout->addWidget(makeEmptyState());
    // Takes up spare height, so that a short list of rules stays at the top.
    bodyLayout->addStretch(1);
    scroll->setWidget(body);
    // Every rule in sight as far as the window has room.
    auto *growth = new SheetGrowth(this, QSize(560, 420), [this, scroll] {
        return SheetGrowth::scrollContentWants(this, scroll);
    });
    growth->follow(body);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    layout->addWidget(new SeparatorLine(Qt::Horizontal, this));
    layout->addWidget(scroll, 1);
    layout->addWidget(new SeparatorLine(Qt::Horizontal, this));
    layout->addWidget(makeFooter());

    // Connected to the list as a whole: rules added, removed or reordered need cards made, dropped
    // or moved. The next connection handles a single rule, and ignores an id that has no card
    // because the lookup then gives null.
    QObject::connect(m_state, &TableFilterSheetState::rulesChanged, this, &TableFilterSheet::syncRuleCards);
    QObject::connect(m_state, &TableFilterSheetState::ruleChanged, this, [this](const QUuid &id) {
        if (TableFilterRuleCard *card = m_ruleCards.value(id))
            card->refresh();
    });
    QObject::connect(m_state, &TableFilterSheetState::joinModeChanged, this,
                     [this] { m_joinModeControl->setCurrentIndex(int(m_state->joinMode())); });
    // Rules already in the state need cards without waiting for a signal. This must follow the
    // make functions, as it uses the Clear button, the empty state and the matching card. The size
    // is applied afterwards, when the cards are in place.
    syncRuleCards();
    growth->apply();
}

TableFilterSheet::~TableFilterSheet() = default;

QWidget *TableFilterSheet::makeHeader()
{
    auto *header = new QWidget(this);
    auto *title = new QLabel(QStringLiteral("Filter Rows"), header);
    title->setTextFormat(Qt::PlainText);
    title->setFont(Typography::font(Typography::Style::headline));
    const SidebarItem &table = m_state->table();
    // For table "orders" in database "shop" this reads "Build column-specific filters for
    // shop.orders."
    m_subtitle = new ElidedLabel(QStringLiteral("Build column-specific filters for ") + table.database
                                     + QLatin1Char('.') + table.name + QLatin1Char('.'),
                                 header);
    m_subtitle->setObjectName(QStringLiteral("filterSubtitle"));
    m_subtitle->setFont(Typography::font(Typography::Style::caption));
    QPalette secondary = m_subtitle->palette();
    secondary.setColor(QPalette::WindowText, Appearance::secondaryLabel(palette()));
    m_subtitle->setPalette(secondary);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title);
    titles->addWidget(m_subtitle);

    m_clear = filterHeaderButton(QStringLiteral("Clear"), header);
    m_clear->setObjectName(QStringLiteral("clearFiltersButton"));
    m_cancel = filterHeaderButton(QStringLiteral("Cancel"), header);
    m_cancel->setObjectName(QStringLiteral("cancelFiltersButton"));
    m_apply = filterHeaderButton(QStringLiteral("Apply"), header);
    m_apply->setObjectName(QStringLiteral("applyFiltersButton"));
    QPalette prominent = m_apply->palette();
    prominent.setColor(QPalette::Button, Appearance::accent(palette()));
    prominent.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
    m_apply->setPalette(prominent);

    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(defaultInset, defaultInset, defaultInset, defaultInset);
    layout->setSpacing(10);
    layout->addLayout(titles, 1);
    layout->addWidget(m_clear);
    layout->addWidget(m_cancel);
    layout->addWidget(m_apply);

    // Clearing also closes the sheet, with the accepted result, just as applying does.
    QObject::connect(m_clear, &QPushButton::clicked, this, [this] {
        m_state->clear();
        finish(QDialog::Accepted);
    });
    QObject::connect(m_cancel, &QPushButton::clicked, this, [this] { finish(QDialog::Rejected); });
    QObject::connect(m_apply, &QPushButton::clicked, this, [this] {
        // The state must be used before finish(): the host may delete the sheet there, and the
        // state goes with it as its child.
        m_state->apply();
        finish(QDialog::Accepted);
    });
    return header;
}

QWidget *TableFilterSheet::makeFooter()
{
    auto *footer = new QWidget(this);
    m_addRule = new QPushButton(QStringLiteral("Add Rule"), footer);
    m_addRule->setObjectName(QStringLiteral("addRuleButton"));
    m_addRule->setAutoDefault(false);
    m_addRule->setIcon(IconFactory::icon(IconFactory::Symbol::plus, Appearance::primaryLabel(palette()), 12));
    m_addRule->setEnabled(m_state->canAddRule());
    // Measured after the icon is set, so that the hint includes it.
    m_addRule->setMinimumWidth(m_addRule->sizeHint().width() + 12);
    auto *layout = new QHBoxLayout(footer);
    layout->setContentsMargins(defaultInset, 10, defaultInset, 10);
    layout->addWidget(m_addRule);
    layout->addStretch(1);
    QObject::connect(m_addRule, &QPushButton::clicked, this, [this] { m_state->addRule(); });
    return footer;
}

QWidget *TableFilterSheet::makeRuleMatchingCard()
{
    m_ruleMatching = new SheetCard(this);
    m_ruleMatching->setObjectName(QStringLiteral("ruleMatchingCard"));
    // Segment positions are cast to and from TableFilterJoinMode, here and in the joinModeChanged
    // handler. The order of the labels therefore has to match the enum's values; a new or moved
    // value needs the same change here.
    m_joinModeControl =
        new SegmentedControl({tableFilterJoinModeLabel(TableFilterJoinMode::and_),
                              tableFilterJoinModeLabel(TableFilterJoinMode::or_)},
                             m_ruleMatching);
    m_joinModeControl->setObjectName(QStringLiteral("joinModeControl"));
    m_joinModeControl->setCurrentIndex(int(m_state->joinMode()));
    m_ruleMatching->content()->setSpacing(5);
    m_ruleMatching->content()->addWidget(SheetLabels::caption(QStringLiteral("Rule Matching"), m_ruleMatching, true));
    m_ruleMatching->content()->addWidget(m_joinModeControl);
    QObject::connect(m_joinModeControl, &SegmentedControl::segmentClicked, this,
                     [this](int index) { m_state->setJoinMode(TableFilterJoinMode(index)); });
    return m_ruleMatching;
}

QWidget *TableFilterSheet::makeEmptyState()
{
    m_emptyState = new QWidget(this);
    m_emptyState->setObjectName(QStringLiteral("filterEmptyState"));
    auto *icon = new QLabel(m_emptyState);
    icon->setPixmap(IconFactory::pixmap(IconFactory::Symbol::line3HorizontalDecreaseCircle,
                                        Appearance::tertiaryLabel(palette()), 28, devicePixelRatioF()));
    auto *title = new QLabel(QStringLiteral("No filters yet"), m_emptyState);
    title->setTextFormat(Qt::PlainText);
    title->setFont(Typography::font(Typography::Style::headline));
    QLabel *text = SheetLabels::note(QStringLiteral("Add one or more rules to narrow the table results."), m_emptyState);
    auto *layout = new QVBoxLayout(m_emptyState);
    layout->setContentsMargins(0, 28, 0, 28);
    layout->setSpacing(10);
    for (QWidget *item : {static_cast<QWidget *>(icon), static_cast<QWidget *>(title), static_cast<QWidget *>(text)})
        layout->addWidget(item, 0, Qt::AlignHCenter);
    return m_emptyState;
}

// Walks the state's rules because the hash of cards has no useful order. A rule without a card
// would give a null entry.
QList<TableFilterRuleCard *> TableFilterSheet::ruleCards() const
{
    QList<TableFilterRuleCard *> cards;
    for (const TableFilterRule &rule : m_state->rules())
        cards.append(m_ruleCards.value(rule.id));
    return cards;
}

// Matches cards to rules by id, so a surviving card keeps its widgets. Each rule takes its card
// out of the old hash or gets a new one, and whatever remains there belongs to removed rules. With
// cards A, B, C and rules C, A, D, the cards C and A are reused, D is created and B is dropped;
// the layout ends as C, A, D.
void TableFilterSheet::syncRuleCards()
{
    const QList<TableFilterRule> &rules = m_state->rules();
    QHash<QUuid, TableFilterRuleCard *> kept;
    for (const TableFilterRule &rule : rules) {
        TableFilterRuleCard *card = m_ruleCards.take(rule.id);
        if (card)
            card->refresh();
        else
            card = new TableFilterRuleCard(*m_state, rule.id, m_ruleLayout->parentWidget());
        kept.insert(rule.id, card);
        // Re-adding moves a kept card to its rule's place.
        m_ruleLayout->removeWidget(card);
        m_ruleLayout->addWidget(card);
        // A child added to a parent that is already visible stays hidden until it is shown.
        card->show();
    }
    // Deleted later: the removal may come from a button on the card itself.
    for (TableFilterRuleCard *gone : std::as_const(m_ruleCards)) {
        gone->hide();
        m_ruleLayout->removeWidget(gone);
        gone->deleteLater();
    }
    // Replaced only after the loop above, which relies on the old hash holding nothing but the
    // dropped cards.
    m_ruleCards = std::move(kept);

    m_ruleLayout->parentWidget()->setVisible(!rules.isEmpty());
    m_emptyState->setVisible(rules.isEmpty());
    // How rules are joined matters only from two rules on, so with none or one the choice is
    // hidden.
    m_ruleMatching->setVisible(rules.size() >= 2);
    m_clear->setEnabled(!rules.isEmpty());
}

void TableFilterSheet::setSavedFilters(QList<SavedTableFilter> filters)
{
    m_state->setSavedFilters(std::move(filters));
}

// QDialog comes here for a closed window as well. Going through finish() makes sure the host is
// told, which the base version would not do.
void TableFilterSheet::reject()
{
    finish(QDialog::Rejected);
}

void TableFilterSheet::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Escape cancels. Plain Escape does not throw the rules away, and
    // Return never applies: both are swallowed here instead of reaching
    // QDialog. (A key here rather than a button shortcut: the shortcut map of
    // some platform plugins never matches Escape with a modifier.)
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool escape = event->key() == Qt::Key_Escape;
    if (escape && modifiers == Qt::ControlModifier) {
        event->accept();
        finish(QDialog::Rejected);
        return;
    }
    if (modifiers == Qt::NoModifier && (escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The flag is set before done(), so a nested or repeated call returns at once and the host is told
// a single time. The base done() is used, as reject() would lead back here. The callback is run
// from a local copy: if the host deletes the sheet during the call, the member is destroyed but
// the running function is not. Nothing may touch the sheet after that call.
void TableFilterSheet::finish(QDialog::DialogCode result)
{
    if (m_finished)
        return;
    m_finished = true;
    QDialog::done(result);
    // Last: the host may delete the sheet from here.
    if (const Setup::Dismiss dismiss = m_dismiss)
        dismiss();
}
