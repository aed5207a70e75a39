// PNG files through libpng: decoded row by row straight into the
// destination's rows, every colour type and depth made 24-bit.
#include "pictures/BandedDeflate.h"
#include "pictures/Codecs.h"
#include "pictures/FilledRows.h"
#include "pictures/PixelBuffer.h"  // MaxPicturePixels
#include "pictures/PngFiltering.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

namespace pictures {
namespace {

// What a libpng call left behind when it jumped out with an error.
struct LibraryState {
    std::exception_ptr Thrown;  // what the byte source threw inside a callback
    bool OutOfMemory = false;   // an allocation of libpng's failed
};

[[noreturn]] void JumpOut(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// libpng's memory through functions of our own, so that a failure is told
// apart from an invalid file. The C allocator's, since libpng frees some of
// it with free() whatever function it is given.
png_voidp Allocate(png_structp png, png_alloc_size_t size)
{
    void* memory = std::malloc(size);
    if (!memory)
        static_cast<LibraryState*>(png_get_mem_ptr(png))->OutOfMemory = true;
    return memory;
}

void Free(png_structp, png_voidp memory)
{
    std::free(memory);
}

// The failure a libpng error stands for, thrown.
[[noreturn]] void ThrowFailure(const LibraryState& state)
{
    if (state.Thrown)
        std::rethrow_exception(state.Thrown);
    throw CodecFailure{state.OutOfMemory ? CodecFailure::OutOfResources : CodecFailure::Invalid};
}

// Runs calls into libpng, which jumps back here on an error; then throws it
// as the failure it stands for. calls holds nothing that needs destroying.
template <typename Calls>
void Guarded(png_structp png, const LibraryState& state, Calls calls)
{
    if (setjmp(png_jmpbuf(png)) == 0) {
        calls();
        return;
    }
    ThrowFailure(state);
}

class ReadStruct {
public:
    explicit ReadStruct(LibraryState& state)
        : png_(png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &state, JumpOut, IgnoreWarning, &state, Allocate, Free))
    {
        if (!png_)
            throw CodecFailure{CodecFailure::OutOfResources};
        info_ = png_create_info_struct(png_);
        if (!info_) {
            png_destroy_read_struct(&png_, nullptr, nullptr);
            throw CodecFailure{CodecFailure::OutOfResources};
        }
    }
    ReadStruct(const ReadStruct&) = delete;
    ReadStruct& operator=(const ReadStruct&) = delete;
    ~ReadStruct() { png_destroy_read_struct(&png_, &info_, nullptr); }
    png_structp Png() const { return png_; }
    png_infop Info() const { return info_; }

private:
    png_structp png_;
    png_infop info_ = nullptr;
};

// The signature and the header chunk: read before libpng sees them, to
// refuse a picture that the file cannot hold before anything is allocated.
constexpr std::size_t HeadBytes = 8 + 4 + 4 + 13 + 4;

// Where libpng takes its bytes: the head read already, then the source.
struct Input {
    ByteSource& Source;
    LibraryState& State;
    std::array<std::uint8_t, HeadBytes> Head;
    std::size_t HeadSize = 0, HeadGiven = 0;
};

// Up to size bytes from source, fewer only at the end of its bytes.
std::size_t ReadFully(ByteSource& source, std::uint8_t* to, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const std::size_t got = source.Read(to + done, size - done);
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

void ReadInput(png_structp png, png_bytep to, png_size_t size)
{
    Input& input = *static_cast<Input*>(png_get_io_ptr(png));
    const std::size_t fromHead = std::min(size, input.HeadSize - input.HeadGiven);
    std::memcpy(to, input.Head.data() + input.HeadGiven, fromHead);
    input.HeadGiven += fromHead;
    std::size_t got = fromHead;
    try {
        got += ReadFully(input.Source, to + fromHead, size - fromHead);
    } catch (...) {
        // Kept for the caller; libpng jumps out only once the handler has
        // ended, never from within it.
        input.State.Thrown = std::current_exception();
    }
    if (input.State.Thrown)
        png_error(png, "read failed");
    if (got < size)
        png_error(png, "cut short");
}

// Refuses a header that claims a picture beyond the bound (out of
// resources) or more pixels than a file of fileSize bytes can hold: once
// inflated, its rows are at least a filter byte and the packed pixels each,
// and deflate makes no more than about 1032 bytes of 1.
void CheckClaim(const Input& input, std::int64_t fileSize)
{
    const std::uint8_t* head = input.Head.data();
    if (input.HeadSize < 26 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return;  // libpng refuses the file itself
    const auto bigEndian = [head](int at) {
        return (std::int64_t{head[at]} << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    const std::int64_t width = bigEndian(16), height = bigEndian(20);
    if (width > MaxPicturePixels || height > MaxPicturePixels || width * height > MaxPicturePixels)
        throw CodecFailure{CodecFailure::OutOfResources};
    // Channels by colour type: gray, -, RGB, palette, gray and alpha, -, RGBA.
    constexpr std::int64_t channels[] = {1, 1, 3, 1, 2, 1, 4};
    const std::int64_t colourType = head[25];
    const std::int64_t bitsPerPixel = head[24] * (colourType < 7 ? channels[colourType] : 1);
    const std::int64_t inflated = height * (1 + (width * bitsPerPixel + 7) / 8);
    if (fileSize >= 0 && fileSize < inflated / 1032)
        throw CodecFailure{CodecFailure::Invalid};
}

// A 16-bit sample as 8 bits: round(v * 255 / 65535).
constexpr std::uint8_t Scaled16(unsigned value)
{
    return static_cast<std::uint8_t>((value * 255 + 32767) / 65535);
}

// What the rows libpng gives are: 8-bit blue, green, red (and alpha), 16-bit
// red, green, blue (and alpha), or a byte per pixel that stands for a colour
// (a palette index, a gray level).
enum class RowLayout { Bgr8, Bgra8, Rgb16, Rgba16, Indexes };

using Colours = std::array<std::uint8_t, 3 * 256>;

// One row of libpng's pixels as 24-bit pixels.
void ToBgr(RowLayout layout, const std::uint8_t* from, std::uint8_t* to, int width, const Colours& colours)
{
    switch (layout) {
    case RowLayout::Bgr8:  // read straight into the destination's rows
        return;
    case RowLayout::Bgra8:
        for (int x = 0; x < width; ++x, from += 4, to += 3) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
        return;
    case RowLayout::Rgb16:
    case RowLayout::Rgba16: {
        const int step = layout == RowLayout::Rgb16 ? 6 : 8;
        for (int x = 0; x < width; ++x, from += step, to += 3) {
            to[2] = Scaled16((from[0] << 8) | from[1]);
            to[1] = Scaled16((from[2] << 8) | from[3]);
            to[0] = Scaled16((from[4] << 8) | from[5]);
        }
        return;
    }
    case RowLayout::Indexes:
        for (int x = 0; x < width; ++x, to += 3)
            std::memcpy(to, &colours[3 * from[x]], 3);
        return;
    }
}

// The colours of a palette picture's indexes as blue, green, red, for every
// index a byte can hold: those past the file's palette black. Transparency
// leaves the colours as they are.
Colours PaletteOf(png_structp png, png_infop info)
{
    Colours bgr{};
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count) == 0)
        return bgr;
    for (int i = 0; i < std::min(count, 256); ++i) {
        bgr[3 * i] = colours[i].blue;
        bgr[3 * i + 1] = colours[i].green;
        bgr[3 * i + 2] = colours[i].red;
    }
    return bgr;
}

// The colours of the levels of a gray picture of depth bits at most 8,
// scaled to 8 bits; the transparent level, when the file names one, is
// black, as it was when the window layer read PNG files itself.
Colours GrayLevelsOf(png_structp png, png_infop info, int depth)
{
    Colours bgr{};
    const int levels = 1 << depth;
    for (int i = 0; i < levels; ++i)
        std::memset(&bgr[3 * i], i * 255 / (levels - 1), 3);
    png_color_16p transparent = nullptr;
    if (png_get_tRNS(png, info, nullptr, nullptr, &transparent) != 0 && transparent && transparent->gray < levels)
        std::memset(&bgr[3 * transparent->gray], 0, 3);
    return bgr;
}

// Asks libpng for rows of one of the layouts above and says which; for
// Indexes, colours receives what each stands for.
RowLayout SetTransforms(png_structp png, png_infop info, Colours& colours)
{
    const int colourType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE || (colourType == PNG_COLOR_TYPE_GRAY && depth <= 8)) {
        png_set_packing(png);  // a pixel to a byte
        colours = colourType == PNG_COLOR_TYPE_PALETTE ? PaletteOf(png, info) : GrayLevelsOf(png, info, depth);
        return RowLayout::Indexes;
    }
    // A transparent colour of RGB and 16-bit gray pictures leaves the
    // colours as they are; so does an alpha channel.
    if (!(colourType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0;
    if (depth == 16)
        return alpha ? RowLayout::Rgba16 : RowLayout::Rgb16;
    png_set_bgr(png);
    return alpha ? RowLayout::Bgra8 : RowLayout::Bgr8;
}

DecodedFacts ProfileOf(png_structp png, png_infop info)
{
    DecodedFacts facts;
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 size = 0;
    if (png_get_iCCP(png, info, &name, &compression, &profile, &size) != 0 && profile)
        facts.ColourProfile.assign(profile, profile + size);
    return facts;
}

}  // namespace

DecodedFacts DecodePng(ByteSource& bytes, RowsDestination& destination)
{
    LibraryState state;
    Input input{bytes, state, {}};
    input.HeadSize = ReadFully(bytes, input.Head.data(), HeadBytes);
    CheckClaim(input, bytes.Size());

    const ReadStruct read(state);
    png_structp png = read.Png();
    png_infop info = read.Info();
    RowLayout layout{};
    Colours colours{};
    int passes = 1;
    Guarded(png, state, [&] {
        png_set_read_fn(png, &input, ReadInput);
        // The picture's bound is ours (CheckClaim, Start), not libpng's.
        png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
        png_read_info(png, info);
        layout = SetTransforms(png, info, colours);
        passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
    });
    const DecodedFacts facts = ProfileOf(png, info);
    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    const std::size_t rowBytes = png_get_rowbytes(png, info);

    destination.ColourProfile(facts.ColourProfile);
    const imaging::PixelRows rows = destination.StartInOrder(width, height);
    // libpng's rows where they are not the destination's own: one row, or
    // for an interlaced file the whole picture, whose passes each add to it.
    const bool direct = layout == RowLayout::Bgr8;
    std::vector<std::uint8_t> own;
    try {
        if (!direct)
            own.resize(rowBytes * (passes > 1 ? height : 1));
    } catch (const std::bad_alloc&) {
        throw CodecFailure{CodecFailure::OutOfResources};
    }
    const auto libraryRow = [&](int y) {
        return direct ? rows.ScanLine(y) : own.data() + (passes > 1 ? rowBytes * y : 0);
    };

    // Rows are announced about a megabyte of pixels at a time; an
    // interlaced picture's rows are final after its last pass only.
    const int rowsPerPart = static_cast<int>(std::max<std::size_t>(1, (std::size_t{1} << 20) / (std::size_t{3} * width)));
    for (int pass = 0; pass < passes; ++pass) {
        const bool last = pass == passes - 1;
        for (int top = 0; top < height; top += rowsPerPart) {
            const int end = std::min(height, top + rowsPerPart);
            destination.Writing(top, end);
            Guarded(png, state, [&] {
                for (int y = top; y < end; ++y) {
                    png_read_row(png, libraryRow(y), nullptr);
                    if (last && !direct)
                        ToBgr(layout, libraryRow(y), rows.ScanLine(y), width, colours);
                }
            });
            if (!last)
                continue;
            // The last rows are final once the file is seen whole: a file
            // cut after its pixels is no complete PNG either.
            if (end < height)
                destination.Arrived(end);
        }
    }
    Guarded(png, state, [&] { png_read_end(png, nullptr); });
    if (state.OutOfMemory)
        throw CodecFailure{CodecFailure::OutOfResources};
    destination.Arrived(height);
    return facts;
}

namespace {

class WriteStruct {
public:
    explicit WriteStruct(LibraryState& state)
        : png_(png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &state, JumpOut, IgnoreWarning, &state, Allocate,
                                         Free))
    {
        if (!png_)
            throw std::bad_alloc();
        info_ = png_create_info_struct(png_);
        if (!info_) {
            png_destroy_write_struct(&png_, nullptr);
            throw std::bad_alloc();
        }
    }
    WriteStruct(const WriteStruct&) = delete;
    WriteStruct& operator=(const WriteStruct&) = delete;
    ~WriteStruct() { png_destroy_write_struct(&png_, &info_); }
    png_structp Png() const { return png_; }
    png_infop Info() const { return info_; }

private:
    png_structp png_;
    png_infop info_ = nullptr;
};

// Where libpng puts its bytes: the sink, until a write fails.
struct Output {
    ByteSink& Sink;
    bool Failed = false;
};

void WriteOutput(png_structp png, png_bytep bytes, png_size_t size)
{
    Output& output = *static_cast<Output*>(png_get_io_ptr(png));
    if (!output.Sink.Write(bytes, size)) {
        output.Failed = true;
        png_error(png, "write failed");
    }
}

void FlushOutput(png_structp) {}

// 96 dots per inch, on any screen: what every written file states (as the
// window layer's WrittenPixelsPerMetre).
constexpr png_uint_32 WrittenPixelsPerMetre = 3780;

// Rows per band of the deflate stream: about a megabyte of raw rows each,
// whatever the number of threads, so that the bytes are the same on any.
int RowsPerBand(int width)
{
    return static_cast<int>(std::max<std::size_t>(1, (std::size_t{1} << 20) / (std::size_t{3} * width + 1)));
}

// zlib's fastest level, and runs only: with each row filtered, a run of
// equal bytes is what a photo's rows hold most, and finding longer matches
// costs far more time than it saves bytes.
constexpr DeflateSettings Deflating{1, Z_RLE};

// The filtered rows first to last - 1, as deflate takes them; false when
// the filling of the rows is abandoned.
bool FilteredRows(const Encoding& picture, int first, int last, std::vector<std::uint8_t>& bytes)
{
    const imaging::ConstPixelRows& rows = picture.Rows;
    const int above = std::max(first - 1, 0);
    if (picture.Filled && !picture.Filled->WaitFor(above, last))
        return false;
    const std::size_t rowBytes = std::size_t{3} * rows.Width;
    bytes.resize((rowBytes + 1) * static_cast<std::size_t>(last - first));
    std::vector<std::uint8_t> rgb(2 * rowBytes);  // zero: the row above the top one
    std::uint8_t* current = rgb.data();
    std::uint8_t* previous = rgb.data() + rowBytes;
    if (first > 0)
        RgbOfBgr(rows.ScanLine(first - 1), previous, rows.Width);
    for (int y = first; y < last; ++y) {
        RgbOfBgr(rows.ScanLine(y), current, rows.Width);
        FilterRow(current, previous, rows.Width, bytes.data() + (rowBytes + 1) * (y - first));
        std::swap(current, previous);
    }
    return true;
}

}  // namespace

bool EncodePng(const Encoding& picture, ByteSink& bytes)
try {
    const imaging::ConstPixelRows& rows = picture.Rows;
    LibraryState state;
    const WriteStruct write(state);
    png_structp png = write.Png();
    png_infop info = write.Info();
    Output output{bytes};
    Guarded(png, state, [&] {
        png_set_write_fn(png, &output, WriteOutput, FlushOutput);
        // A profile libpng finds unfit for an RGB picture is left out
        // rather than failing the file.
        png_set_benign_errors(png, 1);
        png_set_IHDR(png, info, static_cast<png_uint_32>(rows.Width), static_cast<png_uint_32>(rows.Height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_pHYs(png, info, WrittenPixelsPerMetre, WrittenPixelsPerMetre, PNG_RESOLUTION_METER);
        if (!picture.ColourProfile.empty())
            png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE, picture.ColourProfile.data(),
                         static_cast<png_uint_32>(picture.ColourProfile.size()));
        png_write_info(png, info);
    });

    // The stream goes out in IDAT chunks of a fixed size, as libpng's own
    // writer makes them, so their bounds do not depend on the threads.
    constexpr std::size_t ChunkBytes = 1 << 20;
    std::vector<std::uint8_t> pending;
    const auto writeChunk = [&](std::size_t size) {
        Guarded(png, state, [&] { png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), pending.data(), size); });
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(size));
    };
    const int rowsPerBand = RowsPerBand(rows.Width);
    const int bands = (rows.Height + rowsPerBand - 1) / rowsPerBand;
    const bool deflated = DeflateInBands(
        bands, Deflating,
        [&](int band, std::vector<std::uint8_t>& raw) {
            const int first = band * rowsPerBand;
            return FilteredRows(picture, first, std::min(rows.Height, first + rowsPerBand), raw);
        },
        [&](const std::uint8_t* data, std::size_t size) {
            pending.insert(pending.end(), data, data + size);
            while (pending.size() >= ChunkBytes)
                writeChunk(ChunkBytes);
            return true;
        });
    if (!deflated)
        return false;
    writeChunk(pending.size());
    Guarded(png, state, [&] { png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0); });
    return !state.OutOfMemory;
} catch (const CodecFailure&) {  // libpng's error: a write failed, or its memory ran short
    return false;
} catch (const std::bad_alloc&) {
    return false;
}

}  // namespace pictures
