/*
 * Opens and closes query tabs. A new tab gets the next free number as its title, is appended and
 * becomes the selected one. Closing removes a tab and moves the selection if it was on that tab,
 * but a lone tab is reset in place, so closing never empties the list.
 */
#include "viewmodel/AppViewModel.h"

#include <algorithm>

namespace {

// The n of a "Query n" title: an optional sign and decimal digits.
std::optional<qint64> queryTitleNumber(const QString &title)
{
    static const QString prefix = QStringLiteral("Query ");
    if (!title.startsWith(prefix))
        return std::nullopt;
    const QStringView rest = QStringView(title).mid(prefix.size());
    const QStringView digits = rest.startsWith(u'+') || rest.startsWith(u'-') ? rest.mid(1) : rest;
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    // The sign is parsed with the digits: "Query -3" gives -3. A number beyond qint64 leaves ok
    // false and counts as no number.
    const qint64 number = rest.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

}

QString AppViewModel::nextQueryTabTitle() const
{
    // Gaps are not refilled: "Query 2" and "Query 5" lead to "Query 6", and with no numbered title
    // the result is "Query 1".
    qint64 largest = 0;
    for (const QueryTab &tab : m_queryTabs) {
        if (const std::optional<qint64> number = queryTitleNumber(tab.title))
            largest = std::max(largest, *number);
    }
    return QStringLiteral("Query ") + QString::number(largest + 1);
}

void AppViewModel::addQueryTab(const QString &text)
{
    QueryTab tab;
    tab.title = nextQueryTabTitle();
    tab.text = text;
    // Read before the lambda moves tab away.
    const QUuid id = tab.id;
    editInPlace(m_queryTabs, &AppViewModel::queryTabsChanged, [&tab](QList<QueryTab> &tabs) { tabs.append(std::move(tab)); });
    setSelectedQueryTabID(id);
}

void AppViewModel::closeQueryTab(const QUuid &id)
{
    const auto found = std::find_if(m_queryTabs.cbegin(), m_queryTabs.cend(), [&id](const QueryTab &tab) { return tab.id == id; });
    if (found == m_queryTabs.cend())
        return;
    const qsizetype position = found - m_queryTabs.cbegin();
    if (m_queryTabs.size() > 1) {
        editInPlace(m_queryTabs, &AppViewModel::queryTabsChanged, [position](QList<QueryTab> &tabs) { tabs.removeAt(position); });
        // The next tab now sits at the same position; closing the last of three gives min(2, 1),
        // the new last tab.
        if (m_selectedQueryTabID == id)
            setSelectedQueryTabID(m_queryTabs.at(std::min(position, m_queryTabs.size() - 1)).id);
        return;
    }
    // The only tab is kept: its id, scroll position and mode stay.
    editQueryTab(id, [](QueryTab &tab) { tab.text.clear(); });
    editQueryTab(id, [](QueryTab &tab) { tab.result.reset(); });
    editQueryTab(id, [](QueryTab &tab) { tab.resultPage = 0; });
    editQueryTab(id, [](QueryTab &tab) { tab.title = QStringLiteral("Query 1"); });
    setSelectedQueryTabID(id);
}
