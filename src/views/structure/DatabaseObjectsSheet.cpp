/*
 * Keeps the browser's state and runs the loads, saves and drops that change it. Input from the
 * kind picker, the list and the pane ends in a method that changes the members and calls
 * refresh(), which pushes them into the list and the pane. A list load settles the selection, and
 * a selection with a new id starts a definition load. The editor, the drop confirmation and the
 * export alert each follow an optional member through a PresentationSlot, so the member is set
 * before the slot is synced. Code that resumes after an await checks its weak pointer before
 * touching the sheet.
 */
#include "views/structure/DatabaseObjectsSheet.h"

#include "model/PrivateTextFile.h"
#include "service/DefinitionScript.h"
#include "viewmodel/AppViewModel.h"
#include "viewmodel/Attempt.h"
#include "viewmodel/ErrorDescription.h"
#include "viewmodel/TextPasteboard.h"
#include "views/common/AlertDialog.h"
#include "views/common/SaveFileChooser.h"
#include "views/common/SegmentedControl.h"
#include "views/common/SeparatorLine.h"
#include "views/common/PresentationSlot.h"
#include "views/structure/DatabaseObjectBrowserRules.h"
#include "views/structure/DatabaseObjectDefinitionPane.h"
#include "views/structure/DatabaseObjectEditorSheet.h"
#include "views/structure/DatabaseObjectList.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace Rules = DatabaseObjectBrowserRules;

namespace {

using ObjectKind = DatabaseObjectInfo::Kind;

constexpr int copiedFeedbackMilliseconds = 1200;

// Titles follow the order of the kinds array, so a segment's index is also an index into that
// array.
QStringList pluralTitles()
{
    QStringList titles;
    for (const ObjectKind kind : DatabaseObjectBrowserRules::kinds)
        titles.append(DatabaseObjectInfo::pluralTitle(kind));
    return titles;
}

// Selections are compared by id alone, so fresh data for the same object does not count as a new
// selection.
std::optional<QString> objectIDOf(const std::optional<DatabaseObjectInfo> &object)
{
    return object ? std::optional<QString>(object->id()) : std::nullopt;
}

// No key becomes an invalid QVariant, which stays distinct from a key that is an empty string.
QVariant keyOf(const std::optional<QString> &key)
{
    return key ? QVariant(*key) : QVariant();
}

}

