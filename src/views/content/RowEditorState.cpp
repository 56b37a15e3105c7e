/*
 * Keeps the row editor's texts by column name and decides which of them are saved. load() sets the
 * starting texts and keeps a copy, the user's edits change the current ones, and submittedValues()
 * compares the two for a new row. submit() passes that map to the caller's check and, if no
 * messages come back, to the caller's save through the submission object. The static functions
 * derive from a column's description whether it takes a value, which input it gets and where the
 * form scrolls.
 */
#include "views/content/RowEditorState.h"

#include "model/DateValueText.h"
#include "model/ResultRows.h"
#include "viewmodel/TableCopyColumns.h"

#include <QSet>

// m_editableColumns is computed from m_setup, not from the moved-from parameter, so m_setup must
// stay declared before it.
RowEditorState::RowEditorState(AppViewModel &vm, RowEditorSetup setup, QObject *parent)
    : QObject(parent)
    , m_vm(&vm)
    , m_setup(std::move(setup))
    , m_editableColumns(editableColumns(m_setup.structure))
{
    QObject::connect(&m_submission, &SheetSubmission::runningChanged, this, &RowEditorState::isSubmittingChanged);
    QObject::connect(&m_submission, &SheetSubmission::succeeded, this, &RowEditorState::submitted);
}

bool RowEditorState::takesValue(const ColumnInfo &column)
{
    // The server numbers or computes the others.
    return !column.isAutoIncrement() && !TableCopyColumns::isGenerated(column);
}

// Keeps the table's order, which is also the order of the cards.
QList<ColumnInfo> RowEditorState::editableColumns(const QList<ColumnInfo> &structure)
{
    QList<ColumnInfo> editable;
    for (const ColumnInfo &column : structure) {
        if (takesValue(column))
            editable.append(column);
    }
    return editable;
}

bool RowEditorState::isPrimaryKey(const ColumnInfo &column)
{
    return column.key.toUpper() == QLatin1String("PRI");
}

// Date and time types are decided first, then the long text types and JSON. Whatever is left, such
// as varchar, gets the one-line input.
RowEditorState::InputKind RowEditorState::inputKind(const ColumnInfo &column)
{
    switch (dateKindOfColumnType(column.type)) {
    case DateKind::dateAndTime:
        return InputKind::dateAndTime;
    case DateKind::dateOnly:
        return InputKind::dateOnly;
    case DateKind::timeOnly:
        return InputKind::timeOnly;
    case DateKind::none:
        break;
    }
    static const QSet<QString> multiLineTypes{
        QStringLiteral("tinytext"), QStringLiteral("text"), QStringLiteral("mediumtext"),
        QStringLiteral("longtext"), QStringLiteral("json"),
    };
    return multiLineTypes.contains(column.typeBaseName()) ? InputKind::multiLine : InputKind::oneLine;
}

QString RowEditorState::placeholder(const ColumnInfo &column)
{
    if (column.isNullable())
        return nullCellText();
    return column.defaultValue.value_or(QString());
}

QString RowEditorState::emptyHint(const ColumnInfo &column) const
{
    return m_setup.emptyTextFields.contains(column.field) ? QString() : placeholder(column);
}

// For the columns id (auto-increment), name and email, the field id gives name. A generated last
// column gives the nearest editable one before it, and a name not in the structure gives the first
// editable column.
std::optional<QString> RowEditorState::scrollTarget(const QList<ColumnInfo> &structure,
                                                    const std::optional<QString> &field)
{
    if (!field)
        return std::nullopt;
    for (const ColumnInfo &column : structure) {
        if (column.field == *field && takesValue(column))
            return column.field;
    }
    // A column without a card: the next editable one, else the one before.
    for (qsizetype m = 0; m < structure.size(); ++m) {
        if (structure[m].field != *field)
            continue;
        for (qsizetype i = m; i < structure.size(); ++i) {
            if (takesValue(structure[i]))
                return structure[i].field;
        }
        for (qsizetype i = m - 1; i >= 0; --i) {
            if (takesValue(structure[i]))
                return structure[i].field;
        }
        // Getting here means no column takes a value, so the loop below finds none either and the
        // result is empty.
        break;
    }
    for (const ColumnInfo &column : structure) {
        if (takesValue(column))
            return column.field;
    }
    return std::nullopt;
}

void RowEditorState::load()
{
    // The pointer is guarded and turns null if the view model is destroyed first.
    if (m_vm)
        m_vm->setErrorMessage(std::nullopt);
    m_submission.reopen();
    m_values.clear();
    for (const ColumnInfo &column : m_editableColumns) {
        // Looks for the entry itself, not its text: a given empty text stays empty, and only a
        // missing entry falls back to the default.
        const auto given = m_setup.initialValues.constFind(column.field);
        m_values.insert(column.field, given != m_setup.initialValues.constEnd() ? *given
                                                                                : column.defaultValue.value_or(QString()));
    }
    // The baseline against which submittedValues() later tells changed columns from untouched
    // ones.
    m_startingValues = m_values;
}

void RowEditorState::setText(const QString &field, const QString &text)
{
    m_values.insert(field, text);
    removeValidationError(field);
}

void RowEditorState::removeValidationError(const QString &field)
{
    // Signals only when a message was really removed, so ordinary typing does not make the sheet
    // refresh the message of each card.
    if (m_validationErrors.remove(field) > 0)
        emit validationErrorsChanged();
}

// Stores an empty text and keeps the entry, so the column still counts as changed if it started
// with something else.
void RowEditorState::clear(const ColumnInfo &column)
{
    setText(column.field, QString());
}

void RowEditorState::setToNow(const ColumnInfo &column)
{
    setText(column.field, columnTextFromDate(currentWallClockReading(), column.type));
}

RowEditorState::Values RowEditorState::submittedValues() const
{
    // An existing row hands over all its editable columns, changed or not.
    if (!m_setup.newRow)
        return m_values;
    Values submitted;
    for (const ColumnInfo &column : m_editableColumns) {
        const QString now = m_values.value(column.field);
        const QString start = m_startingValues.value(column.field);
        // Compares texts, not edits: a value typed and then put back counts as untouched.
        const bool changed = now != start;
        // An untouched NOT NULL column starting as "NULL" is sent, while a nullable one with the
        // same start is left out. An untouched default such as "active" is left out too.
        const bool lacksDefault = !column.isNullable() && start == nullCellText();
        if (changed || lacksDefault)
            submitted.insert(column.field, now);
    }
    return submitted;
}

QCoro::Task<> RowEditorState::submit()
{
    // A second request during a running save ends here, as does one after the sheet was dismissed.
    if (!canSubmit() || m_submission.isDismissed())
        co_return;
    const Values values = submittedValues();
    // Without a check function the map is empty and the values pass. The signal below is sent in
    // both cases, so messages from an earlier try disappear.
    m_validationErrors = m_setup.validate ? m_setup.validate(values) : Values();
    emit validationErrorsChanged();
    if (!m_validationErrors.isEmpty())
        co_return;
    // Built outside the co_await: GCC 12 destroys temporaries of a co_await
    // expression twice.
    SheetSubmission::Save save = [onSubmit = m_setup.onSubmit, values] { return onSubmit(values); };
    co_await m_submission.run(std::move(save));
}
