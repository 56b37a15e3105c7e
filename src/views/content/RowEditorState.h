#pragma once

#include "views/content/RowEditorSetup.h"
#include "views/content/SheetSubmission.h"

#include "viewmodel/AppViewModel.h"

#include <QObject>
#include <QPointer>

// The logic of the row editor sheet, apart from its widgets: the editable
// columns and the input each gets, the current texts, the messages, and
// submitting.
//
// Values change only through the user's operations here (typing, a picked
// date, Clear, Today or Now); filling the widgets writes nothing.
class RowEditorState : public QObject {
    Q_OBJECT

public:
    using Values = RowEditorSetup::Values;
    enum class InputKind { oneLine, multiLine, dateAndTime, dateOnly, timeOnly };

    RowEditorState(AppViewModel &vm, RowEditorSetup setup, QObject *parent = nullptr);

    AppViewModel *vm() const { return m_vm; }
    const RowEditorSetup &setup() const { return m_setup; }
    // The columns that get a card: all but the auto-increment and the
    // generated ones.
    const QList<ColumnInfo> &editableColumns() const { return m_editableColumns; }

    static QList<ColumnInfo> editableColumns(const QList<ColumnInfo> &structure);
    // Whether a row editor sends a value for the column.
    static bool takesValue(const ColumnInfo &column);
    static bool isPrimaryKey(const ColumnInfo &column);
    static InputKind inputKind(const ColumnInfo &column);
    // "NULL" for a nullable column, else its default's text, else nothing.
    static QString placeholder(const ColumnInfo &column);
    // What the column's empty input shows: its placeholder, but nothing
    // where the row holds the empty text (an emptied box keeps that text).
    QString emptyHint(const ColumnInfo &column) const;
    // The column to centre on opening, by the caller's field name.
    static std::optional<QString> scrollTarget(const QList<ColumnInfo> &structure,
                                               const std::optional<QString> &field);

    const Values &values() const { return m_values; }
    const Values &validationErrors() const { return m_validationErrors; }
    bool isSubmitting() const { return m_submission.isRunning(); }
    bool canSubmit() const { return !isSubmitting() && !m_editableColumns.isEmpty(); }

    // Run each time the sheet comes on screen: clears the tab's error and
    // sets every editable column's starting text.
    void load();
    QString text(const QString &field) const { return m_values.value(field); }
    // The user's edit of a column: stores the text, removes its message.
    void setText(const QString &field, const QString &text);
    void removeValidationError(const QString &field);
    // "Clear" and "Today" / "Now".
    void clear(const ColumnInfo &column);
    void setToNow(const ColumnInfo &column);

    // The map the check and the save receive. For a new row, an untouched
    // column is left to the server's default unless it is NOT NULL without
    // one (its starting text "NULL"), which the check then reports.
    Values submittedValues() const;
    // Checks, then saves: messages stop it; a running save ignores it.
    QCoro::Task<> submit();
    // The sheet closed without saving.
    void dismiss() { m_submission.dismiss(); }

signals:
    void validationErrorsChanged();
    void isSubmittingChanged();
    // The save answered true: the sheet closes.
    void submitted();

private:
    QPointer<AppViewModel> m_vm;
    RowEditorSetup m_setup;
    QList<ColumnInfo> m_editableColumns;
    Values m_startingValues;
    Values m_values;
    Values m_validationErrors;
    SheetSubmission m_submission;
};
