/*
 * Builds the buttons and texts of a footer bar, places them in the bar's groups and connects them
 * to the tab's state. Control runs in a loop: a click calls the state, the state or its view model
 * signals a change, and sync reads all the rules again and updates every control. The export menu
 * stands apart from this, as its entries are rebuilt each time it opens.
 */
#include "views/content/ContentFooterControls.h"

#include "viewmodel/AppViewModel.h"
#include "look/Appearance.h"
#include "views/common/IconFactory.h"
#include "look/Typography.h"
#include "views/common/BusySpinner.h"
#include "views/content/ContentFooterBar.h"
#include "views/content/RowActionButton.h"
#include "views/content/TableContentViewState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

// Makes a flat square button with a centred icon; a side of 30 with an icon of 18 leaves 6 around
// it. The icon takes its colour from the parent's palette, so the parent must not be null.
QToolButton *symbolButton(IconFactory::Symbol symbol, int side, int iconSize, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFixedSize(side, side);
    button->setIconSize(QSize(iconSize, iconSize));
    button->setIcon(IconFactory::icon(symbol, Appearance::secondaryLabel(parent->palette()), iconSize));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Changes the text colour alone, in a copy of the label's palette, and leaves its other colours as
// they are.
void colorLabelSecondary(QLabel *label)
{
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, Appearance::secondaryLabel(colors));
    label->setPalette(colors);
}

}

