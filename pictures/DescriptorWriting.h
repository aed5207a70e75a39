#pragma once

// Writing bytes to an open file descriptor, every write checked.

#include "pictures/Codecs.h"

#include <sys/uio.h>

#include <vector>

// Writes every byte of vectors (which it may change), going on after a short
// write; false when a write fails. Then asks the disk to start on them.
bool WriteAll(int fd, std::vector<iovec>& vectors);

// An encoder's bytes, written to fd as they come.
class DescriptorSink final : public pictures::ByteSink {
public:
    explicit DescriptorSink(int fd) : fd_(fd) {}
    bool Write(const std::uint8_t* bytes, std::size_t size) override;

private:
    int fd_;
};
