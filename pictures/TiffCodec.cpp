// Tiff files through their codec library.
#include "pictures/AllBytes.h"
#include "pictures/Codecs.h"
#include "pictures/FilledRows.h"
#include "pictures/PixelBuffer.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace pictures {
namespace {

// The file's bytes as libtiff's client sees them: read in place, or written
// into a buffer that grows and may be written again anywhere (libtiff goes
// back to the header once the directory is written).
struct MemoryFile {
    std::vector<std::uint8_t> Bytes;
    std::uint64_t At = 0;
};

tmsize_t ReadMemory(thandle_t handle, void* to, tmsize_t size)
{
    MemoryFile& file = *static_cast<MemoryFile*>(handle);
    const std::uint64_t left = file.Bytes.size() - std::min<std::uint64_t>(file.At, file.Bytes.size());
    const std::uint64_t count = std::min<std::uint64_t>(left, static_cast<std::uint64_t>(size));
    if (count > 0)  // an empty file has no bytes to copy from, not even a pointer
        std::memcpy(to, file.Bytes.data() + file.At, count);
    file.At += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t WriteMemory(thandle_t handle, void* from, tmsize_t size)
{
    MemoryFile& file = *static_cast<MemoryFile*>(handle);
    try {
        const std::uint64_t end = file.At + static_cast<std::uint64_t>(size);
        if (end > file.Bytes.size())
            file.Bytes.resize(end);
    } catch (const std::bad_alloc&) {
        return 0;  // libtiff reports the short write as its error
    }
    std::memcpy(file.Bytes.data() + file.At, from, static_cast<std::size_t>(size));
    file.At += static_cast<std::uint64_t>(size);
    return size;
}

toff_t SeekMemory(thandle_t handle, toff_t offset, int whence)
{
    MemoryFile& file = *static_cast<MemoryFile*>(handle);
    const std::uint64_t from = whence == SEEK_CUR ? file.At : whence == SEEK_END ? file.Bytes.size() : 0;
    file.At = from + offset;
    return file.At;
}

int CloseMemory(thandle_t)
{
    return 0;
}

toff_t SizeOfMemory(thandle_t handle)
{
    return static_cast<MemoryFile*>(handle)->Bytes.size();
}

// Reading maps the bytes instead of copying each strip.
int MapMemory(thandle_t handle, void** base, toff_t* size)
{
    MemoryFile& file = *static_cast<MemoryFile*>(handle);
    *base = file.Bytes.data();
    *size = file.Bytes.size();
    return 1;
}

void UnmapMemory(thandle_t, void*, toff_t)
{
}

// libtiff's errors and warnings become our failure alone: never printed.
int Quietly(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct CloseTiff {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using Tiff = std::unique_ptr<TIFF, CloseTiff>;

Tiff OpenMemory(MemoryFile& file, const char* mode)
{
    const std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(TIFFOpenOptionsAlloc(),
                                                                                   TIFFOpenOptionsFree);
    if (!options)
        throw CodecFailure{CodecFailure::OutOfResources};
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Quietly, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Quietly, nullptr);
    return Tiff(TIFFClientOpenExt("memory", mode, &file, ReadMemory, WriteMemory, SeekMemory, CloseMemory,
                                  SizeOfMemory, MapMemory, UnmapMemory, options.get()));
}

template <typename T>
T Field(TIFF* tiff, ttag_t tag)
{
    T value{};
    TIFFGetFieldDefaulted(tiff, tag, &value);
    return value;
}

// How a file's samples make our pixels: which of them, of what size, in
// which planes.
struct Layout {
    int Width, Height;
    int Colours;            // 1 (gray) or 3 (RGB); further samples are dropped
    int Samples;            // per pixel, the dropped ones included
    int SampleBytes;        // 1 or 2
    bool Planar;            // one plane per sample
    bool WhiteIsZero;       // gray stored inverted
    bool Tiled;
    int BandRows;           // rows per strip or tile
    int TileWidth;
};

// At most this many bytes of samples come out of one byte of a compression
// (LZW's and deflate's best is about 1400 and 1032; PackBits' 64).
std::uint64_t MostSampleBytesPerByte(int compression)
{
    switch (compression) {
    case COMPRESSION_NONE:
        return 1;
    case COMPRESSION_PACKBITS:
        return 64;
    case COMPRESSION_LZW:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return 2048;
    default:
        throw CodecFailure{CodecFailure::Invalid};
    }
}

Layout LayoutOf(TIFF* tiff)
{
    Layout layout{};
    layout.Width = static_cast<int>(Field<std::uint32_t>(tiff, TIFFTAG_IMAGEWIDTH));
    layout.Height = static_cast<int>(Field<std::uint32_t>(tiff, TIFFTAG_IMAGELENGTH));
    layout.Samples = Field<std::uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL);
    const int bits = Field<std::uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE);
    const int photometric = Field<std::uint16_t>(tiff, TIFFTAG_PHOTOMETRIC);
    const int format = Field<std::uint16_t>(tiff, TIFFTAG_SAMPLEFORMAT);
    layout.Colours = photometric == PHOTOMETRIC_RGB ? 3 : 1;
    layout.WhiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
    layout.SampleBytes = bits / 8;
    layout.Planar = Field<std::uint16_t>(tiff, TIFFTAG_PLANARCONFIG) == PLANARCONFIG_SEPARATE;
    layout.Tiled = TIFFIsTiled(tiff);
    const bool known = photometric == PHOTOMETRIC_RGB || photometric == PHOTOMETRIC_MINISBLACK
                       || photometric == PHOTOMETRIC_MINISWHITE;
    if (!known || (bits != 8 && bits != 16) || format != SAMPLEFORMAT_UINT || layout.Samples < layout.Colours
        || layout.Width <= 0 || layout.Height <= 0)
        throw CodecFailure{CodecFailure::Invalid};
    if (layout.Tiled) {
        layout.TileWidth = static_cast<int>(Field<std::uint32_t>(tiff, TIFFTAG_TILEWIDTH));
        layout.BandRows = static_cast<int>(Field<std::uint32_t>(tiff, TIFFTAG_TILELENGTH));
        if (layout.TileWidth <= 0)
            throw CodecFailure{CodecFailure::Invalid};
    } else {
        layout.BandRows = static_cast<int>(
            std::min<std::uint32_t>(Field<std::uint32_t>(tiff, TIFFTAG_ROWSPERSTRIP), layout.Height));
    }
    if (layout.BandRows <= 0)
        throw CodecFailure{CodecFailure::Invalid};
    layout.BandRows = std::min(layout.BandRows, layout.Height);
    return layout;
}

// Samples of one row as stored in a band: every sample of a pixel side by
// side, or (planar) one sample of each.
int StoredSamples(const Layout& layout)
{
    return layout.Planar ? 1 : layout.Samples;
}

// The samples of rows top to top + rows - 1 of one plane (plane 0 when the
// samples are side by side), row after row, each row of the picture's width.
void ReadBand(TIFF* tiff, const Layout& layout, int plane, int top, int rows, std::vector<std::uint8_t>& band,
              std::vector<std::uint8_t>& tile)
{
    const std::size_t pixelBytes = std::size_t{1} * StoredSamples(layout) * layout.SampleBytes;
    const std::size_t rowBytes = pixelBytes * layout.Width;
    if (!layout.Tiled) {
        const tmsize_t wanted = static_cast<tmsize_t>(rowBytes * rows);
        const tmsize_t read = TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, top, plane), band.data(), wanted);
        if (read < wanted)
            throw CodecFailure{CodecFailure::Invalid};
        return;
    }
    const std::size_t tileRowBytes = pixelBytes * layout.TileWidth;
    for (int left = 0; left < layout.Width; left += layout.TileWidth) {
        const tmsize_t size = static_cast<tmsize_t>(tile.size());
        if (TIFFReadEncodedTile(tiff, TIFFComputeTile(tiff, left, top, 0, plane), tile.data(), size) != size)
            throw CodecFailure{CodecFailure::Invalid};
        const std::size_t copied = pixelBytes * std::min(layout.TileWidth, layout.Width - left);
        for (int y = 0; y < rows; ++y)
            std::memcpy(band.data() + rowBytes * y + pixelBytes * left, tile.data() + tileRowBytes * y, copied);
    }
}

