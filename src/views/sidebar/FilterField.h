#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// The item list's filter: a magnifier, a frameless line edit with the
// placeholder "Filter tables" and a clear button while there is text, on a
// rounded control-background box.
class FilterField : public QWidget {
    Q_OBJECT

public:
    explicit FilterField(QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *clearButton() const { return m_clear; }
    // Shows the text without announcing it back.
    void setText(const QString &text);

signals:
    void textEdited(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *m_edit;
    QToolButton *m_clear;
};
