/*
 * Builds the dump window and takes a dump from the choice of database to the finished file. The
 * menu, the switches and the object list change a few members, and sync() then brings the widgets
 * in line with them, so a change to that state needs a sync() after it. Listing the objects,
 * asking for a path and dumping are coroutines that hold the sheet by QPointer and test it after
 * waiting, since the window may close meanwhile. During a dump, progress reports redraw only the
 * progress page.
 */
#include "views/transfer/DatabaseDumpSheet.h"

#include "model/Preferences.h"
#include "service/DatabaseDumpProcess.h"
#include "viewmodel/AppViewModel.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/AwaitFuture.h"
#include "viewmodel/DumpedMessage.h"
#include "viewmodel/ErrorDescription.h"
#include "look/Appearance.h"
#include "views/common/SaveFileChooser.h"
#include "views/common/CheckBox.h"
#include "views/common/ElidedLabel.h"
#include "look/Typography.h"
#include "views/common/SeparatorLine.h"
#include "views/common/RoundedPanel.h"
#include "views/transfer/DatabaseChoiceMenu.h"
#include "views/transfer/DumpObjectDelegate.h"
#include "views/transfer/DumpObjectListModel.h"
#include "views/transfer/TransferCard.h"
#include "views/common/TransferLabels.h"
#include "views/common/TransferProgressBar.h"
#include "views/transfer/TransferStatusPages.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListView>
#include <QLocale>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The chooser used until setDestinationChooser puts another in its place. The caller takes no
// value and an empty path alike: nothing is exported.
QCoro::Task<std::optional<QString>> chooseDumpFile(QPointer<QWidget> parent, QString proposedName)
{
    return chooseSaveFile(std::move(parent), QStringLiteral("Dump Database"), std::move(proposedName),
                          QStringLiteral("SQL files (*.sql);;Text files (*.txt)"), QStringLiteral("sql"));
}

// A database name may hold "/", which would make the proposal a path.
QString proposedFileName(const QString &database)
{
    QString name = database + QStringLiteral(".sql");
    // "shop/eu" is proposed as "shop_eu.sql".
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name;
}

struct SwitchText {
    DatabaseDumpSheet::Switch which;
    const char *label;
};

// The order here is the order on screen, two boxes to a row: entries 0 and 1 share the first row
// and entry 6 stands alone in the fourth. Both makeOptionsCard and sync() walk this table, so a
// switch missing from it would get neither a box nor its enabled state.
constexpr SwitchText switchTexts[] = {
    {DatabaseDumpSheet::Switch::createStatements, "Include CREATE statements"},
    {DatabaseDumpSheet::Switch::data, "Include table data"},
    {DatabaseDumpSheet::Switch::views, "Include views"},
    {DatabaseDumpSheet::Switch::triggers, "Include triggers"},
    {DatabaseDumpSheet::Switch::routines, "Include stored procedures and functions"},
    {DatabaseDumpSheet::Switch::events, "Include events"},
    {DatabaseDumpSheet::Switch::createDatabase, "Include CREATE DATABASE statement"},
};

// Gives a reference, so that one mapping serves both reading the first ticks in makeOptionsCard
// and writing in setOption.
bool &optionOf(DatabaseDumpOptions &options, DatabaseDumpSheet::Switch which)
{
    using Switch = DatabaseDumpSheet::Switch;
    switch (which) {
    case Switch::createStatements:
        return options.includeCreateStatements;
    case Switch::data:
        return options.includeData;
    case Switch::views:
        return options.includeViews;
    case Switch::triggers:
        return options.includeTriggers;
    case Switch::routines:
        return options.includeRoutines;
    case Switch::events:
        return options.includeEvents;
    case Switch::createDatabase:
        return options.includeCreateDatabase;
    }
    // Reached only by a value outside the cases above; the reference still has to bind to some
    // member.
    return options.includeData;
}