// A sample as a level: 16 bits rounded to the nearest of 8.
std::uint8_t Level(const std::uint8_t* sample, int sampleBytes)
{
    if (sampleBytes == 1)
        return *sample;
    std::uint16_t value;
    std::memcpy(&value, sample, sizeof value);
    return static_cast<std::uint8_t>((value + 128) / 257);
}

// One row of our pixels from the stored samples of each colour.
void ToPixels(const Layout& layout, const std::uint8_t* const colours[3], std::ptrdiff_t step, std::uint8_t* row)
{
    const int sampleBytes = layout.SampleBytes;
    const std::uint8_t invert = layout.WhiteIsZero ? 255 : 0;
    for (int x = 0; x < layout.Width; ++x, row += 3) {
        const std::ptrdiff_t at = step * x;
        if (layout.Colours == 1) {
            row[0] = row[1] = row[2] = Level(colours[0] + at, sampleBytes) ^ invert;
        } else {
            row[0] = Level(colours[2] + at, sampleBytes);
            row[1] = Level(colours[1] + at, sampleBytes);
            row[2] = Level(colours[0] + at, sampleBytes);
        }
    }
}

// A picture, or one tile of it, that the file's bytes cannot hold.
void RefuseWhatTheBytesCannotHold(TIFF* tiff, const Layout& layout, std::size_t fileBytes)
{
    const std::uint64_t most = MostSampleBytesPerByte(Field<std::uint16_t>(tiff, TIFFTAG_COMPRESSION)) * fileBytes;
    if (layout.Tiled && TIFFTileSize64(tiff) > most)
        throw CodecFailure{CodecFailure::Invalid};
    const long long pixels = 1LL * layout.Width * layout.Height;
    if (pixels > MaxPicturePixels)
        return;  // the destination says it is too large
    if (static_cast<std::uint64_t>(pixels) * layout.Colours * layout.SampleBytes > most)
        throw CodecFailure{CodecFailure::Invalid};
}

