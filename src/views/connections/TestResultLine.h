#pragma once

#include <QWidget>

class QLabel;

// The verdict of the last connection test: a green check for a line that
// begins with "✓", a red cross for any other, and the text after its mark,
// wrapped (the icon is the mark: it is never shown twice).
class TestResultLine : public QWidget {
    Q_OBJECT

public:
    explicit TestResultLine(QWidget *parent = nullptr);

    void setResult(const QString &result);
    // The result as set, with its mark.
    QString text() const { return m_result; }
    // What the line reads next to its icon.
    QString shownText() const;
    bool isSuccess() const { return m_success; }

private:
    QLabel *m_icon;
    QLabel *m_text;
    QString m_result;
    bool m_success = false;
};
