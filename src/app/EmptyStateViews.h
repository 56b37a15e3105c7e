#pragma once

#include <QWidget>

// Shown in the detail column while no database is selected.
class PickDatabaseState : public QWidget {
    Q_OBJECT

public:
    explicit PickDatabaseState(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;
};

// Shown in the Content and Structure panes while no table or view is selected.
class ChooseTableState : public QWidget {
    Q_OBJECT

public:
    explicit ChooseTableState(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
};
