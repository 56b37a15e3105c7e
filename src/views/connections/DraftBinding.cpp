/*
 * Each binder builds a closure that copies the draft's field into the control, runs it once and
 * connects it to draftChanged. User input goes the other way: the draft is copied, one field is
 * changed and the whole draft is handed to setDraft. The connections end with the control, but the
 * closures hold the state by reference, so the state must outlive the control.
 */
#include "views/connections/DraftBinding.h"

#include "look/Appearance.h"
#include "views/connections/ConnectionDraftRules.h"
#include "views/connections/ConnectionViewState.h"

#include <QCheckBox>
#include <QLineEdit>

void DraftBinding::text(QLineEdit *edit, ConnectionViewState &state, QString SavedConnection::*field)
{
    const auto show = [edit, &state, field] {
        // Setting equal text would move the cursor of a field being typed in.
        if (edit->text() != state.draft().*field)
            edit->setText(state.draft().*field);
    };
    show();
    QObject::connect(&state, &ConnectionViewState::draftChanged, edit, show);
    // QLineEdit sends textEdited for user edits only, not for setText, so showing the draft never
    // writes back to it.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [&state, field](const QString &typed) {
        SavedConnection draft = state.draft();
        draft.*field = typed;
        state.setDraft(std::move(draft));
    });
}

void DraftBinding::port(QLineEdit *edit, ConnectionViewState &state, qint64 SavedConnection::*field)
{
    const auto show = [edit, &state, field] {
        const QString text = ConnectionDraftRules::portFieldText(state.draft().*field);
        if (edit->text() != text)
            edit->setText(text);
    };
    show();
    QObject::connect(&state, &ConnectionViewState::draftChanged, edit, show);
    // A refused text leaves the draft alone, so no draftChanged would restore the field. That is
    // why show() is called directly at the end.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [&state, field, show](const QString &typed) {
        if (const std::optional<qint64> port = ConnectionDraftRules::portFromText(typed)) {
            SavedConnection draft = state.draft();
            draft.*field = *port;
            state.setDraft(std::move(draft));
        }
        // The field always shows the port the draft holds: dropped characters
        // and refused texts disappear as they are typed.
        show();
    });
}

void DraftBinding::check(QCheckBox *box, ConnectionViewState &state, bool SavedConnection::*field)
{
    const auto show = [box, &state, field] { box->setChecked(state.draft().*field); };
    show();
    QObject::connect(&state, &ConnectionViewState::draftChanged, box, show);
    // Unlike textEdited, toggled also fires when show() changes the box. The value then written
    // back is the one the draft already holds, and setChecked with an unchanged value emits
    // nothing, so the exchange ends there.
    QObject::connect(box, &QCheckBox::toggled, box, [&state, field](bool on) {
        SavedConnection draft = state.draft();
        draft.*field = on;
        state.setDraft(std::move(draft));
    });
}

QLineEdit *DraftBinding::plainLineEdit(const QString &placeholder, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setPlaceholderText(placeholder);
    edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = edit->palette();
    // With no frame and a transparent base, whatever the parent paints shows behind the text.
    palette.setColor(QPalette::Base, Qt::transparent);
    // A desktop theme may give placeholders the text's own colour.
    palette.setColor(QPalette::PlaceholderText, Appearance::placeholderText(palette));
    edit->setPalette(palette);
    edit->setTextMargins(0, 0, 0, 0);
    return edit;
}
