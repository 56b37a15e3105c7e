#pragma once

#include "model/IndexInfo.h"
#include "views/common/RoundedPanel.h"

class TrashButton;

// A unique constraint in the options sheet: its name in monospace over its
// columns, and the red trash button, on the window background.
class UniqueConstraintRow : public RoundedPanel {
    Q_OBJECT

public:
    explicit UniqueConstraintRow(const IndexInfo &index, QWidget *parent = nullptr);

    const IndexInfo &index() const { return m_index; }
    TrashButton *trashButton() const { return m_trash; }

signals:
    void dropRequested(const IndexInfo &index);

private:
    IndexInfo m_index;
    TrashButton *m_trash;
};
