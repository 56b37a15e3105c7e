#pragma once

#include "views/query/QueryResultEditSessions.h"

#include <QDialog>
#include <QList>

class InspectorValueBox;
class QLabel;
class QPushButton;
class QScrollArea;

// The read-only inspector of one query result row: each column's name over
// its whole raw value, in selectable monospaced text. Done, Escape and
// Ctrl+Escape close it. Every name and value is plain text.
class QueryRowInspectorSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 640;
    static constexpr int sheetHeight = 520;

    explicit QueryRowInspectorSheet(const QueryInspectorRow &row, QWidget *parent = nullptr);

    QPushButton *doneButton() const { return m_done; }
    QScrollArea *scrollArea() const { return m_scroll; }
    const QList<QLabel *> &nameLabels() const { return m_names; }
    const QList<InspectorValueBox *> &valueBoxes() const { return m_values; }

    // The label of column `position` (0-based): its name, or "Column n".
    static QString columnLabel(const QString &name, qsizetype position);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPushButton *m_done;
    QScrollArea *m_scroll;
    QList<QLabel *> m_names;
    QList<InspectorValueBox *> m_values;
};
