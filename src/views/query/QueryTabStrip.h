#pragma once

#include <QList>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <optional>

class AddQueryTabButton;
class QHBoxLayout;
class QScrollArea;
class QueryTabChip;

// The band of query tabs: one chip per tab in a row that scrolls sideways
// (with the mouse wheel; no scroll bars) and the add button at the right end,
// outside the scrolling row. The selected chip is kept in view.
class QueryTabStrip : public QWidget {
    Q_OBJECT

public:
    struct Tab {
        QUuid id;
        QString title;
        friend bool operator==(const Tab &, const Tab &) = default;
    };

    explicit QueryTabStrip(QWidget *parent = nullptr);

    // Rebuilds the chips only when the tabs' ids or titles or the selection
    // differ from those shown.
    void setTabs(const QList<Tab> &tabs, const std::optional<QUuid> &selected);

    QList<QueryTabChip *> chips() const;
    AddQueryTabButton *addButton() const { return add_; }
    QScrollArea *scrollArea() const { return scroll_; }

signals:
    void addRequested();
    void selectRequested(const QUuid &id);
    void closeRequested(const QUuid &id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void scrollToSelected();

    QScrollArea *scroll_;
    QWidget *row_;
    QHBoxLayout *rowLayout_;
    AddQueryTabButton *add_;
    QList<Tab> shownTabs_;
    std::optional<QUuid> shownSelection_;
    bool built_ = false;
};
