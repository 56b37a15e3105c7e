#pragma once

#include <QWidget>

class ConnectionViewState;

// The content of the colour popover: "Connection Color" and one swatch per
// colour tag, three to a row. Choosing one sets the draft's tag and closes
// the popover.
class ColorPicker : public QWidget {
    Q_OBJECT

public:
    explicit ColorPicker(ConnectionViewState &state, QWidget *parent = nullptr);
};
