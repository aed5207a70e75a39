#include "pictures/AllBytes.h"

#include <algorithm>
#include <new>

namespace pictures {

std::vector<std::uint8_t> AllBytes(ByteSource& bytes)
{
    // A pipe's bytes arrive in pieces of growing size, so that a long one
    // is copied a few times only.
    constexpr std::size_t FirstPiece = 64 * 1024;
    const std::int64_t known = bytes.Size();
    std::vector<std::uint8_t> all;
    try {
        all.resize(known >= 0 ? static_cast<std::size_t>(known) : FirstPiece);
        std::size_t filled = 0;
        for (;;) {
            if (filled == all.size()) {
                if (known >= 0)
                    break;
                all.resize(all.size() * 2);
            }
            const std::size_t read = bytes.Read(all.data() + filled, all.size() - filled);
            if (read == 0)
                break;
            filled += read;
        }
        all.resize(filled);
    } catch (const std::bad_alloc&) {
        throw CodecFailure{CodecFailure::OutOfResources};
    }
    return all;
}

}  // namespace pictures
