#include "model/HeapTrim.h"

#include <atomic>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

std::atomic_bool heapTrimRequested{false};

}

void HeapTrim::request()
{
#ifdef __GLIBC__
    if (heapTrimRequested.exchange(true))
        return;  // a run is yet to start and will see what is free by then
    std::thread([] {
        while (heapTrimRequested.exchange(false))
            malloc_trim(0);
    }).detach();
#endif
}
