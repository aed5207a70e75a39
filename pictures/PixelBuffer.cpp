#include "pictures/PixelBuffer.h"

#include "imaging/Bands.h"
#include "pictures/Exception.h"
#include "pictures/PixelMemoryRelease.h"
#include "pictures/SystemCalls.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t LargePage = std::size_t{2} << 20;

// Under the address checker every block is exactly its size, from the
// checker's heap, and never kept, so that a byte read past a picture's rows
// or after its release is caught.
constexpr bool ExactBlocks = AddressChecked;

std::size_t RoundUp(std::size_t bytes, std::size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

// A large block, aligned to a large page so that a system that backs memory
// with large pages by its own policy can back all of it: mapped with a page to
// spare, the ends cut off. Large pages are not asked for (MADV_HUGEPAGE):
// where the system does not hand them out by itself, the first touch of
// memory so asked for waits on the system gathering them, many times longer
// than ordinary pages take.
std::uint8_t* MapLargePages(std::size_t size)
{
    auto* mapped = static_cast<std::uint8_t*>(System().MapMemory(size + LargePage));
    if (!mapped)
        return nullptr;
    const std::size_t head = RoundUp(reinterpret_cast<std::uintptr_t>(mapped), LargePage)
                             - reinterpret_cast<std::uintptr_t>(mapped);
    if (head > 0)
        System().UnmapMemory(mapped, head);
    if (LargePage - head > 0)
        System().UnmapMemory(mapped + head + size, LargePage - head);
    return mapped + head;
}

// The system zeroes fresh memory at the first touch of each page, which
// costs more than anything done with the pixels afterwards, and a file read
// into the memory would pay it on one thread. Backing every page in bands (a
// page taken as a row of page / 3 pixels) spreads it over the cores an
// operation may use.
void TouchPages(std::uint8_t* data, std::size_t size)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const auto pages = static_cast<int>(size / page);
    imaging::RunBands(imaging::SplitIntoBands(pages, static_cast<int>(page / 3)),
                      [&](int first, int last) { BackPixelPages(data + page * first, page * (last - first)); });
}

// Released large blocks kept for the next picture of the same size: a window
// that makes a working copy at every slider step then finds its memory
// mapped and touched already, instead of paying a page fault for every page
// again. What is kept never exceeds what the blocks still in use hold (the
// panes' pictures, mostly), so that memory taken for a picture that failed,
// or that nothing holds any more, goes back to the system.
class ReleasedBlocks {
public:
    // A kept block of size bytes, now in use, or nullptr when none is kept.
    std::uint8_t* Take(std::size_t size)
    {
        std::lock_guard lock(mutex_);
        for (auto block = blocks_.begin(); block != blocks_.end(); ++block)
            if (block->second == size) {
                std::uint8_t* data = block->first;
                kept_ -= size;
                blocks_.erase(block);
                inUse_ += size;
                return data;
            }
        // None fits: give the kept ones back before asking for more.
        while (!blocks_.empty())
            GiveBackOldest();
        return nullptr;
    }

    // A block of size bytes mapped afresh is in use.
    void Mapped(std::size_t size)
    {
        std::lock_guard lock(mutex_);
        inUse_ += size;
    }

    // Bytes of a block in use that went back to the system.
    void GivenBack(std::size_t size)
    {
        std::lock_guard lock(mutex_);
        inUse_ -= size;
    }

    void Keep(std::uint8_t* data, std::size_t size)
    {
        std::lock_guard lock(mutex_);
        inUse_ -= size;
        blocks_.emplace_back(data, size);
        kept_ += size;
        while (!blocks_.empty() && (blocks_.size() > MaxKept || kept_ > inUse_))
            GiveBackOldest();
    }

private:
    void GiveBackOldest()
    {
        GiveBackPixelMemory(blocks_.front().first, blocks_.front().second);
        kept_ -= blocks_.front().second;
        blocks_.erase(blocks_.begin());
    }

    static constexpr std::size_t MaxKept = 2;
    std::mutex mutex_;
    std::vector<std::pair<std::uint8_t*, std::size_t>> blocks_;
    std::size_t kept_ = 0;   // bytes of the blocks kept
    std::size_t inUse_ = 0;  // bytes of the large blocks in use
};

ReleasedBlocks& Released()
{
    static ReleasedBlocks* blocks = new ReleasedBlocks;  // lives to the end of the process
    return *blocks;
}

