#pragma once

#include <QAbstractButton>

// The round "+" button beside the workspace tabs that opens a new tab.
class AddWorkspaceButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit AddWorkspaceButton(QWidget *parent = nullptr);

    bool isHovering() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool hovering_ = false;
};
