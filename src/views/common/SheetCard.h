#pragma once

#include <QWidget>

class QVBoxLayout;

// A card of a sheet: its content inset 14 pixels on a rounded rectangle
// (radius 12) in the control background colour.
class SheetCard : public QWidget {
    Q_OBJECT

public:
    explicit SheetCard(QWidget *parent = nullptr);

    QVBoxLayout *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_content;
};
