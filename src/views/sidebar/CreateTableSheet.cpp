/*
 * Gathers a table name and one starter column, then passes the field texts and both toggles to the
 * create handler. The three text fields feed one check that enables the primary button, while the
 * primary key toggle governs the auto increment toggle. A preset merely writes into the type
 * field, so it goes through the same check as typing. The constructor builds the form first, then
 * sets the toggles, connects the rules and syncs the button last.
 */
#include "views/sidebar/CreateTableSheet.h"

#include "views/common/CheckBox.h"
#include "look/Typography.h"
#include "views/common/MenuLabelButton.h"
#include "views/common/SheetLabels.h"
#include "views/sidebar/SidebarMySQLTypePreset.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

CreateTableSheet::CreateTableSheet(AppViewModel &vm, const QString &database, CreateHandler onCreate,
                                   QWidget *parent)
    : SidebarSheet(QStringLiteral("New Table"), QStringLiteral("Create a starter table in ") + database + u'.',
                   QStringLiteral("Create Table"), plainSize, parent)
    , m_onCreate(std::move(onCreate))
    , m_tableName(textField(QStringLiteral("new_table")))
    , m_columnName(textField(QStringLiteral("id"), QStringLiteral("id")))
    , m_columnType(textField(QStringLiteral("BIGINT UNSIGNED"), QStringLiteral("BIGINT UNSIGNED")))
    , m_presets(new QToolButton(this))
    , m_primaryKey(new CheckBox(QStringLiteral("Primary key"), this))
    , m_autoIncrement(new CheckBox(QStringLiteral("Auto increment"), this))
{
    setObjectName(QStringLiteral("createTableSheet"));
    m_tableName->setObjectName(QStringLiteral("tableNameField"));
    m_columnName->setObjectName(QStringLiteral("columnNameField"));
    m_columnType->setObjectName(QStringLiteral("columnTypeField"));
    form()->setSpacing(14);
    form()->addLayout(labeled(QStringLiteral("Table Name"), m_tableName));
    form()->addWidget(buildFirstColumn());
    showErrorsOf(vm, errorSize);

    m_primaryKey->setChecked(true);
    m_autoIncrement->setChecked(true);
    // Connected after the first values: the rule follows changes only.
    QObject::connect(m_primaryKey, &QCheckBox::toggled, this, [this](bool on) {
        // Switching the key off clears and locks auto increment. Switching it on again only
        // unlocks it, so an earlier tick does not come back.
        if (!on)
            m_autoIncrement->setChecked(false);
        m_autoIncrement->setEnabled(on);
    });
    for (QLineEdit *field : {m_tableName, m_columnName, m_columnType})
        QObject::connect(field, &QLineEdit::textChanged, this, &CreateTableSheet::syncPrimaryButton);
    // The text connections have not fired yet, so the button's first state is worked out here.
    syncPrimaryButton();
}

// Arranges the heading, the name and type side by side, and the toggles below. The fields, the
// presets button and the toggles must already exist, since this only places and wires them; the
// layouts then make section their parent.
QWidget *CreateTableSheet::buildFirstColumn()
{
    auto *section = new QWidget(this);
    auto *stack = new QVBoxLayout(section);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    QLabel *heading = SheetLabels::caption(QStringLiteral("First Column"), section);
    heading->setFont(Typography::font(Typography::Style::caption, QFont::DemiBold));
    stack->addWidget(heading);

    m_presets->setObjectName(QStringLiteral("presetsButton"));
    m_presets->setText(QStringLiteral("Presets"));
    m_presets->setAutoRaise(true);
    // The button has no action of its own, so a press opens the menu at once.
    m_presets->setPopupMode(QToolButton::InstantPopup);
    m_presets->setFont(Typography::font(Typography::Style::caption));
    auto *menu = new QMenu(m_presets);
    for (const SidebarMySQLTypePreset preset : allCases<SidebarMySQLTypePreset>()) {
        const QString type = rawValue(preset);
        // The entry shows whatever menuText returns, but the handler captures the type itself, so
        // the field receives the plain value.
        QAction *action = menu->addAction(MenuLabelButton::menuText(type));
        QObject::connect(action, &QAction::triggered, this, [this, type] { m_columnType->setText(type); });
    }
    m_presets->setMenu(menu);

    auto *typeRow = new QHBoxLayout;
    typeRow->setSpacing(8);
    // The stretch gives spare width to the type field, and the presets button keeps its own size.
    typeRow->addWidget(m_columnType, 1);
    typeRow->addWidget(m_presets, 0, Qt::AlignVCenter);
    auto *typeStack = new QVBoxLayout;
    typeStack->setSpacing(5);
    typeStack->addWidget(SheetLabels::caption(QStringLiteral("Type"), section));
    typeStack->addLayout(typeRow);

    auto *columnRow = new QHBoxLayout;
    columnRow->setSpacing(12);
    columnRow->addLayout(labeled(QStringLiteral("Name"), m_columnName), 1);
    columnRow->addLayout(typeStack, 1);
    columnRow->setAlignment(Qt::AlignTop);
    stack->addLayout(columnRow);

    auto *toggles = new QHBoxLayout;
    toggles->setSpacing(18);
    toggles->addWidget(m_primaryKey);
    toggles->addWidget(m_autoIncrement);
    toggles->addStretch(1);
    stack->addLayout(toggles);
    return section;
}

// Trims for the test only: a field of spaces counts as empty, while " users " passes and
// primaryPressed hands it on with its spaces.
bool CreateTableSheet::canSubmit() const
{
    return !m_tableName->text().trimmed().isEmpty() && !m_columnName->text().trimmed().isEmpty() &&
           !m_columnType->text().trimmed().isEmpty();
}

void CreateTableSheet::syncPrimaryButton()
{
    primaryButton()->setEnabled(canSubmit());
}

void CreateTableSheet::primaryPressed()
{
    if (!m_onCreate)
        return;
    // Every input is copied at the press, so edits made while the handler runs do not reach that
    // attempt.
    closeWhenDone(this, [onCreate = m_onCreate, table = m_tableName->text(), column = m_columnName->text(),
                         type = m_columnType->text(), key = m_primaryKey->isChecked(),
                         increment = m_autoIncrement->isChecked()] { return onCreate(table, column, type, key, increment); });
}
