#include "model/BoundedQueue.h"

#include <gtest/gtest.h>

#include <QSemaphore>

#include <atomic>
#include <thread>

// A producer that outruns the consumer waits once `capacity` items wait;
// every item arrives once, in order, and the end is told after the last.
TEST(BoundedQueue, AFastProducerWaitsForTheConsumer)
{
    BoundedQueue<int> queue(2);
    std::atomic<int> put = 0;
    std::thread producer([&] {
        for (int i = 0; i < 100; ++i) {
            ASSERT_TRUE(queue.put(i));
            ++put;
        }
        queue.putLast(100);
    });
    for (int i = 0; i <= 100; ++i) {
        // Never more ahead than the queue holds.
        EXPECT_LE(put, i + 2);
        EXPECT_EQ(queue.take(), std::optional<int>(i));
    }
    EXPECT_EQ(queue.take(), std::nullopt);
    producer.join();
}

// Either side's abort wakes the other: a waiting put says false, a waiting
// take gives nothing, and what waited is dropped.
TEST(BoundedQueue, AbortWakesBothSides)
{
    BoundedQueue<int> full(1);
    ASSERT_TRUE(full.put(1));
    QSemaphore putting;
    std::thread producer([&] {
        putting.release();
        EXPECT_FALSE(full.put(2));
    });
    putting.acquire();
    full.abort();
    producer.join();
    EXPECT_EQ(full.take(), std::nullopt);

    BoundedQueue<int> empty(1);
    std::thread consumer([&] { EXPECT_EQ(empty.take(), std::nullopt); });
    empty.abort();
    consumer.join();
    empty.putLast(3);
    EXPECT_EQ(empty.take(), std::nullopt);
}
