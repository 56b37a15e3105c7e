/*
 * Lists a table's indexes with a badge for each and passes the user's requests to add or delete
 * one to the callbacks it was given. The add sheet is given the column names and the create
 * callback directly. A delete goes from the row's trash button to a pending copy and a question,
 * and reaches the drop callback only once confirmed. The sheet does not edit its own list;
 * setIndexes replaces it and rebuilds the rows when the content differs.
 */
#include "views/structure/IndexManagerSheet.h"

#include "views/common/AlertDialog.h"
#include "look/Appearance.h"
#include "views/common/TrashButton.h"
#include "look/Typography.h"
#include "views/common/WrappedTextLabel.h"
#include "views/structure/AddIndexSheet.h"
#include "views/structure/IndexBadge.h"
#include "views/structure/KeyListArea.h"
#include "views/structure/KeyListRow.h"
#include "views/structure/KeySheetPresentation.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// These are the kinds indexKind can recognise; a new enumerator has to be added here as well as to
// the two switches below.
QList<IndexManagerSheet::IndexKind> IndexManagerSheet::allIndexKinds()
{
    return {IndexKind::normal, IndexKind::unique, IndexKind::fulltext};
}

QString IndexManagerSheet::rawValue(IndexKind kind)
{
    switch (kind) {
    case IndexKind::normal:
        return QStringLiteral("INDEX");
    case IndexKind::unique:
        return QStringLiteral("UNIQUE");
    case IndexKind::fulltext:
        return QStringLiteral("FULLTEXT");
    }
    return {};
}

