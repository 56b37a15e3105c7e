#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

class AppViewModel;
class ErrorBanner;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// The frame the two cell-editing sheets share: a fixed-size window-modal
// dialog with a header (title over subtitle, then the caller's accessories,
// "Cancel" and the prominent submit button), a divider, the tab's error
// banner, and the body.
//
// Keys: Ctrl+Return submits while the submit button is enabled and
// Ctrl+Escape cancels. Plain Escape does nothing and no button is a default
// button, so Return in a field neither submits nor closes; the window's
// close button cancels.
class EditorSheet : public QDialog {
    Q_OBJECT

public:
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *submitButton() const { return m_submit; }
    ErrorBanner *banner() const { return m_banner; }

    // Cancels: the close button, "Cancel" and Ctrl+Escape all come here.
    void reject() override;

protected:
    EditorSheet(AppViewModel &vm, QSize size, const QString &title, const QString &subtitle,
                const QString &submitLabel, QWidget *parent);

    // Placed in the header before "Cancel".
    void addHeaderAccessory(QWidget *widget);
    QVBoxLayout *body() const { return m_body; }

    // The submit button or Ctrl+Return, while the button is enabled.
    virtual void submitRequested() = 0;
    // Before the sheet closes without saving.
    virtual void cancelled() = 0;

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPushButton *m_cancel;
    QPushButton *m_submit;
    QHBoxLayout *m_accessories;
    ErrorBanner *m_banner;
    QVBoxLayout *m_body;
};
