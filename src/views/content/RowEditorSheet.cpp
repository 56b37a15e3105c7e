/*
 * Builds the row editor's form: one card per editable column in a scrolling stack, with the texts,
 * checks and save left to the state object. The constructor makes the first batch of cards, and a
 * zero-delay timer adds the rest in short slices. Showing the sheet loads the state, fills the
 * cards that exist and starts a run of attempts to centre the target card. Cards built after that
 * fill themselves, so building and showing may overlap. The state's signals come back to refresh
 * messages, enable the submit button and close the sheet.
 */
#include "views/content/RowEditorSheet.h"

#include "views/common/SheetGrowth.h"
#include "views/content/RowEditorCard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The waits before each attempt, each counted from the end of the one before.
constexpr int scrollWaits[] = {0, 120, 280, 520};
// Shorter than the 280 and 520 ms waits, so an animated scroll can normally finish before the next
// attempt measures again.
constexpr int scrollAnimationMs = 200;
// Enough cards to fill the form at once; the rest follow in slices short
// enough to keep typing and scrolling smooth.
constexpr int firstCards = 40;
// Checked before each card, so a slice can overrun by the time one card takes.
constexpr int buildSliceMs = 12;

}

// The base class is initialised before the members, so it reads the title texts before m_state
// moves setup away.
RowEditorSheet::RowEditorSheet(AppViewModel &vm, Setup setup, QWidget *parent)
    : EditorSheet(vm, QSize(420, 480), setup.title, setup.subtitle, setup.submitLabel, parent)
    , m_state(vm, std::move(setup))
    , m_form(new QScrollArea(this))
    , m_stack(new QWidget(m_form))
    , m_scrollAnimation(new QPropertyAnimation(this))
{
    m_form->setObjectName(QStringLiteral("rowEditorForm"));
    m_form->setFrameShape(QFrame::NoFrame);
    m_form->setWidgetResizable(true);
    m_form->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stack->setObjectName(QStringLiteral("rowEditorCards"));
    auto *cards = new QVBoxLayout(m_stack);
    cards->setContentsMargins(16, 16, 16, 16);
    cards->setSpacing(12);
    // The stretch stays last and takes the spare height, which keeps a few cards at the top.
    cards->addStretch(1);
    m_form->setWidget(m_stack);
    body()->addWidget(m_form, 1);
    m_buildTimer.setSingleShot(true);
    QObject::connect(&m_buildTimer, &QTimer::timeout, this, [this] { buildCards(0); });
    // No values are loaded yet, so these cards stay unfilled until showEvent().
    buildCards(firstCards);

    m_scrollTimer.setSingleShot(true);
    QObject::connect(&m_scrollTimer, &QTimer::timeout, this, &RowEditorSheet::scrollAttempt);
    m_scrollAnimation->setTargetObject(m_form->verticalScrollBar());
    m_scrollAnimation->setPropertyName("value");
    m_scrollAnimation->setDuration(scrollAnimationMs);
    m_scrollAnimation->setEasingCurve(QEasingCurve::InOutQuad);

    QObject::connect(&m_state, &RowEditorState::validationErrorsChanged, this, &RowEditorSheet::showMessages);
    QObject::connect(&m_state, &RowEditorState::isSubmittingChanged, this, &RowEditorSheet::updateSubmitButton);
    QObject::connect(&m_state, &RowEditorState::submitted, this, &RowEditorSheet::accept);
    updateSubmitButton();
}

// Gives null for an unknown name and also for a column whose card is still to be built.
RowEditorCard *RowEditorSheet::card(const QString &field) const
{
    return m_cardsByField.value(field);
}

