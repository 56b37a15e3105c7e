#pragma once

#include <QObject>

class AppViewModel;
class BusySpinner;
class ContentFooterBar;
class QLabel;
class QToolButton;
class RowActionButton;
class TableContentViewState;

// The controls of one footer bar of the Content mode and their rules: the
// row, filter and refresh buttons at the leading end, the paging controls in
// the centre and the CSV import at the trailing end. They keep no state of
// their own: enabling, texts and symbols follow the tab's state on every
// change.
class ContentFooterControls : public QObject {
    Q_OBJECT

public:
    ContentFooterControls(TableContentViewState &state, ContentFooterBar &bar);

    RowActionButton *addButton() const { return m_add; }
    RowActionButton *editButton() const { return m_edit; }
    RowActionButton *deleteButton() const { return m_delete; }
    QToolButton *filterButton() const { return m_filter; }
    QLabel *filterSummary() const { return m_summary; }
    QToolButton *refreshButton() const { return m_refresh; }
    QToolButton *previousButton() const { return m_previous; }
    QLabel *rangeText() const { return m_range; }
    BusySpinner *rangeSpinner() const { return m_spinner; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *importButton() const { return m_import; }
    QToolButton *exportButton() const { return m_export; }

private:
    void sync();
    void fillExportMenu();

    TableContentViewState &m_state;
    RowActionButton *m_add;
    RowActionButton *m_edit;
    RowActionButton *m_delete;
    QToolButton *m_filter;
    QLabel *m_summary;
    QToolButton *m_refresh;
    QToolButton *m_previous;
    BusySpinner *m_spinner;
    QLabel *m_range;
    QToolButton *m_next;
    QToolButton *m_import;
    QToolButton *m_export;
    bool m_filtered = false;
};
