/*
 * Holds the working copy of a table's filter rules and turns edits into signals. Edits find a rule
 * by id, change it in place and emit ruleChanged, while adding, removing or loading rules emits
 * rulesChanged for the whole list. Saving, updating and applying pass the host only the rules that
 * isValid accepts, so unfinished rules stay in the editor without reaching it. The host answers a
 * saved-filter change through setSavedFilters, possibly from inside the callback, so ids are
 * copied before the call.
 */
#include "views/content/TableFilterSheetState.h"

#include <algorithm>

namespace {

// An operator that takes no value needs only a column, whatever text the rule still carries. Only
// the column is trimmed: a column of spaces fails, while a value of one space passes.
bool isValid(const TableFilterRule &rule)
{
    return !rule.column.trimmed().isEmpty() && (!takesValue(rule.operator_) || !rule.value.isEmpty());
}

}

TableFilterSheetState::TableFilterSheetState(TableFilterSheetSetup setup, QObject *parent)
    : QObject(parent)
    , m_setup(std::move(setup))
    , m_rules(m_setup.initialFilters)
    , m_joinMode(m_setup.initialJoinMode)
{
    // Fields id, name, id leave two available columns, with id at index 0 and name at index 1. The
    // index is the size before the append, so the insert has to come first.
    for (const ColumnInfo &info : std::as_const(m_setup.columns)) {
        if (m_columnIndex.contains(info.field))
            continue;
        m_columnIndex.insert(info.field, m_availableColumns.size());
        m_availableColumns.append(info);
    }
    // A table without columns still ends up with no rules, because addRule returns early then.
    if (m_rules.isEmpty())
        addRule();
}

// The pointer leads into m_availableColumns, which only the constructor fills, so it holds for the
// life of this object.
const ColumnInfo *TableFilterSheetState::column(const QString &name) const
{
    const auto found = m_columnIndex.constFind(name);
    return found == m_columnIndex.cend() ? nullptr : &m_availableColumns[*found];
}

QString TableFilterSheetState::columnType(const TableFilterRule &rule) const
{
    const ColumnInfo *info = column(rule.column);
    return info ? info->type : QString();
}

QList<TableFilterOperator> TableFilterSheetState::operatorsFor(const TableFilterRule &rule) const
{
    return availableTableFilterOperators(columnType(rule));
}

// The pointer leads into m_rules, so use it at once: adding, removing or loading rules can leave
// it dangling. Null means that no rule has this id.
const TableFilterRule *TableFilterSheetState::rule(const QUuid &id) const
{
    const auto found = std::find_if(m_rules.cbegin(), m_rules.cend(),
                                    [&id](const TableFilterRule &rule) { return rule.id == id; });
    return found == m_rules.cend() ? nullptr : &*found;
}

TableFilterRule *TableFilterSheetState::mutableRule(const QUuid &id)
{
    const auto found =
        std::find_if(m_rules.begin(), m_rules.end(), [&id](const TableFilterRule &rule) { return rule.id == id; });
    return found == m_rules.end() ? nullptr : &*found;
}

QList<TableFilterRule> TableFilterSheetState::validRules() const
{
    QList<TableFilterRule> valid;
    std::copy_if(m_rules.cbegin(), m_rules.cend(), std::back_inserter(valid), isValid);
    return valid;
}

const SavedTableFilter *TableFilterSheetState::selectedSavedFilter() const
{
    if (!m_selectedSavedFilterID)
        return nullptr;
    const QList<SavedTableFilter> &filters = m_setup.savedFilters;
    const auto found = std::find_if(filters.cbegin(), filters.cend(), [this](const SavedTableFilter &filter) {
        return filter.id == *m_selectedSavedFilterID;
    });
    return found == filters.cend() ? nullptr : &*found;
}

// One valid rule is enough; validRules drops the others when the filter is saved.
bool TableFilterSheetState::canSaveFilter() const
{
    return !m_saveName.trimmed().isEmpty() && std::any_of(m_rules.cbegin(), m_rules.cend(), isValid);
}

void TableFilterSheetState::setSavedFilters(QList<SavedTableFilter> filters)
{
    m_setup.savedFilters = std::move(filters);
    emit savedFiltersChanged();
}

void TableFilterSheetState::addRule()
{
    if (m_availableColumns.isEmpty())
        return;
    TableFilterRule rule;
    rule.column = m_availableColumns.first().field;
    // The starter operator is the first one offered for the column's type, so the list for a type
    // must not be empty.
    rule.operator_ = availableTableFilterOperators(m_availableColumns.first().type).first();
    m_rules.append(std::move(rule));
    emit rulesChanged();
}

