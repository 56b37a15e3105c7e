/*
 * Edits a date or time column's text through a picker when the text can be read as a date, and
 * through a plain field when it cannot. showText chooses between the two, and changes made in
 * either are sent out as text through edited. The last reading is kept, because the picker does
 * not show all of it.
 */
#include "views/content/DateValueInput.h"

#include <QDateEdit>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimeEdit>

#include <limits>

namespace {

QDateTimeEdit *datePickerOfKind(DateKind kind, QWidget *parent)
{
    QDateTimeEdit *picker = nullptr;
    switch (kind) {
    case DateKind::dateOnly:
        picker = new QDateEdit(parent);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        break;
    case DateKind::dateAndTime:
        picker = new QDateTimeEdit(parent);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
        break;
    case DateKind::timeOnly:
    case DateKind::none:
        picker = new QTimeEdit(parent);
        picker->setDisplayFormat(QStringLiteral("HH:mm"));
        break;
    }
    picker->setObjectName(QStringLiteral("datePicker"));
    // Readings are wall-clock fields carried in UTC: nothing may shift them.
    picker->setTimeSpec(Qt::UTC);
    if (kind != DateKind::timeOnly) {
        picker->setCalendarPopup(true);
        picker->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    }
    // Room for the whole reading beside the pop-up arrow.
    picker->setMinimumWidth(picker->sizeHint().width() + 12);
    return picker;
}

}

// The picker is the visible editor until showText meets a text that cannot be read.
DateValueInput::DateValueInput(DateKind kind, Reading reading, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_reading(reading)
    , m_picker(datePickerOfKind(kind, this))
    , m_field(new QLineEdit(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_picker);
    row->addWidget(m_field);
    m_field->setObjectName(QStringLiteral("dateField"));
    // The default limit of a line edit would cut off very long text.
    m_field->setMaxLength(std::numeric_limits<int>::max());
    // Room for the longest text the server writes for these types.
    m_field->setMinimumWidth(m_field->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00.000000")) + 16);
    m_field->hide();
    QObject::connect(m_picker, &QDateTimeEdit::dateTimeChanged, this, &DateValueInput::pick);
    // textEdited fires for the user's typing only, so the setText in showField does not come back
    // as an edit.
    QObject::connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_typed = text;
        emit edited(text);
    });
}

bool DateValueInput::showsPicker() const
{
    // isHidden gives the choice made here even while the parent is not on screen, when isVisible
    // would be false.
    return !m_picker->isHidden();
}

// The type is stored first, even on the early return, because pick needs it to write its text.
// While typed text is passed back unchanged, the field stays open even once that text has become a
// readable date.
void DateValueInput::showText(const QString &text, const QString &type)
{
    m_type = type;
    // The user's own typing comes back here: it stays where it is typed.
    if (!m_field->isHidden() && m_typed == text)
        return;
    m_typed.reset();
    if (const std::optional<DateReading> reading = read(text, type))
        showReading(*reading);
    else
        showField(text);
}

std::optional<DateReading> DateValueInput::read(const QString &text, const QString &type) const
{
    return m_reading == Reading::strict ? dateFromColumnText(text, type) : lenientDateFromColumnText(text, type);
}

void DateValueInput::showReading(const DateReading &reading)
{
    m_shown = reading;
    // Without the blocker, setting the picker would run pick and report an edit the user never
    // made.
    const QSignalBlocker quiet(m_picker);
    // A time picker holds one fixed date; another would be clamped away,
    // taking the time with it.
    if (m_kind == DateKind::timeOnly)
        m_picker->setTime(reading.fields.time());
    else
        m_picker->setDateTime(reading.fields);
    m_field->hide();
    m_picker->show();
}

void DateValueInput::showField(const QString &text)
{
    // Setting the same text again would needlessly move the cursor to the end.
    if (m_field->text() != text)
        m_field->setText(text);
    m_picker->hide();
    m_field->show();
}

// The merged reading becomes the base for the next pick, so the parts the picker hides survive
// repeated changes.
void DateValueInput::pick(const QDateTime &picked)
{
    m_shown = pickedReading(picked);
    emit edited(columnTextFromDate(m_shown, m_type));
}

// The fields the picker shows, from the pick; the rest as they were.
DateReading DateValueInput::pickedReading(const QDateTime &picked) const
{
    // If 14:30:45 is shown and the user picks 14:31, the result is 14:31:45 with the same
    // fraction. A date-only pick keeps the whole time, and a time-only pick keeps the date.
    const QTime before = m_shown.fields.time();
    const QTime time = m_kind == DateKind::dateOnly ? before
                                                    : QTime(picked.time().hour(), picked.time().minute(), before.second());
    const QDate date = m_kind == DateKind::timeOnly ? m_shown.fields.date() : picked.date();
    return DateReading{QDateTime(date, time, Qt::UTC), m_shown.fraction};
}
