#pragma once

#include <QVariantAnimation>
#include <QWidget>

// One line of plain text, cut at its end with an ellipsis when too long. A new
// text can cross-fade with the old one.
class FadingLabel : public QWidget {
    Q_OBJECT

public:
    explicit FadingLabel(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text, bool animated);
    void setAlignment(Qt::Alignment alignment);
    void setTextColorRole(QPalette::ColorRole role, qreal opacity);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintLine(QPainter &painter, const QString &text, qreal opacity) const;

    QString text_;
    QString previousText_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    QPalette::ColorRole colorRole_ = QPalette::WindowText;
    qreal colorOpacity_ = 1.0;
    QVariantAnimation fade_;
};
