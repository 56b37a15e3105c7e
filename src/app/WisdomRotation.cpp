/*
 * Drives a repeating timer that replaces the current aphorism and announces each replacement.
 * update starts or stops it from two flags, and stop also forgets those flags, so the next update
 * acts even when they are unchanged.
 */
#include "app/WisdomRotation.h"

WisdomRotation::WisdomRotation(QStringList pool, std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent)
    , pool_(std::move(pool))
{
    timer_.setInterval(interval);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, this, &WisdomRotation::advance);
}

QString WisdomRotation::current() const
{
    return current_;
}

bool WisdomRotation::isRotating() const
{
    return timer_.isActive();
}

void WisdomRotation::update(bool isConnected, bool showWisdom)
{
    const QString key = QStringLiteral("%1-%2").arg(isConnected ? u"true" : u"false", showWisdom ? u"true" : u"false");
    // Repeated calls with the same flags must not restart the timer, or frequent updates would
    // keep postponing the next aphorism.
    if (key == runningKey_)
        return;
    runningKey_ = key;
    timer_.stop();
    if (!isConnected || !showWisdom)
        return;
    if (current_.isEmpty()) {
        current_ = VexelWisdom::randomEntry(pool_);
        emit currentChanged(current_, false);
    }
    timer_.start();
}

void WisdomRotation::stop()
{
    runningKey_.clear();
    timer_.stop();
}

void WisdomRotation::advance()
{
    current_ = VexelWisdom::nextAphorism(pool_, current_);
    emit currentChanged(current_, true);
}
