// Pixel memory is had and checked by the program: memory that cannot be had,
// or a picture beyond the bound, is "Out of system resources", never an
// empty picture, and what was there before stays.
#include "imaging/Operations.h"
#include "platform/Exception.h"
#include "platform/BitmapFiles.h"
#include "pictures/RunOperation.h"
#include "platform/TBitmap.h"
#include "platform/TPicture.h"
#include "pictures/PixelMemoryRelease.h"
#include "tests/imaging/ThreadsRefused.h"
#include "tests/platform/PhotoFiles.h"
#include "tests/platform/SystemSeams.h"
#include "tests/platform/TestFiles.h"

#include <gtest/gtest.h>

#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

namespace {

const std::string OutOfMemory = "Out of system resources";

void* NoMemory(std::size_t)
{
    return nullptr;
}

std::int64_t LittleAvailable()
{
    return 8;  // less than any picture here needs
}

void* NeverAsked(std::size_t)
{
    ADD_FAILURE() << "memory asked for beyond what is available";
    return nullptr;
}

const TBitmap Picture = BitmapOf({{qRgb(1, 2, 3), qRgb(4, 5, 6)}, {qRgb(7, 8, 9), qRgb(10, 11, 12)}});

TEST(PixelMemory, MemoryThatCannotBeHadIsOutOfSystemResources)
{
    QTemporaryDir folder;
    const QString bitmapFile = folder.filePath("p.bmp");
    const QString pngFile = folder.filePath("p.png");
    Picture.SaveToFile(bitmapFile);
    WritePictureFile(Picture.SourceRows(), PngKind(), pngFile);

    const struct {
        const char* What;
        void* (*Map)(std::size_t);
        std::int64_t (*Available)();
    } seams[] = {
        {"mapping fails", NoMemory, System().AvailableMemory},
        {"more than the system reports available", NeverAsked, LittleAvailable},
    };
    for (const auto& seam : seams) {
        SCOPED_TRACE(seam.What);
        const ReplacedSystemCalls replaced;
        System().MapMemory = seam.Map;
        System().AvailableMemory = seam.Available;

        // A copy that writing needs: the shared pixels stay as they were.
        TBitmap working;
        working.Assign(Picture);
        EXPECT_EQ(ErrorOf([&] { working.Rows(); }), OutOfMemory);
        EXPECT_EQ(ErrorOf([&] { working.ScanLine(0); }), OutOfMemory);
        EXPECT_TRUE(SameBitmap(working, Picture));

        TBitmap sized = Picture;
        EXPECT_EQ(ErrorOf([&] { sized.SetSize(3000, 2000); }), OutOfMemory);
        EXPECT_TRUE(SameBitmap(sized, Picture));

        // A valid file under short memory is no invalid file.
        EXPECT_EQ(ErrorOf([&] { ReadPictureFile(bitmapFile, BitmapKind()); }), OutOfMemory);
        EXPECT_EQ(ErrorOf([&] { ReadPictureFile(pngFile, PngKind()); }), OutOfMemory);
    }
}

int CannotBack(void*, std::size_t)
{
    errno = ENOMEM;
    return -1;
}

int CannotBeAsked(void*, std::size_t)
{
    errno = EINVAL;
    return -1;
}

// Pages the system cannot back are memory that is short; where it cannot be
// asked to back them at once, they are touched one by one.
TEST(PixelMemory, PagesThatCannotBeBackedAreOutOfSystemResources)
{
    if (AddressChecked)
        GTEST_SKIP() << "under the address checker pixel memory comes from its heap";
    const ReplacedSystemCalls replaced;
    System().PopulateMemory = CannotBack;
    TBitmap sized = Picture;
    EXPECT_EQ(ErrorOf([&] { sized.SetSize(3001, 1999); }), OutOfMemory);
    EXPECT_TRUE(SameBitmap(sized, Picture));

    System().PopulateMemory = CannotBeAsked;
    sized.SetSize(3001, 1999);
    EXPECT_EQ(PixelOf(sized, 3000, 1998), qRgb(255, 255, 255));
}

// One bound for what is read and what is made: 2^30 pixels.
TEST(PixelMemory, PicturesBeyondTheBoundAreRefusedBeforeAnyMemory)
{
    const ReplacedSystemCalls replaced;
    System().MapMemory = NeverAsked;
    for (const std::pair<int, int>& size : {std::pair{32769, 32768}, {65535, 65535}, {1 << 30, 2}, {2, 1 << 30}}) {
        const int width = size.first, height = size.second;
        TBitmap bitmap;
        EXPECT_EQ(ErrorOf([&] { bitmap.SetSize(width, height); }), OutOfMemory) << width << " x " << height;
        EXPECT_TRUE(bitmap.Empty());
    }
    EXPECT_EQ(ErrorOf([] { CheckPictureSize(1 << 15, 1 << 15); }), "");
    EXPECT_EQ(ErrorOf([] { CheckPictureSize(1 << 30, 1); }), "");
}

// Copies share pixels until one is written; reading never copies.
TEST(PixelMemory, CopiesShareUntilWrittenAndSourcesNeverCopy)
{
    TBitmap copy;
    copy.Assign(Picture);
    EXPECT_EQ(copy.SourceRows().Row0, Picture.SourceRows().Row0);
    {
        const ReplacedSystemCalls replaced;
        System().MapMemory = NeverAsked;
        EXPECT_EQ(copy.SourceRows().Row0, Picture.SourceRows().Row0);
        EXPECT_EQ(copy.Image().constBits(), Picture.SourceRows().Row0);
    }
    copy.ScanLine(0)[0] = 99;
    EXPECT_NE(copy.SourceRows().Row0, Picture.SourceRows().Row0);
    EXPECT_EQ(PixelOf(Picture, 0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(PixelOf(copy, 0, 0), qRgb(1, 2, 99));
}

// Memory given back is kept for the next picture of its size, and a turn
// writes its white itself: a result made in memory that an earlier picture
// left black is still white around the turned picture, padding zero.
TEST(PixelMemory, ATurnIsWhiteAroundThePictureWhateverItsMemoryHeld)
{
    const imaging::Operation& rotate = *imaging::FindOperation("rotate");
    const imaging::PictureSize size = rotate.SizeOf(45, 1000, 800);
    {
        TBitmap stale;
        stale.SetSize(size.Width, size.Height);
        const imaging::PixelRows rows = stale.Rows();
        std::memset(rows.Row0, 0, static_cast<std::size_t>(rows.Stride) * rows.Height);
    }
    TBitmap black;
    black.SetSize(1000, 800);
    const imaging::PixelRows source = black.Rows();
    for (int y = 0; y < source.Height; ++y)
        std::memset(source.ScanLine(y), 0, 3 * static_cast<std::size_t>(source.Width));

    const TBitmap turned = RunOperation(rotate, 45, black);
    ASSERT_EQ(turned.Width(), size.Width);
    ASSERT_EQ(turned.Height(), size.Height);
    for (const auto& [x, y] : {std::pair{0, 0}, {size.Width - 1, 0}, {0, size.Height - 1},
                               {size.Width - 1, size.Height - 1}})
        EXPECT_EQ(PixelOf(turned, x, y), qRgb(255, 255, 255)) << x << "," << y;
    EXPECT_EQ(PixelOf(turned, size.Width / 2, size.Height / 2), qRgb(0, 0, 0));
    const imaging::ConstPixelRows rows = turned.SourceRows();
    for (int y = 0; y < rows.Height; ++y)
        for (std::ptrdiff_t i = 3 * std::ptrdiff_t{rows.Width}; i < rows.Stride; ++i)
            ASSERT_EQ(rows.ScanLine(y)[i], 0) << "padding of row " << y;
}

}  // namespace

namespace {

// Loading converts a picture on the calling thread: it completes while Qt's
// thread pool can run nothing (as when no thread can be started), where
// Qt's own conversion of a large picture would wait on the pool for ever.
TEST(PixelMemory, LoadingNeedsNoOtherThread)
{
    QTemporaryDir folder;
    const QString name = folder.filePath("large32.bmp");
    TBitmap large;
    large.SetSize(600, 400);
    WriteFile(name, Bitmap32File(large));

    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore release;
    std::atomic<bool> released{false};
    pool->start([&] { released = release.tryAcquire(1, 60000); });

    TPicture picture;
    picture.LoadFromFile(name);
    release.release();
    pool->waitForDone();
    pool->setMaxThreadCount(threads);
    EXPECT_TRUE(released);
    EXPECT_TRUE(SameBitmap(picture.Bitmap(), large));
}

}  // namespace

namespace {

int blocksMapped = 0;

void* CountedMap(std::size_t bytes)
{
    ++blocksMapped;
    return std::malloc(bytes);
}

void CountedUnmap(void* memory, std::size_t)
{
    std::free(memory);
}

// A JPEG or PNG decodes into the memory the picture then keeps, packed to
// 24 bits where it lies: one block, and no 32-bit copy beside it.
TEST(PixelMemory, ReadersDecodeIntoThePicturesOwnMemory)
{
    QTemporaryDir folder;
    TBitmap picture;
    picture.SetSize(37, 23);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) {
            std::uint8_t* pixel = picture.ScanLine(y) + 3 * x;
            pixel[0] = static_cast<std::uint8_t>(x * 7);
            pixel[1] = static_cast<std::uint8_t>(y * 11);
            pixel[2] = static_cast<std::uint8_t>(x + y);
        }
    for (const PictureKind* kind : {&PngKind(), &JpegKind()}) {
        SCOPED_TRACE(kind->Name);
        const QString name = folder.filePath(QStringLiteral("p.") + QLatin1String(kind->Extension));
        WritePictureFile(picture.SourceRows(), *kind, name);
        QImage qtDecoded(name);
        ASSERT_FALSE(qtDecoded.isNull());
        {
            const ReplacedSystemCalls replaced;
            System().MapMemory = CountedMap;
            System().UnmapMemory = CountedUnmap;
            blocksMapped = 0;
            const TBitmap read(ReadPictureFile(name, *kind));
            EXPECT_EQ(blocksMapped, 1);
            EXPECT_TRUE(SameBitmap(read, TBitmap::FromImage(qtDecoded)));
        }
    }
}

}  // namespace

namespace {

// Every block given back to the system while a test runs, on any thread.
struct GivenBack {
    static inline std::mutex Mutex;
    static inline std::vector<std::pair<void*, std::size_t>> Blocks;
    static inline void (*RealUnmap)(void*, std::size_t) = nullptr;

