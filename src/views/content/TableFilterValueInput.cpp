/*
 * Shows and edits the value of one rule, which it looks up by id in the shared state each time.
 * User input goes to the state through setValue; refresh brings the state's value back and
 * rebuilds the widgets only when the column's date kind changes. After a rebuild exactly one of
 * m_field and m_dateInput is set, and showValue relies on that.
 */
#include "views/content/TableFilterValueInput.h"

#include "views/content/TableFilterSheetState.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

TableFilterValueInput::TableFilterValueInput(TableFilterSheetState &state, const QUuid &ruleID, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_ruleID(ruleID)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(10);
    refresh();
}

void TableFilterValueInput::refresh()
{
    const TableFilterRule *rule = m_state.rule(m_ruleID);
    // The rule may have been removed already; the input then stays as it was.
    if (!rule)
        return;
    const QString type = m_state.columnType(*rule);
    const DateKind kind = dateKindOfColumnType(type);
    // m_kind starts as none, so without m_built the first refresh of a plain column would see no
    // change and build no field.
    if (!m_built || kind != m_kind)
        rebuild(kind);
    showValue(rule->value, type);
}

void TableFilterValueInput::rebuild(DateKind kind)
{
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        // Deleting a layout item does not delete its widget, so both go. The stretch item has no
        // widget, and deleting null does nothing.
        delete item->widget();
        delete item;
    }
    m_field = nullptr;
    m_dateInput = nullptr;
    m_now = nullptr;
    m_kind = kind;
    m_built = true;
    if (kind == DateKind::none) {
        m_field = new QLineEdit(this);
        m_field->setObjectName(QStringLiteral("valueField"));
        m_field->setPlaceholderText(QStringLiteral("Enter value"));
        // A value may be far longer than QLineEdit's default limit of 32,767.
        m_field->setMaxLength(std::numeric_limits<int>::max());
        m_layout->addWidget(m_field, 1);
        m_field->show();
        // textEdited fires for user input only, so the setText in showValue never writes back to
        // the state.
        QObject::connect(m_field, &QLineEdit::textEdited, this,
                         [this](const QString &text) { m_state.setValue(m_ruleID, text); });
        return;
    }
    m_dateInput = new DateValueInput(kind, DateValueInput::Reading::strict, this);
    m_dateInput->field()->setPlaceholderText(QStringLiteral("Enter value"));
    m_now = new QPushButton(QStringLiteral("Now"), this);
    m_now->setObjectName(QStringLiteral("nowButton"));
    // Push buttons in a dialog are auto-default, so Return in a field could otherwise press this
    // one.
    m_now->setAutoDefault(false);
    QFont small = m_now->font();
    small.setPixelSize(11);
    m_now->setFont(small);
    m_layout->addWidget(m_dateInput);
    m_layout->addWidget(m_now);
    m_layout->addStretch(1);
    m_dateInput->show();
    m_now->show();
    QObject::connect(m_dateInput, &DateValueInput::edited, this,
                     [this](const QString &text) { m_state.setValue(m_ruleID, text); });
    QObject::connect(m_now, &QPushButton::clicked, this, [this] {
        // Looked up at click time: the rule may be gone, or its column may have another type of
        // the same kind, which needs no rebuild.
        const TableFilterRule *rule = m_state.rule(m_ruleID);
        if (rule)
            m_state.setValue(m_ruleID, columnTextFromDate(currentWallClockReading(), m_state.columnType(*rule)));
    });
}

void TableFilterValueInput::showValue(const QString &value, const QString &type)
{
    if (m_field) {
        // Set only when it differs, so the caret stays where the user types.
        if (m_field->text() != value)
            m_field->setText(value);
        return;
    }
    m_dateInput->showText(value, type);
}
