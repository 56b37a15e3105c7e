#pragma once

#include "views/common/IconFactory.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// A centred column of the Content mode's states: a symbol (bare, or on a red
// warning badge), a title, a message and an optional button. The texts are
// shown as they stand, never as rich text: they may hold table names and
// server errors.
class ContentStatePanel : public QWidget {
    Q_OBJECT

public:
    struct Content {
        IconFactory::Symbol symbol = IconFactory::Symbol::tableCells;
        int symbolSize = 40;
        // The symbol in red on a 72 x 72 pale red badge.
        bool badge = false;
        QString title;
        QString message;
        // The message may be selected and copied (an error text).
        bool selectableMessage = false;
        QString buttonText;
        std::function<void()> onButton;
        // Paints the window background under the whole panel.
        bool filled = false;
    };

    explicit ContentStatePanel(QWidget *parent = nullptr);

    void setContent(Content content);

    QLabel *symbolLabel() const { return m_symbol; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *messageLabel() const { return m_message; }
    QPushButton *button() const { return m_button; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColors();

    Content m_content;
    QLabel *m_symbol;
    QLabel *m_title;
    QLabel *m_message;
    QPushButton *m_button;
};
