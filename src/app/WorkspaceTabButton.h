#pragma once

#include <QColor>
#include <QUuid>
#include <QWidget>

class QToolButton;

// One workspace tab in the strip: its caption in a rounded shape, green when
// selected, a soft highlight under the pointer, and a close button when the
// row asks for one.
class WorkspaceTabButton : public QWidget {
    Q_OBJECT

public:
    struct Look {
        QColor fill;
        QColor border;
        QColor caption;
        QColor shadow; // transparent when there is none
    };
    // The colours of a tab in a given state and appearance; `secondary` is the
    // caption colour of an unselected tab.
    static Look lookFor(bool selected, bool hovered, bool dark, const QColor &secondary);

    static constexpr int height = 24;
    static constexpr int minimumCaptionWidth = 120;
    static constexpr int maximumCaptionWidth = 180;

    WorkspaceTabButton(const QUuid &id, QWidget *parent = nullptr);

    QUuid id() const;
    void setState(const QString &title, bool selected, bool hovered, bool showsClose);
    QString title() const;
    bool isSelected() const;
    bool showsClose() const;
    QToolButton *closeButton() const;

    QSize sizeHint() const override;

signals:
    void clicked(const QUuid &id);
    void closeClicked(const QUuid &id);
    void hoverEntered(const QUuid &id);
    void hoverLeft(const QUuid &id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int captionWidth() const;
    void relayout();
    void applyCloseColor();

    QUuid id_;
    QString title_;
    bool selected_ = false;
    bool hovered_ = false;
    bool showsClose_ = false;
    QToolButton *close_;
};
