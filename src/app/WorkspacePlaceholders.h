#pragma once

#include <QWidget>

// Stands in for an area of the workspace whose view is not part of the program
// yet (the schema sidebar, the query view, the table views): it fills the area
// with the window's own background.
class AreaPlaceholder : public QWidget {
    Q_OBJECT

public:
    explicit AreaPlaceholder(const QString &name, QWidget *parent = nullptr);
};