DatabaseObjectsSheet::DatabaseObjectsSheet(AppViewModel &vm, QString database, LoadObjects loadObjects,
                                           LoadDefinition loadDefinition, OnCreate onCreate, OnReplace onReplace,
                                           OnDrop onDrop, QWidget *parent)
    : SheetFrame(sheetSize, QStringLiteral("Database Objects"), database, parent)
    , m_vm(vm)
    , m_database(std::move(database))
    , m_loadObjects(std::move(loadObjects))
    , m_loadDefinition(std::move(loadDefinition))
    , m_onCreate(std::move(onCreate))
    , m_onReplace(std::move(onReplace))
    , m_onDrop(std::move(onDrop))
    , m_kindPicker(new SegmentedControl(pluralTitles(), this))
    , m_splitter(new QSplitter(Qt::Horizontal, this))
    , m_list(new DatabaseObjectList(m_splitter))
    , m_pane(new DatabaseObjectDefinitionPane(m_splitter))
{
    setObjectName(QStringLiteral("databaseObjectsSheet"));
    m_new = addPrimaryButton(QStringLiteral("New"));
    addDismissButton(QStringLiteral("Done"));

    m_kindPicker->setObjectName(QStringLiteral("objectKindPicker"));
    m_kindPicker->setAccessibleName(QStringLiteral("Type"));
    // The enum's value picks the segment here, while a click is mapped back through the kinds
    // array. The array must therefore list the kinds in the order of their enum values.
    m_kindPicker->setCurrentIndex(int(m_selectedKind));
    auto *pickerRow = new QHBoxLayout;
    pickerRow->setContentsMargins(16, 12, 16, 12);
    pickerRow->addWidget(m_kindPicker);

    m_list->setMinimumWidth(280);
    m_splitter->setObjectName(QStringLiteral("objectsSplitter"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_list);
    m_splitter->addWidget(m_pane);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // The list starts at 320 and the pane gets the rest, 920 - 320 = 600. The stretch factors then
    // give extra width to the pane.
    m_splitter->setSizes({320, sheetSize.width() - 320});

    body()->addLayout(pickerRow);
    body()->addWidget(new SeparatorLine(Qt::Horizontal, this));
    body()->addWidget(m_splitter, 1);

    m_copiedReset.setSingleShot(true);
    m_copiedReset.setInterval(copiedFeedbackMilliseconds);
    QObject::connect(&m_copiedReset, &QTimer::timeout, this, [this] { setDidCopyDefinition(false); });

    // Each slot is given the action that clears its member, so the state does not go on claiming a
    // presentation that has closed.
    m_editorSlot = new PresentationSlot([this] { m_objectEditorMode.reset(); }, this);
    m_dropSlot = new PresentationSlot([this] { m_pendingDropObject.reset(); }, this);
    m_exportAlertSlot = new PresentationSlot([this] { m_exportErrorMessage.reset(); }, this);

    QObject::connect(m_new, &QPushButton::clicked, this,
                     [this] { openEditor(DatabaseObjectEditorMode::create(m_selectedKind)); });
    QObject::connect(m_kindPicker, &SegmentedControl::segmentClicked, this,
                     [this](int index) { chooseKind(DatabaseObjectBrowserRules::kinds[index]); });
    QObject::connect(m_list, &DatabaseObjectList::selectionChosen, this, &DatabaseObjectsSheet::chooseObject);
    QObject::connect(m_list, &DatabaseObjectList::dropRequested, this, &DatabaseObjectsSheet::requestDrop);
    QObject::connect(m_pane, &DatabaseObjectDefinitionPane::copyRequested, this,
                     &DatabaseObjectsSheet::copyDefinition);
    // The returned task is dropped and the coroutine runs on by itself. Nobody awaits it here, so
    // it has to report its own failures.
    QObject::connect(m_pane, &DatabaseObjectDefinitionPane::exportRequested, this, [this] { exportDefinition(); });
    QObject::connect(m_pane, &DatabaseObjectDefinitionPane::openAsSQLRequested, this,
                     &DatabaseObjectsSheet::openDefinitionAsSQL);
    QObject::connect(m_pane, &DatabaseObjectDefinitionPane::editRequested, this, [this] {
        if (m_selectedObject && !m_definition.text.isEmpty())
            openEditor(DatabaseObjectEditorMode::edit(*m_selectedObject, m_definition.text));
    });
    QObject::connect(m_pane, &DatabaseObjectDefinitionPane::refreshRequested, this, [this] { reloadObjects(); });
    refresh();
}

// As children of this sheet the slots would otherwise be deleted by the base class destructor,
// after the members their actions reset are gone.
DatabaseObjectsSheet::~DatabaseObjectsSheet()
{
    // Closing a presentation runs its clearing action on this sheet's state,
    // which must still be there.
    delete m_editorSlot;
    delete m_dropSlot;
    delete m_exportAlertSlot;
}

QList<DatabaseObjectInfo> DatabaseObjectsSheet::filteredObjects() const
{
    return Rules::filtered(m_objects, m_selectedKind);
}

DatabaseObjectEditorSheet *DatabaseObjectsSheet::editor() const
{
    return qobject_cast<DatabaseObjectEditorSheet *>(m_editorSlot->dialog());
}

AlertDialog *DatabaseObjectsSheet::dropConfirmation() const
{
    return qobject_cast<AlertDialog *>(m_dropSlot->dialog());
}

AlertDialog *DatabaseObjectsSheet::exportAlert() const
{
    return qobject_cast<AlertDialog *>(m_exportAlertSlot->dialog());
}

void DatabaseObjectsSheet::showEvent(QShowEvent *event)
{
    SheetFrame::showEvent(event);
    // A window can be shown more than once, for instance after being hidden, but the first loads
    // run a single time.
    if (m_opened)
        return;
    m_opened = true;
    chooseKind(m_selectedKind);
    startDefinitionLoad();
    // Last: a load that ends at once picks its selection over what the
    // lines above set, as one that ends later does.
    reloadObjects();
}

// Loads.

QCoro::Task<> DatabaseObjectsSheet::reloadObjects()
{
    QPointer<DatabaseObjectsSheet> self(this);
    // Taking a new number makes every list load still running stale. A stale load returns without
    // clearing the busy flag, which by then belongs to the newer load.
    const quint64 load = ++m_objectsLoad;
    m_isLoadingObjects = true;
    m_loadError.reset();
    refresh();
    QCoro::Task<QList<DatabaseObjectInfo>> loading = m_loadObjects();
    QCoro::Task<Attempt<QList<DatabaseObjectInfo>>> attempting = attempt(std::move(loading));
    const Attempt<QList<DatabaseObjectInfo>> loaded = co_await std::move(attempting);
    // A later load (or the sheet's closing) supersedes this one.
    if (!self || load != self->m_objectsLoad)
        co_return;
    self->m_isLoadingObjects = false;
    if (loaded.error) {
        self->m_loadError = describeError(loaded.error);
        self->m_objects.clear();
        // With nothing selected, loadSelectedDefinition() takes its early path, which leaves
        // m_loadError alone, so the message stored above stays visible.
        self->setSelectedObject(std::nullopt);
    } else {
        self->m_objects = *loaded.value;
        self->setSelectedObject(Rules::selectionAfterLoad(self->m_objects, self->m_selectedObject,
                                                          self->m_selectedKind));
    }
    self->refresh();
}

// Switches the kind at once, using the objects already loaded; the list itself is not fetched
// again.
void DatabaseObjectsSheet::chooseKind(ObjectKind kind)
{
    const bool changed = kind != m_selectedKind;
    m_selectedKind = kind;
    m_kindPicker->setCurrentIndex(int(kind));
    const std::optional<QString> before = objectIDOf(m_selectedObject);
    const std::optional<DatabaseObjectInfo> selection = Rules::selectionForKind(m_objects, m_selectedObject, kind);
    // A new identity loads its definition; a kind of its own reloads it too.
    if (objectIDOf(selection) != before)
        setSelectedObject(selection);
    else if (changed)
        startDefinitionLoad();
    refresh();
}

// The id is looked up among the objects of the selected kind only, so an id belonging to another
// kind is not searched for elsewhere.
void DatabaseObjectsSheet::chooseObject(const std::optional<QString> &id)
{
    setSelectedObject(id ? Rules::withID(filteredObjects(), *id) : std::nullopt);
    refresh();
}

void DatabaseObjectsSheet::setSelectedObject(std::optional<DatabaseObjectInfo> object)
{
    // Worked out before the assignment, which overwrites the old id. When the ids match, the
    // stored object is still replaced by the newer data, but its definition is not loaded again.
    const bool newIdentity = objectIDOf(object) != objectIDOf(m_selectedObject);
    m_selectedObject = std::move(object);
    if (newIdentity)
        startDefinitionLoad();
}

void DatabaseObjectsSheet::startDefinitionLoad()
{
    loadSelectedDefinition();
}

QCoro::Task<> DatabaseObjectsSheet::loadSelectedDefinition()
{
    // Counted even when nothing is selected, so that clearing the selection also makes a running
    // load stale and its text cannot appear later.
    const quint64 load = ++m_definitionLoad;
    if (!m_selectedObject) {
        m_definition = {};
        m_isLoadingDefinition = false;
        refresh();
        co_return;
    }
    QPointer<DatabaseObjectsSheet> self(this);
    // A copy, because the selection can change while the load is awaited; its id is compared with
    // the selection afterwards.
    const DatabaseObjectInfo object = *m_selectedObject;
    m_isLoadingDefinition = true;
    // The list load and the definition load share this one message, so starting either of them
    // removes an error left by the other.
    m_loadError.reset();
    refresh();
    QCoro::Task<DatabaseObjectDefinition> loading = m_loadDefinition(object);
    QCoro::Task<Attempt<DatabaseObjectDefinition>> attempting = attempt(std::move(loading));
    const Attempt<DatabaseObjectDefinition> loaded = co_await std::move(attempting);
    // Only the latest load, and only while its object is still selected.
    if (!self || load != self->m_definitionLoad || objectIDOf(self->m_selectedObject) != object.id())
        co_return;
    self->m_isLoadingDefinition = false;
    if (loaded.error) {
        self->m_definition = {};
        self->m_loadError = describeError(loaded.error);
    } else {
        self->m_definition = *loaded.value;
    }
    self->refresh();
}

// Actions on the definition.

void DatabaseObjectsSheet::copyDefinition()
{
    if (m_definition.text.isEmpty())
        return;
    // The clipboard gets the bare definition text, whereas exporting and opening in a query tab go
    // through definitionScript().
    TextPasteboard::write(m_definition.text);
    setDidCopyDefinition(true);
    if (m_selectedObject)
        m_vm.setStatusMessage(QStringLiteral("Copied ") + Rules::kindWord(m_selectedObject->kind) +
                              QStringLiteral(" definition"));
}

void DatabaseObjectsSheet::setDidCopyDefinition(bool copied)
{
    // With copies at 0 ms and 800 ms, the second one returns here and the timer still ends the
    // feedback at 1200 ms. The return also spares a refresh when nothing changed.
    if (copied == m_didCopyDefinition)
        return;
    m_didCopyDefinition = copied;
    // Only the change to true starts the reset: another copy while "Copied"
    // shows does not prolong it.
    if (copied)
        m_copiedReset.start();
    refresh();
}

QCoro::Task<> DatabaseObjectsSheet::exportDefinition()
{
    if (m_definition.text.isEmpty() || !m_selectedObject)
        co_return;
    QPointer<DatabaseObjectsSheet> self(this);
    // What the user saw when pressing Export is what is written, under the
    // object's own SQL mode.
    const DatabaseObjectInfo object = *m_selectedObject;
    // Built before the file chooser opens, since the selection and the definition may change while
    // the user is choosing.
    const QString text = definitionScript(m_definition);
    QCoro::Task<std::optional<QString>> choosing =
        chooseSaveFile(this, QString(), object.name + QStringLiteral(".sql"), QStringLiteral("Plain text (*.sql *.txt)"),
                       QStringLiteral("sql"));
    // No path means that no file was chosen, and the export then ends without a message.
    const std::optional<QString> path = co_await std::move(choosing);
    if (!self || !path)
        co_return;
    // A failed write is turned into an alert here, as the exception would otherwise end in a task
    // that the button's handler has dropped. Nothing is awaited from here on, so the check of self
    // above still holds.
    try {
        writePrivateTextFile(*path, text);
    } catch (...) {
        self->setExportErrorMessage(describeError(std::current_exception()));
        co_return;
    }
    self->m_vm.setStatusMessage(QStringLiteral("Exported ") + Rules::kindWord(object.kind) +
                                QStringLiteral(" definition"));
}

void DatabaseObjectsSheet::setExportErrorMessage(std::optional<QString> message)
{
    // Stored before the sync, because the function that builds the alert reads the member. The OK
    // button's own action is empty; the slot's action resets the message.
    m_exportErrorMessage = std::move(message);
    m_exportAlertSlot->sync(keyOf(m_exportErrorMessage), [this]() -> QDialog * {
        auto *alert = new AlertDialog(QStringLiteral("Could Not Export Definition"), this);
        alert->setObjectName(QStringLiteral("exportDefinitionAlert"));
        alert->setMessage(m_exportErrorMessage.value_or(QStringLiteral("Unknown error")));
        alert->addButton(QStringLiteral("OK"), AlertDialog::Role::cancel, [] {});
        return alert;
    });
}

void DatabaseObjectsSheet::openDefinitionAsSQL()
{
    if (m_definition.text.isEmpty())
        return;
    m_vm.enterMode(ContentTab::query);
    m_vm.addQueryTab(definitionScript(m_definition));
    m_vm.setStatusMessage(QStringLiteral("Opened definition in query tab"));
    // Closing comes last, after the tab has been added and the status message set.
    accept();
}

// Drop.

void DatabaseObjectsSheet::requestDrop(const DatabaseObjectInfo &object)
{
    setPendingDropObject(object);
}

// Sets the object awaiting confirmation and brings the dialog in line with it. The object's id is
// the slot's key, and the builder dereferences the member, so it must be set first.
void DatabaseObjectsSheet::setPendingDropObject(std::optional<DatabaseObjectInfo> object)
{
    m_pendingDropObject = std::move(object);
    m_dropSlot->sync(keyOf(objectIDOf(m_pendingDropObject)), [this]() -> QDialog * {
        auto *alert = new AlertDialog(QStringLiteral("Delete this object?"), this);
        alert->setObjectName(QStringLiteral("dropObjectConfirmation"));
        alert->setMessage(Rules::dropConfirmationMessage(*m_pendingDropObject));
        alert->addButton(QStringLiteral("Delete"), AlertDialog::Role::destructive, [this] { confirmDrop(); });
        // Every other way of closing the confirmation runs Cancel's action.
        alert->addButton(QStringLiteral("Cancel"), AlertDialog::Role::cancel, [this] { m_pendingDropObject.reset(); });
        return alert;
    });
}

void DatabaseObjectsSheet::confirmDrop()
{
    if (!m_pendingDropObject)
        return;
    // Copied out before the member is reset, as the drop needs the object afterwards. With the
    // member empty, a second call returns at the check above and does not drop twice.
    const DatabaseObjectInfo object = *m_pendingDropObject;
    m_pendingDropObject.reset();
    dropAndReload(object);
}

// Runs the drop, then reads the list again. The object is taken by value so that it lives in the
// coroutine and not in a caller that has already returned. The action hands back no result, so the
// reloaded list is what shows whether the object is gone.
QCoro::Task<> DatabaseObjectsSheet::dropAndReload(DatabaseObjectInfo object)
{
    QPointer<DatabaseObjectsSheet> self(this);
    // The action lives in this task: the sheet may close while it runs.
    const OnDrop onDrop = m_onDrop;
    QCoro::Task<> dropping = onDrop(std::move(object));
    co_await std::move(dropping);
    if (!self)
        co_return;
    // Cleared before the reload, so whatever it selects loads its definition.
    self->setSelectedObject(std::nullopt);
    // The cleared selection shows at once, before the list load starts.
    self->refresh();
    QCoro::Task<> reloading = self->reloadObjects();
    co_await std::move(reloading);
}

// Editor.

void DatabaseObjectsSheet::openEditor(const DatabaseObjectEditorMode &mode)
{
    setObjectEditorMode(mode);
}

void DatabaseObjectsSheet::setObjectEditorMode(std::optional<DatabaseObjectEditorMode> mode)
{
    // Stored first, since both the key and the editor built below are taken from the member.
    m_objectEditorMode = std::move(mode);
    m_editorSlot->sync(keyOf(m_objectEditorMode ? std::optional<QString>(m_objectEditorMode->id()) : std::nullopt),
                       [this]() -> QDialog * {
                           QPointer<DatabaseObjectsSheet> self(this);
                           // This lambda is not a coroutine itself: it passes its weak pointer as
                           // an argument to a static one, which keeps a copy in its own frame. A
                           // save under way therefore does not depend on the lambda staying alive.
                           auto save = [self](ObjectKind kind, QString name, QString definition) -> QCoro::Task<bool> {
                               return saveThroughSheet(self, kind, std::move(name), std::move(definition));
                           };
                           return new DatabaseObjectEditorSheet(m_vm, *m_objectEditorMode, save, this);
                       });
}

// Static, so that it can be entered without a live sheet: the pointer is tested before any member
// is used, and a sheet that is gone counts as not saved.
QCoro::Task<bool> DatabaseObjectsSheet::saveThroughSheet(QPointer<DatabaseObjectsSheet> self, ObjectKind kind, QString name,
                                                         QString definition)
{
    if (!self)
        co_return false;
    QCoro::Task<bool> saving = self->saveFromEditor(kind, std::move(name), std::move(definition));
    co_return co_await std::move(saving);
}

QCoro::Task<bool> DatabaseObjectsSheet::saveFromEditor(ObjectKind kind, QString name, QString definition)
{
    QPointer<DatabaseObjectsSheet> self(this);
    // A copy is needed because closing the editor resets the member, and the mode is consulted
    // again after the awaits.
    const std::optional<DatabaseObjectEditorMode> mode = m_objectEditorMode;
    bool saved = false;
    if (mode && mode->isEdit()) {
        // The edited object is replaced, whatever the editor hands in.
        const OnReplace onReplace = m_onReplace;
        QCoro::Task<bool> replacing = onReplace(*mode->object(), definition);
        saved = co_await std::move(replacing);
    } else {
        // The action is copied into the coroutine, as it may outlast the sheet that owns the
        // member. The name is passed on as a copy too, because the search below still needs it.
        const OnCreate onCreate = m_onCreate;
        QCoro::Task<bool> creating = onCreate(kind, name, definition);
        saved = co_await std::move(creating);
    }
    // If the sheet closed during a successful save, the answer is still true; only the reload and
    // the selection are skipped.
    if (!saved || !self)
        co_return saved;
    QCoro::Task<> reloading = self->reloadObjects();
    co_await std::move(reloading);
    // The reload was another await, so the sheet is checked once more. The save itself has already
    // succeeded, hence true.
    if (!self)
        co_return true;
    // Taken after the reload, which may have moved the selection and started a definition load
    // already.
    const std::optional<QString> before = objectIDOf(self->m_selectedObject);
    // Finds the saved object by kind and name, as a new object's id is not known here. When
    // nothing matches, the selection made by the reload stays.
    if (const std::optional<DatabaseObjectInfo> found = Rules::named(self->m_objects, kind, name)) {
        const bool kindChanged = kind != self->m_selectedKind;
        self->m_selectedKind = kind;
        self->m_kindPicker->setCurrentIndex(int(kind));
        // Assigned directly and not through setSelectedObject(), because a changed kind has to
        // load the definition even when the id is the same.
        self->m_selectedObject = found;
        if (kindChanged || found->id() != before)
            self->startDefinitionLoad();
    }
    // A replaced object still selected shows its new text, not the one it
    // had when it was loaded.
    if (objectIDOf(self->m_selectedObject) == before && mode && mode->isEdit() && before == mode->object()->id())
        self->startDefinitionLoad();
    // Needed even if no definition load started, since the kind may have changed and the list
    // filters by it.
    self->refresh();
    co_return true;
}

// Showing the state.

void DatabaseObjectsSheet::refresh()
{
    // The rows must come before the selection, because rebuilding them clears it. Neither call
    // reports a choice back, so a refresh does not lead into chooseObject().
    m_list->showObjects(filteredObjects(), m_selectedKind, m_isLoadingObjects);
    m_list->setSelectedID(objectIDOf(m_selectedObject));
    m_pane->showContent(DatabaseObjectDefinitionPane::Content{m_selectedObject, m_definition.text,
                                                              m_isLoadingDefinition, m_loadError,
                                                              m_didCopyDefinition});
}
