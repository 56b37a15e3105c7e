#pragma once

#include "model/IndexInfo.h"
#include "views/common/SheetFrame.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class AddIndexSheet;
class AlertDialog;
class KeyListArea;

// Lists a table's indexes, drops one after a confirmation and opens the add
// sheet. It never reaches the server: the presenter gives it plain values
// and two callbacks that return at once, and passes the reloaded indexes
// in again (setIndexes), which keeps the sheet's own state.
class IndexManagerSheet : public SheetFrame {
    Q_OBJECT

public:
    enum class IndexKind { normal, unique, fulltext };
    static QList<IndexKind> allIndexKinds();
    // "INDEX", "UNIQUE", "FULLTEXT": the word the index commands take.
    static QString rawValue(IndexKind kind);
    // Exactly one of the three words, case-sensitive.
    static std::optional<IndexKind> indexKind(const QString &rawValue);
    // "Index", "Unique", "Fulltext".
    static QString label(IndexKind kind);

    // Answers why the index was not made, none when it was.
    using CreateIndex = std::function<QCoro::Task<SheetFrame::SaveRefusal>(QString name, IndexKind kind, QStringList columns)>;
    using DropIndex = std::function<void(IndexInfo index)>;

    static constexpr QSize sheetSize{560, 440};

    IndexManagerSheet(QString tableName, QStringList columns, QList<IndexInfo> indexes, CreateIndex onCreate,
                      DropIndex onDrop, QWidget *parent = nullptr);

    // The presenter's rebuild with the view model's current values.
    void setTableName(const QString &tableName);
    void setColumns(const QStringList &columns);
    void setIndexes(const QList<IndexInfo> &indexes);
    const QList<IndexInfo> &indexes() const { return m_indexes; }
    const QStringList &columns() const { return m_columns; }

    // "PRIMARY" for the primary key, else the name.
    static QString indexTitle(const IndexInfo &index);
    // "PRIMARY", else "UNIQUE", else the type upper-cased.
    static QString indexBadge(const IndexInfo &index);
    // "Delete <title> on <columns>?"
    static QString dropConfirmationMessage(const IndexInfo &index);

    QPushButton *addIndexButton() const { return primaryButton(); }
    KeyListArea *list() const { return m_list; }
    // The add sheet while it is shown.
    bool showAddIndex() const;
    AddIndexSheet *addIndexSheet() const;
    const std::optional<IndexInfo> &pendingDropIndex() const { return m_pendingDrop; }
    // The confirmation while a drop is pending.
    AlertDialog *dropConfirmation() const;

    // "Add Index": shows a fresh add sheet, modal to this one.
    void openAddIndex();
    // A row's trash button: asks before anything is dropped.
    void requestDrop(const IndexInfo &index);
    // "Delete Index": drops the pending index, if any, and clears it.
    void confirmDrop();

private:
    void showIndexes();

    QStringList m_columns;
    QList<IndexInfo> m_indexes;
    CreateIndex m_onCreate;
    DropIndex m_onDrop;
    KeyListArea *m_list;
    QPointer<AddIndexSheet> m_addSheet;
    std::optional<IndexInfo> m_pendingDrop;
    QPointer<AlertDialog> m_confirmation;
};
