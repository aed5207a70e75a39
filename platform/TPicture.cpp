#include "platform/TPicture.h"

#include "imaging/Threads.h"
#include "pictures/ArrivingPixels.h"
#include "platform/Exception.h"
#include "platform/BitmapFiles.h"
#include "platform/FileNames.h"

#include <QTimer>

#include <sys/stat.h>

#include <mutex>
#include <utility>

// A read on a thread of its own, followed from the thread that started it.
struct TPicture::BackgroundRead {
    // What the reading thread shares with it: the thread may outlive the
    // picture, and lets go of the pixels when it ends.
    struct Shared {
        ArrivingPixels Arriving;
        std::mutex Mutex;
        std::optional<TBitmap> Whole;
        std::exception_ptr Failure;
        bool Ended = false;
    };

    std::shared_ptr<Shared> Read = std::make_shared<Shared>();
    QString FileName;
    std::function<void(std::exception_ptr)> Ended;
    // The thread's progress is looked at now and then, so that it never has
    // to reach into the window's objects, which may be gone before it ends.
    QTimer Follow;
    // Whether the arriving picture is shown, and how many of its rows.
    bool Shown = false;
    int RowsShown = 0;
    // The picture before it, brought back when the read fails.
    TBitmap Before;
    QString BeforeFileName;
    bool BeforeTransparentColorSet = false;
    std::optional<QRgb> BeforeTransparentColor;
};

namespace {

// Often enough that rows appear as they arrive, rarely enough to cost nothing.
constexpr int FollowMilliseconds = 10;

std::int64_t FileSize(const QString& fileName)
{
    struct stat status {};
    return stat(FileNameBytes(fileName).constData(), &status) == 0 ? static_cast<std::int64_t>(status.st_size) : 0;
}

}  // namespace

TPicture::TPicture() = default;

TPicture::TPicture(const TPicture& other)
    : OnChange(other.OnChange),
      OnRowsArrived(other.OnRowsArrived),
      bitmap_(other.bitmap_),
      fileName_(other.fileName_),
      transparentColorSet_(other.transparentColorSet_),
      transparentColor_(other.transparentColor_)
{
}

TPicture& TPicture::operator=(const TPicture& other)
{
    if (this != &other) {
        AbandonRead(false, true);
        bitmap_ = other.bitmap_;
        fileName_ = other.fileName_;
        transparentColorSet_ = other.transparentColorSet_;
        transparentColor_ = other.transparentColor_;
        OnChange = other.OnChange;
        OnRowsArrived = other.OnRowsArrived;
    }
    return *this;
}

TPicture::~TPicture()
{
    AbandonRead(false, false);
}

void TPicture::LoadFromFile(const QString& fileName)
{
    Replace(ReadPictureFile(fileName, PictureKindOf(fileName)), fileName);
}

void TPicture::LoadInBackground(const QString& fileName, std::function<void(std::exception_ptr failure)> ended)
{
    const PictureKind& kind = PictureKindOf(fileName);
    // A bitmap is read straight into its rows, in bands side by side, as
    // fast as its bytes are copied: it has no rows to show sooner.
    if (!kind.CodecDecoder || FileSize(fileName) <= ReadAtOnceBytes) {
        LoadFromFile(fileName);
        return;
    }
    auto reading = std::make_unique<BackgroundRead>();
    reading->FileName = fileName;
    reading->Ended = std::move(ended);
    try {
        std::thread thread = imaging::StartThread([read = reading->Read, fileName, &kind] {
            std::optional<TBitmap> whole;
            std::exception_ptr failure;
            try {
                whole = ReadPictureFile(fileName, kind, read->Arriving);
                read->Arriving.Succeeded();
            } catch (...) {
                failure = std::current_exception();
                read->Arriving.Failed(failure);
            }
            const std::lock_guard lock(read->Mutex);
            read->Whole = std::move(whole);
            read->Failure = failure;
            read->Ended = true;
        });
        if (!thread.joinable()) {
            LoadFromFile(fileName);
            return;
        }
        thread.detach();
    } catch (...) {
        // No thread: read here, as a small file is.
        LoadFromFile(fileName);
        return;
    }
    // A read already running gives way, its earlier picture back.
    const bool broughtBack = reading_ && reading_->Shown;
    AbandonRead(true, true);
    reading->Before = bitmap_;
    reading->BeforeFileName = fileName_;
    reading->BeforeTransparentColorSet = transparentColorSet_;
    reading->BeforeTransparentColor = transparentColor_;
    QObject::connect(&reading->Follow, &QTimer::timeout, [this] { FollowRead(); });
    reading->Follow.start(FollowMilliseconds);
    reading_ = std::move(reading);
    if (broughtBack)
        Changed();
}

