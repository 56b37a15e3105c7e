#pragma once

#include <QWidget>

class AppViewModel;
class Preferences;
class QAction;
class QMenu;
class QPushButton;
class RowLimitMenuButton;

// The Query toolbar: Run (Cancel while a query runs) and the row-limit menu
// on the left; Save, Saved and History on the right. It keeps no state: the
// buttons follow the view model, the editor's emptiness and the stored
// default row limit.
class QueryToolbar : public QWidget {
    Q_OBJECT

public:
    static constexpr int buttonHeight = 28;

    QueryToolbar(AppViewModel &vm, Preferences &preferences, QWidget *parent = nullptr);

    void setEditorIsEmpty(bool isEmpty);

    QPushButton *runButton() const { return run_; }
    QPushButton *cancelButton() const { return cancel_; }
    QPushButton *saveButton() const { return save_; }
    QPushButton *savedButton() const { return saved_; }
    QPushButton *historyButton() const { return history_; }
    RowLimitMenuButton *rowLimitButton() const { return rowLimit_; }
    QAction *defaultLimitAction() const { return useDefault_; }
    QAction *unlimitedAction() const { return unlimited_; }

signals:
    void runRequested();
    void cancelRequested();
    void saveRequested();
    void savedQueriesRequested();
    void historyRequested();

private:
    void sync();

    AppViewModel &vm_;
    Preferences &preferences_;
    bool editorIsEmpty_ = true;
    QPushButton *run_;
    QPushButton *cancel_;
    RowLimitMenuButton *rowLimit_;
    QMenu *rowLimitMenu_;
    QAction *useDefault_;
    QAction *unlimited_;
    QPushButton *save_;
    QPushButton *saved_;
    QPushButton *history_;
};
