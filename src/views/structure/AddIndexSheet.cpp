/*
 * Builds a form for a new index and passes the entered name, kind and columns to a callback. Each
 * tick goes through setTicked into m_selected and each clicked segment into m_kind, while the name
 * is read from its field when needed. A change to the name or the ticks runs canCreate again,
 * which sets whether the Create button is enabled. Pressing the button runs create, which checks
 * once more and gives saveThenClose its own copies of the values.
 */
#include "views/structure/AddIndexSheet.h"

#include "views/common/CheckBox.h"
#include "views/common/SegmentedControl.h"
#include "views/common/SheetLabels.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AddIndexSheet::AddIndexSheet(QStringList columns, IndexManagerSheet::CreateIndex onCreate, QWidget *parent)
    : SheetFrame(sheetSize, QStringLiteral("Add Index"),
                 QStringLiteral("Choose an index type and the columns it should cover."), parent)
    , m_onCreate(std::move(onCreate))
    , m_name(new QLineEdit(this))
    , m_type(nullptr)
    , m_order(SheetLabels::caption(orderText({}), this))
{
    addDismissButton(QStringLiteral("Cancel"));
    QObject::connect(addPrimaryButton(QStringLiteral("Create")), &QPushButton::clicked, this, &AddIndexSheet::create);

    // The segments follow the order of allIndexKinds, because the click handler below turns a
    // segment's index back into a kind through the same list.
    QStringList labels;
    for (const IndexManagerSheet::IndexKind kind : IndexManagerSheet::allIndexKinds())
        labels.append(IndexManagerSheet::label(kind));
    m_type = new SegmentedControl(labels, this);
    m_type->setObjectName(QStringLiteral("indexType"));
    m_type->setAccessibleName(QStringLiteral("Type"));
    // This has to agree with the initial value of m_kind: the click handler is connected only
    // later, so nothing carries this choice over to the member.
    m_type->setCurrentIndex(0);
    m_name->setObjectName(QStringLiteral("indexName"));
    m_name->setPlaceholderText(QStringLiteral("idx_table_column"));

    QVBoxLayout *form = addScrollingForm(QMargins(16, 16, 16, 16), 14);
    auto *nameGroup = new QVBoxLayout;
    nameGroup->setSpacing(5);
    nameGroup->addWidget(SheetLabels::caption(QStringLiteral("Index Name"), this));
    nameGroup->addWidget(m_name);
    form->addLayout(nameGroup);
    auto *typeGroup = new QVBoxLayout;
    typeGroup->setSpacing(5);
    typeGroup->addWidget(SheetLabels::caption(QStringLiteral("Type"), this));
    typeGroup->addWidget(m_type, 0, Qt::AlignLeft);
    form->addLayout(typeGroup);
    auto *columnGroup = new QVBoxLayout;
    columnGroup->setSpacing(8);
    columnGroup->addWidget(SheetLabels::caption(QStringLiteral("Columns"), this));
    for (const QString &column : columns) {
        auto *box = new CheckBox(column, this);
        // A name is shown as it stands: "&" makes no mnemonic.
        box->setText(QString(column).replace(u'&', QStringLiteral("&&")));
        // The text may now hold doubled ampersands, so the property keeps the real name: for "a&b"
        // the text is "a&&b" and columnName is "a&b".
        box->setProperty("columnName", column);
        QObject::connect(box, &CheckBox::toggled, this, [this, column](bool on) { setTicked(column, on); });
        columnGroup->addWidget(box);
        m_columnBoxes.append(box);
    }
    m_order->setObjectName(QStringLiteral("indexColumnOrder"));
    m_order->setWordWrap(true);
    m_order->setTextFormat(Qt::PlainText);
    columnGroup->addWidget(m_order);
    form->addLayout(columnGroup);

    QObject::connect(m_type, &SegmentedControl::segmentClicked, this,
                     [this](int index) { m_kind = IndexManagerSheet::allIndexKinds().value(index); });
    QObject::connect(m_name, &QLineEdit::textChanged, this, &AddIndexSheet::updateCreateButton);
    // With no name and no ticks yet, this first call leaves the button disabled.
    updateCreateButton();
}

QString AddIndexSheet::name() const
{
    return m_name->text();
}

bool AddIndexSheet::canCreate(const QString &name, const QStringList &selectedColumns)
{
    return !name.trimmed().isEmpty() && !selectedColumns.isEmpty();
}

bool AddIndexSheet::canCreate() const
{
    return canCreate(name(), m_selected);
}

QString AddIndexSheet::orderText(const QStringList &selectedColumns)
{
    if (selectedColumns.isEmpty())
        return QStringLiteral("Tick the columns in the order the index should use them.");
    return QStringLiteral("Index order: ") + selectedColumns.join(QStringLiteral(", "));
}

void AddIndexSheet::create()
{
    // The method is public, so it can be reached without the button and its enabled state.
    if (!canCreate())
        return;
    if (!m_onCreate)
        return;
    // The captures are copies, so edits made in the form while the save runs do not change what
    // was submitted.
    saveThenClose([onCreate = m_onCreate, name = name().trimmed(), kind = m_kind, columns = m_selected] {
        return onCreate(name, kind, columns);
    });
}

void AddIndexSheet::setTicked(const QString &column, bool on)
{
    // Removing before appending keeps a column from being listed twice and puts a new tick last:
    // with qty, code ticked, unticking and reticking qty gives code, qty.
    m_selected.removeAll(column);
    if (on)
        m_selected.append(column);
    m_order->setText(orderText(m_selected));
    updateCreateButton();
}

void AddIndexSheet::updateCreateButton()
{
    createButton()->setEnabled(canCreate());
}
