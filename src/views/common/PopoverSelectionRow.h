#pragma once

#include <QAbstractButton>

class QHBoxLayout;

// A full-width row of a popover list: content then accessory, a click anywhere
// runs it, except on an accessory that is a button of its own. Tinted with
// the accent colour when selected, faintly while the pointer is over it.
class PopoverSelectionRow : public QAbstractButton {
    Q_OBJECT

public:
    PopoverSelectionRow(bool isSelected, QWidget *content, QWidget *accessory = nullptr, QWidget *parent = nullptr);

    bool isSelected() const { return m_isSelected; }
    bool isHovered() const { return m_isHovered; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    QSize sizeHint() const override;

private:
    bool m_isSelected;
    bool m_isHovered = false;
    QHBoxLayout *m_layout;
};
