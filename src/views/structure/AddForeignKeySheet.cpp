/*
 * Builds the foreign key form and keeps its column menu and create button in step with the
 * choices. A change of table runs refreshReferencedColumns, which takes a new request number,
 * shows the loading state and starts loadColumns; the answer is stored and drawn by
 * showReferencedColumns. Those steps end in updateControls, which sets the button by canCreate.
 * The first showing preselects a source column and a table and then takes the same path, and
 * submit passes copies of the choices to the create callback.
 */
#include "views/structure/AddForeignKeySheet.h"

#include "viewmodel/Attempt.h"
#include "viewmodel/ErrorDescription.h"
#include "look/Appearance.h"
#include "look/Typography.h"
#include "views/common/SheetLabels.h"
#include "views/common/WrappedTextLabel.h"

#include <QComboBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shared by namePicker and showReferencedColumns, so a refilled column menu gets the same first
// entry as a new one.
const QString selectTitle = QStringLiteral("Select");

// A pop-up menu of names under a first entry that stands for none; each
// entry carries its name as its value, the first the empty text.
QComboBox *namePicker(const QString &title, const QStringList &names, QWidget *parent)
{
    auto *picker = new QComboBox(parent);
    picker->setAccessibleName(title);
    picker->addItem(selectTitle, QString());
    for (const QString &name : names)
        picker->addItem(name, name);
    // The menu's width is worked out from 8 characters, not from its longest entry, so long names
    // loaded later don't widen the form.
    picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker->setMinimumContentsLength(8);
    picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return picker;
}

QComboBox *rulePicker(const QString &title, QWidget *parent)
{
    auto *picker = new QComboBox(parent);
    picker->setAccessibleName(title);
    // The rule is stored as an int, and pickedRule casts it back; the two have to change together.
    for (const ForeignKeyManagerSheet::ActionRule rule : ForeignKeyManagerSheet::allActionRules())
        picker->addItem(ForeignKeyManagerSheet::rawValue(rule), QVariant::fromValue(int(rule)));
    picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return picker;
}

ForeignKeyManagerSheet::ActionRule pickedRule(const QComboBox *picker)
{
    return ForeignKeyManagerSheet::ActionRule(picker->currentData().toInt());
}

}

AddForeignKeySheet::AddForeignKeySheet(QStringList sourceColumns, QStringList referencedTables,
                                       ForeignKeyManagerSheet::LoadColumns loadColumns,
                                       ForeignKeyManagerSheet::CreateForeignKey onCreate, QWidget *parent)
    : SheetFrame(sheetSize, QStringLiteral("Add Foreign Key"),
                 QStringLiteral("Create a relationship to another table in this database."), parent)
    , m_loadColumns(std::move(loadColumns))
    , m_onCreate(std::move(onCreate))
    , m_name(new QLineEdit(this))
    , m_source(namePicker(QStringLiteral("Source Column"), sourceColumns, this))
    , m_table(namePicker(QStringLiteral("Referenced Table"), referencedTables, this))
    , m_column(namePicker(QStringLiteral("Referenced Column"), {}, this))
    , m_deleteRule(rulePicker(QStringLiteral("On Delete"), this))
    , m_updateRule(rulePicker(QStringLiteral("On Update"), this))
    , m_errorLabel(new WrappedTextLabel(this))
{
    addDismissButton(QStringLiteral("Cancel"));
    // The button has to exist before the constructor's last call, as updateControls reaches it
    // through createButton().
    QObject::connect(addPrimaryButton(QStringLiteral("Create")), &QPushButton::clicked, this,
                     &AddForeignKeySheet::submit);

    m_name->setObjectName(QStringLiteral("constraintName"));
    m_name->setPlaceholderText(QStringLiteral("fk_table_column"));
    m_source->setObjectName(QStringLiteral("sourceColumn"));
    m_source->setMaximumWidth(180);
    m_table->setObjectName(QStringLiteral("referencedTable"));
    m_column->setObjectName(QStringLiteral("referencedColumn"));
    m_deleteRule->setObjectName(QStringLiteral("onDelete"));
    m_updateRule->setObjectName(QStringLiteral("onUpdate"));
    m_errorLabel->setObjectName(QStringLiteral("loadError"));
    m_errorLabel->setFont(Typography::font(Typography::Style::caption));
    m_errorLabel->setColorRole(&Appearance::destructive);
    m_errorLabel->setMaxLines(3);
    // Hidden until showReferencedColumns finds a load error to show.
    m_errorLabel->hide();

    const auto field = [this](const QString &caption, QWidget *control) {
        auto *stack = new QVBoxLayout;
        stack->setSpacing(5);
        stack->addWidget(SheetLabels::caption(caption, this));
        stack->addWidget(control);
        return stack;
    };
    // A left stretch of 0 leaves the spare width to the right side; 1 shares it evenly.
    const auto pair = [](QLayout *left, QLayout *right, int leftStretch) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        row->setAlignment(Qt::AlignTop);
        row->addLayout(left, leftStretch);
        row->addLayout(right, 1);
        return row;
    };
    QVBoxLayout *form = addScrollingForm(QMargins(16, 16, 16, 16), 14);
    form->addLayout(field(QStringLiteral("Constraint Name"), m_name));
    // The source column keeps to its 180 pixels; the table takes the rest.
    form->addLayout(pair(field(QStringLiteral("Source Column"), m_source),
                         field(QStringLiteral("Referenced Table"), m_table), 0));
    form->addLayout(field(QStringLiteral("Referenced Column"), m_column));
    form->addLayout(pair(field(QStringLiteral("On Delete"), m_deleteRule),
                         field(QStringLiteral("On Update"), m_updateRule), 1));
    form->addWidget(m_errorLabel);

    QObject::connect(m_name, &QLineEdit::textChanged, this, &AddForeignKeySheet::updateControls);
    QObject::connect(m_source, &QComboBox::currentIndexChanged, this, &AddForeignKeySheet::updateControls);
    QObject::connect(m_column, &QComboBox::currentIndexChanged, this, &AddForeignKeySheet::updateControls);
    // The table's signal goes to the column load and not straight to updateControls, which the
    // load's redraw calls anyway.
    QObject::connect(m_table, &QComboBox::currentIndexChanged, this, &AddForeignKeySheet::refreshReferencedColumns);
    // Nothing has sent a signal yet, so the button and the column menu get their first state here.
    updateControls();
}

