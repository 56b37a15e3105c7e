#pragma once

#include "views/connections/ConnectionDropArea.h"

// "No servers yet" under the header of a group without connections; a drop
// target for that group.
class EmptyGroupPlaceholder : public ConnectionDropArea {
    Q_OBJECT

public:
    EmptyGroupPlaceholder(ConnectionViewState &state, const QString &group, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
