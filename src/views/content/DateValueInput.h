#pragma once

#include "model/DateValueText.h"

#include <QWidget>

class QDateTimeEdit;
class QLineEdit;

// The input of a date or time value text, for the row editor and the filter
// builder. While the text is one a picker shows, a picker holds it, and what
// the picker hides (the seconds of a date and time or a time, a fraction of a
// second) stays in the value through the user's picks. Any other text stands
// in a one-line field as it is, to be read and typed: SQL NULL (the empty
// text), a zero date, a negative time or one of a day or more, an expression.
//
// Showing a text writes nothing, and the clock is never read here; only the
// user's picks and typing announce a new text, through `edited`. A text the
// user types stays in the field while it comes back from the owner.
class DateValueInput : public QWidget {
    Q_OBJECT

public:
    enum class Reading { strict, lenient };

    DateValueInput(DateKind kind, Reading reading, QWidget *parent = nullptr);

    void showText(const QString &text, const QString &type);
    bool showsPicker() const;
    QDateTimeEdit *picker() const { return m_picker; }
    QLineEdit *field() const { return m_field; }

signals:
    void edited(const QString &text);

private:
    std::optional<DateReading> read(const QString &text, const QString &type) const;
    void showReading(const DateReading &reading);
    void showField(const QString &text);
    void pick(const QDateTime &picked);
    DateReading pickedReading(const QDateTime &picked) const;

    DateKind m_kind;
    Reading m_reading;
    QString m_type;
    QDateTimeEdit *m_picker;
    QLineEdit *m_field;
    // What the picker shows, with what it hides.
    DateReading m_shown;
    // The text last typed in the field.
    std::optional<QString> m_typed;
};
