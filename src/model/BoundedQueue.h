#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <deque>
#include <optional>
#include <utility>

// Items handed from one producing thread to one consuming thread, at most
// `capacity` waiting at a time, so a fast producer waits for a slow consumer
// instead of piling everything up in memory. The producer ends with
// putLast(); either side may abort(), which wakes the other: put() then says
// false and take() gives nothing more.
template <typename T>
class BoundedQueue
{
public:
    explicit BoundedQueue(qsizetype capacity) : m_capacity(capacity) {}

    // Waits while the queue is full; false, with the item dropped, once aborted.
    bool put(T item)
    {
        QMutexLocker lock(&m_mutex);
        while (!m_aborted && qsizetype(m_items.size()) >= m_capacity)
            m_changed.wait(&m_mutex);
        if (m_aborted)
            return false;
        m_items.push_back(std::move(item));
        m_changed.wakeAll();
        return true;
    }

    // The last item, queued without waiting: a thread that must not block
    // (the window's) may end the stream.
    void putLast(T item)
    {
        const QMutexLocker lock(&m_mutex);
        if (!m_aborted)
            m_items.push_back(std::move(item));
        m_ended = true;
        m_changed.wakeAll();
    }

    // Waits for the next item; nothing once the stream ended and is drained,
    // or was aborted.
    std::optional<T> take()
    {
        QMutexLocker lock(&m_mutex);
        while (!m_aborted && !m_ended && m_items.empty())
            m_changed.wait(&m_mutex);
        if (m_aborted || m_items.empty())
            return std::nullopt;
        T item = std::move(m_items.front());
        m_items.pop_front();
        m_changed.wakeAll();
        return item;
    }

    void abort()
    {
        const QMutexLocker lock(&m_mutex);
        m_aborted = true;
        m_items.clear();
        m_changed.wakeAll();
    }

private:
    const qsizetype m_capacity;
    QMutex m_mutex;
    QWaitCondition m_changed;
    std::deque<T> m_items;
    bool m_ended = false;
    bool m_aborted = false;
};
