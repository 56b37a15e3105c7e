/*
 * Shows a table's foreign keys as rows and turns clicks into calls of the callbacks it was given.
 * Adding opens a child sheet that receives the column loader and the create callback; deleting
 * stores the key as pending, asks, and calls the drop callback only after a yes. Nothing is
 * removed from the list here: the rows change when setForeignKeys brings a different list. At most
 * one add sheet and one confirmation are tracked at a time, through weak pointers cleared when the
 * dialog finishes.
 */
#include "views/structure/ForeignKeyManagerSheet.h"

#include "views/common/AlertDialog.h"
#include "look/Appearance.h"
#include "views/common/TrashButton.h"
#include "look/Typography.h"
#include "views/common/WrappedTextLabel.h"
#include "views/structure/AddForeignKeySheet.h"
#include "views/structure/KeyListArea.h"
#include "views/structure/KeyListRow.h"
#include "views/structure/KeySheetPresentation.h"

#include <QPushButton>
#include <QVBoxLayout>

// actionRule searches this list, so a rule left out here could be written by rawValue but not read
// back.
QList<ForeignKeyManagerSheet::ActionRule> ForeignKeyManagerSheet::allActionRules()
{
    return {ActionRule::restrict, ActionRule::cascade, ActionRule::setNull, ActionRule::noAction};
}

QString ForeignKeyManagerSheet::rawValue(ActionRule rule)
{
    switch (rule) {
    case ActionRule::restrict:
        return QStringLiteral("RESTRICT");
    case ActionRule::cascade:
        return QStringLiteral("CASCADE");
    case ActionRule::setNull:
        return QStringLiteral("SET NULL");
    case ActionRule::noAction:
        return QStringLiteral("NO ACTION");
    }
    // Reached only by a value outside the enum. With no default case, compilers can warn when a
    // new rule lacks its word.
    return {};
}

std::optional<ForeignKeyManagerSheet::ActionRule> ForeignKeyManagerSheet::actionRule(const QString &raw)
{
    // Compares with the words rawValue gives, so both directions share one table: "SET NULL"
    // matches on the third pass, "set null" on none.
    for (const ActionRule rule : allActionRules()) {
        if (rawValue(rule) == raw)
            return rule;
    }
    return std::nullopt;
}

QString ForeignKeyManagerSheet::referenceText(const ForeignKeyInfo &key)
{
    const QString separator = QStringLiteral(", ");
    return key.columns.join(separator) + QStringLiteral(" → ") + key.referencedDatabase + u'.' + key.referencedTable +
           QStringLiteral(" (") + key.referencedColumns.join(separator) + u')';
}

QString ForeignKeyManagerSheet::rulesText(const ForeignKeyInfo &key)
{
    // The rules are printed as the key carries them, not mapped through ActionRule, so a word
    // outside the four still shows.
    return QStringLiteral("ON DELETE ") + key.deleteRule + QStringLiteral(" • ON UPDATE ") + key.updateRule;
}

QString ForeignKeyManagerSheet::dropConfirmationMessage(const ForeignKeyInfo &key)
{
    return QStringLiteral("Delete ") + key.name + QStringLiteral(" from ") + key.columns.join(QStringLiteral(", ")) +
           u'?';
}

ForeignKeyManagerSheet::ForeignKeyManagerSheet(QString tableName, QStringList sourceColumns,
                                               QStringList referencedTables, QList<ForeignKeyInfo> foreignKeys,
                                               LoadColumns loadColumns, CreateForeignKey onCreate,
                                               DropForeignKey onDrop, QWidget *parent)
    : SheetFrame(sheetSize, QStringLiteral("Foreign Keys"), tableName, parent)
    , m_sourceColumns(std::move(sourceColumns))
    , m_referencedTables(std::move(referencedTables))
    , m_foreignKeys(std::move(foreignKeys))
    , m_loadColumns(std::move(loadColumns))
    , m_onCreate(std::move(onCreate))
    , m_onDrop(std::move(onDrop))
    , m_list(new KeyListArea(IconFactory::Symbol::link, QStringLiteral("No foreign keys defined"), this))
{
    QObject::connect(addPrimaryButton(QStringLiteral("Add Foreign Key")), &QPushButton::clicked, this,
                     &ForeignKeyManagerSheet::openAddForeignKey);
    addDismissButton(QStringLiteral("Done"));
    body()->addWidget(m_list, 1);
    // Needs m_list, and the setters do not run at construction, so the initial keys are shown from
    // here.
    showForeignKeys();
}

void ForeignKeyManagerSheet::setTableName(const QString &tableName)
{
    setSubtitleText(tableName);
}

