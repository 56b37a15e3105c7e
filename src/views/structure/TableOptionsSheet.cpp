/*
 * Holds the edited values in its three cards and turns button presses into calls of the callbacks
 * it was given. The constructor fills the cards from the table's details; later setters refresh
 * the lists around the edits, and save() reads the cards at the moment of the press. Adding a
 * unique constraint goes through a nested sheet and dropping one through a confirmation, at most
 * one of each open at a time, tracked by guarded pointers that turn null when the window is
 * destroyed.
 */
#include "views/structure/TableOptionsSheet.h"

#include "views/common/AlertDialog.h"
#include "views/structure/AddUniqueConstraintSheet.h"
#include "views/structure/ColumnChecklist.h"
#include "views/structure/KeySheetPresentation.h"
#include "views/structure/PrimaryKeyCard.h"
#include "views/structure/StorageOptionsCard.h"
#include "views/structure/TableOptionRules.h"
#include "views/structure/UniqueConstraintsCard.h"

#include <QPushButton>
#include <QVBoxLayout>

TableOptionsSheet::TableOptionsSheet(QString tableName, TableDetails details, QStringList columns,
                                     QStringList primaryKeyColumns, QList<IndexInfo> uniqueIndexes, SaveCallback onSave,
                                     CreateUniqueCallback onCreateUnique, DropUniqueCallback onDropUnique,
                                     QWidget *parent)
    : SheetFrame(QSize(660, 520), QStringLiteral("Table Options"), tableName, parent)
    , m_columns(std::move(columns))
    , m_primaryKeyColumns(std::move(primaryKeyColumns))
    , m_onSave(std::move(onSave))
    , m_onCreateUnique(std::move(onCreateUnique))
    , m_onDropUnique(std::move(onDropUnique))
    , m_storage(new StorageOptionsCard(this))
    , m_primaryKey(new PrimaryKeyCard(this))
    , m_unique(new UniqueConstraintsCard(this))
{
    // Cancel has no handler here, so no callback is called and the edits go with the sheet.
    addDismissButton(QStringLiteral("Cancel"));
    QObject::connect(addPrimaryButton(QStringLiteral("Save")), &QPushButton::clicked, this, &TableOptionsSheet::save);

    QVBoxLayout *cards = addScrollingForm(QMargins(20, 20, 20, 20), 16);
    cards->addWidget(m_storage);
    cards->addWidget(m_primaryKey);
    cards->addWidget(m_unique);

    // A table whose details name no engine starts at InnoDB, and Save passes that name on unless
    // another is picked. A missing collation or comment becomes an empty string in the same way.
    m_storage->setEngine(details.engine.value_or(QStringLiteral("InnoDB")));
    m_storage->setCollation(details.collation.value_or(QString()));
    m_storage->setComment(details.comment.value_or(QString()));
    m_primaryKey->checklist()->setColumns(m_columns);
    // The checklist takes a set, which loses the key's order. That order survives in
    // m_primaryKeyColumns, which orderedPrimaryKeyColumns() needs.
    m_primaryKey->checklist()->setChosen(QSet<QString>(m_primaryKeyColumns.begin(), m_primaryKeyColumns.end()));
    m_unique->setIndexes(uniqueIndexes);
    QObject::connect(m_unique, &UniqueConstraintsCard::addRequested, this, &TableOptionsSheet::openAddUnique);
    QObject::connect(m_unique, &UniqueConstraintsCard::dropRequested, this, &TableOptionsSheet::confirmDrop);
}

void TableOptionsSheet::setTableName(const QString &tableName)
{
    setSubtitleText(tableName);
}

// Reaches the nested sheet too when it is open, since it was given its own list of columns at
// creation and would otherwise go on showing the old one.
void TableOptionsSheet::setColumns(const QStringList &columns)
{
    m_columns = columns;
    m_primaryKey->checklist()->setColumns(columns);
    if (m_addUnique)
        m_addUnique->setColumns(columns);
}

