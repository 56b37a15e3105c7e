#pragma once

#include "app/VexelWisdom.h"

#include <QObject>
#include <QTimer>

#include <chrono>

// Replaces the aphorism on show at a fixed interval while a connected tab has
// the wisdom preference on. The aphorism itself outlives restarts, so turning
// the preference off and on shows the last one again at once.
class WisdomRotation : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds standardInterval{14000};

    explicit WisdomRotation(QStringList pool = VexelWisdom::pool(),
                            std::chrono::milliseconds interval = standardInterval, QObject *parent = nullptr);

    QString current() const;
    bool isRotating() const;

    // (Re)starts the rotation when the key made of the two flags differs from
    // the running one: nothing runs unless both are true.
    void update(bool isConnected, bool showWisdom);
    void stop();

signals:
    // `animated` is false for the first aphorism, shown at once.
    void currentChanged(const QString &text, bool animated);

private:
    void advance();

    QStringList pool_;
    QString current_;
    QString runningKey_;
    QTimer timer_;
};
