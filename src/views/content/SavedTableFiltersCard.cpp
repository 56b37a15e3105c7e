/*
 * Shows a table's saved filters with a name field and the Save New and Update buttons, all driven
 * by the filter sheet's state object. Clicks and typing only call the state, and its signals then
 * bring the widgets up to date. A changed list rebuilds the rows, which leads on to refreshing the
 * selection and then the buttons; a changed selection starts at the second step, and changed rules
 * or a changed name touch the buttons. The card keeps a reference to the state, so the state must
 * outlive its use here.
 */
#include "views/content/SavedTableFiltersCard.h"

#include "views/content/SavedTableFilterRow.h"
#include "views/common/SheetLabels.h"
#include "views/content/TableFilterSheetState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

SavedTableFiltersCard::SavedTableFiltersCard(TableFilterSheetState &state, QWidget *parent)
    : SheetCard(parent)
    , m_state(state)
    , m_emptyNote(SheetLabels::note(QStringLiteral("No saved filters for this table yet."), this))
    , m_rowList(new QWidget(this))
    , m_rowLayout(new QVBoxLayout(m_rowList))
    , m_nameField(new QLineEdit(this))
    , m_saveNew(new QPushButton(QStringLiteral("Save New"), this))
    , m_update(new QPushButton(QStringLiteral("Update"), this))
    , m_hint(SheetLabels::caption(QString(), this))
{
    setObjectName(QStringLiteral("savedFiltersCard"));
    m_emptyNote->setObjectName(QStringLiteral("savedFiltersEmptyNote"));
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(8);
    m_nameField->setObjectName(QStringLiteral("filterNameField"));
    m_nameField->setPlaceholderText(QStringLiteral("Filter name"));
    // A line edit stops at 32767 characters by default and would cut a longer name short.
    m_nameField->setMaxLength(std::numeric_limits<int>::max());
    m_saveNew->setObjectName(QStringLiteral("saveNewFilterButton"));
    m_update->setObjectName(QStringLiteral("updateFilterButton"));
    m_hint->setObjectName(QStringLiteral("savedFiltersHint"));
    m_hint->setWordWrap(true);
    // Keeps Enter in the name field from pressing one of these buttons when the card sits in a
    // dialog.
    for (QPushButton *button : {m_saveNew, m_update})
        button->setAutoDefault(false);

    auto *saveRow = new QHBoxLayout;
    saveRow->setSpacing(10);
    saveRow->addWidget(m_nameField, 1);
    saveRow->addWidget(m_saveNew);
    saveRow->addWidget(m_update);

    content()->setSpacing(10);
    content()->addWidget(SheetLabels::caption(QStringLiteral("Saved Filters"), this, true));
    content()->addWidget(m_emptyNote);
    content()->addWidget(m_rowList);
    content()->addLayout(saveRow);
    content()->addWidget(m_hint);

    // textEdited comes only from the user's typing, not from setText(), so a name set by the state
    // is not sent back to it.
    QObject::connect(m_nameField, &QLineEdit::textEdited, this,
                     [this](const QString &text) { m_state.setSaveName(text); });
    QObject::connect(m_saveNew, &QPushButton::clicked, this, [this] { m_state.saveNewFilter(); });
    QObject::connect(m_update, &QPushButton::clicked, this, [this] { m_state.updateSelectedFilter(); });

    QObject::connect(&m_state, &TableFilterSheetState::savedFiltersChanged, this, &SavedTableFiltersCard::rebuildRows);
    QObject::connect(&m_state, &TableFilterSheetState::selectionChanged, this, &SavedTableFiltersCard::refreshSelection);
    // Setting the text moves the cursor to the end. Skipping an equal text keeps the cursor in
    // place while the user types in the middle of the name.
    QObject::connect(&m_state, &TableFilterSheetState::saveNameChanged, this, [this] {
        if (m_nameField->text() != m_state.saveName())
            m_nameField->setText(m_state.saveName());
        refreshButtons();
    });
    QObject::connect(&m_state, &TableFilterSheetState::rulesChanged, this, &SavedTableFiltersCard::refreshButtons);
    QObject::connect(&m_state, &TableFilterSheetState::ruleChanged, this, &SavedTableFiltersCard::refreshButtons);
    // The connections report only later changes, so the first state is read here. rebuildRows()
    // also sets the selection, the hint and the buttons.
    m_nameField->setText(m_state.saveName());
    rebuildRows();
}

// Gives null when no row has the id, for example after its filter was deleted.
SavedTableFilterRow *SavedTableFiltersCard::row(const QUuid &id) const
{
    for (SavedTableFilterRow *row : m_rows) {
        if (row->filterID() == id)
            return row;
    }
    return nullptr;
}

void SavedTableFiltersCard::rebuildRows()
{
    // Deleted later: the click that led here may come from one of these rows.
    for (SavedTableFilterRow *old : std::as_const(m_rows)) {
        // Deletion waits for the event loop, so the old row is hidden and taken out of the layout
        // now. Otherwise it could show beside its replacement.
        old->hide();
        m_rowLayout->removeWidget(old);
        old->deleteLater();
    }
    m_rows.clear();
    // Read once, so all rows give their ages relative to the same moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const SavedTableFilter &filter : m_state.savedFilters()) {
        auto *row = new SavedTableFilterRow(filter, now, m_rowList);
        QObject::connect(row, &SavedTableFilterRow::loadClicked, this,
                         [this](const QUuid &id) { m_state.loadSavedFilter(id); });
        QObject::connect(row, &SavedTableFilterRow::deleteClicked, this,
                         [this](const QUuid &id) { m_state.deleteSavedFilter(id); });
        m_rowLayout->addWidget(row);
        // A child added to a parent that is already visible stays hidden until it is shown.
        row->show();
        m_rows.append(row);
    }
    // The note and the list take turns: with no filters only the note shows, and the hint is
    // hidden along with the list.
    const bool empty = m_rows.isEmpty();
    m_emptyNote->setVisible(empty);
    m_rowList->setVisible(!empty);
    m_hint->setVisible(!empty);
    // New rows start unselected, so the loaded filter has to be marked again after each rebuild.
    refreshSelection();
}

void SavedTableFiltersCard::refreshSelection()
{
    // May hold no id. The test in the loop comes before the dereference, and without an id each
    // row is deselected.
    const std::optional<QUuid> &selected = m_state.selectedSavedFilterID();
    for (SavedTableFilterRow *row : std::as_const(m_rows))
        row->setSelected(selected && row->filterID() == *selected);
    m_hint->setText(m_state.selectedSavedFilter()
                        ? QStringLiteral("Loaded filter selected. Edit the rules or name, then click Update to "
                                         "rename or replace it.")
                        : QStringLiteral("Saved filters are scoped to this table only."));
    // Which filter is selected can decide whether Update is allowed, so the buttons follow the
    // selection.
    refreshButtons();
}

// The state alone decides what may be saved or updated. This only copies its answers, so it can
// run after any change and in any order.
void SavedTableFiltersCard::refreshButtons()
{
    m_saveNew->setEnabled(m_state.canSaveFilter());
    m_update->setEnabled(m_state.canUpdateFilter());
}
