#pragma once

// Shortens one of the app's time limits while it lives, so a test that waits
// the limit out does not wait the shipped length; the shipped value comes
// back when it goes.
template <typename T>
class ShortenedLimit {
public:
    ShortenedLimit(T &limit, T shorter)
        : m_limit(limit)
        , m_shipped(limit)
    {
        m_limit = shorter;
    }
    ~ShortenedLimit() { m_limit = m_shipped; }
    ShortenedLimit(const ShortenedLimit &) = delete;
    ShortenedLimit &operator=(const ShortenedLimit &) = delete;

private:
    T &m_limit;
    T m_shipped;
};
