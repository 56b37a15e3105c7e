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
//
// A wide table's cards are built a few at a time after the first screenful,
// between events, so the sheet opens at once; the values live in the state
// from the start, so a save never depends on a card being built.
class RowEditorSheet : public EditorSheet {
    Q_OBJECT

public:
    using Setup = RowEditorSetup;

    RowEditorSheet(AppViewModel &vm, Setup setup, QWidget *parent = nullptr);

    RowEditorState &state() { return m_state; }
    QScrollArea *form() const { return m_form; }
    const QList<RowEditorCard *> &cards() const { return m_cards; }
    RowEditorCard *card(const QString &field) const;
    bool isComplete() const { return m_cards.size() == m_state.editableColumns().size(); }

protected:
    void submitRequested() override;
    void cancelled() override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Every card in view, as far as the window has room.
    QSize wantedSize() const override;

private:
    // Builds cards until `count` more exist or, with count 0, until the
    // time slice is used up; schedules the rest.
    void buildCards(int count);
    void showMessages();
    void updateSubmitButton();
    // The scroll run: four attempts to centre the target card, the later
    // three animated, as the form settles.
    void startScrollRun();
    void stopScrollRun();
    void scrollAttempt();

    RowEditorState m_state;
    QScrollArea *m_form;
    QWidget *m_stack;
    QList<RowEditorCard *> m_cards;
    QTimer m_buildTimer;
    bool m_valuesShown = false;
    QHash<QString, RowEditorCard *> m_cardsByField;
    QTimer m_scrollTimer;
    QPropertyAnimation *m_scrollAnimation;
    std::optional<QString> m_scrollTarget;
    int m_scrollAttempt = 0;
    // The run ended before its card was built: centre it once it is.
    bool m_scrollWhenBuilt = false;
};
