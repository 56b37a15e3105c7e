/*
 * Turns a column's description into an editable draft, and a draft back into SQL. columnDraft
 * prefers the default found in the CREATE TABLE text and falls back on the described one. From
 * there columnDefinition writes out a whole definition, while editedColumnElement compares the
 * draft with the one the editing started from and restates only what differs. A default is spread
 * over mode, value and expression flag, which have to be set and compared together.
 */
#include "viewmodel/ColumnDraft.h"

#include "service/ColumnDefinitionText.h"
#include "service/SQLQuoting.h"
#include "viewmodel/MySQLDefaultExpressionPreset.h"
#include "viewmodel/TableCopyColumns.h"

#include <QStringList>

// Tells an expression only by its matching a whole preset, blanks around it aside; any other text
// counts as a plain value.
bool isExpressionDefault(const std::optional<QString> &text)
{
    if (!text)
        return false;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return false;
    const QString upper = trimmed.toUpper();
    for (const MySQLDefaultExpressionPreset preset : allCases<MySQLDefaultExpressionPreset>()) {
        const QString raw = rawValue(preset);
        // The upper-cased text lets input in any case match a preset spelled in capitals; a preset
        // with lower-case letters matches only when spelled exactly so.
        if (trimmed == raw || upper == raw)
            return true;
    }
    return false;
}

std::optional<QString> ColumnDraft::defaultClause(const std::function<QString(QStringView)> &quote) const
{
    switch (defaultMode) {
    case DefaultMode::none:
        return std::nullopt;
    case DefaultMode::null:
        return QStringLiteral("DEFAULT NULL");
    case DefaultMode::value:
        break;
    }
    const QString value = defaultValue.trimmed();
    if (value.isEmpty())
        return std::nullopt;
    // NOW() marked as an expression gives DEFAULT NOW(); without the mark it goes through quote
    // and becomes a string literal.
    return QStringLiteral("DEFAULT ") + (defaultIsExpression ? value : quote(value));
}

QString ColumnDraft::columnDefinition(const std::function<QString(QStringView)> &quote) const
{
    QStringList parts{type, isNullable ? QStringLiteral("NULL") : QStringLiteral("NOT NULL")};
    if (const std::optional<QString> clause = defaultClause(quote))
        parts.append(*clause);
    if (isAutoIncrement)
        parts.append(QStringLiteral("AUTO_INCREMENT"));
    return parts.join(u' ');
}

namespace {

bool defaultChanged(const ColumnDraft &from, const ColumnDraft &to)
{
    // Compares the raw fields, not the clauses they produce, so a different value counts as a
    // change even in a mode that doesn't use it.
    return from.defaultMode != to.defaultMode || from.defaultValue != to.defaultValue ||
           from.defaultIsExpression != to.defaultIsExpression;
}

}

bool changeMayAlterValues(const ColumnDraft &start, const ColumnDraft &draft)
{
    // Types are compared as text, so INT against int already counts as a change. The other two
    // count in one direction only: allowing NULL or turning AUTO_INCREMENT off leaves the stored
    // values alone.
    return draft.type != start.type || (start.isNullable && !draft.isNullable) ||
           (!start.isAutoIncrement && draft.isAutoIncrement);
}

ColumnDefinitionText editedColumnElement(const ColumnDefinitionText &element, const ColumnDraft &start,
                                         const ColumnDraft &draft, const SQLQuoting &quoting)
{
    const auto literal = [&quoting](QStringView text) { return quoting.literal(text); };
    ColumnDefinitionText edited = element;
    edited.requote(quoting);
    if (draft.type != start.type)
        edited.setType(draft.type);
    if (draft.isNullable != start.isNullable)
        edited.setNullable(draft.isNullable);
    // If the user only turns NULL off, both drafts still hold the same default and this test
    // fails; the branch below then looks at the element's own default instead.
    if (defaultChanged(start, draft))
        edited.setDefault(draft.defaultClause(literal));
    else if (!draft.isNullable && edited.defaultTerm().value_or(QString()).compare(u"NULL", Qt::CaseInsensitive) == 0)
        // The server writes DEFAULT NULL for every nullable column without
        // a default of its own; kept under NOT NULL it is refused.
        edited.setDefault(std::nullopt);
    if (draft.isAutoIncrement != start.isAutoIncrement)
        edited.setAutoIncrement(draft.isAutoIncrement);
    return edited;
}

namespace {

void seedDefaultFromElement(ColumnDraft &draft, const ColumnDefinitionText &element)
{
    // NULL is tested before the literal, on the term as written in the definition. What is neither
    // NULL nor a literal must be an expression, and is marked so that defaultClause writes it back
    // unquoted.
    const std::optional<QString> term = element.defaultTerm();
    draft.defaultIsExpression = false;
    if (!term) {
        draft.defaultMode = ColumnDraft::DefaultMode::none;
        draft.defaultValue.clear();
    } else if (term->compare(u"NULL", Qt::CaseInsensitive) == 0) {
        draft.defaultMode = ColumnDraft::DefaultMode::null;
        draft.defaultValue = QStringLiteral("NULL");
    } else if (const std::optional<QString> literal = element.defaultLiteral()) {
        draft.defaultMode = ColumnDraft::DefaultMode::value;
        draft.defaultValue = *literal;
    } else {
        draft.defaultMode = ColumnDraft::DefaultMode::value;
        draft.defaultValue = *term;
        draft.defaultIsExpression = true;
    }
}

}

ColumnDraft columnDraft(const std::optional<ColumnInfo> &column, const QString &createStatement)
{
    ColumnDraft draft;
    if (!column) {
        // The other fields keep their initial values, nullable and without a default, so an
        // untouched new column is defined as "VARCHAR(255) NULL".
        draft.type = QStringLiteral("VARCHAR(255)");
        return draft;
    }
    draft.name = column->field;
    draft.type = column->type;
    draft.isNullable = column->isNullable();
    draft.isAutoIncrement = column->isAutoIncrement();
    draft.isGenerated = TableCopyColumns::isGenerated(*column);
    draft.feedsGeneratedColumns = !ColumnDefinitionText::generatedFrom(createStatement, column->field).isEmpty();
    // Once the element is found its default is final: the return keeps the fallback below from
    // overwriting it with the less exact described one.
    if (const std::optional<ColumnDefinitionText> element = ColumnDefinitionText::find(createStatement, column->field)) {
        seedDefaultFromElement(draft, *element);
        return draft;
    }
    draft.defaultValue = column->defaultValue.value_or(QString());
    // With no definition to consult, the text alone has to decide between expression and value.
    draft.defaultIsExpression = isExpressionDefault(column->defaultValue);
    if (!column->defaultValue)
        draft.defaultMode = ColumnDraft::DefaultMode::none;
    else if (column->defaultValue->toUpper() == u"NULL")
        draft.defaultMode = draft.isNullable ? ColumnDraft::DefaultMode::null : ColumnDraft::DefaultMode::none;
    else
        draft.defaultMode = ColumnDraft::DefaultMode::value;
    return draft;
}
