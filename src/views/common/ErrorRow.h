#pragma once

#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// A row that shows an error: the warning triangle in red, the message as
// selectable plain text of at most a given number of lines (the last one
// cut with "…", the whole message in the tooltip), an optional "Dismiss"
// button, on a faint red ground. Paddings, font and line limit are set by
// each use. Its height is that of the lines it shows at its width.
class ErrorRow : public QWidget {
    Q_OBJECT

public:
    explicit ErrorRow(QWidget *parent = nullptr);

    void setText(const QString &text);
    // The whole message.
    QString text() const { return m_text; }
    // The text as shown, after the line limit.
    QString shownText() const;
    void setMaxLines(int lines);
    void setPadding(const QMargins &padding);
    void setTextFont(const QFont &font);
    // Adds "Dismiss" at the end of the row; each press runs action.
    void setDismissAction(std::function<void()> action);
    QPushButton *dismissButton() const { return m_dismiss; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The lines of the message at the width, cut to the limit.
    QString fittedText(int width) const;
    int messageWidth(int rowWidth) const;
    void refit();
    void paintIcon();

    QString m_text;
    int m_maxLines = 4;
    QLabel *m_icon;
    QLabel *m_message;
    QPushButton *m_dismiss = nullptr;
    std::function<void()> m_dismissAction;
};