// A summary field: a small label over its value. A stretching field takes
// the room left and cuts its value with "…"; the others keep theirs whole.
QLabel *addSummaryField(QHBoxLayout *row, QWidget *parent, const QString &title, int stretch)
{
    auto *field = new QVBoxLayout;
    field->setSpacing(3);
    QLabel *label = TransferLabels::plain(parent, Typography::font(Typography::Style::caption, QFont::DemiBold),
                                          &Appearance::secondaryLabel);
    label->setText(title);
    const QFont font = Typography::font(Typography::Style::callout);
    QLabel *value = stretch > 0 ? new ElidedLabel(QString(), parent)
                                : TransferLabels::plain(parent, font, &Appearance::primaryLabel);
    // The elided label is made without a font, so it is set here for both kinds of value.
    value->setFont(font);
    field->addWidget(label);
    field->addWidget(value);
    row->addLayout(field, stretch);
    return value;
}

QLabel *dumpSymbolLabel(QWidget *parent, IconFactory::Symbol symbol)
{
    auto *label = new QLabel(parent);
    label->setPixmap(
        IconFactory::pixmap(symbol, Appearance::secondaryLabel(parent->palette()), 12, parent->devicePixelRatioF()));
    return label;
}

}

DatabaseDumpSheet::DatabaseDumpSheet(AppViewModel &vm, QWidget *parent)
    : DatabaseDumpSheet(vm, Preferences::shared(), parent)
{
}

DatabaseDumpSheet::DatabaseDumpSheet(AppViewModel &vm, Preferences &preferences, QWidget *parent)
    : TransferSheet(QSize(sheetWidth, sheetHeight), QStringLiteral("Dump Database"),
                    QStringLiteral("Export schema and data for a selected database."),
                    QStringLiteral("The export uses <code>mysqldump</code> from your local MySQL client tools."),
                    parent)
    , m_vm(&vm)
    , m_preferences(preferences)
    , m_destinationChooser(chooseDumpFile)
{
    setObjectName(QStringLiteral("databaseDumpSheet"));
    // The options are set before the cards are made, because makeOptionsCard reads them for the
    // first ticks of its boxes.
    m_options.includeCreateStatements = true;
    m_options.includeData = true;
    m_options.includeViews = true;
    m_options.includeRoutines = true;
    m_options.includeTriggers = true;
    m_options.includeEvents = false;
    m_options.includeCreateDatabase = false;

    addCard(makeDatabaseCard());
    addCard(makeOptionsCard());
    addCard(makeObjectsCard());

    m_dismiss = addDismissButton(QStringLiteral("dismissButton"));
    m_export = new QPushButton(QStringLiteral("Export…"), this);
    m_export->setObjectName(QStringLiteral("exportButton"));
    makeProminent(m_export);
    addFooterButton(m_export);
    QObject::connect(m_export, &QPushButton::clicked, this, &DatabaseDumpSheet::startExport);

    // sync() writes to widgets of all three cards and to both footer buttons, so neither call may
    // come before these are built. loadObjects() then starts listing the database that the menu
    // chose for itself.
    sync();
    loadObjects();
}

