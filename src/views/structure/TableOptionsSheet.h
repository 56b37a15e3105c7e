#pragma once

#include "model/IndexInfo.h"
#include "model/TableDetails.h"
#include "viewmodel/ServerNameList.h"
#include "views/common/SheetFrame.h"

#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

class AddUniqueConstraintSheet;
class AlertDialog;
class PrimaryKeyCard;
class StorageOptionsCard;
class UniqueConstraintsCard;

// Edits a table's engine, collation, comment and primary key, saved together
// by Save; lists its unique constraints, which the nested sheet adds and the
// confirmation drops at once, while this sheet stays open.
//
// The sheet never reaches the server: it reports through its callbacks,
// and Save and Create close their sheet only when the callback answers no
// refusal; a refusal shows in the sheet, which keeps what was typed. Its
// own state (the edited values, the nested sheet,
// the pending drop) lives as long as it is open; the inputs passed again by
// the setters (after a reload) change what it lists, never what it edits.
class TableOptionsSheet : public SheetFrame {
    Q_OBJECT

public:
    // Each answers why the change was not made, none when it was.
    using SaveCallback = std::function<QCoro::Task<SaveRefusal>(QString engine, QString collation, QString comment,
                                                                QStringList primaryKeyColumns)>;
    using CreateUniqueCallback = std::function<QCoro::Task<SaveRefusal>(QString name, QStringList columns)>;
    using DropUniqueCallback = std::function<void(IndexInfo index)>;

    // tableName is the database, "." and the table; details give the starting
    // engine ("InnoDB" without one), collation and comment; primaryKeyColumns
    // the current key in key order.
    TableOptionsSheet(QString tableName, TableDetails details, QStringList columns, QStringList primaryKeyColumns,
                      QList<IndexInfo> uniqueIndexes, SaveCallback onSave, CreateUniqueCallback onCreateUnique,
                      DropUniqueCallback onDropUnique, QWidget *parent = nullptr);

    void setTableName(const QString &tableName);
    void setColumns(const QStringList &columns);
    void setPrimaryKeyColumns(const QStringList &primaryKeyColumns);
    void setUniqueIndexes(const QList<IndexInfo> &uniqueIndexes);
    // What the connected server offers; unknown until the wiring passes them.
    void setServerCollations(const ServerNameList &collations);
    void setServerEngines(const ServerNameList &engines);

    QString engine() const;
    QString collation() const;
    QString comment() const;
    QSet<QString> selectedPrimaryColumns() const;
    // The key Save passes (see TableOptionRules::primaryKeyChoice).
    QStringList orderedPrimaryKeyColumns() const;

    // Calls onSave with the edited values; closes when it answers no refusal.
    void save();
    // Opens the nested sheet, empty.
    void openAddUnique();
    // Asks whether to drop the constraint.
    void confirmDrop(const IndexInfo &index);

    // The nested sheet while it is open.
    AddUniqueConstraintSheet *addUniqueSheet() const;
    // The drop confirmation while it is open, and the constraint it names.
    AlertDialog *dropConfirmation() const;
    const std::optional<IndexInfo> &pendingDropUnique() const { return m_pendingDropUnique; }

    StorageOptionsCard *storageCard() const { return m_storage; }
    PrimaryKeyCard *primaryKeyCard() const { return m_primaryKey; }
    UniqueConstraintsCard *uniqueConstraintsCard() const { return m_unique; }

private:
    QStringList m_columns;
    QStringList m_primaryKeyColumns;
    SaveCallback m_onSave;
    CreateUniqueCallback m_onCreateUnique;
    DropUniqueCallback m_onDropUnique;
    StorageOptionsCard *m_storage;
    PrimaryKeyCard *m_primaryKey;
    UniqueConstraintsCard *m_unique;
    QPointer<AddUniqueConstraintSheet> m_addUnique;
    QPointer<AlertDialog> m_dropConfirmation;
    std::optional<IndexInfo> m_pendingDropUnique;
};
