#pragma once

#include "views/common/RoundedPanel.h"

class QVBoxLayout;

// A card of the dump, import and CSV windows: a title over a caption-size
// subtitle, then the card's content, inset 20 pixels on a rounded rectangle
// (radius 14) in the control background colour with a faint separator border.
class TransferCard : public RoundedPanel {
    Q_OBJECT

public:
    TransferCard(const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    // Where the card's content goes, below the heading.
    QVBoxLayout *content() const { return m_content; }

private:
    QVBoxLayout *m_content;
};
