// The one writer of picture files: a 24-bit bitmap straight from the rows,
// the other kinds through their codec libraries (CodecSteps.cpp); every
// write checked.
#include "pictures/AtomicFile.h"
#include "pictures/DescriptorWriting.h"
#include "pictures/BitmapFile.h"
#include "pictures/Exception.h"
#include "pictures/FilledRows.h"
#include "pictures/PictureFile.h"
#include "pictures/PictureSteps.h"
#include "pictures/SystemCalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <new>
#include <vector>

namespace {

bool WriteBytes(int fd, const PictureToWrite& picture)
try {
    if (!picture.Kind.Writable)
        return false;
    return picture.Kind.Write(fd, picture);
} catch (const std::bad_alloc&) {
    return false;
}

}  // namespace

// A bitmap's rows go out in the order the file stores them, each part once
// filled says it is final.
bool WriteBitmap(int fd, const PictureToWrite& picture)
{
    const imaging::ConstPixelRows& rows = picture.Rows;
    std::vector<std::uint8_t> headers = Bitmap24Headers(rows.Width, rows.Height);
    std::vector<iovec> part{{headers.data(), headers.size()}};
    if (!WriteAll(fd, part))
        return false;
    const std::vector<iovec> fileRows = RowsInFileOrder(rows, false);
    // A part of about 4 MB at a time, each once its rows are final.
    const std::ptrdiff_t rowBytes = std::max<std::ptrdiff_t>(RowBytes(rows.Width), 1);
    const auto partRows = static_cast<int>(std::max<std::ptrdiff_t>((std::ptrdiff_t{4} << 20) / rowBytes, 1));
    for (int done = 0; done < rows.Height; done += partRows) {
        // File rows done to end - 1 are the picture's rows counted from
        // the bottom.
        const int end = std::min(rows.Height, done + partRows);
        if (picture.Filled && !picture.Filled->WaitFor(rows.Height - end, rows.Height - done))
            return false;
        part.assign(fileRows.begin() + done, fileRows.begin() + end);
        if (!WriteAll(fd, part))
            return false;
    }
    return true;
}

namespace {

std::span<const std::uint8_t> BytesOf(const std::string& profile)
{
    return {reinterpret_cast<const std::uint8_t*>(profile.data()), profile.size()};
}

}  // namespace

void WritePictureFile(const imaging::ConstPixelRows& rows, const PictureKind& kind, const std::string& fileName,
                      int quality, const FilledRows* filled, const std::string& colourProfile, FifoWithoutReader fifo)
{
    const PictureToWrite picture{rows, kind, quality, filled, BytesOf(colourProfile)};
    if (fileName.empty() || !kind.Writable
        || !WriteFileAtomically(fileName, fifo,
                                [&](int fd) { return WriteBytes(fd, picture); }))
        throw CannotCreateFile(fileName);
}

void WritePicture(const imaging::ConstPixelRows& rows, const PictureKind& kind, int fd, const std::string& name,
                  int quality, const FilledRows* filled, const std::string& colourProfile)
{
    if (!WriteBytes(fd, PictureToWrite{rows, kind, quality, filled, BytesOf(colourProfile)}))
        throw CannotCreateFile(name);
}
