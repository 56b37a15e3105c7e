#pragma once

#include "model/IndexInfo.h"
#include "views/structure/TableOptionsCard.h"

class QLabel;
class QPushButton;
class UniqueConstraintRow;

// The "Unique Constraints" card of the table options: the count, "Add
// Unique", then a row per constraint (or a note that there is none).
class UniqueConstraintsCard : public TableOptionsCard {
    Q_OBJECT

public:
    explicit UniqueConstraintsCard(QWidget *parent = nullptr);

    void setIndexes(const QList<IndexInfo> &indexes);
    QString countText() const;
    QPushButton *addButton() const { return m_add; }
    QList<UniqueConstraintRow *> rows() const { return m_rows; }
    // The note shown while there are no constraints.
    QLabel *emptyNote() const { return m_empty; }

signals:
    void addRequested();
    void dropRequested(const IndexInfo &index);

private:
    QList<IndexInfo> m_indexes;
    QLabel *m_count;
    QPushButton *m_add;
    QLabel *m_empty;
    class QVBoxLayout *m_list;
    QList<UniqueConstraintRow *> m_rows;
    bool m_built = false;
};