// A strip of a result holds about this many bytes, whole rows of them.
constexpr std::size_t StripBytes = 8192;

// The fields of a result: 8-bit RGB, compressed with deflate at its fastest
// level after each row is turned into differences from the pixel before.
void DescribeResult(TIFF* tiff, const Encoding& picture, int rowsPerStrip)
{
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(picture.Rows.Width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(picture.Rows.Height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(rowsPerStrip));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, 1);
    TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 96.0);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 96.0);
    if (!picture.ColourProfile.empty())
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(picture.ColourProfile.size()),
                     picture.ColourProfile.data());
}

// The whole file, in memory; false when a filling is abandoned or libtiff
// fails (its memory included).
bool EncodeIntoMemory(const Encoding& picture, MemoryFile& file)
{
    const imaging::ConstPixelRows& rows = picture.Rows;
    const std::size_t rowBytes = std::size_t{3} * rows.Width;
    const int rowsPerStrip = static_cast<int>(std::clamp<std::size_t>(StripBytes / rowBytes, 1, rows.Height));
    const Tiff tiff = OpenMemory(file, "w");
    if (!tiff)
        return false;
    DescribeResult(tiff.get(), picture, rowsPerStrip);
    std::vector<std::uint8_t> strip(rowBytes * rowsPerStrip);
    for (int top = 0; top < rows.Height; top += rowsPerStrip) {
        const int count = std::min(rowsPerStrip, rows.Height - top);
        if (picture.Filled && !picture.Filled->WaitFor(top, top + count))
            return false;
        for (int y = 0; y < count; ++y) {
            const std::uint8_t* from = rows.ScanLine(top + y);
            std::uint8_t* to = strip.data() + rowBytes * y;
            for (std::size_t x = 0; x < rowBytes; x += 3) {
                to[x] = from[x + 2];
                to[x + 1] = from[x + 1];
                to[x + 2] = from[x];
            }
        }
        const tmsize_t size = static_cast<tmsize_t>(rowBytes * count);
        if (TIFFWriteEncodedStrip(tiff.get(), TIFFComputeStrip(tiff.get(), top, 0), strip.data(), size) != size)
            return false;
    }
    return TIFFFlush(tiff.get()) == 1;
}

}  // namespace

