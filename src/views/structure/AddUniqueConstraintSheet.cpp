/*
 * Builds a form for a new unique constraint from a name field and a ColumnChecklist, and passes
 * the result to a callback. The checklist owns the column list and the ticks, so the sheet keeps
 * no copy and asks for them when needed. Both inputs report changes to updateCreate, which enables
 * the button by the rule in TableOptionRules.
 */
#include "views/structure/AddUniqueConstraintSheet.h"

#include "look/Appearance.h"
#include "look/Typography.h"
#include "views/structure/ColumnChecklist.h"
#include "views/structure/TableOptionRules.h"
#include "views/common/TransferLabels.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AddUniqueConstraintSheet::AddUniqueConstraintSheet(QStringList columns, CreateCallback onCreate, QWidget *parent)
    : SheetFrame(QSize(420, 380), QStringLiteral("Add Unique Constraint"),
                 QStringLiteral("Choose the columns that must stay unique."), parent)
    , m_onCreate(std::move(onCreate))
    , m_name(new QLineEdit(this))
    , m_columns(new ColumnChecklist(1, this))
{
    addDismissButton(QStringLiteral("Cancel"));
    m_create = addPrimaryButton(QStringLiteral("Create"));
    QObject::connect(m_create, &QPushButton::clicked, this, &AddUniqueConstraintSheet::create);

    m_name->setObjectName(QStringLiteral("constraintNameField"));
    m_name->setPlaceholderText(QStringLiteral("uniq_table_column"));
    const QFont captionFont = Typography::font(Typography::Style::caption);
    QLabel *nameCaption = TransferLabels::plain(this, captionFont, &Appearance::secondaryLabel);
    nameCaption->setText(QStringLiteral("Constraint Name"));
    QLabel *columnsCaption = TransferLabels::plain(this, captionFont, &Appearance::secondaryLabel);
    columnsCaption->setText(QStringLiteral("Columns"));

    auto *nameGroup = new QVBoxLayout;
    nameGroup->setSpacing(5);
    nameGroup->addWidget(nameCaption);
    nameGroup->addWidget(m_name);
    auto *columnsGroup = new QVBoxLayout;
    columnsGroup->setSpacing(8);
    columnsGroup->addWidget(columnsCaption);
    columnsGroup->addWidget(m_columns);
    QVBoxLayout *form = addScrollingForm(QMargins(16, 16, 16, 16), 14);
    form->addLayout(nameGroup);
    form->addLayout(columnsGroup);

    // The list is filled before chosenChanged is connected; the updateCreate call at the end sets
    // the button's first state.
    m_columns->setColumns(columns);
    QObject::connect(m_name, &QLineEdit::textChanged, this, &AddUniqueConstraintSheet::updateCreate);
    QObject::connect(m_columns, &ColumnChecklist::chosenChanged, this, &AddUniqueConstraintSheet::updateCreate);
    updateCreate();
}

void AddUniqueConstraintSheet::setColumns(const QStringList &columns)
{
    // If a ticked column is gone from the new list, the checklist emits chosenChanged, and that
    // updates the button without a call here.
    m_columns->setColumns(columns);
}

QString AddUniqueConstraintSheet::name() const
{
    return m_name->text();
}

QSet<QString> AddUniqueConstraintSheet::selectedColumns() const
{
    return m_columns->chosen();
}

bool AddUniqueConstraintSheet::canCreate() const
{
    return TableOptionRules::canCreateUnique(name(), selectedColumns());
}

void AddUniqueConstraintSheet::create()
{
    if (!canCreate())
        return;
    // The ticks come as a QSet, which has no dependable order, so inTableOrder arranges them by
    // the checklist's column list. Name and columns are fixed here, before the save starts.
    saveThenClose([onCreate = m_onCreate, name = name().trimmed(),
                   columns = TableOptionRules::inTableOrder(m_columns->columns(), selectedColumns())] {
        return onCreate(name, columns);
    });
}

void AddUniqueConstraintSheet::updateCreate()
{
    m_create->setEnabled(canCreate());
}
