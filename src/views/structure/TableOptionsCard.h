#pragma once

#include "views/common/RoundedPanel.h"

class QVBoxLayout;

// A card of the table options: its title, then its content 12 pixels below,
// inset 16 pixels on a rounded rectangle (radius 14) in the control
// background colour, as wide as the sheet allows.
class TableOptionsCard : public RoundedPanel {
    Q_OBJECT

public:
    explicit TableOptionsCard(const QString &title, QWidget *parent = nullptr);

    // Where the card's content goes, below the title.
    QVBoxLayout *content() const { return m_content; }

private:
    QVBoxLayout *m_content;
};
