#pragma once

#include <QWidget>

class QAbstractButton;
class QButtonGroup;

// Mutually exclusive choices drawn as one segmented bar: checkable buttons
// in an exclusive group, the checked one raised on the control background.
class SegmentedControl : public QWidget {
    Q_OBJECT

public:
    explicit SegmentedControl(const QStringList &labels, QWidget *parent = nullptr);

    int currentIndex() const;
    // Checks the segment without telling anyone.
    void setCurrentIndex(int index);
    QAbstractButton *segment(int index) const;

signals:
    // The user chose a segment.
    void segmentClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QButtonGroup *m_group;
};
