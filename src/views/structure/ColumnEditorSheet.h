#pragma once

#include "model/ColumnInfo.h"
#include "viewmodel/ColumnDraft.h"

#include "views/common/SheetFrame.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <optional>

class AppViewModel;
class BusySpinner;
class QLabel;
class CheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class SegmentedControl;

// The window-modal editor of one column, new or existing. It edits its own
// draft and hands a copy to onSubmit; it closes itself when that answers
// true and stays open, draft untouched, when it answers false. The submit
// button is disabled until onSubmit answers, so a second press starts
// nothing. It runs no SQL of its own. Cancel is Ctrl+Escape; Return neither
// submits nor closes.
class ColumnEditorSheet : public SheetFrame {
    Q_OBJECT

public:
    using Submit = std::function<QCoro::Task<bool>(ColumnDraft)>;

    ColumnEditorSheet(AppViewModel &vm, const QString &title, const QString &submitLabel,
                      std::optional<ColumnInfo> existing, ColumnDraft draft, Submit onSubmit, QWidget *parent = nullptr);

    const ColumnDraft &draft() const { return m_draft; }
    // Whether the draft's name and type are both not blank.
    static bool canSubmit(const ColumnDraft &draft);

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *typeField() const { return m_type; }
    QToolButton *presetsButton() const { return m_presets; }
    CheckBox *nullableBox() const { return m_nullable; }
    CheckBox *autoIncrementBox() const { return m_autoIncrement; }
    SegmentedControl *defaultModes() const { return m_defaultMode; }
    QLineEdit *defaultValueField() const { return m_defaultValue; }
    CheckBox *expressionBox() const { return m_expression; }
    QToolButton *expressionsButton() const { return m_expressions; }
    QWidget *expressionRow() const { return m_expressionRow; }
    QPushButton *submitButton() const { return primaryButton(); }
    QPushButton *cancelButton() const { return dismissButton(); }

    // What onSubmit is waiting for ("Checking values…"), shown in the
    // header with a spinner and the seconds it has taken, until endWork.
    void startWork(const QString &text);
    void endWork();

    static constexpr int sheetWidth = 680;
    static constexpr int sheetHeight = 356;
    static constexpr int sheetHeightWithError = 430;

private:
    QWidget *buildForm();
    void showDraft();
    void showWork();
    QCoro::Task<> submit();

    ColumnDraft m_draft;
    Submit m_onSubmit;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_type = nullptr;
    QToolButton *m_presets = nullptr;
    CheckBox *m_nullable = nullptr;
    CheckBox *m_autoIncrement = nullptr;
    SegmentedControl *m_defaultMode = nullptr;
    QLineEdit *m_defaultValue = nullptr;
    CheckBox *m_expression = nullptr;
    QToolButton *m_expressions = nullptr;
    QWidget *m_expressionRow = nullptr;
    bool m_submitting = false;
    BusySpinner *m_workSpinner = nullptr;
    QLabel *m_workLabel = nullptr;
    QString m_workText;
    QElapsedTimer m_workTime;
    QTimer m_workTicks;
};
