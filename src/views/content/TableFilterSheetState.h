#pragma once

#include "views/content/TableFilterSheetSetup.h"

#include <QHash>
#include <QObject>

#include <optional>

// The filter builder's rules without widgets: the rules being edited, their
// join mode, the saved-filter name field and the saved filter last loaded,
// with the operations the sheet's controls run. Built afresh for every
// presentation; the constructor runs the opening steps (the rules in force, or
// one starter rule on the first column).
//
// Rules are edited in place and passed on untouched: Apply and the saved-filter
// callbacks get the valid rules exactly as typed, blanks included.
//
// Main thread only.
class TableFilterSheetState : public QObject {
    Q_OBJECT

public:
    explicit TableFilterSheetState(TableFilterSheetSetup setup, QObject *parent = nullptr);

    const SidebarItem &table() const { return m_setup.table; }
    // The columns with repeated names left out: the first of each name stays.
    const QList<ColumnInfo> &availableColumns() const { return m_availableColumns; }
    // The first available column of exactly this name (case counts).
    const ColumnInfo *column(const QString &name) const;
    // The type of the rule's column, or the empty text when the table has no
    // such column.
    QString columnType(const TableFilterRule &rule) const;
    // The operators offered for the rule's column type, in menu order.
    QList<TableFilterOperator> operatorsFor(const TableFilterRule &rule) const;

    const QList<TableFilterRule> &rules() const { return m_rules; }
    const TableFilterRule *rule(const QUuid &id) const;
    // The rules with a column and, unless they test for NULL, a value that is
    // not blank; in order and unchanged.
    QList<TableFilterRule> validRules() const;
    TableFilterJoinMode joinMode() const { return m_joinMode; }
    const QString &saveName() const { return m_saveName; }
    const std::optional<QUuid> &selectedSavedFilterID() const { return m_selectedSavedFilterID; }
    const QList<SavedTableFilter> &savedFilters() const { return m_setup.savedFilters; }
    // The loaded filter while the list still holds it.
    const SavedTableFilter *selectedSavedFilter() const;
    bool canSaveFilter() const;
    bool canUpdateFilter() const { return selectedSavedFilter() && canSaveFilter(); }
    bool canAddRule() const { return !m_availableColumns.isEmpty(); }

    // The host's fresh list; nothing else changes.
    void setSavedFilters(QList<SavedTableFilter> filters);

    void addRule();
    void removeRule(const QUuid &id);
    // Moves the rule to the column, keeping its operator when the new type
    // offers it and its value always.
    void selectColumn(const QString &field, const QUuid &ruleID);
    void setOperator(const QUuid &ruleID, TableFilterOperator op);
    void setValue(const QUuid &ruleID, const QString &value);
    void setJoinMode(TableFilterJoinMode mode);
    void setSaveName(const QString &name);

    void loadSavedFilter(const QUuid &id);
    void deleteSavedFilter(const QUuid &id);
    void saveNewFilter();
    void updateSelectedFilter();
    // Empties the rules, joins by "and" and applies that.
    void clear();
    // Applies the valid rules with the join mode.
    void apply();

signals:
    // Rules were added, removed or replaced as a whole.
    void rulesChanged();
    // One rule's column, operator or value changed.
    void ruleChanged(const QUuid &id);
    void joinModeChanged();
    void saveNameChanged();
    void selectionChanged();
    void savedFiltersChanged();

private:
    TableFilterRule *mutableRule(const QUuid &id);
    void setSelectedSavedFilterID(std::optional<QUuid> id);

    TableFilterSheetSetup m_setup;
    QList<ColumnInfo> m_availableColumns;
    QHash<QString, qsizetype> m_columnIndex;
    QList<TableFilterRule> m_rules;
    TableFilterJoinMode m_joinMode = TableFilterJoinMode::and_;
    QString m_saveName;
    std::optional<QUuid> m_selectedSavedFilterID;
};
