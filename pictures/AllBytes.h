#pragma once

#include "pictures/Codecs.h"

#include <cstdint>
#include <vector>

namespace pictures {

// Every byte of a source, for the libraries that read a file out of order.
// At most Size() bytes when that is known; throws CodecFailure{OutOfResources}
// when the memory cannot be had, and lets the source's failures pass.
std::vector<std::uint8_t> AllBytes(ByteSource& bytes);

}  // namespace pictures
