#pragma once

// Gives the free pages of the C heap back to the system. Freeing a large
// result together with what was made for it (sort keys, display texts)
// leaves many small free blocks whose pages the allocator keeps resident,
// so memory would climb with every large result a session loads. Trimming a
// large heap takes milliseconds: it runs on a thread of its own, and
// requests made meanwhile start at most one more run.
namespace HeapTrim {

void request();

}
