#pragma once

// Replacing a file atomically: its new contents go to a temporary file in
// the same folder, are synced, then take the file's place; a failure at any
// step, or a signal that ends the process meanwhile, leaves the old file as
// it was and no temporary file behind.

#include <string>

// What opening a FIFO that has no reader yet does.
enum class FifoWithoutReader {
    Wait,    // wait for a reader, as a shell's redirection does
    Refuse,  // fail at once: a window never waits on one
};

// The contents of a file: writes them to an open descriptor, false when a
// write fails.
using WriteContents = bool (*)(int fd, const void* context);

// Writes a file at path through write(fd, context). A regular file, or a
// name that is none yet, is replaced atomically, keeping an existing file's
// permissions and a symbolic link that leads to it; a device or a FIFO is
// written into and never replaced. False on any failure, the memory for
// names included.
bool WriteFileAtomically(const std::string& path, FifoWithoutReader fifo, WriteContents write, const void* context);

// The same with any callable bool(int fd).
template <typename Write>
bool WriteFileAtomically(const std::string& path, FifoWithoutReader fifo, const Write& write)
{
    return WriteFileAtomically(
        path, fifo, [](int fd, const void* context) { return (*static_cast<const Write*>(context))(fd); }, &write);
}