std::optional<IndexManagerSheet::IndexKind> IndexManagerSheet::indexKind(const QString &raw)
{
    // The match is exact and case-sensitive: "UNIQUE" is found on the second pass, while "Unique",
    // the word label gives, is not found.
    for (const IndexKind kind : allIndexKinds()) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

// Mixed-case wording for the same kinds; it does not convert back through indexKind, which knows
// only the rawValue words.
QString IndexManagerSheet::label(IndexKind kind)
{
    switch (kind) {
    case IndexKind::normal:
        return QStringLiteral("Index");
    case IndexKind::unique:
        return QStringLiteral("Unique");
    case IndexKind::fulltext:
        return QStringLiteral("Fulltext");
    }
    return {};
}

QString IndexManagerSheet::indexTitle(const IndexInfo &index)
{
    // The primary key is titled PRIMARY whatever name it carries.
    return index.isPrimary ? QStringLiteral("PRIMARY") : index.name;
}

QString IndexManagerSheet::indexBadge(const IndexInfo &index)
{
    // Primary is tested before unique, so an index with both flags set reads PRIMARY rather than
    // UNIQUE.
    if (index.isPrimary)
        return QStringLiteral("PRIMARY");
    if (index.isUnique)
        return QStringLiteral("UNIQUE");
    // An index that is neither shows its type in capitals, so "btree" becomes BTREE.
    return index.type.toUpper();
}

QString IndexManagerSheet::dropConfirmationMessage(const IndexInfo &index)
{
    // Uses the title shown in the row, so a primary key on id and lang asks "Delete PRIMARY on id,
    // lang?".
    return QStringLiteral("Delete ") + indexTitle(index) + QStringLiteral(" on ") +
           index.columns.join(QStringLiteral(", ")) + u'?';
}

IndexManagerSheet::IndexManagerSheet(QString tableName, QStringList columns, QList<IndexInfo> indexes,
                                     CreateIndex onCreate, DropIndex onDrop, QWidget *parent)
    : SheetFrame(sheetSize, QStringLiteral("Indexes"), tableName, parent)
    , m_columns(std::move(columns))
    , m_indexes(std::move(indexes))
    , m_onCreate(std::move(onCreate))
    , m_onDrop(std::move(onDrop))
    , m_list(new KeyListArea(IconFactory::Symbol::point3ConnectedTrianglepathDotted,
                             QStringLiteral("No indexes defined"), this))
{
    QObject::connect(addPrimaryButton(QStringLiteral("Add Index")), &QPushButton::clicked, this,
                     &IndexManagerSheet::openAddIndex);
    addDismissButton(QStringLiteral("Done"));
    body()->addWidget(m_list, 1);
    // Comes last because it fills m_list, and it covers the empty case too.
    showIndexes();
}

void IndexManagerSheet::setTableName(const QString &tableName)
{
    setSubtitleText(tableName);
}

void IndexManagerSheet::setColumns(const QStringList &columns)
{
    // Used only when an add sheet is created, so one that is already open keeps the columns it was
    // given.
    m_columns = columns;
}

void IndexManagerSheet::setIndexes(const QList<IndexInfo> &indexes)
{
    // Equal content returns early, so a refresh that changed nothing does not replace the rows.
    if (indexes == m_indexes)
        return;
    m_indexes = indexes;
    showIndexes();
}

// Makes one row per index, in list order, with title and badge on the first line and the columns
// below, then passes them all to the list area together.
void IndexManagerSheet::showIndexes()
{
    QList<QWidget *> rows;
    rows.reserve(m_indexes.size());
    for (const IndexInfo &index : m_indexes) {
        auto *row = new KeyListRow(4);
        row->setObjectName(QStringLiteral("indexRow"));
        auto *title = new WrappedTextLabel(row);
        title->setObjectName(QStringLiteral("indexTitle"));
        title->setFont(Typography::monospacedFont(12, QFont::DemiBold));
        title->setMaxLines(1);
        title->setText(indexTitle(index));
        auto *titleLine = new QHBoxLayout;
        titleLine->setSpacing(6);
        titleLine->addWidget(title, 0, Qt::AlignVCenter);
        // The colour follows isPrimary while the text comes from indexBadge; both depend on the
        // same flag, so PRIMARY and its colours go together for a primary index.
        auto *badge = new IndexBadge(indexBadge(index), index.isPrimary, row);
        badge->setObjectName(QStringLiteral("indexBadge"));
        titleLine->addWidget(badge, 0, Qt::AlignVCenter);
        // The stretch takes up the spare width, which keeps the badge right after the title
        // instead of at the far edge.
        titleLine->addStretch(1);
        row->addLine(titleLine);
        auto *columns = new WrappedTextLabel(row);
        columns->setObjectName(QStringLiteral("indexColumns"));
        columns->setFont(Typography::font(Typography::Style::caption));
        columns->setColorRole(&Appearance::secondaryLabel);
        columns->setMaxLines(2);
        columns->setText(index.columns.join(QStringLiteral(", ")));
        row->addLine(columns);
        row->trashButton()->setToolTip(QStringLiteral("Delete index"));
        // Captures the index by value, since the loop's reference points into m_indexes, which a
        // later setIndexes replaces while the sheet lives on.
        QObject::connect(row->trashButton(), &TrashButton::clicked, this, [this, index] { requestDrop(index); });
        rows.append(row);
    }
    m_list->setRows(rows);
}

bool IndexManagerSheet::showAddIndex() const
{
    return m_addSheet != nullptr;
}

AddIndexSheet *IndexManagerSheet::addIndexSheet() const
{
    return m_addSheet;
}

AlertDialog *IndexManagerSheet::dropConfirmation() const
{
    return m_confirmation;
}

void IndexManagerSheet::openAddIndex()
{
    // One add sheet at a time; the pointer is null again once that sheet finishes or is destroyed.
    if (m_addSheet)
        return;
    m_addSheet = new AddIndexSheet(m_columns, m_onCreate, this);
    // Gone from the moment it closes, not when it is deleted.
    QObject::connect(m_addSheet, &QDialog::finished, this, [this] { m_addSheet = nullptr; });
    // Comes after the finished connection, so even an immediate close clears m_addSheet.
    KeySheetPresentation::present(m_addSheet);
}

void IndexManagerSheet::requestDrop(const IndexInfo &index)
{
    // While a question is open, further requests are dropped, so its answer cannot apply to a
    // different index.
    if (m_confirmation)
        return;
    // Has to be set before the question opens, because confirmDrop takes the index from here and
    // not from the dialog.
    m_pendingDrop = index;
    m_confirmation = KeySheetPresentation::confirmDrop(
        this, QStringLiteral("Delete this index?"), dropConfirmationMessage(index), QStringLiteral("Delete Index"),
        [this] { confirmDrop(); }, [this] { m_pendingDrop.reset(); });
    // Clearing on finish lets the next trash click ask again even if the dialog object still
    // exists.
    QObject::connect(m_confirmation, &QDialog::finished, this, [this] { m_confirmation = nullptr; });
}

void IndexManagerSheet::confirmDrop()
{
    // Takes the index out and clears the member in one step. The callback then works on a local
    // copy, which stays valid even if it leads to setIndexes or another requestDrop.
    const std::optional<IndexInfo> pending = std::exchange(m_pendingDrop, std::nullopt);
    // Without a pending index or a callback, confirming does nothing.
    if (pending && m_onDrop)
        m_onDrop(*pending);
}
