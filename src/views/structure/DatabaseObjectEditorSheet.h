#pragma once

#include "views/common/SheetFrame.h"
#include "views/structure/DatabaseObjectEditorMode.h"
#include "views/structure/DatabaseObjectEditorState.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>

class AppViewModel;
class QComboBox;
class QLineEdit;
class QPushButton;
class RawTextEdit;

// Creates a trigger, procedure, function or event from a starter template,
// or edits the CREATE text of an existing one. It only edits text: saving
// awaits onSave with the kind, the trimmed name and the definition as typed,
// and closes the editor when that answers true. The view model's error
// message shows over the form, the editor growing while it does.
//
// A press of the save button while a save is in flight is ignored, so one
// press sends one statement.
class DatabaseObjectEditorSheet : public SheetFrame {
    Q_OBJECT

public:
    using Mode = DatabaseObjectEditorMode;
    using OnSave = std::function<QCoro::Task<bool>(DatabaseObjectInfo::Kind kind, QString name, QString definition)>;

    DatabaseObjectEditorSheet(AppViewModel &vm, Mode mode, OnSave onSave, QWidget *parent = nullptr);

    const DatabaseObjectEditorState &state() const { return m_state; }
    bool canSave() const { return m_state.canSave(); }
    bool isSaving() const { return m_saving; }

    QComboBox *typePicker() const { return m_type; }
    QLineEdit *nameField() const { return m_name; }
    // Null in edit mode.
    QPushButton *resetTemplateButton() const { return m_resetTemplate; }
    RawTextEdit *definitionEditor() const { return m_definition; }

    static constexpr QSize plainSize{840, 520};
    static constexpr QSize sizeWithError{840, 592};

private:
    void kindChosen(int index);
    void resetTemplate();
    void showDefinition();
    void followCanSave();
    void savePressed();
    static QCoro::Task<> save(QPointer<DatabaseObjectEditorSheet> self, OnSave onSave, DatabaseObjectInfo::Kind kind,
                              QString name, QString definition);

    DatabaseObjectEditorState m_state;
    OnSave m_onSave;
    bool m_saving = false;
    QComboBox *m_type;
    QLineEdit *m_name;
    QPushButton *m_resetTemplate = nullptr;
    RawTextEdit *m_definition;
};
