#pragma once

#include <QWidget>

// Plain text that wraps at word boundaries, and inside a word too long for
// the width, so it never widens its window or runs past its edge: column
// names and messages may be one long word. Past maxLines (0: no limit) the
// last line ends in "…" and the whole text is the tooltip.
class WrappedTextLabel : public QWidget {
    Q_OBJECT

public:
    explicit WrappedTextLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setMaxLines(int lines);
    // The text colour, from the palette it is drawn with.
    void setColorRole(QColor (*role)(const QPalette &));

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Lines;
    Lines layOut(int width) const;
    int lineHeight() const;

    void invalidate();

    QString m_text;
    int m_maxLines = 0;
    // Layouts ask for the height at one width many times over.
    mutable int m_heightWidth = -1;
    mutable int m_height = 0;
    QColor (*m_colorRole)(const QPalette &) = nullptr;
};