void TableFilterSheetState::removeRule(const QUuid &id)
{
    // Removing the last rule leaves the list empty; no starter rule takes its place. An unknown id
    // emits nothing.
    if (m_rules.removeIf([&id](const TableFilterRule &rule) { return rule.id == id; }) > 0)
        emit rulesChanged();
}

void TableFilterSheetState::selectColumn(const QString &field, const QUuid &ruleID)
{
    TableFilterRule *target = mutableRule(ruleID);
    if (!target)
        return;
    target->column = field;
    // Read after the column is set, because operatorsFor looks up the type through the rule's
    // current column. An operator the new type lacks gives way to the first one offered.
    const QList<TableFilterOperator> offered = operatorsFor(*target);
    if (!offered.contains(target->operator_))
        target->operator_ = offered.first();
    emit ruleChanged(ruleID);
}

void TableFilterSheetState::setOperator(const QUuid &ruleID, TableFilterOperator op)
{
    TableFilterRule *target = mutableRule(ruleID);
    if (!target || target->operator_ == op)
        return;
    target->operator_ = op;
    emit ruleChanged(ruleID);
}

void TableFilterSheetState::setValue(const QUuid &ruleID, const QString &value)
{
    TableFilterRule *target = mutableRule(ruleID);
    // An unchanged value emits nothing, so an input that writes back what it already shows starts
    // no further round of signals.
    if (!target || target->value == value)
        return;
    target->value = value;
    emit ruleChanged(ruleID);
}

void TableFilterSheetState::setJoinMode(TableFilterJoinMode mode)
{
    if (m_joinMode == mode)
        return;
    m_joinMode = mode;
    emit joinModeChanged();
}

void TableFilterSheetState::setSaveName(const QString &name)
{
    if (m_saveName == name)
        return;
    m_saveName = name;
    emit saveNameChanged();
}

void TableFilterSheetState::setSelectedSavedFilterID(std::optional<QUuid> id)
{
    if (m_selectedSavedFilterID == id)
        return;
    m_selectedSavedFilterID = id;
    emit selectionChanged();
}

void TableFilterSheetState::loadSavedFilter(const QUuid &id)
{
    const QList<SavedTableFilter> &filters = m_setup.savedFilters;
    const auto found =
        std::find_if(filters.cbegin(), filters.cend(), [&id](const SavedTableFilter &filter) { return filter.id == id; });
    if (found == filters.cend())
        return;
    // Copied first: the signals below may lead the host to replace the list.
    const SavedTableFilter filter = *found;
    // Selection and name change before the rules, so listeners to those two signals still see the
    // old rules. The join mode comes last, and joinModeChanged follows only if it differs from the
    // current one.
    setSelectedSavedFilterID(filter.id);
    setSaveName(filter.name);
    m_rules = filter.rules;
    emit rulesChanged();
    setJoinMode(filter.joinMode);
}

void TableFilterSheetState::deleteSavedFilter(const QUuid &filterID)
{
    // A copy: the id may belong to the list the host replaces in the callback.
    const QUuid id = filterID;
    if (m_setup.onDeleteSavedFilter)
        m_setup.onDeleteSavedFilter(id);
    // The selection outlives a list replaced in the callback, since setSavedFilters leaves it
    // alone, so this comparison still works. Deleting a filter other than the selected one keeps
    // the selection and the typed name.
    if (m_selectedSavedFilterID == id) {
        setSelectedSavedFilterID(std::nullopt);
        setSaveName(QString());
    }
}

void TableFilterSheetState::saveNewFilter()
{
    if (!canSaveFilter())
        return;
    if (m_setup.onSaveFilter)
        m_setup.onSaveFilter(m_saveName, validRules(), m_joinMode);
    // The new filter's id is not known here, as the callback returns nothing, so no filter is
    // selected afterwards. The name stays in place.
    setSelectedSavedFilterID(std::nullopt);
}

void TableFilterSheetState::updateSelectedFilter()
{
    const SavedTableFilter *selected = selectedSavedFilter();
    if (!selected || !canSaveFilter())
        return;
    // A copy: the host may hand over a fresh list from inside the callback.
    const QUuid id = selected->id;
    if (m_setup.onUpdateSavedFilter)
        m_setup.onUpdateSavedFilter(id, m_saveName, validRules(), m_joinMode);
}

// The rules stay empty, without a starter rule, and the saved-filter selection and name are kept.
// The host gets an empty list, which means no filtering.
void TableFilterSheetState::clear()
{
    m_rules.clear();
    emit rulesChanged();
    setJoinMode(TableFilterJoinMode::and_);
    if (m_setup.onApply)
        m_setup.onApply({}, TableFilterJoinMode::and_);
}

void TableFilterSheetState::apply()
{
    // With no valid rule this hands over an empty list, the same as clear does, but keeps the join
    // mode.
    if (m_setup.onApply)
        m_setup.onApply(validRules(), m_joinMode);
}
