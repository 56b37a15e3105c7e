#pragma once

#include "views/content/EditorSheet.h"
#include "views/content/RowEditorSetup.h"
#include "views/content/RowEditorState.h"

#include <QHash>
#include <QList>
#include <QTimer>

class QPropertyAnimation;
class QScrollArea;
class RowEditorCard;

// The form in which the user types the values of one table row, to insert a
// new row or change an existing one: one card per column the user may set,
// checked by the caller's check before the caller's save. The host opens it
// window-modal with open(); it closes itself when the save answers true.
class RowEditorSheet : public EditorSheet {
    Q_OBJECT

public:
    using Setup = RowEditorSetup;

    RowEditorSheet(AppViewModel &vm, Setup setup, QWidget *parent = nullptr);

    RowEditorState &state() { return m_state; }
    QScrollArea *form() const { return m_form; }
    const QList<RowEditorCard *> &cards() const { return m_cards; }
    RowEditorCard *card(const QString &field) const;

protected:
    void submitRequested() override;
    void cancelled() override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showMessages();
    void updateSubmitButton();
    // The scroll run: four attempts to centre the target card, the later
    // three animated, as the form settles.
    void startScrollRun();
    void stopScrollRun();
    void scrollAttempt();

    RowEditorState m_state;
    QScrollArea *m_form;
    QList<RowEditorCard *> m_cards;
    QHash<QString, RowEditorCard *> m_cardsByField;
    QTimer m_scrollTimer;
    QPropertyAnimation *m_scrollAnimation;
    std::optional<QString> m_scrollTarget;
    int m_scrollAttempt = 0;
};