    static void Install()
    {
        WaitUntilPixelMemoryIsGivenBack();
        Blocks.clear();
        RealUnmap = System().UnmapMemory;
        System().UnmapMemory = [](void* memory, std::size_t bytes) {
            {
                const std::lock_guard lock(Mutex);
                Blocks.emplace_back(memory, bytes);
            }
            RealUnmap(memory, bytes);
        };
    }

    static bool Includes(const void* data)
    {
        const std::lock_guard lock(Mutex);
        for (const auto& [memory, bytes] : Blocks)
            if (data >= memory && data < static_cast<const std::uint8_t*>(memory) + bytes)
                return true;
        return false;
    }

    // Bytes given back of the size bytes from data.
    static std::size_t BytesOf(const std::uint8_t* data, std::size_t size)
    {
        const std::lock_guard lock(Mutex);
        std::size_t within = 0;
        for (const auto& [memory, bytes] : Blocks)
            if (memory >= data && static_cast<const std::uint8_t*>(memory) + bytes <= data + size)
                within += bytes;
        return within;
    }
};

constexpr std::size_t Megabytes8 = std::size_t{8} << 20;
constexpr std::size_t Megabytes64 = std::size_t{64} << 20;

}  // namespace

// Memory that nothing holds any more goes back to the system, however large:
// a picture that failed to load keeps none of it.
TEST(PixelMemory, MemoryThatNothingHoldsGoesBack)
{
    const ReplacedSystemCalls replaced;
    GivenBack::Install();
    const void* data;
    {
        const PixelMemory block(Megabytes8);
        data = block.Data();
    }
    EXPECT_TRUE(GivenBack::Includes(data));
}

// Blocks kept for the next picture of the same size hold no more than the
// blocks in use, and one is still handed back for the next working copy.
TEST(PixelMemory, KeptBlocksAreBoundedByWhatIsHeld)
{
    if (AddressChecked)
        GTEST_SKIP() << "under the address checker no block is kept";
    const ReplacedSystemCalls replaced;
    GivenBack::Install();
    const PixelMemory held(Megabytes8);
    const void* first;
    const void* second;
    {
        PixelMemory a(Megabytes8);
        first = a.Data();
        PixelMemory b(Megabytes8);
        second = b.Data();
        // b goes first: it is kept while a is held, then given back when a
        // is released too, as held alone is in use and a is kept instead.
    }
    EXPECT_TRUE(GivenBack::Includes(second));
    EXPECT_FALSE(GivenBack::Includes(first));
    const PixelMemory next(Megabytes8);
    EXPECT_EQ(next.Data(), first);
}

// A large block that nothing holds goes back whole: on a thread of its own,
// or at once when no thread can be started.
TEST(PixelMemory, ALargeBlockGoesBackWholeInTheBackgroundOrAtOnce)
{
    for (const bool threads : {true, false}) {
        SCOPED_TRACE(threads ? "a thread gives it back" : "no thread can be started");
        const ReplacedSystemCalls replaced;
        GivenBack::Install();
        std::optional<ThreadsRefused> refused;
        if (!threads)
            refused.emplace();
        const std::uint8_t* data;
        std::size_t size;
        {
            const PixelMemory block(Megabytes64);
            data = block.Data();
            size = block.Size();
        }
        if (!threads) {
            EXPECT_EQ(GivenBack::BytesOf(data, size), size);
        }
        WaitUntilPixelMemoryIsGivenBack();
        EXPECT_EQ(GivenBack::BytesOf(data, size), size);
    }
}

namespace {

// Memory that the system reports only once it is given back; what another
// thread gives back goes back only once a new block has found too little.
struct MemoryComingBack {
    static inline void (*RealUnmap)(void*, std::size_t) = nullptr;
    static inline std::thread::id Test;
    static inline std::atomic<std::size_t> Back = 0;
    static inline std::atomic<bool> Reporting = false, Asked = false;

