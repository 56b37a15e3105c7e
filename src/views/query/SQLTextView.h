#pragma once

#include <QPlainTextEdit>

// The text view inside SQLEditor. It owns the keys that differ from a plain
// QPlainTextEdit: Tab asks for completion and never types a tab character,
// Ctrl+Return asks to run, Shift+Return types an ordinary line break, and
// Ctrl+Y redoes on every keyboard scheme.
class SQLTextView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit SQLTextView(QWidget *parent = nullptr);

signals:
    void tabPressed();
    void runRequested();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
};
