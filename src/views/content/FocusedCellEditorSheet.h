#pragma once

#include "views/content/EditorSheet.h"
#include "views/content/FocusedCellEditorSetup.h"
#include "views/content/FocusedCellEditorState.h"

class QMenu;
class QToolButton;
class RawTextEdit;

// Edits the text of one cell in a monospaced editor as large as its text
// wants and the window allows, with a Format menu
// of text transformations, and hands the finished text to the caller's save.
// The host opens it window-modal with open(); it closes itself when the save
// answers true.
class FocusedCellEditorSheet : public EditorSheet {
    Q_OBJECT

public:
    using Setup = FocusedCellEditorSetup;

    FocusedCellEditorSheet(AppViewModel &vm, Setup setup, QWidget *parent = nullptr);

    FocusedCellEditorState &state() { return m_state; }
    RawTextEdit *editor() const { return m_editor; }
    QToolButton *formatButton() const { return m_formatButton; }
    QMenu *formatMenu() const { return m_formatMenu; }

protected:
    void submitRequested() override;
    void cancelled() override;
    void showEvent(QShowEvent *event) override;
    // The text's lines in view, as far as the window has room.
    QSize wantedSize() const override;

private:
    void runFormat(const FocusedCellEditorState::FormatItem &item);
    void updateControls();

    FocusedCellEditorState m_state;
    RawTextEdit *m_editor;
    QToolButton *m_formatButton;
    QMenu *m_formatMenu;
};
