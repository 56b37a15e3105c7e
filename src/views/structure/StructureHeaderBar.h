/*
 * Declares a bar that mirrors the view model and turns button clicks into signals, leaving it to
 * the receiver to act on them.
 */
#pragma once

#include <QPointer>
#include <QWidget>

class AppViewModel;
class QLabel;
class QPushButton;

// The Structure mode's top bar: "Schema", the counts summary, and for a table
// the buttons that ask for the structure sheets.
class StructureHeaderBar : public QWidget {
    Q_OBJECT

public:
    // The bar does not own vm and may outlive it, as it keeps only a QPointer.
    explicit StructureHeaderBar(AppViewModel &vm, QWidget *parent = nullptr);

    QString summaryText() const;
    // The buttons are children of the bar: callers may connect to them but must not delete them.
    QPushButton *databaseObjectsButton() const { return m_databaseObjects; }
    QPushButton *createStatementButton() const { return m_createStatement; }
    QPushButton *tableOptionsButton() const { return m_tableOptions; }
    QPushButton *foreignKeysButton() const { return m_foreignKeys; }
    QPushButton *indexesButton() const { return m_indexes; }

signals:
    // The requests carry no data, so a receiver has to find out itself which table is meant.
    void databaseObjectsRequested();
    void createStatementRequested();
    void tableOptionsRequested();
    void foreignKeysRequested();
    void indexesRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Recomputes everything from the current state, so the order in which the signals arrive does
    // not matter.
    void follow();

    QPointer<AppViewModel> m_vm;
    QLabel *m_summary;
    QPushButton *m_databaseObjects;
    QPushButton *m_createStatement;
    QPushButton *m_tableOptions;
    QPushButton *m_foreignKeys;
    QPushButton *m_indexes;
};
