/*
 * Runs the formatters and the save for the cell editor without touching widgets. show() resets the
 * error and the submission and gives the starting text, applyFormat() turns a formatter's outcome
 * into a new text or an error on the view model, and submit() hands the text to the caller's
 * onSubmit through m_submission, whose signals are passed on as the state's own.
 */
#include "views/content/FocusedCellEditorState.h"

const QList<FocusedCellEditorState::FormatItem> &FocusedCellEditorState::formatItems()
{
    // Built once and kept for the whole run, so references to the items stay valid in menu
    // actions. A trailing true puts a separator after the item, which splits the nine items into
    // groups of four, three and two.
    static const QList<FormatItem> items{
        {QStringLiteral("Format JSON"), &CellFormatters::formatJSON},
        {QStringLiteral("Format XML"), &CellFormatters::formatXML},
        {QStringLiteral("Format HTML"), &CellFormatters::formatHTML},
        {QStringLiteral("Format SQL"), &CellFormatters::formatSQL, true},
        {QStringLiteral("Decode URL"), &CellFormatters::decodeURL},
        {QStringLiteral("Decode Base64"), &CellFormatters::decodeBase64},
        {QStringLiteral("Decode JWT"), &CellFormatters::decodeJWT, true},
        {QStringLiteral("Format CSV"),
         [](const QString &value) { return CellFormatters::alignDelimitedColumns(value, u',', QStringLiteral("CSV")); }},
        {QStringLiteral("Format TSV"),
         [](const QString &value) { return CellFormatters::alignDelimitedColumns(value, u'\t', QStringLiteral("TSV")); }},
    };
    return items;
}

FocusedCellEditorState::FocusedCellEditorState(AppViewModel &vm, FocusedCellEditorSetup setup, QObject *parent)
    : QObject(parent)
    , m_vm(&vm)
    , m_setup(std::move(setup))
{
    QObject::connect(&m_submission, &SheetSubmission::runningChanged, this, &FocusedCellEditorState::isSubmittingChanged);
    QObject::connect(&m_submission, &SheetSubmission::succeeded, this, &FocusedCellEditorState::submitted);
}

QString FocusedCellEditorState::show()
{
    if (m_vm)
        m_vm->setErrorMessage(std::nullopt);
    m_submission.reopen();
    return m_setup.initialValue;
}

std::optional<QString> FocusedCellEditorState::applyFormat(const FormatItem &item, const QString &value)
{
    // The outcome's text has two meanings: the error message for a failure, the replacement text
    // for a new value.
    CellFormatOutcome outcome = item.action(value);
    switch (outcome.kind) {
    case CellFormatOutcome::Kind::nothingToDo:
        return std::nullopt;
    case CellFormatOutcome::Kind::failure:
        if (m_vm)
            m_vm->setErrorMessage(outcome.text);
        return std::nullopt;
    case CellFormatOutcome::Kind::newValue:
        if (m_vm)
            m_vm->setErrorMessage(std::nullopt);
        return std::move(outcome.text);
    }
    return std::nullopt;
}

// The value is taken by copy or move, so the coroutine owns it and does not depend on the caller's
// string after a suspension.
QCoro::Task<> FocusedCellEditorState::submit(QString value)
{
    // Built outside the co_await: GCC 12 destroys temporaries of a co_await
    // expression twice.
    SheetSubmission::Save save = [onSubmit = m_setup.onSubmit, value = std::move(value)] { return onSubmit(value); };
    co_await m_submission.run(std::move(save));
}
