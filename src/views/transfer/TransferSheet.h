#pragma once

#include <QDialog>

#include <optional>

class AppViewModel;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SheetGrowth;

// The frame of the dump, import and CSV windows: a fixed-size window-modal
// dialog with a header (title over subtitle), a divider, a scrolling column
// of cards, a divider and a footer (a note, then the buttons). Shown, it sits
// under the main window's menu bar, grown towards its cards' height and held
// to the room there (SheetGrowth).
//
// Plain Escape does nothing. Ctrl+Escape belongs to the footer button the
// subclass gives it, and the window's close button asks the subclass too
// (dismissRequested), which may refuse while work runs.
class TransferSheet : public QDialog {
    Q_OBJECT

public:
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    // The note is rich text of the program's own (inline code in <code>).
    TransferSheet(QSize size, const QString &title, const QString &subtitle, const QString &footerNote,
                  QWidget *parent);

    void addCard(QWidget *card);
    // Buttons go to the header's right end in the order they are added.
    void addHeaderButton(QPushButton *button);
    // Buttons go to the footer's right end in the order they are added.
    void addFooterButton(QPushButton *button);
    // The footer's first button, "Cancel" until setDismissText: a click and
    // Ctrl+Escape run dismissRequested.
    QPushButton *addDismissButton(const QString &objectName);
    static void setDismissText(QPushButton *button, const QString &text);
    // The acting button: accent-filled while enabled.
    static void makeProminent(QPushButton *button);
    // The note the view model's status line holds after a failure this window
    // shows; dropped from there when the window is dismissed, as the failure
    // belonged to what is dismissed, unless something replaced it meanwhile.
    void keepFailureNote(const AppViewModel *vm);
    void dropFailureNote(AppViewModel *vm);
    // The window's close button, Escape-free ways of rejecting: the subclass
    // acts as its dismiss button would.
    virtual void dismissRequested() = 0;

    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void reject() override;

    QScrollArea *m_scroll;
    SheetGrowth *m_growth;
    QVBoxLayout *m_cards;
    QHBoxLayout *m_header;
    QHBoxLayout *m_footer;
    std::optional<QString> m_failureNote;
};
