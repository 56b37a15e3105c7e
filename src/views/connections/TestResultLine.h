#pragma once

#include <QWidget>

class QLabel;

// The verdict of the last connection test: a green check for a success, a
// red cross for a failure, and its message next to it, wrapped.
class TestResultLine : public QWidget {
    Q_OBJECT

public:
    explicit TestResultLine(QWidget *parent = nullptr);

    void setResult(bool success, const QString &message);
    // The verdict as one line, its mark ("✓" or "✗") first.
    QString text() const;
    // What the line reads next to its icon.
    QString shownText() const;
    bool isSuccess() const { return m_success; }

private:
    QLabel *m_icon;
    QLabel *m_text;
    bool m_success = false;
};
