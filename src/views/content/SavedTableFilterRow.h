#pragma once

#include "model/SavedTableFilter.h"

#include <QDateTime>
#include <QWidget>

class ElidedLabel;
class QLabel;
class QPushButton;
class TrashButton;

// One saved filter in the saved-filters card: its name, a summary of its
// rules, its age, "Load" and the delete button. The loaded filter's row is
// filled with the accent colour.
class SavedTableFilterRow : public QWidget {
    Q_OBJECT

public:
    SavedTableFilterRow(const SavedTableFilter &filter, const QDateTime &now, QWidget *parent = nullptr);

    // "3 rules · Match Any".
    static QString summary(const SavedTableFilter &filter);

    const QUuid &filterID() const { return m_filterID; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    ElidedLabel *nameLabel() const { return m_name; }
    QLabel *summaryLabel() const { return m_summary; }
    QLabel *ageLabel() const { return m_age; }
    QPushButton *loadButton() const { return m_load; }
    TrashButton *deleteButton() const { return m_delete; }

signals:
    void loadClicked(const QUuid &id);
    void deleteClicked(const QUuid &id);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QUuid m_filterID;
    bool m_selected = false;
    ElidedLabel *m_name;
    QLabel *m_summary;
    QLabel *m_age;
    QPushButton *m_load;
    TrashButton *m_delete;
};
