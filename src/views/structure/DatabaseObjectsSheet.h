#pragma once

#include "model/DatabaseObjectDefinition.h"
#include "model/DatabaseObjectInfo.h"
#include "views/common/SheetFrame.h"
#include "views/structure/DatabaseObjectEditorMode.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class AlertDialog;
class AppViewModel;
class DatabaseObjectDefinitionPane;
class DatabaseObjectEditorSheet;
class DatabaseObjectList;
class PresentationSlot;
class QPushButton;
class QSplitter;
class SegmentedControl;

// Browses the triggers, procedures, functions and events of one database:
// the objects of the chosen kind on the left, the selected object's CREATE
// statement on the right, to copy, save as a .sql file, open in a new query
// tab, edit or drop; "New" creates an object from a template. The sheet
// holds no connection: it calls the loaders and actions it is given and
// keeps its own view state, which starts afresh at every opening.
//
// Loads that overlap never undo each other: only the latest list load is
// applied, and a definition only while its object is still the selected
// one. Every step that awaits holds the sheet weakly, so a result arriving
// after the sheet closed changes nothing.
class DatabaseObjectsSheet : public SheetFrame {
    Q_OBJECT

public:
    using Kind = DatabaseObjectInfo::Kind;
    using LoadObjects = std::function<QCoro::Task<QList<DatabaseObjectInfo>>()>;
    using LoadDefinition = std::function<QCoro::Task<DatabaseObjectDefinition>(DatabaseObjectInfo object)>;
    using OnCreate = std::function<QCoro::Task<bool>(Kind kind, QString name, QString definition)>;
    using OnReplace = std::function<QCoro::Task<bool>(DatabaseObjectInfo object, QString definition)>;
    using OnDrop = std::function<QCoro::Task<>(DatabaseObjectInfo object)>;

    DatabaseObjectsSheet(AppViewModel &vm, QString database, LoadObjects loadObjects, LoadDefinition loadDefinition,
                         OnCreate onCreate, OnReplace onReplace, OnDrop onDrop, QWidget *parent = nullptr);
    ~DatabaseObjectsSheet() override;

    const QString &database() const { return m_database; }
    Kind selectedKind() const { return m_selectedKind; }
    const QList<DatabaseObjectInfo> &objects() const { return m_objects; }
    // The objects of the selected kind.
    QList<DatabaseObjectInfo> filteredObjects() const;
    const std::optional<DatabaseObjectInfo> &selectedObject() const { return m_selectedObject; }
    const DatabaseObjectDefinition &definition() const { return m_definition; }
    const QString &definitionText() const { return m_definition.text; }
    bool isLoadingObjects() const { return m_isLoadingObjects; }
    bool isLoadingDefinition() const { return m_isLoadingDefinition; }
    const std::optional<QString> &loadError() const { return m_loadError; }
    const std::optional<DatabaseObjectInfo> &pendingDropObject() const { return m_pendingDropObject; }
    const std::optional<DatabaseObjectEditorMode> &objectEditorMode() const { return m_objectEditorMode; }
    bool didCopyDefinition() const { return m_didCopyDefinition; }
    const std::optional<QString> &exportErrorMessage() const { return m_exportErrorMessage; }

    // Loads the list; the selection stays while the list holds it, else
    // moves to the first object of the kind (or of any kind).
    QCoro::Task<> reloadObjects();
    // What the kind segments do.
    void chooseKind(Kind kind);
    // What the list does: selects the object with id, none for none.
    void chooseObject(const std::optional<QString> &id);
    void copyDefinition();
    // Asks for a file and writes the definition shown now into it.
    QCoro::Task<> exportDefinition();
    void openDefinitionAsSQL();
    // Asks before dropping object.
    void requestDrop(const DatabaseObjectInfo &object);
    void confirmDrop();
    // Opens the object editor in mode.
    void openEditor(const DatabaseObjectEditorMode &mode);
    // The editor's save: creates or replaces, then lists the objects again
    // and selects the saved one. True when it was saved.
    QCoro::Task<bool> saveFromEditor(Kind kind, QString name, QString definition);

    QPushButton *newButton() const { return m_new; }
    QPushButton *doneButton() const { return dismissButton(); }
    SegmentedControl *kindPicker() const { return m_kindPicker; }
    QSplitter *splitter() const { return m_splitter; }
    DatabaseObjectList *objectList() const { return m_list; }
    DatabaseObjectDefinitionPane *definitionPane() const { return m_pane; }
    // The presentations on show; null when closed.
    DatabaseObjectEditorSheet *editor() const;
    AlertDialog *dropConfirmation() const;
    AlertDialog *exportAlert() const;

    static constexpr QSize sheetSize{920, 540};

protected:
    void showEvent(QShowEvent *event) override;

private:
    // A new selection; its definition loads when its identity is new.
    void setSelectedObject(std::optional<DatabaseObjectInfo> object);
    void startDefinitionLoad();
    QCoro::Task<> loadSelectedDefinition();
    QCoro::Task<> dropAndReload(DatabaseObjectInfo object);
    // The editor's save while the sheet is there; false once it is gone.
    static QCoro::Task<bool> saveThroughSheet(QPointer<DatabaseObjectsSheet> self, Kind kind, QString name,
                                              QString definition);
    void setDidCopyDefinition(bool copied);
    void setExportErrorMessage(std::optional<QString> message);
    void setPendingDropObject(std::optional<DatabaseObjectInfo> object);
    void setObjectEditorMode(std::optional<DatabaseObjectEditorMode> mode);
    // Brings every part of the window in line with the state.
    void refresh();

    AppViewModel &m_vm;
    const QString m_database;
    LoadObjects m_loadObjects;
    LoadDefinition m_loadDefinition;
    OnCreate m_onCreate;
    OnReplace m_onReplace;
    OnDrop m_onDrop;

    Kind m_selectedKind = Kind::trigger;
    QList<DatabaseObjectInfo> m_objects;
    std::optional<DatabaseObjectInfo> m_selectedObject;
    DatabaseObjectDefinition m_definition;
    bool m_isLoadingObjects = false;
    bool m_isLoadingDefinition = false;
    std::optional<QString> m_loadError;
    std::optional<DatabaseObjectInfo> m_pendingDropObject;
    std::optional<DatabaseObjectEditorMode> m_objectEditorMode;
    bool m_didCopyDefinition = false;
    std::optional<QString> m_exportErrorMessage;

    // Numbers of the latest list and definition loads: an older one's result
    // is dropped.
    quint64 m_objectsLoad = 0;
    quint64 m_definitionLoad = 0;
    bool m_opened = false;
    QTimer m_copiedReset;

    QPushButton *m_new;
    SegmentedControl *m_kindPicker;
    QSplitter *m_splitter;
    DatabaseObjectList *m_list;
    DatabaseObjectDefinitionPane *m_pane;
    PresentationSlot *m_editorSlot;
    PresentationSlot *m_dropSlot;
    PresentationSlot *m_exportAlertSlot;
};
