#pragma once

#include "views/content/FocusedCellEditorSetup.h"
#include "views/content/SheetSubmission.h"

#include "model/CellFormatters.h"
#include "viewmodel/AppViewModel.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

// The logic of the focused cell editor, apart from its widgets. The text
// itself lives in the editor, which may hold megabytes: the state is handed
// the text when an action needs it, never on each keystroke.
class FocusedCellEditorState : public QObject {
    Q_OBJECT

public:
    // One item of the Format menu.
    struct FormatItem {
        QString label;
        std::function<CellFormatOutcome(const QString &)> action;
        bool separatorAfter = false;
    };
    static const QList<FormatItem> &formatItems();

    FocusedCellEditorState(AppViewModel &vm, FocusedCellEditorSetup setup, QObject *parent = nullptr);

    const FocusedCellEditorSetup &setup() const { return m_setup; }
    AppViewModel *vm() const { return m_vm; }
    bool isSubmitting() const { return m_submission.isRunning(); }
    bool isFormatEnabled(bool valueIsBlank) const { return !isSubmitting() && !valueIsBlank; }

    // Run each time the sheet comes on screen: clears the tab's error and
    // gives the text the editor starts from.
    QString show();
    // Runs a Format item on the value: the new text, with the tab's error
    // cleared; or none, with the failure in the tab's error or, for blank
    // input, nothing changed.
    std::optional<QString> applyFormat(const FormatItem &item, const QString &value);
    // Saves the text as it stands; a running save ignores it.
    QCoro::Task<> submit(QString value);
    // The sheet closed without saving.
    void dismiss() { m_submission.dismiss(); }

signals:
    void isSubmittingChanged();
    // The save answered true: the sheet closes.
    void submitted();

private:
    QPointer<AppViewModel> m_vm;
    FocusedCellEditorSetup m_setup;
    SheetSubmission m_submission;
};
