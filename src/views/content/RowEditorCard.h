#pragma once

#include "views/common/RoundedPanel.h"
#include "views/content/RowEditorState.h"

#include "model/ColumnInfo.h"

class DateValueInput;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class RawTextEdit;
class WrappedTextLabel;

// One editable column of the row editor: its name, type and badges, the input
// its type calls for, and its message. It shows what the state holds and
// writes into it only on the user's changes.
class RowEditorCard : public RoundedPanel {
    Q_OBJECT

public:
    RowEditorCard(const ColumnInfo &column, RowEditorState &state, QWidget *parent = nullptr);

    const ColumnInfo &column() const { return m_column; }
    // Fills the input from the state's current text; writes nothing.
    void showValue();
    void showMessage();
    // Hands a multi-line text the user changed to the state. Such a text is
    // read only when needed: rebuilding megabytes per keystroke would lag.
    void commitPendingText();

    QLineEdit *lineEdit() const { return m_lineEdit; }
    RawTextEdit *textEdit() const { return m_textEdit; }
    DateValueInput *dateInput() const { return m_dateInput; }
    QDateTimeEdit *picker() const;
    QPushButton *clearButton() const { return m_clear; }
    QPushButton *nowButton() const { return m_now; }
    WrappedTextLabel *messageLabel() const { return m_message; }

private:
    QWidget *makeHeader();
    QWidget *makeDateInput(RowEditorState::InputKind kind);
    QWidget *makeTextEditor();
    QWidget *makeLineEdit();
    void showPicker();

    ColumnInfo m_column;
    RowEditorState &m_state;
    QLineEdit *m_lineEdit = nullptr;
    RawTextEdit *m_textEdit = nullptr;
    DateValueInput *m_dateInput = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_now = nullptr;
    WrappedTextLabel *m_message = nullptr;
    bool m_textPending = false;
};
