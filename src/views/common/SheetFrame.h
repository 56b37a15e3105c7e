#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class AppViewModel;
class ErrorRow;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SheetGrowth;
class WrappedTextLabel;

// The frame sheets share: a fixed-size window-modal dialog holding a header
// (title over subtitle, the sheet's accessories, then its buttons), a
// divider, optionally a banner (the tab's error message in a row, with a
// divider under it) and the body.
//
// Shown, it sits under the main window's menu bar, grown towards what it
// holds and held to the room there (see SheetGrowth): its body scrolls when
// the room is shorter than the sheet.
//
// Every sheet has one dismiss button ("Done" or "Cancel"). Keys: Ctrl+Escape
// presses it; plain Escape does nothing; no button is a default button, so
// Return in a field presses nothing. The window's close button acts as the
// dismiss button and is refused while that button is disabled.
class SheetFrame : public QDialog {
    Q_OBJECT

public:
    // What a save answers: none when it was done, else why it was not (the
    // server's refusal, say), in words for the user.
    using SaveRefusal = std::optional<QString>;
    using Save = std::function<QCoro::Task<SaveRefusal>()>;

    QString titleText() const;
    QString subtitleText() const;
    QPushButton *dismissButton() const { return m_dismiss; }
    // The prominent button; null for a sheet without one.
    QPushButton *primaryButton() const { return m_primary; }
    // The error row of showErrorsOf; null for a sheet that shows none.
    ErrorRow *errorRow() const { return m_errorRow; }
    // Whether the banner (the error row, or the sheet's own) is shown.
    bool showsBanner() const;
    // Whether a save of saveThenClose is running.
    bool isSaving() const { return m_saving; }

    // Closes as the dismiss button does, while it is enabled.
    void reject() override;

    // A text button of a sheet's header: the title as it stands ("&" makes
    // no mnemonic), padded 2 pixels on every side, never a default button.
    static QPushButton *textButton(const QString &title, QWidget *parent);
    // The acting button's look: filled with the accent colour while enabled.
    static void makeProminent(QPushButton *button);

protected:
    SheetFrame(QSize size, const QString &title, const QString &subtitle, QWidget *parent);

    void setTitleText(const QString &title);
    void setSubtitleText(const QString &subtitle);
    // How many lines the title and the subtitle may wrap to before "…".
    void setHeaderLineLimits(int titleLines, int subtitleLines);

    // Between the titles and the buttons, in the order added.
    void addHeaderAccessory(QWidget *widget);
    // The buttons at the header's end, in the order added. Exactly one
    // dismiss button; pressing it (or Ctrl+Escape, or the close button)
    // runs dismissing() and closes the sheet.
    QPushButton *addHeaderButton(const QString &title);
    QPushButton *addPrimaryButton(const QString &title);
    QPushButton *addDismissButton(const QString &title);

    // The rest of the sheet under the divider (and the banner): no margins,
    // no spacing.
    QVBoxLayout *body() const { return m_body; }
    // A vertically scrolling column in the body, padded as given, its items
    // spaced as given and held at the top.
    QVBoxLayout *addScrollingForm(const QMargins &padding, int spacing);

    // Under the header's divider: the sheet's own banner widget, shown while
    // it is visible. A sheet has at most one banner.
    void setBanner(QWidget *banner);
    // The view model's error message as the banner: an error row with a
    // divider under it, at sizeWithError while there is a message. The
    // message is cleared when the sheet is first shown, so an earlier
    // error never opens with it, and when the sheet is dismissed showing
    // it, so it never outlives what was cancelled.
    void showErrorsOf(AppViewModel &vm, QSize sizeWithError);
    // Awaits save, one at a time (a press meanwhile does nothing), and
    // closes the sheet when it answers none. A refusal shows in the error
    // row over the form, the sheet growing by its height, and every field
    // stays as it was, so the draft can be mended and saved again.
    void saveThenClose(Save save);

    // Before the sheet closes through its dismiss button.
    virtual void dismissing() {}
    // The size the sheet would take to show all it holds; a sheet over a
    // main window grows to it, as far as the window has room, from its
    // designed size. A component of 0 keeps the designed one. By default
    // what the scrolling form wants, when there is one.
    virtual QSize wantedSize() const;
    // Sizes the sheet again after what it holds changed while it is shown.
    void fitToContent();

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    static QCoro::Task<> awaitSave(QPointer<SheetFrame> self, Save save);
    // Sets the sheet's size: the designed one, grown to wantedSize, held
    // to the window's room.
    void applySize(QSize designed);
    void makeErrorBanner();
    void showRefusal(const QString &refusal);
    void followError();

    QSize m_size;
    QSize m_sizeWithError;
    SheetGrowth *m_growth;
    QScrollArea *m_scrollForm = nullptr;
    WrappedTextLabel *m_title;
    WrappedTextLabel *m_subtitle;
    QHBoxLayout *m_accessories;
    QHBoxLayout *m_buttons;
    QPushButton *m_dismiss = nullptr;
    QPushButton *m_primary = nullptr;
    QVBoxLayout *m_layout;
    QVBoxLayout *m_body;
    QWidget *m_banner = nullptr;
    ErrorRow *m_errorRow = nullptr;
    QPointer<AppViewModel> m_vm;
    bool m_clearedError = false;
    bool m_saving = false;
};
