#pragma once

#include <QSet>
#include <QStringList>
#include <QWidget>

class CheckBox;
class QGridLayout;

// One checkbox per column of a table, in table order, laid out in a given
// number of equally wide columns (rows 8 pixels apart), labelled with the
// column names as they stand. Ticking adds the column to the chosen set.
class ColumnChecklist : public QWidget {
    Q_OBJECT

public:
    explicit ColumnChecklist(int gridColumns, QWidget *parent = nullptr);

    // New columns keep the ticks of the names that remain.
    void setColumns(const QStringList &columns);
    QStringList columns() const { return m_columns; }
    void setChosen(const QSet<QString> &chosen);
    QSet<QString> chosen() const { return m_chosen; }
    // The checkbox of a column; null for a name not listed.
    CheckBox *checkBox(const QString &column) const;

signals:
    void chosenChanged();

private:
    void rebuild();

    int m_gridColumns;
    QGridLayout *m_grid;
    QStringList m_columns;
    QSet<QString> m_chosen;
    QList<CheckBox *> m_boxes;
};
