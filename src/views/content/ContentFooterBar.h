#pragma once

#include <QWidget>

class QHBoxLayout;

// The Content mode's bar of controls: a leading group that takes the free
// width on the left, a centre group on a rounded plate, and a trailing group
// that takes the free width on the right. Under a grid it is the grid's
// footer strip with a divider along its top; under the state area it takes
// its natural height.
class ContentFooterBar : public QWidget {
    Q_OBJECT

public:
    enum class Placement { underGrid, underState };

    explicit ContentFooterBar(Placement placement, QWidget *parent = nullptr);

    // Each control goes after the ones its group holds already.
    void addLeading(QWidget *control);
    void addCentre(QWidget *control);
    void addTrailing(QWidget *control);
    QWidget *centreGroup() const { return m_centre; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Placement m_placement;
    QHBoxLayout *m_leading;
    QWidget *m_centre;
    QHBoxLayout *m_centreLayout;
    QHBoxLayout *m_trailing;
};
