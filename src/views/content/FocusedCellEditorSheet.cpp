/*
 * Joins a raw text editor and a Format menu to a FocusedCellEditorState that holds the logic. The
 * text lives in the editor and is passed to the state for a format or a save; the state answers
 * with a new text or with signals. Showing the sheet loads the starting text, and the submitted
 * signal closes it through accept().
 */
#include "views/content/FocusedCellEditorSheet.h"

#include "look/Typography.h"
#include "views/common/RawTextEdit.h"
#include "views/common/SheetGrowth.h"

#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

// The base class is initialised before m_state, so the title and subtitle are read from setup
// before it is moved away.
FocusedCellEditorSheet::FocusedCellEditorSheet(AppViewModel &vm, Setup setup, QWidget *parent)
    : EditorSheet(vm, QSize(640, 420), setup.title, setup.subtitle, QStringLiteral("Save Changes"), parent)
    , m_state(vm, std::move(setup))
    , m_editor(new RawTextEdit(this))
    , m_formatButton(new QToolButton(this))
    , m_formatMenu(new QMenu(m_formatButton))
{
    m_formatButton->setObjectName(QStringLiteral("formatButton"));
    m_formatButton->setText(QStringLiteral("Format"));
    m_formatButton->setAutoRaise(true);
    m_formatButton->setPopupMode(QToolButton::InstantPopup);
    m_formatButton->setMenu(m_formatMenu);
    for (const FocusedCellEditorState::FormatItem &item : FocusedCellEditorState::formatItems()) {
        QAction *action = m_formatMenu->addAction(item.label);
        // Capturing item by reference is sound because it refers to an element of the static list
        // in formatItems(), which outlives the sheet.
        QObject::connect(action, &QAction::triggered, this, [this, &item] { runFormat(item); });
        if (item.separatorAfter)
            m_formatMenu->addSeparator();
    }
    addHeaderAccessory(m_formatButton);

    m_editor->setObjectName(QStringLiteral("cellEditor"));
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setFont(Typography::monospacedFont(13));
    m_editor->document()->setDocumentMargin(10);
    body()->addWidget(m_editor, 1);

    QObject::connect(m_editor, &RawTextEdit::userEdited, this, &FocusedCellEditorSheet::updateControls);
    QObject::connect(&m_state, &FocusedCellEditorState::isSubmittingChanged, this, &FocusedCellEditorSheet::updateControls);
    QObject::connect(&m_state, &FocusedCellEditorState::submitted, this, &FocusedCellEditorSheet::accept);
}

void FocusedCellEditorSheet::showEvent(QShowEvent *event)
{
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored. Loading the text again then would throw away what the user has typed.
    if (!event->spontaneous()) {
        m_editor->setRawText(m_state.show());
        updateControls();
        m_editor->setFocus();
    }
    EditorSheet::showEvent(event);
}

QSize FocusedCellEditorSheet::wantedSize() const
{
    return SheetGrowth::plainTextWants(this, m_editor, m_editor->rawText());
}

void FocusedCellEditorSheet::submitRequested()
{
    // The returned task is not awaited; the outcome comes back through the state's submitted and
    // isSubmittingChanged signals.
    m_state.submit(m_editor->rawText());
}

void FocusedCellEditorSheet::cancelled()
{
    m_state.dismiss();
}

void FocusedCellEditorSheet::runFormat(const FocusedCellEditorState::FormatItem &item)
{
    // No value means a failure or nothing to do, and the editor's text is then left untouched.
    if (std::optional<QString> formatted = m_state.applyFormat(item, m_editor->rawText())) {
        m_editor->setRawText(*formatted);
        updateControls();
    }
}

void FocusedCellEditorSheet::updateControls()
{
    submitButton()->setEnabled(!m_state.isSubmitting());
    // Blank text disables only the Format button; submitting stays possible, so a cell can be
    // saved as empty text.
    m_formatButton->setEnabled(m_state.isFormatEnabled(m_editor->isBlank()));
}