// Every step may end with reading_ gone: whoever hears of a change may put
// another picture in its place. The earlier picture stays until the new one
// has rows to show (a progressive JPEG's or an interlaced PNG's come only
// once all their passes are decoded).
void TPicture::FollowRead()
{
    BackgroundRead::Shared& read = *reading_->Read;
    if (!reading_->Shown && read.Arriving.Started() && read.Arriving.RowsArrived() > 0) {
        reading_->Shown = true;
        bitmap_ = TBitmap(read.Arriving.Pixels(), read.Arriving.Made());
        fileName_ = reading_->FileName;
        transparentColorSet_ = false;
        Changed();
        if (!reading_)
            return;
    }
    if (reading_->Shown) {
        const int rows = read.Arriving.RowsArrived();
        if (rows > reading_->RowsShown) {
            const int first = std::exchange(reading_->RowsShown, rows);
            if (OnRowsArrived)
                OnRowsArrived(first, rows);
            if (!reading_)
                return;
        }
    }
    std::unique_lock lock(read.Mutex);
    if (!read.Ended)
        return;
    const std::exception_ptr failure = read.Failure;
    const std::optional<TBitmap> whole = std::move(read.Whole);
    lock.unlock();
    const std::unique_ptr<BackgroundRead> ended = std::move(reading_);
    if (failure) {
        if (!ended->Shown) {
            if (ended->Ended)
                ended->Ended(failure);
            return;
        }
        BringBack(*ended);
    } else {
        bitmap_ = *whole;
        fileName_ = ended->FileName;
        transparentColorSet_ = false;
    }
    Changed();
    if (ended->Ended)
        ended->Ended(failure);
}

void TPicture::AbandonRead(bool bringBack, bool tell)
{
    if (!reading_)
        return;
    const std::unique_ptr<BackgroundRead> abandoned = std::move(reading_);
    abandoned->Read->Arriving.Abandon();
    if (bringBack && abandoned->Shown)
        BringBack(*abandoned);
    if (tell && abandoned->Ended)
        abandoned->Ended(nullptr);
}

void TPicture::BringBack(const BackgroundRead& read)
{
    bitmap_ = read.Before;
    fileName_ = read.BeforeFileName;
    transparentColorSet_ = read.BeforeTransparentColorSet;
    transparentColor_ = read.BeforeTransparentColor;
}

bool TPicture::Arriving() const
{
    return reading_ && reading_->Shown;
}

int TPicture::RowsArrived() const
{
    return Arriving() ? reading_->RowsShown : bitmap_.Height();
}

void TPicture::Assign(const TBitmap& bitmap)
{
    Replace(bitmap, QString());
}

void TPicture::Replace(const TBitmap& bitmap, const QString& fileName)
{
    AbandonRead(false, true);
    bitmap_.Assign(bitmap);
    fileName_ = fileName;
    transparentColorSet_ = false;
    Changed();
}

std::optional<QRgb> TPicture::TransparentColor() const
{
    if (transparentColorSet_)
        return transparentColor_;
    if (bitmap_.Empty())
        return std::nullopt;
    // The bottom-left pixel alone: of a picture still being made, only that
    // pixel's part is waited for.
    return bitmap_.Copy(QRect(0, bitmap_.Height() - 1, 1, 1)).pixel(0, 0);
}

void TPicture::SetTransparentColor(std::optional<QRgb> colour)
{
    transparentColorSet_ = true;
    transparentColor_ = colour;
    Changed();
}

void TPicture::SaveToFile(const QString& fileName) const
{
    // The window never waits: a FIFO that nothing reads is refused at once.
    const PictureKind& kind = WrittenKindOf(fileName);
    WritePictureFile(bitmap_.SourceRows(), kind, fileName, kind.DefaultQuality, nullptr, bitmap_.ColourProfile(),
                     FifoWithoutReader::Refuse);
}

void TPicture::Changed()
{
    if (OnChange)
        OnChange();
}
