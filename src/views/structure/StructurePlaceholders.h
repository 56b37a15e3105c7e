#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The Structure mode's full-area states other than its main layout.
namespace StructurePlaceholders {

// A spinner over "Loading structure…", centred.
QWidget *loading(QWidget *parent);
// "Choose a Table" with a hint, for when nothing is selected.
QWidget *emptyState(QWidget *parent);

}

// "Unable to Load Structure" with the server's message and Try Again.
class StructureFailureView : public QWidget {
    Q_OBJECT

public:
    explicit StructureFailureView(QWidget *parent = nullptr);

    void setMessage(const QString &message);
    QString message() const;
    QPushButton *tryAgainButton() const { return m_tryAgain; }

private:
    QLabel *m_message;
    QPushButton *m_tryAgain;
};
