#pragma once

#include "views/common/SheetFrame.h"

#include <QSize>
#include <QString>

class AppViewModel;
class ErrorBanner;
class QPushButton;

// The frame the two cell-editing sheets share: the common sheet frame with
// "Cancel" and the prominent submit button, the tab's error banner under
// the divider, and the body.
//
// Keys: besides the frame's (Ctrl+Escape cancels, plain Escape does
// nothing, no default button), Ctrl+Return submits while the submit button
// is enabled.
class EditorSheet : public SheetFrame {
    Q_OBJECT

public:
    QPushButton *cancelButton() const { return dismissButton(); }
    QPushButton *submitButton() const { return primaryButton(); }
    ErrorBanner *banner() const { return m_banner; }

protected:
    EditorSheet(AppViewModel &vm, QSize size, const QString &title, const QString &subtitle,
                const QString &submitLabel, QWidget *parent);

    // The submit button or Ctrl+Return, while the button is enabled.
    virtual void submitRequested() = 0;
    // Before the sheet closes without saving.
    virtual void cancelled() = 0;

    void dismissing() override { cancelled(); }

private:
    ErrorBanner *m_banner;
};