// The bar is the parent of this object and of the controls, so they are all destroyed with it. The
// state is held by reference and must outlive them, since the signal handlers and the menu read it
// at any time.
ContentFooterControls::ContentFooterControls(TableContentViewState &state, ContentFooterBar &bar)
    : QObject(&bar)
    , m_state(state)
    , m_add(new RowActionButton(IconFactory::Symbol::plus, RowActionButton::Tone::accent, &bar))
    , m_edit(new RowActionButton(IconFactory::Symbol::pencil, RowActionButton::Tone::primary, &bar))
    , m_delete(new RowActionButton(IconFactory::Symbol::minus, RowActionButton::Tone::destructive, &bar))
    , m_filter(symbolButton(IconFactory::Symbol::line3HorizontalDecreaseCircle, 30, 18, QStringLiteral("filterButton"), &bar))
    , m_summary(new QLabel(&bar))
    , m_refresh(symbolButton(IconFactory::Symbol::arrowClockwise, 28, 16, QStringLiteral("refreshButton"), &bar))
    , m_previous(symbolButton(IconFactory::Symbol::chevronLeft, 22, 14, QStringLiteral("previousPageButton"), &bar))
    , m_spinner(new BusySpinner(12, &bar))
    , m_range(new QLabel(&bar))
    , m_next(symbolButton(IconFactory::Symbol::chevronRight, 22, 14, QStringLiteral("nextPageButton"), &bar))
    , m_import(symbolButton(IconFactory::Symbol::squareAndArrowDown, 24, 16, QStringLiteral("importCSVButton"), &bar))
    , m_export(symbolButton(IconFactory::Symbol::squareAndArrowUp, 28, 16, QStringLiteral("exportButton"), &bar))
{
    m_add->setObjectName(QStringLiteral("addRowButton"));
    m_add->setToolTip(QStringLiteral("Add row"));
    m_edit->setObjectName(QStringLiteral("editRowButton"));
    m_edit->setToolTip(QStringLiteral("Edit selected row"));
    m_delete->setObjectName(QStringLiteral("deleteRowButton"));
    m_delete->setToolTip(QStringLiteral("Delete selected row"));
    m_summary->setObjectName(QStringLiteral("filterSummary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setFont(Typography::font(Typography::Style::caption, QFont::Medium));
    colorLabelSecondary(m_summary);
    m_refresh->setToolTip(QStringLiteral("Refresh"));
    m_range->setObjectName(QStringLiteral("pageRangeText"));
    m_range->setTextFormat(Qt::PlainText);
    // The fixed font keeps the digits from jumping as the range changes.
    m_range->setFont(Typography::monospacedFont(13, QFont::Medium));
    colorLabelSecondary(m_range);
    m_import->setToolTip(QStringLiteral("Import CSV"));

    // Each group shows its controls in the order they are added, so the order of these calls is
    // the order on screen.
    bar.addLeading(m_add);
    bar.addLeading(m_edit);
    bar.addLeading(m_delete);
    bar.addLeading(m_filter);
    bar.addLeading(m_summary);
    bar.addLeading(m_refresh);
    bar.addCentre(m_previous);
    // The spinner and the text stand 8 apart inside the centre group.
    auto *range = new QWidget(&bar);
    // The wrapper makes the spinner and the text one item of the centre group, whose own spacing
    // of 10 would otherwise stand between them.
    auto *rangeLayout = new QHBoxLayout(range);
    rangeLayout->setContentsMargins(0, 0, 0, 0);
    rangeLayout->setSpacing(8);
    rangeLayout->addWidget(m_spinner, 0, Qt::AlignVCenter);
    rangeLayout->addWidget(m_range, 0, Qt::AlignVCenter);
    bar.addCentre(range);
    bar.addCentre(m_next);
    bar.addTrailing(m_import);
    m_export->setToolTip(QStringLiteral("Export results"));
    // A press opens the menu directly, so this button needs no clicked handler. The style sheet
    // below removes the small arrow that a button with a menu would draw over its icon.
    m_export->setPopupMode(QToolButton::InstantPopup);
    m_export->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto *menu = new QMenu(m_export);
    menu->setObjectName(QStringLiteral("exportMenu"));
    m_export->setMenu(menu);
    // The menu stays empty until it is about to open, so its entries match the selection and the
    // export rules of that moment and sync need not maintain them.
    QObject::connect(menu, &QMenu::aboutToShow, this, &ContentFooterControls::fillExportMenu);
    bar.addTrailing(m_export);

    // The handlers capture this pointer by value and so stay valid after the constructor returns.
    // Having this object as their context disconnects them when it is destroyed.
    TableContentViewState *owner = &m_state;
    QObject::connect(m_add, &QAbstractButton::clicked, this, [owner] { owner->setShowAddRow(true); });
    QObject::connect(m_edit, &QAbstractButton::clicked, this,
                     [owner] { owner->openRowEditor(std::nullopt, std::nullopt, std::nullopt); });
    QObject::connect(m_delete, &QAbstractButton::clicked, this, [owner] { owner->requestDeleteSelectedRow(); });
    QObject::connect(m_filter, &QAbstractButton::clicked, this, [owner] { owner->setShowFilterSheet(true); });
    QObject::connect(m_refresh, &QAbstractButton::clicked, this, [owner] { owner->refresh(); });
    // The table data is fetched at the click, not here, so a step of -1 or +1 starts from the page
    // loaded by then.
    QObject::connect(m_previous, &QAbstractButton::clicked, this,
                     [owner] { owner->changeTablePage(owner->vm().tableData(), -1); });
    QObject::connect(m_next, &QAbstractButton::clicked, this,
                     [owner] { owner->changeTablePage(owner->vm().tableData(), +1); });
    QObject::connect(m_import, &QAbstractButton::clicked, this, [owner] { owner->setShowCSVImport(true); });

    AppViewModel &vm = m_state.vm();
    const auto follow = [this] { sync(); };
    // The braced list has a single element type, so every signal in it must have the same
    // signature; one with other parameters needs a connect of its own.
    for (const auto signal : {&AppViewModel::selectedItemChanged, &AppViewModel::tableStructureChanged,
                              &AppViewModel::tableIndexesChanged, &AppViewModel::selectedRowIndexChanged,
                              &AppViewModel::tableFiltersChanged, &AppViewModel::tableFilterJoinModeChanged,
                              &AppViewModel::tableDataChanged, &AppViewModel::isLoadingChanged,
                              &AppViewModel::isImportingCSVChanged})
        QObject::connect(&vm, signal, this, follow);
    // Paging and exporting are reported by the tab's state and not by the view model, so they are
    // connected separately.
    QObject::connect(&m_state, &TableContentViewState::isPagingChanged, this, follow);
    QObject::connect(&m_state, &TableContentViewState::isExportingChanged, this, follow);
    // The signals report changes only; this call sets the controls for the state as it is now.
    sync();
}

// Brings every control in line with the state. It reads everything afresh and does not depend on
// which signal called it, so it may run at any time and any number of times.
void ContentFooterControls::sync()
{
    const TableContentViewState &s = m_state;
    m_add->setEnabled(s.canAddRow());
    m_edit->setEnabled(s.canEditSelectedRow());
    m_delete->setEnabled(s.canDeleteSelectedRow());
    m_filter->setEnabled(s.canShowFilters());
    m_filter->setToolTip(s.filterToolTip());
    const bool filtered = !s.vm().tableFilters().isEmpty();
    // The icon is redrawn only when filtering starts or ends. Going from 0 to 2 filters draws the
    // filled symbol, and going from 2 to 3 leaves it alone. m_filtered starts as false to match
    // the unfilled symbol the constructor gave the button.
    if (filtered != m_filtered) {
        m_filtered = filtered;
        const IconFactory::Symbol funnel = filtered ? IconFactory::Symbol::line3HorizontalDecreaseCircleFill
                                                    : IconFactory::Symbol::line3HorizontalDecreaseCircle;
        // A disabled button's palette answers in its disabled colours (it is
        // disabled while a table loads): the icon is drawn in the active
        // ones and keeps its own faded form for the disabled state.
        QPalette colors = m_filter->palette();
        colors.setCurrentColorGroup(QPalette::Active);
        m_filter->setIcon(IconFactory::icon(funnel, Appearance::secondaryLabel(colors), 18));
    }
    // Set on every run, so the property exists from the first sync on, even when no filter is set
    // and the branch above is skipped.
    m_filter->setProperty("filled", filtered);
    const std::optional<QString> summary = s.filterSummaryText();
    // Without a summary the label is emptied as well as hidden, so no old text can be read from
    // it.
    m_summary->setText(summary.value_or(QString()));
    m_summary->setVisible(summary.has_value());
    m_refresh->setEnabled(s.canRefresh());
    m_previous->setEnabled(s.canGoToPreviousPage());
    m_next->setEnabled(s.canGoToNextPage());
    m_spinner->setVisible(s.showsPagingProgress());
    m_range->setText(s.pageRangeText());
    m_import->setEnabled(s.canImportCSV());
    // This turns off the whole menu while an export runs; each format is checked separately when
    // the menu is filled.
    m_export->setEnabled(!s.isExporting());
}

void ContentFooterControls::fillExportMenu()
{
    QMenu *menu = m_export->menu();
    // The menu owns the actions it created, so clearing deletes them together with their
    // connections, and opening it again adds no duplicates.
    menu->clear();
    TableContentViewState *owner = &m_state;
    // Adds one entry. The inner handler runs long after this method has returned, so it holds the
    // pointer, the format and the scope by value.
    const auto item = [menu, owner](const QString &title, QueryExportFormat format, TableExportScope scope) {
        QAction *action = menu->addAction(title);
        action->setEnabled(owner->canExport(format));
        QObject::connect(action, &QAction::triggered, owner,
                         [owner, format, scope] { owner->requestExport(format, scope); });
    };
    item(QStringLiteral("Export All Rows as CSV"), QueryExportFormat::csv, TableExportScope::allRows);
    item(QStringLiteral("Export All Rows as INSERT Statements"), QueryExportFormat::insertStatements,
         TableExportScope::allRows);
    menu->addSeparator();
    item(QStringLiteral("Export Current Page as CSV"), QueryExportFormat::csv, TableExportScope::currentPage);
    item(QStringLiteral("Export Current Page as INSERT Statements"), QueryExportFormat::insertStatements,
         TableExportScope::currentPage);
    // Without selected rows the last group is left out, not disabled: the menu has four entries,
    // or six with a selection. Returning before the separator avoids a line with nothing below it.
    if (m_state.selectedRowIndexes().isEmpty())
        return;
    menu->addSeparator();
    item(QStringLiteral("Export Selected Rows as CSV"), QueryExportFormat::csv, TableExportScope::selectedRows);
    item(QStringLiteral("Export Selected Rows as INSERT Statements"), QueryExportFormat::insertStatements,
         TableExportScope::selectedRows);
}
