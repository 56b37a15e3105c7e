#pragma once

#include <QLabel>

// Plain text in the secondary colour of the palette it sits on, following
// that palette when it changes (a switch to the dark appearance).
class SecondaryLabel : public QLabel {
    Q_OBJECT

public:
    explicit SecondaryLabel(const QString &text, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColor();

    bool m_applying = false;
};
