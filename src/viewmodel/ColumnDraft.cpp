#include "viewmodel/ColumnDraft.h"

#include "service/ColumnDefinitionText.h"
#include "viewmodel/MySQLDefaultExpressionPreset.h"

#include <QStringList>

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

void seedDefaultFromElement(ColumnDraft &draft, const ColumnDefinitionText &element)
{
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
        draft.type = QStringLiteral("VARCHAR(255)");
        return draft;
    }
    draft.name = column->field;
    draft.type = column->type;
    draft.isNullable = column->isNullable();
    draft.isAutoIncrement = column->isAutoIncrement();
    if (const std::optional<ColumnDefinitionText> element = ColumnDefinitionText::find(createStatement, column->field)) {
        seedDefaultFromElement(draft, *element);
        return draft;
    }
    draft.defaultValue = column->defaultValue.value_or(QString());
    draft.defaultIsExpression = isExpressionDefault(column->defaultValue);
    if (!column->defaultValue)
        draft.defaultMode = ColumnDraft::DefaultMode::none;
    else if (column->defaultValue->toUpper() == u"NULL")
        draft.defaultMode = draft.isNullable ? ColumnDraft::DefaultMode::null : ColumnDraft::DefaultMode::none;
    else
        draft.defaultMode = ColumnDraft::DefaultMode::value;
    return draft;
}
