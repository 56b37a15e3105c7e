#pragma once

#include <QWidget>

// The capsule after an index's title: "PRIMARY" in orange on a yellow tint
// for the primary key, any other text in the accent colour on its tint.
// Colours are taken from the palette when painted.
class IndexBadge : public QWidget {
    Q_OBJECT

public:
    IndexBadge(const QString &text, bool primary, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    bool isPrimary() const { return m_primary; }
    // The text's colour and the capsule's fill in a palette.
    QColor textColor() const;
    QColor fillColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_primary;
};
