#pragma once

#include <QFrame>

// A floating panel that opens below an anchor widget and closes on a click
// anywhere else, like a popover. The content is laid out inside it.
class Popover : public QFrame {
    Q_OBJECT

public:
    explicit Popover(QWidget *content, QWidget *parent = nullptr);

    // Opens centred under the anchor, kept on the anchor's screen.
    void showBelow(QWidget *anchor);

signals:
    void closed();

protected:
    void hideEvent(QHideEvent *event) override;
};