DecodedFacts DecodeTiff(ByteSource& bytes, RowsDestination& destination)
{
    MemoryFile file{AllBytes(bytes)};
    const Tiff tiff = OpenMemory(file, "r");
    if (!tiff)
        throw CodecFailure{CodecFailure::Invalid};
    const Layout layout = LayoutOf(tiff.get());
    RefuseWhatTheBytesCannotHold(tiff.get(), layout, file.Bytes.size());

    DecodedFacts facts;
    const std::uint16_t orientation = Field<std::uint16_t>(tiff.get(), TIFFTAG_ORIENTATION);
    facts.Orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
    std::uint32_t profileSize = 0;
    void* profile = nullptr;
    if (TIFFGetField(tiff.get(), TIFFTAG_ICCPROFILE, &profileSize, &profile) && profile)
        facts.ColourProfile.assign(static_cast<const std::uint8_t*>(profile),
                                   static_cast<const std::uint8_t*>(profile) + profileSize);

    const imaging::PixelRows rows = destination.Start(layout.Width, layout.Height);
    const int planes = layout.Planar ? layout.Colours : 1;
    const std::size_t pixelBytes = std::size_t{1} * StoredSamples(layout) * layout.SampleBytes;
    std::vector<std::vector<std::uint8_t>> bands(planes);
    std::vector<std::uint8_t> tile;
    try {
        for (auto& band : bands)
            band.resize(pixelBytes * layout.Width * layout.BandRows);
        if (layout.Tiled)
            tile.resize(static_cast<std::size_t>(TIFFTileSize64(tiff.get())));
    } catch (const std::bad_alloc&) {
        throw CodecFailure{CodecFailure::OutOfResources};
    }
    if (layout.Tiled && tile.size() < pixelBytes * layout.TileWidth * layout.BandRows)
        throw CodecFailure{CodecFailure::Invalid};

    // Each colour's first sample in the band, and the step to the next pixel's.
    const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(pixelBytes);
    for (int top = 0; top < layout.Height; top += layout.BandRows) {
        const int bandRows = std::min(layout.BandRows, layout.Height - top);
        for (int plane = 0; plane < planes; ++plane)
            ReadBand(tiff.get(), layout, plane, top, bandRows, bands[plane], tile);
        for (int y = 0; y < bandRows; ++y) {
            const std::ptrdiff_t rowAt = step * layout.Width * y;
            const std::uint8_t* colours[3];
            for (int c = 0; c < layout.Colours; ++c)
                colours[c] = layout.Planar ? bands[c].data() + rowAt
                                           : bands[0].data() + rowAt + std::ptrdiff_t{c} * layout.SampleBytes;
            ToPixels(layout, colours, step, rows.ScanLine(top + y));
        }
        destination.Arrived(top + bandRows);
    }
    return facts;
}

bool EncodeTiff(const Encoding& picture, ByteSink& bytes)
{
    if (picture.Rows.Width <= 0 || picture.Rows.Height <= 0)
        return false;
    MemoryFile file;
    try {
        if (!EncodeIntoMemory(picture, file))
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const CodecFailure&) {
        return false;
    }
    return bytes.Write(file.Bytes.data(), file.Bytes.size());
}

}  // namespace pictures
