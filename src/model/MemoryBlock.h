#pragma once

#include <QtGlobal>

// One fixed-size block of raw memory for bulk storage. A large block is
// mapped from the kernel directly, so freeing it gives its pages back to the
// system at once (the heap would keep them), and its pages cost nothing until
// first written. A small one comes from the heap, where it is cheaper.
// Move-only; throws std::bad_alloc when the memory cannot be had.
class MemoryBlock
{
public:
    // From this size up a block is mapped rather than taken from the heap.
    static constexpr qsizetype mappedFrom = 256 * 1024;

    MemoryBlock() = default;
    explicit MemoryBlock(qsizetype capacity);
    MemoryBlock(MemoryBlock &&other) noexcept;
    MemoryBlock &operator=(MemoryBlock &&other) noexcept;
    MemoryBlock(const MemoryBlock &) = delete;
    MemoryBlock &operator=(const MemoryBlock &) = delete;
    ~MemoryBlock();

    char *data() const { return m_data; }
    qsizetype capacity() const { return m_capacity; }
    bool isMapped() const { return m_mapped; }

    // Gives the whole pages after the first `keep` bytes back to the system
    // (a mapped block only; nothing moves). The capacity shrinks to match.
    void shrink(qsizetype keep);

private:
    void release();

    char *m_data = nullptr;
    qsizetype m_capacity = 0;
    bool m_mapped = false;
};
