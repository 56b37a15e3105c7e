#pragma once

#include "views/content/TableFilterSheetSetup.h"

#include <QDialog>
#include <QHash>
#include <QUuid>

class QLabel;
class QPushButton;
class QVBoxLayout;
class SavedTableFiltersCard;
class SegmentedControl;
class SheetCard;
class TableFilterRuleCard;
class TableFilterSheetState;

// The filter builder of a table page: rules by column, how they combine, and
// the table's saved filters, in a window-modal sheet that grows to show its
// rules as far as the window has room (SheetGrowth). It builds no
// SQL and stores nothing: Apply and Clear hand the rules to the host's
// onApply and close; the saved-filter buttons call the host's callbacks.
//
// Build one per presentation. Plain Escape and Return do nothing (Ctrl+Escape
// is Cancel), so a key in a value field never applies or throws the rules
// away; the window's close button cancels.
class TableFilterSheet : public QDialog {
    Q_OBJECT

public:
    using Setup = TableFilterSheetSetup;

    explicit TableFilterSheet(Setup setup, QWidget *parent = nullptr);
    ~TableFilterSheet() override;

    TableFilterSheetState &state() const { return *m_state; }
    // The host's fresh list of saved filters while the sheet is open.
    void setSavedFilters(QList<SavedTableFilter> filters);

    QLabel *subtitle() const { return m_subtitle; }
    QPushButton *clearButton() const { return m_clear; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *applyButton() const { return m_apply; }
    QPushButton *addRuleButton() const { return m_addRule; }
    SavedTableFiltersCard *savedFiltersCard() const { return m_savedFilters; }
    SheetCard *ruleMatchingCard() const { return m_ruleMatching; }
    SegmentedControl *joinModeControl() const { return m_joinModeControl; }
    QWidget *emptyState() const { return m_emptyState; }
    // The rule cards in the order of the rules.
    QList<TableFilterRuleCard *> ruleCards() const;

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeFooter();
    QWidget *makeRuleMatchingCard();
    QWidget *makeEmptyState();
    void syncRuleCards();
    // Closes once, Accepted after Apply or Clear, and tells the host.
    void finish(QDialog::DialogCode result);

    Setup::Dismiss m_dismiss;
    TableFilterSheetState *m_state;
    QLabel *m_subtitle = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_addRule = nullptr;
    SavedTableFiltersCard *m_savedFilters = nullptr;
    SheetCard *m_ruleMatching = nullptr;
    SegmentedControl *m_joinModeControl = nullptr;
    QWidget *m_emptyState = nullptr;
    QVBoxLayout *m_ruleLayout = nullptr;
    QHash<QUuid, TableFilterRuleCard *> m_ruleCards;
    bool m_finished = false;
};
