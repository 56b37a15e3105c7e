#pragma once

#include <QLabel>

// "SAFE" in orange on an orange capsule: the connection runs with production
// safeguards. Orange in both appearances.
class SafeguardBadge : public QLabel {
    Q_OBJECT

public:
    explicit SafeguardBadge(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
