/*
 * Gives the SQL text functions an AppViewModel face and works out which row limit applies to a
 * statement. The forwarding methods need the leading ::, since the plain name would find the
 * member itself and recurse. effectiveStatementSQL() joins the selected query tab's safety mode
 * with the limit stored in the preferences.
 */
#include "viewmodel/AppViewModel.h"

#include "model/PreferenceValues.h"
#include "viewmodel/SQLStatementSplitter.h"

QList<AppViewModel::ParsedSQLStatement> AppViewModel::splitSQLStatements(const QString &script)
{
    return ::splitSQLStatements(script);
}

QStringList AppViewModel::statementTexts(const QString &script)
{
    return ::statementTexts(script);
}

QString AppViewModel::normalizedSQL(const QString &text)
{
    return ::normalizedSQL(text);
}

std::optional<qint64> AppViewModel::statementLimitValue(const QString &text)
{
    return ::statementLimitValue(text);
}

LimitedStatement AppViewModel::applyAutomaticRowLimit(const QString &sql, const QuerySafetyMode &mode,
                                                      qint64 automaticLimit)
{
    return ::applyAutomaticRowLimit(sql, mode, automaticLimit);
}

LimitedStatement AppViewModel::effectiveStatementSQL(const QString &sql) const
{
    const std::optional<qsizetype> tab = selectedQueryTabIndex();
    const QuerySafetyMode mode = tab ? m_queryTabs.at(*tab).safetyMode : QuerySafetyMode::automatic();
    const qint64 setting =
        PreferenceValues::integer(m_stores.preferences, QStringLiteral("preferences.querySafetyLimit"), 0);
    return ::applyAutomaticRowLimit(sql, mode, automaticRowLimit(setting));
}

// An ID that is unset or matches no tab falls back to index 0, so the result is empty only when
// there are no tabs.
std::optional<qsizetype> AppViewModel::selectedQueryTabIndex() const
{
    if (m_queryTabs.isEmpty())
        return std::nullopt;
    if (m_selectedQueryTabID) {
        for (qsizetype i = 0; i < m_queryTabs.size(); ++i) {
            if (m_queryTabs[i].id == *m_selectedQueryTabID)
                return i;
        }
    }
    return 0;
}