QString AddForeignKeySheet::name() const
{
    return m_name->text();
}

QString AddForeignKeySheet::sourceColumn() const
{
    return m_source->currentData().toString();
}

QString AddForeignKeySheet::referencedTable() const
{
    return m_table->currentData().toString();
}

QString AddForeignKeySheet::referencedColumn() const
{
    return m_column->currentData().toString();
}

AddForeignKeySheet::ActionRule AddForeignKeySheet::deleteRule() const
{
    return pickedRule(m_deleteRule);
}

AddForeignKeySheet::ActionRule AddForeignKeySheet::updateRule() const
{
    return pickedRule(m_updateRule);
}

bool AddForeignKeySheet::canCreate(const QString &name, const QString &sourceColumn, const QString &referencedTable,
                                   const QString &referencedColumn)
{
    // An empty text stands for "Select" in the three menus, so the emptiness tests mean that a
    // choice was made.
    return !name.trimmed().isEmpty() && !sourceColumn.isEmpty() && !referencedTable.isEmpty() &&
           !referencedColumn.isEmpty();
}

bool AddForeignKeySheet::canCreate() const
{
    // While a load runs, the chosen column may belong to the table chosen
    // before.
    return !m_isLoadingColumns && canCreate(name(), sourceColumn(), referencedTable(), referencedColumn());
}

void AddForeignKeySheet::submit()
{
    // submit is public and can be called without the button, so the button's disabled state is not
    // enough.
    if (!canCreate())
        return;
    if (!m_onCreate)
        return;
    // The choices are copied at this moment; edits made in the form while the save runs don't
    // reach the callback.
    saveThenClose([onCreate = m_onCreate, name = name(), source = sourceColumn(), table = referencedTable(),
                   column = referencedColumn(), onDelete = deleteRule(), onUpdate = updateRule()] {
        return onCreate(name, source, table, column, onDelete, onUpdate);
    });
}

void AddForeignKeySheet::showEvent(QShowEvent *event)
{
    SheetFrame::showEvent(event);
    // A widget can be shown more than once. The flag limits the preselection to the first time, so
    // later choices are not touched.
    if (!m_prepared) {
        m_prepared = true;
        prepareSelections();
    }
}

