#pragma once

#include <QWidget>

class QLabel;

// The verdict of the last connection test: a green check for a line that
// begins with "✓", a red cross for any other, and the text itself, wrapped.
class TestResultLine : public QWidget {
    Q_OBJECT

public:
    explicit TestResultLine(QWidget *parent = nullptr);

    void setResult(const QString &result);
    QString text() const;
    bool isSuccess() const { return m_success; }

private:
    QLabel *m_icon;
    QLabel *m_text;
    bool m_success = false;
};
