#pragma once

#include <QPointer>
#include <QWidget>

class AppViewModel;
class ErrorRow;
class QPushButton;

// The view model's error across the top of a mode (over the structure grid,
// the table's rows, the query editor), hidden with its divider while there
// is none: the first three lines, the last one cut, and Dismiss, which
// clears the error.
class ErrorMessageBanner : public QWidget {
    Q_OBJECT

public:
    explicit ErrorMessageBanner(AppViewModel &vm, QWidget *parent = nullptr);

    ErrorRow *row() const { return m_row; }
    QPushButton *dismissButton() const;

private:
    void follow();

    QPointer<AppViewModel> m_vm;
    ErrorRow *m_row;
};
