#pragma once

#include <QWidget>

// Stand-ins for areas of the workspace whose views are not part of the program
// yet. Each fills its area with the window's own background and, where it has
// something to say, a short centred note.

// The schema sidebar, the query view and the table views.
class AreaPlaceholder : public QWidget {
    Q_OBJECT

public:
    explicit AreaPlaceholder(const QString &name, QWidget *parent = nullptr);
};
