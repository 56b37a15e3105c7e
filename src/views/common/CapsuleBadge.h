#pragma once

#include <QLabel>
#include <QPixmap>

// A short caption on a capsule of its colour (the secondary label colour
// unless set), the text in that colour.
class CapsuleBadge : public QLabel {
    Q_OBJECT

public:
    using ColorRole = QColor (*)(const QPalette &);

    CapsuleBadge(int horizontalPadding, int verticalPadding, qreal fillOpacity, QWidget *parent = nullptr);

    void setColorRole(ColorRole role);
    // A small picture before the text, `spacing` pixels from it (none when null).
    void setLeadingIcon(const QPixmap &icon, int spacing);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_horizontalPadding;
    int m_verticalPadding;
    qreal m_fillOpacity;
    QPixmap m_leadingIcon;
    ColorRole m_colorRole;
};
