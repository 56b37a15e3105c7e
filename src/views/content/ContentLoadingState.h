#pragma once

#include <QWidget>

// A spinner labelled "Loading…" in the middle of the Content mode.
class ContentLoadingState : public QWidget {
    Q_OBJECT

public:
    explicit ContentLoadingState(QWidget *parent = nullptr);
};
