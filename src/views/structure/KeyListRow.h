#pragma once

#include <QWidget>

class QVBoxLayout;
class TrashButton;

// One row of the index and foreign-key managers: lines of text stacked at
// the leading edge, a flexible space, and the red trash button, which only
// asks (the manager confirms before anything is dropped).
class KeyListRow : public QWidget {
    Q_OBJECT

public:
    KeyListRow(int lineSpacing, QWidget *parent = nullptr);

    void addLine(QWidget *line);
    void addLine(QLayout *line);
    TrashButton *trashButton() const { return m_trash; }

private:
    QVBoxLayout *m_lines;
    TrashButton *m_trash;
};
