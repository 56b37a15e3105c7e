/*
 * Takes raw bytes from an anonymous mapping or from malloc, chosen by size, and records the choice
 * in m_mapped because release() must give them back the matching way. For a mapped block
 * m_capacity is the page-rounded length, which munmap needs. Moving empties the source, so one
 * object alone frees the memory.
 */
#include "model/MemoryBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <utility>

namespace {

constexpr qsizetype hugePage = 2 * 1024 * 1024;

qsizetype pageSize()
{
    static const qsizetype size = qsizetype(sysconf(_SC_PAGESIZE));
    return size;
}

qsizetype roundUpToPage(qsizetype bytes)
{
    // With 4096-byte pages, 5000 gives 9095 / 4096 = 2 pages, so 8192; 8192 itself stays 8192.
    const qsizetype page = pageSize();
    return (bytes + page - 1) / page * page;
}

}  // namespace

MemoryBlock::MemoryBlock(qsizetype capacity)
{
    // A zero or negative size leaves an empty block: null data and capacity 0.
    if (capacity <= 0)
        return;
    if (capacity >= mappedFrom) {
        capacity = roundUpToPage(capacity);
        void *mapped = mmap(nullptr, size_t(capacity), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        m_data = static_cast<char *>(mapped);
        m_mapped = true;
        // Huge pages where they fit: on a virtual machine most of a big
        // fetch's time can go to first touches of fresh pages, one fault each.
        if (capacity >= hugePage)
            madvise(mapped, size_t(capacity), MADV_HUGEPAGE);
    } else {
        m_data = static_cast<char *>(std::malloc(size_t(capacity)));
        if (!m_data)
            throw std::bad_alloc();
    }
    m_capacity = capacity;
}

MemoryBlock::MemoryBlock(MemoryBlock &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_capacity(std::exchange(other.m_capacity, 0)),
      m_mapped(std::exchange(other.m_mapped, false))
{
}

MemoryBlock &MemoryBlock::operator=(MemoryBlock &&other) noexcept
{
    if (this != &other) {
        // The block's own memory goes first, or it would leak; the self-check keeps this from
        // freeing the data about to be taken over.
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_mapped = std::exchange(other.m_mapped, false);
    }
    return *this;
}

MemoryBlock::~MemoryBlock()
{
    release();
}

void MemoryBlock::shrink(qsizetype keep)
{
    if (!m_mapped)
        return;
    // A mapping cannot shrink to nothing: its first page stays until the end.
    const qsizetype kept = roundUpToPage(qMax<qsizetype>(keep, 1));
    // The kept length is a multiple of the page size, so the address passed to munmap is
    // page-aligned, as it must be.
    if (kept >= m_capacity)
        return;
    munmap(m_data + kept, size_t(m_capacity - kept));
    m_capacity = kept;
}

void MemoryBlock::release()
{
    // An empty block counts as unmapped and reaches free(nullptr), which does nothing.
    if (m_mapped)
        munmap(m_data, size_t(m_capacity));
    else
        std::free(m_data);
    m_data = nullptr;
    m_capacity = 0;
    m_mapped = false;
}
