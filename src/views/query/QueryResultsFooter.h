#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

// The bar under a SELECT result's rows, 42 px high: the time chip, the
// automatic-limit chip (or its "· Run Full" button), the column-mode button,
// the page controls with the row range, Refresh and the export menu.
class QueryResultsFooter : public QWidget {
    Q_OBJECT

public:
    static constexpr int footerHeight = 42;

    struct Content {
        QString time;
        std::optional<QString> autoLimit;
        bool autoLimitReached = false;  // shown as the Run Full button
        bool canRunFull = true;
        std::optional<QString> columnMode;
        QString rowRange;
        bool hasPreviousPage = false;
        bool hasNextPage = false;
        bool canRefresh = false;
    };

    explicit QueryResultsFooter(QWidget *parent = nullptr);

    void setContent(const Content &content);

    QLabel *timeChip() const { return time_; }
    QLabel *autoLimitChip() const { return autoLimit_; }
    QPushButton *runFullButton() const { return runFull_; }
    QPushButton *columnModeButton() const { return columnMode_; }
    QLabel *rowRangeLabel() const { return range_; }
    QToolButton *previousButton() const { return previous_; }
    QToolButton *nextButton() const { return next_; }
    QToolButton *refreshButton() const { return refresh_; }
    QToolButton *exportButton() const { return export_; }
    // Empty until the export items are added.
    QMenu *exportMenu() const { return exportMenu_; }

signals:
    void runFullRequested();
    void columnModeToggled();
    void previousPageRequested();
    void nextPageRequested();
    void refreshRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *time_;
    QLabel *autoLimit_;
    QPushButton *runFull_;
    QPushButton *columnMode_;
    QToolButton *previous_;
    QLabel *range_;
    QToolButton *next_;
    QToolButton *refresh_;
    QToolButton *export_;
    QMenu *exportMenu_;
};