// Whether the system reports size bytes available (or does not say). Memory
// still being given back counts once it is back: while the system's figure
// lacks it, it is waited for.
bool Available(std::size_t size)
{
    const auto reported = [&] {
        const std::int64_t available = System().AvailableMemory();
        return available < 0 || size <= static_cast<std::uint64_t>(available);
    };
    if (reported())
        return true;
    if (PixelMemoryBeingGivenBack() == 0)
        return false;
    WaitUntilPixelMemoryIsGivenBack();
    return reported();
}

// The whole pages among bytes bytes from from: those at either end may hold
// another block's bytes.
struct Pages {
    std::uintptr_t First, Last;
};
Pages WholePagesOf(const std::uint8_t* from, std::size_t bytes)
{
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return {RoundUp(reinterpret_cast<std::uintptr_t>(from), page),
            (reinterpret_cast<std::uintptr_t>(from) + bytes) / page * page};
}

}  // namespace

// Asked for at once, the pages cost less than a fault each. Where the system
// cannot be asked, each page is touched instead; pages it cannot back are
// memory that is short.
void BackPixelPages(std::uint8_t* from, std::size_t bytes)
{
    const Pages pages = WholePagesOf(from, bytes);
    if (pages.Last <= pages.First)
        return;
    if (System().PopulateMemory(reinterpret_cast<void*>(pages.First), pages.Last - pages.First) == 0)
        return;
    if (errno != EINVAL)
        throw OutOfResources();
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    for (std::uintptr_t at = pages.First; at < pages.Last; at += page) {
        volatile std::uint8_t* const byte = reinterpret_cast<std::uint8_t*>(at);
        *byte = *byte;
    }
}

bool AskToBackPixelPages(std::uint8_t* from, std::size_t bytes)
{
    const Pages pages = WholePagesOf(from, bytes);
    return pages.Last <= pages.First
           || System().PopulateMemory(reinterpret_cast<void*>(pages.First), pages.Last - pages.First) == 0;
}

void CheckPictureSize(long long width, long long height)
{
    if (width > MaxPicturePixels || height > MaxPicturePixels || width * height > MaxPicturePixels)
        throw OutOfResources();
}

PixelMemory::PixelMemory(std::size_t bytes, Backing backing)
{
    const std::size_t size = ExactBlocks ? std::max<std::size_t>(bytes, 1)
                             : bytes >= LargePage ? RoundUp(bytes, LargePage)
                                                  : RoundUp(std::max<std::size_t>(bytes, 1), sysconf(_SC_PAGESIZE));
    if (!ExactBlocks && size >= LargePage && (data_ = Released().Take(size))) {
        size_ = size;
        return;
    }
    if (!Available(size))
        throw OutOfResources();
    data_ = ExactBlocks || size < LargePage ? static_cast<std::uint8_t*>(System().MapMemory(size))
                                            : MapLargePages(size);
    if (!data_)
        throw OutOfResources();
    size_ = size;
    if (ExactBlocks || size < LargePage)
        return;
    if (backing == Backing::Now) {
        try {
            TouchPages(data_, size);
        } catch (...) {
            // The pages, or even the bands' bookkeeping, could not be had.
            System().UnmapMemory(std::exchange(data_, nullptr), std::exchange(size_, 0));
            throw OutOfResources();
        }
    }
    Released().Mapped(size_);
}

PixelMemory::PixelMemory(PixelMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
{
}

PixelMemory& PixelMemory::operator=(PixelMemory&& other) noexcept
{
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    return *this;
}

PixelMemory::~PixelMemory()
{
    if (!data_)
        return;
    if (ExactBlocks || size_ < LargePage)
        System().UnmapMemory(data_, size_);
    else
        Released().Keep(data_, size_);
}

PixelBuffer::PixelBuffer(int width, int height, Backing backing) : width_(width), height_(height)
{
    CheckPictureSize(width, height);
    memory_ = PixelMemory(Bytes(), backing);
}

PixelBuffer::PixelBuffer(PixelMemory memory, int width, int height)
    : memory_(std::move(memory)), width_(width), height_(height)
{
}

void PixelBuffer::ClearPadding(int first, int last)
{
    const std::ptrdiff_t used = std::ptrdiff_t{width_} * 3;
    if (used == Stride())
        return;
    for (int y = first; y < last; ++y)
        std::memset(Data() + Stride() * y + used, 0, Stride() - used);
}
