#pragma once

#include "model/ColumnInfo.h"
#include "viewmodel/ColumnDraft.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class AppViewModel;
class CheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class SegmentedControl;

// The window-modal editor of one column, new or existing. It edits its own
// draft and hands a copy to onSubmit; it closes itself when that answers
// true and stays open, draft untouched, when it answers false. It runs no
// SQL of its own. Cancel is Ctrl+Escape; Return neither submits nor closes.
class ColumnEditorSheet : public QDialog {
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
    QPushButton *submitButton() const { return m_submit; }
    QPushButton *cancelButton() const { return m_cancel; }

    static constexpr int sheetWidth = 680;
    static constexpr int sheetHeight = 356;
    static constexpr int sheetHeightWithError = 430;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildHeader(const QString &title, const QString &submitLabel, bool editing);
    QWidget *buildForm();
    void showDraft();
    void followError();
    QCoro::Task<> submit();

    QPointer<AppViewModel> m_vm;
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
    QPushButton *m_submit = nullptr;
    QPushButton *m_cancel = nullptr;
};