QWidget *DatabaseDumpSheet::makeDatabaseCard()
{
    auto *card = new TransferCard(QStringLiteral("Database"),
                                  QStringLiteral("Choose the schema and review the current export scope."));
    card->setObjectName(QStringLiteral("dumpTop"));
    auto *row = new QHBoxLayout;
    row->setSpacing(18);

    m_databaseMenu = new DatabaseChoiceMenu(*m_vm, m_preferences, card);
    m_databaseMenu->setFixedWidth(260);
    // The menu only reports the pick; chooseDatabase hands the name back to it and starts the new
    // listing.
    QObject::connect(m_databaseMenu, &DatabaseChoiceMenu::databaseChosen, this, &DatabaseDumpSheet::chooseDatabase);
    row->addWidget(m_databaseMenu, 0, Qt::AlignTop);

    auto *divider = new SeparatorLine(Qt::Vertical, card);
    divider->setFixedHeight(74);
    row->addWidget(divider, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(10);
    auto *summary = new QHBoxLayout;
    summary->setSpacing(18);
    m_summaryObjects = addSummaryField(summary, card, QStringLiteral("Objects"), 0);
    m_summaryMode = addSummaryField(summary, card, QStringLiteral("Mode"), 0);
    // Only this field stretches, since a database name can be long while the count and the mode
    // stay short.
    m_summaryDatabase = addSummaryField(summary, card, QStringLiteral("Database"), 1);
    column->addLayout(summary);

    m_statusPages = new TransferStatusPages(makeProgressDisplay(card), card);
    column->addWidget(m_statusPages);
    row->addLayout(column, 1);

    card->content()->addLayout(row);
    return card;
}

// Builds the page that stands in for the status line while a dump runs. The labels get their text
// later, from syncProgress().
QWidget *DatabaseDumpSheet::makeProgressDisplay(QWidget *parent)
{
    auto *display = new QWidget(parent);
    auto *column = new QVBoxLayout(display);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_bar = TransferProgressBar::make(display);
    column->addWidget(m_bar);

    const QFont caption = Typography::font(Typography::Style::caption);
    // Digits of one width keep the counter and the byte count from shifting as the numbers change.
    const QFont digits = Typography::monospacedFont(caption.pixelSize());
    auto *detailRow = new QHBoxLayout;
    detailRow->setSpacing(8);
    m_progressDetail = TransferLabels::plain(display, caption, &Appearance::secondaryLabel);
    m_progressDetail->setWordWrap(true);
    // Ignoring the width hint keeps a long message from widening the card; it wraps instead, and
    // the height limit below holds it to two lines. With a line spacing of 15 the limit is 30.
    m_progressDetail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_progressDetail->setMaximumHeight(QFontMetrics(caption).lineSpacing() * 2);
    m_progressCounter = TransferLabels::plain(display, digits, &Appearance::secondaryLabel);
    detailRow->addWidget(m_progressDetail, 1, Qt::AlignTop);
    detailRow->addWidget(m_progressCounter, 0, Qt::AlignTop);
    column->addLayout(detailRow);

    auto *objectRow = new QHBoxLayout;
    objectRow->setSpacing(4);
    m_currentObject = TransferLabels::plain(display, caption, &Appearance::secondaryLabel);
    // As with the detail text, a long object name must not push the layout wider.
    m_currentObject->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_bytes = TransferLabels::plain(display, digits, &Appearance::secondaryLabel);
    objectRow->addWidget(dumpSymbolLabel(display, IconFactory::Symbol::tableCells));
    objectRow->addWidget(m_currentObject, 1);
    objectRow->addSpacing(14);
    objectRow->addWidget(dumpSymbolLabel(display, IconFactory::Symbol::document));
    objectRow->addWidget(m_bytes);
    column->addLayout(objectRow);
    column->addStretch(1);
    return display;
}

QWidget *DatabaseDumpSheet::makeOptionsCard()
{
    auto *card = new TransferCard(QStringLiteral("Dump Options"),
                                  QStringLiteral("Decide which schema objects and data should be included."));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    int position = 0;
    for (const SwitchText &each : switchTexts) {
        auto *box = new CheckBox(QString::fromUtf8(each.label), card);
        // Ticked before the signal is connected. Otherwise toggled would call setOption and sync()
        // while the objects card, which sync() writes to, does not exist yet.
        box->setChecked(optionOf(m_options, each.which));
        // The switch's enum value is the index, and sync() finds the box again the same way.
        m_switches[size_t(each.which)] = box;
        grid->addWidget(box, position / 2, position % 2, Qt::AlignLeft);
        ++position;
        const Switch which = each.which;
        QObject::connect(box, &QCheckBox::toggled, this, [this, which](bool on) { setOption(which, on); });
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    card->content()->addLayout(grid);
    return card;
}

QWidget *DatabaseDumpSheet::makeObjectsCard()
{
    auto *card = new TransferCard(QStringLiteral("Tables and Views"),
                                  QStringLiteral("Pick the objects that should be included in the dump file."));
    auto *row = new QHBoxLayout;
    m_counter = TransferLabels::plain(card, Typography::font(Typography::Style::caption), &Appearance::secondaryLabel);
    m_counter->setObjectName(QStringLiteral("objectCounter"));
    // Made without a text, because sync() writes "Select All" or "Clear All" according to the
    // selection.
    m_selectAll = new QPushButton(card);
    m_selectAll->setObjectName(QStringLiteral("selectAllButton"));
    m_selectAll->setFlat(true);
    m_selectAll->setFont(Typography::font(Typography::Style::caption, QFont::DemiBold));
    m_selectAll->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_counter);
    row->addStretch(1);
    row->addWidget(m_selectAll);
    card->content()->addLayout(row);
    QObject::connect(m_selectAll, &QPushButton::clicked, this, &DatabaseDumpSheet::toggleAllObjects);

    auto *frame = new RoundedPanel(12, &Appearance::windowBackground, card);
    frame->setBorder(&Appearance::separator, 0.45);
    frame->setFixedHeight(220);
    auto *inside = new QVBoxLayout(frame);
    inside->setContentsMargins(1, 1, 1, 1);
    m_listPages = new QStackedWidget(frame);

    m_model = new DumpObjectListModel(this);
    m_list = new QListView(m_listPages);
    m_list->setObjectName(QStringLiteral("objectList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new DumpObjectDelegate(m_list));
    // Rows of one height: a database of thousands of tables lays out at once.
    m_list->setUniformItemSizes(true);
    m_list->setSpacing(4);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The list and its viewport leave their background unpainted so that the rounded panel behind
    // shows through.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    // The model reports a tick, but the set kept by the sheet is what counts. It is updated here,
    // and sync() passes it back to the model along with the new totals.
    QObject::connect(m_model, &DumpObjectListModel::selectionToggled, this, [this](const QString &id, bool selected) {
        if (selected)
            m_selectedObjectIDs.insert(id);
        else
            m_selectedObjectIDs.remove(id);
        sync();
    });

    auto *emptyPage = new QWidget(m_listPages);
    auto *empty = new QVBoxLayout(emptyPage);
    empty->setContentsMargins(16, 16, 16, 16);
    m_emptyList =
        TransferLabels::plain(emptyPage, Typography::font(Typography::Style::caption), &Appearance::secondaryLabel);
    m_emptyList->setObjectName(QStringLiteral("emptyListText"));
    empty->addWidget(m_emptyList);
    empty->addStretch(1);

    // The order of the pages matters: sync() and emptyListText() take index 0 for the list and
    // index 1 for the empty text.
    m_listPages->addWidget(m_list);
    m_listPages->addWidget(emptyPage);
    inside->addWidget(m_listPages);
    card->content()->addWidget(frame);
    return card;
}

void DatabaseDumpSheet::setDestinationChooser(DestinationChooser chooser)
{
    m_destinationChooser = std::move(chooser);
}

QStringList DatabaseDumpSheet::databaseChoices() const
{
    return m_databaseMenu->choices();
}

const QString &DatabaseDumpSheet::selectedDatabase() const
{
    return m_databaseMenu->selectedDatabase();
}

// Tables are always offered, views only while both CREATE statements and views are switched on.
// With 5 tables and 2 views the result has 7 objects, or 5 as soon as either switch is off.
QList<DatabaseDumpObject> DatabaseDumpSheet::exportableObjects() const
{
    const bool viewsShown = m_options.includeCreateStatements && m_options.includeViews;
    QList<DatabaseDumpObject> objects;
    for (const DatabaseDumpObject &object : m_availableObjects) {
        if (object.kind == DatabaseDumpObject::Kind::table || viewsShown)
            objects.append(object);
    }
    return objects;
}

// The objects that are both offered now and ticked. The IDs of views stay in m_selectedObjectIDs
// while views are switched off, so they are left out here without losing their ticks, which count
// again once views return.
QList<DatabaseDumpObject> DatabaseDumpSheet::selectedObjects() const
{
    QList<DatabaseDumpObject> objects = exportableObjects();
    objects.removeIf([this](const DatabaseDumpObject &object) { return !m_selectedObjectIDs.contains(object.id()); });
    return objects;
}

QString DatabaseDumpSheet::modeDescription() const
{
    if (m_options.includeCreateStatements)
        return m_options.includeData ? QStringLiteral("Schema + Data") : QStringLiteral("Schema Only");
    // "Invalid" is the case of neither schema nor data, which canExport() also refuses.
    return m_options.includeData ? QStringLiteral("Data Only") : QStringLiteral("Invalid");
}

DatabaseDumpOptions DatabaseDumpSheet::effectiveOptions(const DatabaseDumpOptions &options)
{
    // The tool writes CREATE DATABASE whatever else is chosen, so a
    // data-only dump must not ask for it.
    const bool schema = options.includeCreateStatements;
    // Only the copy is trimmed; m_options keeps what the user ticked. With CREATE statements off
    // and triggers on, the dump is asked for no triggers, yet the box remains ticked for when
    // schema is switched on again.
    DatabaseDumpOptions effective = options;
    effective.includeViews = schema && options.includeViews;
    effective.includeRoutines = schema && options.includeRoutines;
    effective.includeTriggers = schema && options.includeTriggers;
    effective.includeEvents = schema && options.includeEvents;
    effective.includeCreateDatabase = schema && options.includeCreateDatabase;
    return effective;
}

bool DatabaseDumpSheet::canExport() const
{
    // Decides whether the button is enabled. startExport() tests the choices again to give each
    // failure its own message.
    return !m_isExporting && !selectedDatabase().isEmpty()
           && (m_options.includeCreateStatements || m_options.includeData) && !selectedObjects().isEmpty();
}

void DatabaseDumpSheet::chooseDatabase(const QString &name)
{
    // Picking the current name again must not reload the list, because a finished load ticks
    // everything and would discard the user's selection.
    if (name == selectedDatabase())
        return;
    m_databaseMenu->setSelectedDatabase(name);
    sync();
    loadObjects();
}

void DatabaseDumpSheet::setOption(Switch which, bool on)
{
    optionOf(m_options, which) = on;
    sync();
}

void DatabaseDumpSheet::toggleAllObjects()
{
    const QList<DatabaseDumpObject> objects = exportableObjects();
    // all_of is true for an empty range, so the empty list is ruled out first.
    const bool allSelected = !objects.isEmpty() && std::all_of(objects.begin(), objects.end(), [this](const auto &o) {
        return m_selectedObjectIDs.contains(o.id());
    });
    // Works on the offered objects only, so the IDs of views that are switched off keep their
    // state. If 3 of 5 are ticked, the first click ticks all 5 and the second clears them.
    for (const DatabaseDumpObject &object : objects) {
        if (allSelected)
            m_selectedObjectIDs.remove(object.id());
        else
            m_selectedObjectIDs.insert(object.id());
    }
    sync();
}

void DatabaseDumpSheet::loadObjects()
{
    // Numbers this load so that an older one can tell it is out of date. If database A starts load
    // 1 and B then starts load 2, the answer for A finds the count at 2 and is dropped, even if it
    // arrives last. The number also rises when no database is chosen, which retires a load still
    // under way.
    const quint64 load = ++m_loadCount;
    if (selectedDatabase().isEmpty()) {
        m_availableObjects.clear();
        m_selectedObjectIDs.clear();
        sync();
        return;
    }
    m_errorMessage.reset();
    sync();
    if (m_vm)
        runLoad(QPointer<DatabaseDumpSheet>(this), m_vm, selectedDatabase(), load);
}

// The arguments are taken by value because the coroutine goes on after loadObjects() has returned.
// The sheet is reached through self alone, which turns null if the window is destroyed during the
// wait.
QCoro::Task<> DatabaseDumpSheet::runLoad(QPointer<DatabaseDumpSheet> self, QPointer<AppViewModel> vm,
                                         QString database, quint64 load)
{
    QCoro::Task<QList<DatabaseDumpObject>> listing = vm->loadDumpObjects(database);
    const Attempt<QList<DatabaseDumpObject>> listed = co_await attempt(std::move(listing));
    // A later choice of database supersedes this load.
    if (!self || self->m_loadCount != load)
        co_return;
    // The old selection belongs to the previous listing. On failure both the list and the
    // selection end up empty; on success every listed object starts out ticked.
    self->m_selectedObjectIDs.clear();
    if (listed.error) {
        self->m_availableObjects.clear();
        self->m_errorMessage = describeError(listed.error);
    } else {
        self->m_availableObjects = *listed.value;
        for (const DatabaseDumpObject &object : self->m_availableObjects)
            self->m_selectedObjectIDs.insert(object.id());
    }
    self->sync();
}

void DatabaseDumpSheet::startExport()
{
    // A message from an earlier attempt must not block this one, since a set message ends the
    // method further down.
    m_errorMessage.reset();
    // The options are fixed at the click and passed along by value, already cut down to what the
    // dump may ask for.
    const DatabaseDumpOptions options = effectiveOptions(m_options);
    // The first choice that is missing gives the message, so only one is shown at a time.
    if (!m_options.includeCreateStatements && !m_options.includeData)
        m_errorMessage = QStringLiteral("Choose at least schema or data to export.");
    else if (selectedDatabase().isEmpty())
        m_errorMessage = QStringLiteral("Choose a database to export.");
    else if (selectedObjects().isEmpty())
        m_errorMessage = QStringLiteral("Choose at least one table or view to export.");
    sync();
    // m_choosingDestination keeps a second click from opening another panel while one is still
    // waiting; m_isExporting does the same for a running dump.
    if (m_errorMessage || !m_vm || m_isExporting || m_choosingDestination || !m_destinationChooser)
        return;
    chooseDestinationAndExport(QPointer<DatabaseDumpSheet>(this), options);
}

// Asks for the path and then starts the dump. It is entered with a live sheet, so self is used
// untested up to the first wait and has to be tested after it.
QCoro::Task<> DatabaseDumpSheet::chooseDestinationAndExport(QPointer<DatabaseDumpSheet> self,
                                                            DatabaseDumpOptions options)
{
    self->m_choosingDestination = true;
    // Named apart from the co_await: this compiler destroys objects made
    // inside an awaited expression twice.
    const QString proposed = proposedFileName(self->selectedDatabase());
    QCoro::Task<std::optional<QString>> choosing = self->m_destinationChooser(QPointer<QWidget>(self.data()), proposed);
    const std::optional<QString> path = co_await std::move(choosing);
    if (!self)
        co_return;
    // Cleared ahead of the early returns below, or a dismissed panel would leave the flag set and
    // block each later export.
    self->m_choosingDestination = false;
    if (!path || path->isEmpty() || !self->m_vm)
        co_return;
    const QList<DatabaseDumpObject> objects = self->selectedObjects();
    if (objects.isEmpty())
        co_return;  // the list changed while the panel was open
    // status() reports progress only when both this flag and m_exportProgress are set, so both
    // come before sync(). For 12 objects the display opens at "0/12" with "Preparing objects".
    self->m_isExporting = true;
    self->m_exportProgress =
        DatabaseDumpProgress{QStringLiteral("Preparing export…"), 0, objects.size(), std::nullopt, 0};
    self->sync();
    // The progress display is in the first card, which may be scrolled out of view when Export is
    // clicked.
    self->scrollToTop();
    self->runExport(self, self->m_vm, self->selectedDatabase(), objects, options, *path);
}

// Runs the dump and closes the window on success. On a failure or a cancel the window stays open
// with its choices, ready for another try. The objects and options are its own copies, so they
// stay as they were when the dump began.
QCoro::Task<> DatabaseDumpSheet::runExport(QPointer<DatabaseDumpSheet> self, QPointer<AppViewModel> vm,
                                           QString database, QList<DatabaseDumpObject> objects,
                                           DatabaseDumpOptions options, QString path)
{
    // Reports come from the service's threads; the relay brings each to the
    // main thread, where the window may be gone.
    DatabaseService::DumpProgressHandler onProgress = [self](const DatabaseDumpProgress &progress) {
        // self is tested inside the inner handler and not in the outer one, because a QPointer to
        // a widget may be relied on only in the thread that destroys it.
        AppViewModel::relayDumpProgress(progress, [self](const DatabaseDumpProgress &report) {
            if (self)
                self->applyProgress(report);
        });
    };
    QFuture<void> dump = vm->db().dumpDatabase(database, objects, options, path, std::move(onProgress));
    // A failed dump comes back as dumped.error instead of leaving the coroutine as an exception,
    // so failures, cancels and success all go on below.
    const Attempt<void> dumped = co_await attempt(awaitFuture(std::move(dump)));
    if (!self)
        co_return;
    if (dumped.error) {
        // A cancel arrives as an error too and is told apart by its text alone. The comparison
        // here and the one in finishFailedExport() both need describeError() to give exactly
        // canceledText().
        const QString description = describeError(dumped.error);
        // A cancel leaves no note ("Canceling dump…" no longer applies); a
        // failure its own.
        if (vm)
            vm->setStatusMessage(description == DatabaseDumpProcess::canceledText() ? QString()
                                                                                   : QStringLiteral("Dump failed"));
        self->keepFailureNote(vm);
        self->finishFailedExport(description);
        co_return;
    }
    // The count is compared with everything listed, not just with what is offered. With 5 tables
    // ticked and 2 views switched off, 5 is not 7, so the dump does not count as whole.
    if (vm) {
        // Part of the database is named by its objects.
        const bool whole = objects.size() == self->m_availableObjects.size();
        vm->setStatusMessage(dumpedMessage(database, objects, whole, path));
    }
    self->m_isExporting = false;
    self->m_exportProgress.reset();
    self->done(QDialog::Accepted);
}

// Returns the window to its idle state. The message is settled before sync(), so status() leaves
// progress and shows either the error or, after a cancel, the state of the current choices.
void DatabaseDumpSheet::finishFailedExport(const QString &description)
{
    if (description == DatabaseDumpProcess::canceledText())
        m_errorMessage.reset();
    else
        m_errorMessage = description;
    m_isExporting = false;
    m_exportProgress.reset();
    sync();
}

void DatabaseDumpSheet::cancelExport()
{
    // The dump then ends as cancelled, which shows nothing.
    if (m_vm)
        m_vm->cancelDump();
}

void DatabaseDumpSheet::applyProgress(const DatabaseDumpProgress &progress)
{
    m_exportProgress = progress;
    // Refreshes the progress widgets only; a full sync() would also hand the whole object list to
    // the model again with each report.
    syncProgress();
}

void DatabaseDumpSheet::dismissRequested()
{
    // One button: "Cancel Dump" while a dump runs, "Cancel" otherwise.
    if (m_isExporting) {
        // The window stays open and m_isExporting stays set until runExport() sees the dump end.
        cancelExport();
        return;
    }
    dropFailureNote(m_vm);
    done(QDialog::Rejected);
}

// The order of the tests is the order of precedence: a running dump hides an error, and an error
// hides the hints about missing choices.
DatabaseDumpSheet::Status DatabaseDumpSheet::status() const
{
    if (m_isExporting && m_exportProgress)
        return Status::progress;
    if (m_errorMessage)
        return Status::error;
    // Tested before the switches, so with nothing ticked and both schema and data off the hint is
    // about objects. Once a table is ticked, it turns to schema or data.
    if (selectedObjects().isEmpty())
        return Status::chooseObjects;
    return m_options.includeCreateStatements || m_options.includeData ? Status::ready : Status::chooseSchemaOrData;
}

void DatabaseDumpSheet::scrollToTop()
{
    QScrollBar *bar = scrollArea()->verticalScrollBar();
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(200);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // No start value is given, so the animation begins from wherever the bar stands.
    animation->setEndValue(bar->minimum());
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

SymbolTextLine *DatabaseDumpSheet::statusLine() const
{
    return m_statusPages->line();
}

// This reader and those below return what the labels hold, that is, the text last written by
// sync() or syncProgress().
QString DatabaseDumpSheet::counterText() const
{
    return m_counter->text();
}

QString DatabaseDumpSheet::emptyListText() const
{
    // Empty while the list itself is showing, although the hidden label already has a text.
    return m_listPages->currentIndex() == 1 ? m_emptyList->text() : QString();
}

QString DatabaseDumpSheet::summaryObjectsText() const
{
    return m_summaryObjects->text();
}

QString DatabaseDumpSheet::summaryModeText() const
{
    return m_summaryMode->text();
}

QString DatabaseDumpSheet::summaryDatabaseText() const
{
    return m_summaryDatabase->text();
}

// The progress labels are written only during a dump, so after a failed one they keep the text of
// its last drawn report.
QString DatabaseDumpSheet::progressDetailText() const
{
    return m_progressDetail->text();
}

QString DatabaseDumpSheet::progressCounterText() const
{
    return m_progressCounter->text();
}

QString DatabaseDumpSheet::currentObjectText() const
{
    return m_currentObject->text();
}

QString DatabaseDumpSheet::bytesText() const
{
    return m_bytes->text();
}

// Derives what the window shows from the members in one pass, so callers change the state first
// and need not know which widgets depend on it.
void DatabaseDumpSheet::sync()
{
    m_databaseMenu->setEnabled(!m_isExporting);

    const QList<DatabaseDumpObject> exportable = exportableObjects();
    const QList<DatabaseDumpObject> selected = selectedObjects();
    m_summaryObjects->setText(QString::number(selected.size()));
    m_summaryMode->setText(modeDescription());
    m_summaryDatabase->setText(selectedDatabase().isEmpty() ? QStringLiteral("None") : selectedDatabase());

    switch (status()) {
    case Status::progress:
        m_statusPages->showProgress();
        syncProgress();
        break;
    case Status::error:
        // The message can be read without a test, since status() gives error only when one is set.
        m_statusPages->showLine(IconFactory::Symbol::exclamationmarkTriangleFill, *m_errorMessage,
                                &Appearance::destructive, SymbolTextLine::wholeText);
        break;
    case Status::ready:
        // One object reads "Ready to export 1 object.", three read "Ready to export 3 objects."
        m_statusPages->showLine(IconFactory::Symbol::checkmarkCircle,
                                QStringLiteral("Ready to export %1 object%2.")
                                    .arg(selected.size())
                                    .arg(selected.size() == 1 ? QString() : QStringLiteral("s")),
                                &Appearance::secondaryLabel, 1);
        break;
    case Status::chooseSchemaOrData:
        m_statusPages->showLine(IconFactory::Symbol::infoCircle,
                                QStringLiteral("Choose at least schema or data to export."),
                                &Appearance::secondaryLabel, 1);
        break;
    case Status::chooseObjects:
        m_statusPages->showLine(IconFactory::Symbol::infoCircle,
                                QStringLiteral("Choose at least one table or view to export."),
                                &Appearance::secondaryLabel, 1);
        break;
    }

    for (const SwitchText &each : switchTexts) {
        QCheckBox *box = m_switches[size_t(each.which)];
        // The remaining switches count only together with CREATE statements, matching
        // effectiveOptions(). Their boxes are disabled without it but keep their ticks.
        const bool dependent = each.which != Switch::createStatements && each.which != Switch::data;
        box->setEnabled(!m_isExporting && (!dependent || m_options.includeCreateStatements));
    }

    // The selected objects are drawn from the exportable ones, so equal sizes mean that all are
    // ticked. An empty list does not count as all selected.
    const bool allSelected = !exportable.isEmpty() && selected.size() == exportable.size();
    m_counter->setText(QStringLiteral("%1 of %2 selected").arg(selected.size()).arg(exportable.size()));
    m_selectAll->setText(allSelected ? QStringLiteral("Clear All") : QStringLiteral("Select All"));
    m_selectAll->setEnabled(!exportable.isEmpty() && !m_isExporting);
    m_model->setObjects(exportable);
    // The set may hold IDs of views that are not in the list just given to the model.
    m_model->setSelectedIDs(m_selectedObjectIDs);
    m_list->setEnabled(!m_isExporting);
    m_emptyList->setText(m_options.includeCreateStatements && m_options.includeViews
                             ? QStringLiteral("No tables or views found.")
                             : QStringLiteral("No tables available with the current options."));
    m_listPages->setCurrentIndex(exportable.isEmpty() ? 1 : 0);

    setDismissText(m_dismiss, m_isExporting ? QStringLiteral("Cancel Dump") : QStringLiteral("Cancel"));
    m_export->setEnabled(canExport());
}

void DatabaseDumpSheet::syncProgress()
{
    // A report may still arrive after the dump has ended. applyProgress() stores it, but without
    // m_isExporting nothing is drawn.
    if (!m_isExporting || !m_exportProgress)
        return;
    const DatabaseDumpProgress &progress = *m_exportProgress;
    TransferProgressBar::show(m_bar, progress.completedObjects, progress.totalObjects);
    m_progressDetail->setText(progress.detail);
    // The total is shown as at least 1, so a report without objects reads "0/1" and not "0/0".
    m_progressCounter->setText(
        QStringLiteral("%1/%2").arg(progress.completedObjects).arg(std::max<qint64>(progress.totalObjects, 1)));
    m_currentObject->setText(progress.currentObject.value_or(QStringLiteral("Preparing objects")));
    // The locale chooses the unit and the decimal sign: 1536 bytes read "1.50 KiB" in English.
    m_bytes->setText(QLocale().formattedDataSize(progress.bytesWritten));
}
