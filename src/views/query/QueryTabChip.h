#pragma once

#include <QAbstractButton>
#include <QUuid>
#include <QWidget>

// One query tab in the tab strip: a capsule holding the title button and,
// when there is more than one tab, a close button. The selected chip is drawn
// in the accent colour.
class QueryTabChip : public QWidget {
    Q_OBJECT

public:
    QueryTabChip(const QUuid &id, const QString &title, bool selected, bool closable, QWidget *parent = nullptr);

    const QUuid &tabID() const { return id_; }
    QString title() const;
    bool isSelected() const { return selected_; }
    QAbstractButton *titleButton() const { return title_; }
    // Null when the chip cannot be closed.
    QAbstractButton *closeButton() const { return close_; }

signals:
    void selectRequested(const QUuid &id);
    void closeRequested(const QUuid &id);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QUuid id_;
    bool selected_;
    QAbstractButton *title_;
    QAbstractButton *close_ = nullptr;
};