// Replaces the key that the choice is compared with and leaves the ticks alone, so a reload does
// not undo what the user has chosen but not yet saved.
void TableOptionsSheet::setPrimaryKeyColumns(const QStringList &primaryKeyColumns)
{
    m_primaryKeyColumns = primaryKeyColumns;
}

void TableOptionsSheet::setUniqueIndexes(const QList<IndexInfo> &uniqueIndexes)
{
    m_unique->setIndexes(uniqueIndexes);
}

void TableOptionsSheet::setServerCollations(const ServerNameList &collations)
{
    m_storage->setServerCollations(collations);
}

void TableOptionsSheet::setServerEngines(const ServerNameList &engines)
{
    m_storage->setServerEngines(engines);
}

QString TableOptionsSheet::engine() const
{
    return m_storage->engine();
}

QString TableOptionsSheet::collation() const
{
    return m_storage->collation();
}

QString TableOptionsSheet::comment() const
{
    return m_storage->comment();
}

QSet<QString> TableOptionsSheet::selectedPrimaryColumns() const
{
    return m_primaryKey->checklist()->chosen();
}

// With columns id, a, b and a current key of b, a: ticking a and b gives b, a, the key as it
// stands, while ticking id and a gives id, a in table order. Passing the ticks in table order
// throughout would reorder an untouched key to a, b.
QStringList TableOptionsSheet::orderedPrimaryKeyColumns() const
{
    return TableOptionRules::primaryKeyChoice(m_columns, selectedPrimaryColumns(), m_primaryKeyColumns);
}

AddUniqueConstraintSheet *TableOptionsSheet::addUniqueSheet() const
{
    return m_addUnique;
}

AlertDialog *TableOptionsSheet::dropConfirmation() const
{
    return m_dropConfirmation;
}

// The values are copied into the closure when Save is pressed, so an edit or a reload while the
// callback is awaited cannot change what was submitted.
void TableOptionsSheet::save()
{
    saveThenClose([onSave = m_onSave, engine = engine(), collation = collation(), comment = comment(),
                   key = orderedPrimaryKeyColumns()] { return onSave(engine, collation, comment, key); });
}

void TableOptionsSheet::openAddUnique()
{
    // A second request while the nested sheet exists is ignored, which keeps the name and columns
    // already entered there.
    if (m_addUnique)
        return;
    // Forwards to this sheet's callback as it stands when Create is pressed.
    AddUniqueConstraintSheet::CreateCallback create = [this](QString name, QStringList columns) {
        return m_onCreateUnique(std::move(name), std::move(columns));
    };
    // The nested sheet is a child of this one, so it is destroyed with it and the this captured by
    // its callback does not dangle.
    m_addUnique = new AddUniqueConstraintSheet(m_columns, std::move(create), this);
    m_addUnique->setObjectName(QStringLiteral("addUniqueSheet"));
    KeySheetPresentation::present(m_addUnique);
}

void TableOptionsSheet::confirmDrop(const IndexInfo &index)
{
    // While a confirmation is open, a request for another index is dropped; replacing the pending
    // index would make the button delete something other than what the message names.
    if (m_dropConfirmation)
        return;
    m_pendingDropUnique = index;
    m_dropConfirmation = KeySheetPresentation::confirmDrop(
        this, QStringLiteral("Delete this unique constraint?"), TableOptionRules::dropUniqueMessage(index),
        QStringLiteral("Delete Unique Constraint"),
        [this] {
            // The index is passed on before the reset, and both buttons clear it, so nothing stays
            // pending once the question is answered.
            if (m_pendingDropUnique)
                m_onDropUnique(*m_pendingDropUnique);
            m_pendingDropUnique.reset();
        },
        [this] { m_pendingDropUnique.reset(); });
    m_dropConfirmation->setObjectName(QStringLiteral("dropUniqueConfirmation"));
}
