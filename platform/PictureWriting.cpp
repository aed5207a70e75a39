// The one writer of picture files: a 24-bit bitmap straight from the rows,
// JPEG and PNG through Qt's writers; every write checked.
#include "platform/AtomicFile.h"
#include "platform/BitmapFile.h"
#include "platform/Exception.h"
#include "platform/FileNames.h"
#include "pictures/FilledRows.h"
#include "platform/PictureFile.h"
#include "platform/PictureSteps.h"
#include "platform/SystemCalls.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageWriter>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <new>
#include <vector>

namespace {

// Writes every byte of vectors (which it may change), going on after a short
// write; false when a write fails. Then asks the disk to start on them.
bool WriteAll(int fd, std::vector<iovec>& vectors)
{
    // At most a megabyte per call: for a call of 2 MB or more the
    // kernel may hold the file's data in 2 MB pages, and finding those can
    // take it far longer than the write itself after other programs have
    // freed much memory.
    constexpr std::size_t BytesPerCall = std::size_t{1} << 20;
    iovec call[IOV_MAX];
    std::size_t first = 0;
    while (first < vectors.size()) {
        int count = 0;
        for (std::size_t bytes = 0; count < IOV_MAX && first + count < vectors.size() && bytes < BytesPerCall; ++count) {
            call[count] = vectors[first + count];
            call[count].iov_len = std::min(call[count].iov_len, BytesPerCall - bytes);
            bytes += call[count].iov_len;
        }
        ssize_t written = System().WriteVector(fd, call, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        while (first < vectors.size() && static_cast<std::size_t>(written) >= vectors[first].iov_len) {
            written -= static_cast<ssize_t>(vectors[first].iov_len);
            ++first;
        }
        if (written > 0) {
            vectors[first].iov_base = static_cast<char*>(vectors[first].iov_base) + written;
            vectors[first].iov_len -= static_cast<std::size_t>(written);
        }
    }
    // The disk starts on what is written while the rest is: the sync at the
    // end then waits for less. Only a hint; pipes and devices refuse it.
    sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    return true;
}

// The rows as a Qt image to encode, stating the one resolution every file
// states and carrying the colour profile, when there is one.
QImage ImageOver(const PictureToWrite& picture)
{
    const imaging::ConstPixelRows& rows = picture.Rows;
    QImage image(static_cast<const uchar*>(rows.Row0), rows.Width, rows.Height, rows.Stride, QImage::Format_BGR888);
    image.setDotsPerMeterX(WrittenPixelsPerMetre);
    image.setDotsPerMeterY(WrittenPixelsPerMetre);
    if (!picture.ColourProfile.isEmpty())
        image.setColorSpace(QColorSpace::fromIccProfile(picture.ColourProfile));
    return image;
}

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
    QByteArray headers = Bitmap24Headers(rows.Width, rows.Height);
    std::vector<iovec> part{{headers.data(), static_cast<std::size_t>(headers.size())}};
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

// The other kinds are encoded once every row is final, then written.
// quality -1 leaves the writer's own default.
bool WriteEncodedWithQt(int fd, const PictureToWrite& picture, int quality)
{
    if (picture.Filled && !picture.Filled->WaitFor(0, picture.Rows.Height))
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, picture.Kind.QtFormat);
    writer.setQuality(quality);
    if (!writer.write(ImageOver(picture)) || bytes.isEmpty())
        return false;
    std::vector<iovec> vectors{{bytes.data(), static_cast<std::size_t>(bytes.size())}};
    return WriteAll(fd, vectors);
}

}  // namespace

bool WriteJpeg(int fd, const PictureToWrite& picture)
{
    return WriteEncodedWithQt(fd, picture, picture.Quality);
}

bool WritePng(int fd, const PictureToWrite& picture)
{
    return WriteEncodedWithQt(fd, picture, -1);
}

void WritePictureFile(const imaging::ConstPixelRows& rows, const PictureKind& kind, const QString& fileName, int quality,
                      const FilledRows* filled, const QByteArray& colourProfile, FifoWithoutReader fifo)
{
    const PictureToWrite picture{rows, kind, quality, filled, colourProfile};
    if (fileName.isEmpty() || !kind.Writable
        || !WriteFileAtomically(FileNameBytes(fileName).toStdString(), fifo,
                                [&](int fd) { return WriteBytes(fd, picture); }))
        throw CannotCreateFile(fileName);
}

void WritePicture(const imaging::ConstPixelRows& rows, const PictureKind& kind, int fd, const QString& name, int quality,
                  const FilledRows* filled, const QByteArray& colourProfile)
{
    if (!WriteBytes(fd, PictureToWrite{rows, kind, quality, filled, colourProfile}))
        throw CannotCreateFile(name);
}