// The number of cards built is also the index of the next column, so m_cards keeps the order of
// the editable columns. With 60 columns the constructor builds indexes 0 to 39, and the timer's
// slices go on from 40.
void RowEditorSheet::buildCards(int count)
{
    QElapsedTimer slice;
    slice.start();
    const QList<ColumnInfo> &columns = m_state.editableColumns();
    auto *cards = static_cast<QVBoxLayout *>(m_stack->layout());
    for (int built = 0; m_cards.size() < columns.size(); ++built) {
        if (count > 0 ? built >= count : slice.elapsed() >= buildSliceMs)
            break;
        const ColumnInfo &column = columns[m_cards.size()];
        auto *card = new RowEditorCard(column, m_state, m_stack);
        m_cards.append(card);
        // The first card of a name wins, as the state's values do.
        if (!m_cardsByField.contains(column.field))
            m_cardsByField.insert(column.field, card);
        // Before the closing stretch; shown now, not when the layout gets to it.
        cards->insertWidget(cards->count() - 1, card);
        card->show();
        // After the first show nobody else fills a new card, so it takes its current text and
        // message from the state here.
        if (m_valuesShown) {
            card->showValue();
            card->showMessage();
        }
    }
    if (!isComplete()) {
        m_buildTimer.start(0);
    } else if (m_scrollWhenBuilt) {
        m_scrollWhenBuilt = false;
        m_scrollAttempt = 0;
        scrollAttempt();
        // Attempt 0 jumps to the card at once but also starts the timer for attempt 1. Stopping it
        // leaves a single jump.
        stopScrollRun();
    }
}

QSize RowEditorSheet::wantedSize() const
{
    return SheetGrowth::scrollContentWants(this, m_form);
}

void RowEditorSheet::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, as when a minimised window is restored.
    // Loading then would overwrite what the user has typed.
    if (!event->spontaneous()) {
        m_state.load();
        m_valuesShown = true;
        for (RowEditorCard *card : m_cards)
            card->showValue();
        showMessages();
        updateSubmitButton();
        startScrollRun();
    }
    EditorSheet::showEvent(event);
}

void RowEditorSheet::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        stopScrollRun();
    EditorSheet::hideEvent(event);
}

void RowEditorSheet::submitRequested()
{
    // Multi-line texts may still wait in their cards. They must reach the state before submit()
    // reads its values.
    for (RowEditorCard *card : m_cards)
        card->commitPendingText();
    // The task is not awaited here; success comes back through the submitted signal, which is
    // connected to accept().
    m_state.submit();
}

void RowEditorSheet::cancelled()
{
    stopScrollRun();
    m_state.dismiss();
}

void RowEditorSheet::showMessages()
{
    for (RowEditorCard *card : m_cards)
        card->showMessage();
}

void RowEditorSheet::updateSubmitButton()
{
    submitButton()->setEnabled(m_state.canSubmit());
}

void RowEditorSheet::startScrollRun()
{
    // Clears the timer, animation and flag of an earlier run, so a sheet shown again starts from
    // attempt 0.
    stopScrollRun();
    m_scrollTarget = RowEditorState::scrollTarget(m_state.setup().structure, m_state.setup().initialScrollField);
    if (!m_scrollTarget)
        return;
    m_scrollAttempt = 0;
    m_scrollTimer.start(scrollWaits[0]);
}

void RowEditorSheet::stopScrollRun()
{
    m_scrollTimer.stop();
    m_scrollAnimation->stop();
    m_scrollWhenBuilt = false;
}

void RowEditorSheet::scrollAttempt()
{
    const RowEditorCard *target = m_scrollTarget ? card(*m_scrollTarget) : nullptr;
    if (target) {
        // The form fits its stack to newly built cards only when its posted
        // layout request arrives; until then the cards lie squeezed into the
        // old height. Fit it now, so the card's place and the scroll range are
        // those the user will see.
        QEvent fitRequest(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(m_form, &fitRequest);
        m_stack->layout()->activate();
        QScrollBar *bar = m_form->verticalScrollBar();
        // Puts the card's middle at the viewport's middle: y 1000, height 80 and viewport 400 give
        // 1000 + 40 - 200 = 840. A card near the top gives a negative number, which the clamp
        // turns into the bar's minimum.
        const int centred = target->y() + target->height() / 2 - m_form->viewport()->height() / 2;
        const int value = std::clamp(centred, bar->minimum(), bar->maximum());
        // An animation still running would go on writing the bar's value over the new position.
        m_scrollAnimation->stop();
        if (m_scrollAttempt == 0) {
            bar->setValue(value);
        } else {
            m_scrollAnimation->setStartValue(bar->value());
            m_scrollAnimation->setEndValue(value);
            m_scrollAnimation->start();
        }
    }
    // Counts even when the target has no card yet, so the run ends after four attempts. If cards
    // are still missing then, buildCards() makes the last jump.
    ++m_scrollAttempt;
    if (m_scrollAttempt < int(std::size(scrollWaits)))
        m_scrollTimer.start(scrollWaits[m_scrollAttempt]);
    else if (!isComplete())
        m_scrollWhenBuilt = true;
}
