#pragma once

#include "model/ForeignKeyInfo.h"
#include "views/common/SheetFrame.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class AddForeignKeySheet;
class AlertDialog;
class KeyListArea;

// Lists a table's foreign keys, drops one after a confirmation and opens the
// add sheet. It never reaches the server: the presenter gives it plain
// values, a loader of a table's column names and two callbacks that return
// at once, and passes the reloaded keys in again (setForeignKeys), which
// keeps the sheet's own state.
class ForeignKeyManagerSheet : public SheetFrame {
    Q_OBJECT

public:
    enum class ActionRule : quint8 { restrict, cascade, setNull, noAction };
    static QList<ActionRule> allActionRules();
    // "RESTRICT", "CASCADE", "SET NULL", "NO ACTION".
    static QString rawValue(ActionRule rule);
    // Exactly one of the four words, case-sensitive.
    static std::optional<ActionRule> actionRule(const QString &rawValue);

    // The column names of a table of the same database; may throw.
    using LoadColumns = std::function<QCoro::Task<QStringList>(QString table)>;
    // Answers why the key was not made, none when it was.
    using CreateForeignKey =
        std::function<QCoro::Task<SheetFrame::SaveRefusal>(QString name, QString sourceColumn, QString referencedTable,
                                                           QString referencedColumn, ActionRule onDelete,
                                                           ActionRule onUpdate)>;
    using DropForeignKey = std::function<void(ForeignKeyInfo key)>;

    static constexpr QSize sheetSize{620, 440};

    ForeignKeyManagerSheet(QString tableName, QStringList sourceColumns, QStringList referencedTables,
                           QList<ForeignKeyInfo> foreignKeys, LoadColumns loadColumns, CreateForeignKey onCreate,
                           DropForeignKey onDrop, QWidget *parent = nullptr);

    // The presenter's rebuild with the view model's current values.
    void setTableName(const QString &tableName);
    void setSourceColumns(const QStringList &sourceColumns);
    void setReferencedTables(const QStringList &referencedTables);
    void setForeignKeys(const QList<ForeignKeyInfo> &foreignKeys);
    const QList<ForeignKeyInfo> &foreignKeys() const { return m_foreignKeys; }

    // "a, b → db.t (x, y)"
    static QString referenceText(const ForeignKeyInfo &key);
    // "ON DELETE CASCADE • ON UPDATE RESTRICT"
    static QString rulesText(const ForeignKeyInfo &key);
    // "Delete <name> from <columns>?"
    static QString dropConfirmationMessage(const ForeignKeyInfo &key);

    QPushButton *addForeignKeyButton() const { return primaryButton(); }
    KeyListArea *list() const { return m_list; }
    bool showAddForeignKey() const;
    AddForeignKeySheet *addForeignKeySheet() const;
    const std::optional<ForeignKeyInfo> &pendingDropForeignKey() const { return m_pendingDrop; }
    AlertDialog *dropConfirmation() const;

    // "Add Foreign Key": shows a fresh add sheet, modal to this one.
    void openAddForeignKey();
    // A row's trash button: asks before anything is dropped.
    void requestDrop(const ForeignKeyInfo &key);
    // "Delete Foreign Key": drops the pending key, if any, and clears it.
    void confirmDrop();

private:
    void showForeignKeys();

    QStringList m_sourceColumns;
    QStringList m_referencedTables;
    QList<ForeignKeyInfo> m_foreignKeys;
    LoadColumns m_loadColumns;
    CreateForeignKey m_onCreate;
    DropForeignKey m_onDrop;
    KeyListArea *m_list;
    QPointer<AddForeignKeySheet> m_addSheet;
    std::optional<ForeignKeyInfo> m_pendingDrop;
    QPointer<AlertDialog> m_confirmation;
};