    static void Install()
    {
        WaitUntilPixelMemoryIsGivenBack();
        RealUnmap = System().UnmapMemory;
        Test = std::this_thread::get_id();
        Back = 0;
        Reporting = Asked = false;
        System().UnmapMemory = [](void* memory, std::size_t bytes) {
            for (int waited = 0; std::this_thread::get_id() != Test && !Asked && waited < 20'000; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            RealUnmap(memory, bytes);
            Back += bytes;
        };
        System().AvailableMemory = [] {
            if (!Reporting)
                return std::int64_t{-1};
            Asked = true;
            return static_cast<std::int64_t>(Back.load());
        };
    }
};

}  // namespace

// A block asked for while the system reports too little memory, but more is
// still being given back, waits for it instead of failing.
TEST(PixelMemory, MemoryStillGoingBackIsWaitedForWhenTooLittleIsAvailable)
{
    if (AddressChecked)
        GTEST_SKIP() << "under the address checker blocks go back at once";
    const ReplacedSystemCalls replaced;
    MemoryComingBack::Install();
    { const PixelMemory earlier(Megabytes64); }
    MemoryComingBack::Reporting = true;
    EXPECT_NO_THROW({ const PixelMemory next(Megabytes64 / 2); });
    EXPECT_TRUE(MemoryComingBack::Asked);
    WaitUntilPixelMemoryIsGivenBack();
}

// A PNG that claims far more pixels than its bytes can hold is refused as
// invalid before memory for them is asked for.
TEST(PixelMemory, APngClaimingMoreThanItsBytesHoldIsRefusedAtOnce)
{
    const QByteArray png = PngClaiming(32768, 32768);
    ASSERT_LT(png.size(), 80);

    const ReplacedSystemCalls replaced;
    static std::size_t largest;
    largest = 0;
    static void* (*realMap)(std::size_t);
    realMap = System().MapMemory;
    System().MapMemory = [](std::size_t bytes) {
        largest = std::max(largest, bytes);
        return realMap(bytes);
    };
    EXPECT_EQ(ErrorOf([&] { DecodePicture(png, PngKind()); }), "PNG image is not valid");
    EXPECT_LT(largest, std::size_t{1} << 20);

    // A file that size could hold is read as before.
    const TBitmap small = BitmapOf({{qRgb(1, 2, 3)}});
    QTemporaryDir folder;
    WritePictureFile(small.SourceRows(), PngKind(), folder.filePath("small.png"));
    EXPECT_TRUE(SameBitmap(TBitmap(ReadPictureFile(folder.filePath("small.png"), PngKind())), small));
}
