#pragma once

#include <QColor>
#include <QPlainTextEdit>

#include <optional>

// The code area of the structure sheets: a text in the fixed-pitch system
// font (12 pixels, medium weight) that the user can select and copy but not
// change. Long lines do not wrap; they scroll sideways. It draws no frame and
// no background, so the card it sits on shows through, and keeps no undo.
class ReadOnlyCodeView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ReadOnlyCodeView(QWidget *parent = nullptr);

    // Replaces the whole content and scrolls back to its start.
    void setText(const QString &text);
    QString text() const;
    // The colour of the whole text; the palette's text colour until set.
    void setTextColor(const QColor &color);
    QColor textColor() const;

    static constexpr int margin = 16;

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyTextColor();

    std::optional<QColor> m_textColor;
};