void ForeignKeyManagerSheet::setSourceColumns(const QStringList &sourceColumns)
{
    // The rows do not show these columns, so nothing is rebuilt; the new list reaches the next add
    // sheet, not one already open.
    m_sourceColumns = sourceColumns;
}

void ForeignKeyManagerSheet::setReferencedTables(const QStringList &referencedTables)
{
    m_referencedTables = referencedTables;
}

void ForeignKeyManagerSheet::setForeignKeys(const QList<ForeignKeyInfo> &foreignKeys)
{
    // An unchanged reload keeps the existing rows instead of rebuilding them.
    if (foreignKeys == m_foreignKeys)
        return;
    m_foreignKeys = foreignKeys;
    showForeignKeys();
}

// Rebuilds every row from m_foreignKeys, in its order, and hands the list area the complete set in
// one call, an empty one when there are no keys.
void ForeignKeyManagerSheet::showForeignKeys()
{
    QList<QWidget *> rows;
    rows.reserve(m_foreignKeys.size());
    // The secondary flag sets both colour and length: the name gets one line in the label's own
    // colour, the reference and rules up to two in the secondary colour.
    const auto line = [](QWidget *row, const QString &name, const QFont &font, bool secondary, const QString &text) {
        auto *label = new WrappedTextLabel(row);
        label->setObjectName(name);
        label->setFont(font);
        if (secondary)
            label->setColorRole(&Appearance::secondaryLabel);
        label->setMaxLines(secondary ? 2 : 1);
        label->setText(text);
        return label;
    };
    for (const ForeignKeyInfo &key : m_foreignKeys) {
        auto *row = new KeyListRow(5);
        row->setObjectName(QStringLiteral("foreignKeyRow"));
        row->addLine(line(row, QStringLiteral("foreignKeyName"), Typography::monospacedFont(12, QFont::DemiBold), false,
                          key.name));
        row->addLine(line(row, QStringLiteral("foreignKeyReference"), Typography::font(Typography::Style::caption),
                          true, referenceText(key)));
        row->addLine(line(row, QStringLiteral("foreignKeyRules"), Typography::font(Typography::Style::caption2), true,
                          rulesText(key)));
        row->trashButton()->setToolTip(QStringLiteral("Delete foreign key"));
        // The lambda holds its own copy of the key, because a reference into m_foreignKeys would
        // dangle once setForeignKeys replaces the list.
        QObject::connect(row->trashButton(), &TrashButton::clicked, this, [this, key] { requestDrop(key); });
        rows.append(row);
    }
    m_list->setRows(rows);
}

bool ForeignKeyManagerSheet::showAddForeignKey() const
{
    return m_addSheet != nullptr;
}

AddForeignKeySheet *ForeignKeyManagerSheet::addForeignKeySheet() const
{
    return m_addSheet;
}

AlertDialog *ForeignKeyManagerSheet::dropConfirmation() const
{
    return m_confirmation;
}

void ForeignKeyManagerSheet::openAddForeignKey()
{
    // A second request while the add sheet is open is ignored, which keeps m_addSheet pointing at
    // the one on screen.
    if (m_addSheet)
        return;
    m_addSheet = new AddForeignKeySheet(m_sourceColumns, m_referencedTables, m_loadColumns, m_onCreate, this);
    // Gone from the moment it closes, not when it is deleted.
    QObject::connect(m_addSheet, &QDialog::finished, this, [this] { m_addSheet = nullptr; });
    // Presented only after finished is connected, so no close can be missed and leave the pointer
    // set.
    KeySheetPresentation::present(m_addSheet);
}

void ForeignKeyManagerSheet::requestDrop(const ForeignKeyInfo &key)
{
    // Ignoring a second request keeps the pending key the same as the one named in the open
    // question.
    if (m_confirmation)
        return;
    // A copy, stored before the question appears, so a reload of the list meanwhile does not
    // change what gets dropped.
    m_pendingDrop = key;
    // One callback drops the pending key and the other forgets it; both leave m_pendingDrop empty
    // for the next request.
    m_confirmation = KeySheetPresentation::confirmDrop(
        this, QStringLiteral("Delete this foreign key?"), dropConfirmationMessage(key),
        QStringLiteral("Delete Foreign Key"), [this] { confirmDrop(); }, [this] { m_pendingDrop.reset(); });
    QObject::connect(m_confirmation, &QDialog::finished, this, [this] { m_confirmation = nullptr; });
}

void ForeignKeyManagerSheet::confirmDrop()
{
    // Emptied before the callback runs, so a repeated call finds nothing and cannot drop the same
    // key twice.
    const std::optional<ForeignKeyInfo> pending = std::exchange(m_pendingDrop, std::nullopt);
    // The second test matters because calling an empty std::function throws.
    if (pending && m_onDrop)
        m_onDrop(*pending);
}