void AddForeignKeySheet::prepareSelections()
{
    // Entry 0 is "Select", so a count above 1 means there is at least one real name, and index 1
    // is the first of them.
    if (sourceColumn().isEmpty() && m_source->count() > 1)
        m_source->setCurrentIndex(1);
    if (referencedTable().isEmpty() && m_table->count() > 1) {
        // One load follows, below, not one per change.
        const QSignalBlocker quiet(m_table);
        m_table->setCurrentIndex(1);
    }
    // Called directly because the table's signal was blocked above. It also covers a table chosen
    // before the sheet was shown.
    refreshReferencedColumns();
}

void AddForeignKeySheet::refreshReferencedColumns()
{
    // Whatever is still on its way was asked for an earlier choice.
    const quint64 request = ++m_latestRequest;
    const QString table = referencedTable();
    // With no table there is nothing to load, but the number was already raised, so the answer to
    // an earlier load is still dropped.
    if (table.isEmpty()) {
        m_referencedColumns.clear();
        m_isLoadingColumns = false;
        showReferencedColumns();
        return;
    }
    // The old column list is kept during the load, so that showReferencedColumns can hold on to
    // the chosen name, which loadColumns then looks for in the new list.
    m_isLoadingColumns = true;
    m_loadError.reset();
    showReferencedColumns();
    loadColumns(this, table, request);
}

QCoro::Task<> AddForeignKeySheet::loadColumns(QPointer<AddForeignKeySheet> self, QString table, quint64 request)
{
    // The copy lives in the coroutine's frame, which keeps the callback and what it captured alive
    // during the wait even if the sheet is destroyed.
    ForeignKeyManagerSheet::LoadColumns load = self->m_loadColumns;
    Attempt<QStringList> outcome;
    if (load) {
        QCoro::Task<QStringList> loading = load(table);
        QCoro::Task<Attempt<QStringList>> attempted = attempt(std::move(loading));
        outcome = co_await std::move(attempted);
    } else {
        // Without a loader the result counts as an empty list, not as an error, and takes the same
        // path below.
        outcome.value = QStringList();
    }
    // The sheet is tested first because the comparison reads from it. If request 4 starts while 3
    // is under way, the answer to 3 ends here, and the loading state stays until 4 is answered.
    if (!self || request != self->m_latestRequest)
        co_return;
    // Read before the menu is refilled below, which falls back to "Select" when the new list lacks
    // the name.
    const QString chosen = self->referencedColumn();
    if (outcome.error) {
        self->m_referencedColumns.clear();
        self->m_loadError = describeError(outcome.error);
    } else {
        self->m_referencedColumns = *outcome.value;
    }
    self->m_isLoadingColumns = false;
    self->showReferencedColumns();
    // If "id" was chosen and the new table has an "id" too, it stays chosen; otherwise index 1,
    // the first real column, is taken. An empty list leaves "Select", and canCreate stays false.
    if (self->m_referencedColumns.contains(chosen))
        self->m_column->setCurrentIndex(self->m_column->findData(chosen));
    else if (!self->m_referencedColumns.isEmpty())
        self->m_column->setCurrentIndex(1);
    // Sent last, so receivers see the new list, the final choice and the loading flag already
    // cleared.
    emit self->referencedColumnsLoaded();
}

void AddForeignKeySheet::showReferencedColumns()
{
    // clear() and addItem() change the current index and would set off updateControls on a
    // half-filled menu. With the signals blocked, the call at the end does it once.
    const QSignalBlocker quiet(m_column);
    const QString chosen = referencedColumn();
    m_column->clear();
    m_column->addItem(m_isLoadingColumns ? QStringLiteral("Loading…") : selectTitle, QString());
    for (const QString &name : m_referencedColumns)
        m_column->addItem(name, name);
    // An empty choice is not looked up, as it would match the first entry. Both -1 and 0 end at
    // index 0, so a name missing from the list falls back to that entry.
    const int kept = chosen.isEmpty() ? -1 : m_column->findData(chosen);
    m_column->setCurrentIndex(kept > 0 ? kept : 0);
    m_errorLabel->setText(m_loadError.value_or(QString()));
    m_errorLabel->setVisible(m_loadError.has_value());
    updateControls();
}

void AddForeignKeySheet::updateControls()
{
    // The column menu is closed to the user during a load, when it may still list the columns of
    // the table chosen before.
    m_column->setEnabled(!referencedTable().isEmpty() && !m_isLoadingColumns);
    createButton()->setEnabled(canCreate());
}
