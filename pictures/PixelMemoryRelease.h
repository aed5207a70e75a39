#pragma once

#include <cstddef>
#include <cstdint>

// Gives a block of pixel memory back to the system. The system frees every
// page of a block as it takes it back, which for a large picture's hundreds
// of megabytes holds the caller up for a tenth of a second or more; so a
// large block goes back on a thread of its own while the caller goes on. A
// small one, or any when no thread can be started, goes back here and now.
void GiveBackPixelMemory(std::uint8_t* data, std::size_t size);

// Bytes handed to the background that the system has not taken back yet.
std::size_t PixelMemoryBeingGivenBack();

// Returns once every block handed to the background is back with the system.
void WaitUntilPixelMemoryIsGivenBack();
