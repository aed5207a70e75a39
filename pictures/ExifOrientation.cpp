/*
 * Reads the orientation tag out of an EXIF block's first directory, honouring its MM or II byte
 * order, and returns 1 for anything it cannot read.
 */
#include "pictures/ExifOrientation.h"

#include <algorithm>
#include <cstddef>

namespace pictures {

int ExifOrientation(std::span<const std::uint8_t> exif)
{
    if (exif.size() < 8)
        return 1;
    const bool bigEndian = exif[0] == 'M' && exif[1] == 'M';
    if (!bigEndian && !(exif[0] == 'I' && exif[1] == 'I'))
        return 1;
    // The offsets come from the file: each is checked against the end
    // before anything is read at it.
    const auto number = [&](std::size_t at, int bytes) -> std::uint32_t {
        std::uint32_t value = 0;
        // Each byte is shifted by its place in the chosen order: big-endian 0x00 0x06 gives 6, and
        // so does little-endian 0x06 0x00.
        for (int i = 0; i < bytes; ++i)
            value |= std::uint32_t{exif[at + i]} << (8 * (bigEndian ? bytes - 1 - i : i));
        return value;
    };
    if (number(2, 2) != 42)
        return 1;
    const std::size_t directory = number(4, 4);
    if (directory > exif.size() - 2)
        return 1;
    // The entry count comes from the file, so the scan also stops at the block's end; for example,
    // 3 entries at directory 8 end at 46.
    const std::size_t end = std::min(exif.size(), directory + 2 + 12 * std::size_t{number(directory, 2)});
    for (std::size_t entry = directory + 2; entry + 12 <= end; entry += 12) {
        constexpr std::uint32_t OrientationTag = 0x0112, Short = 3;
        if (number(entry, 2) == OrientationTag) {
            const std::uint32_t value = number(entry + 8, 2);
            return number(entry + 2, 2) == Short && value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
        }
    }
    return 1;
}

}  // namespace pictures
