/*
 * Runs one asynchronous save at a time: run() raises the running flag, awaits the save, then
 * lowers it and reports success.
 */
#include "views/content/SheetSubmission.h"

#include <QPointer>

SheetSubmission::SheetSubmission(QObject *parent)
    : QObject(parent)
{
}

QCoro::Task<> SheetSubmission::run(Save save)
{
    if (m_isRunning || m_isDismissed)
        co_return;
    setRunning(true);
    // `save` lives in this frame, so whatever it captured outlives the sheet.
    QPointer<SheetSubmission> self(this);
    const bool saved = co_await save();
    // The wait can outlast this object, so members are reached through self from here.
    if (!self)
        co_return;
    self->setRunning(false);
    if (saved && !self->m_isDismissed)
        emit self->succeeded();
}

void SheetSubmission::setRunning(bool running)
{
    if (m_isRunning == running)
        return;
    m_isRunning = running;
    emit runningChanged();
}
