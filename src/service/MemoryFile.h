#pragma once

// A private file in memory for the client tools (a memfd): 0600,
// close-on-exec, nothing on disk, gone with its last descriptor. Returns the
// descriptor, or -1 with errno set.
namespace MemoryFile {

int create(const char *name);

}
