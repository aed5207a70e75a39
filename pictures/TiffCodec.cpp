// Tiff files through their codec library.
#include "pictures/AllBytes.h"
#include "pictures/Codecs.h"
#include "pictures/FilledRows.h"
#include "pictures/PixelBuffer.h"

#include <tiffio.h>

#include <algorithm>
#include <array>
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
    if (count == 0)
        return 0;  // an empty file has no bytes to copy from
    std::memcpy(to, file.Bytes.data() + file.At, count);
    file.At += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t WriteMemory(thandle_t handle, void* from, tmsize_t size)
{
    MemoryFile& file = *static_cast<MemoryFile*>(handle);
    if (size <= 0)
        return 0;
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

// How a file's samples make our pixels.
struct Layout {
    int Width, Height;
    enum Kind { Gray, Rgb, Palette, Other } Colour;  // Other: libtiff's RGBA reader reads it
    int Samples;       // per pixel; those past the colour (alpha) are dropped
    int Bits;          // per sample
    bool Planar;       // one plane per sample
    bool WhiteIsZero;  // gray stored inverted
    bool Tiled;
    int BandRows;      // rows per strip or tile
    int TileWidth;
};

// At most this many bytes of samples come out of one byte of a compression
// (LZW's and deflate's best is about 1400 and 1032; PackBits' 64; JPEG's
// below 256, a few bits for each block of 64 samples).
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
    case COMPRESSION_JPEG:
        return 2048;
    default:
        throw CodecFailure{CodecFailure::Invalid};
    }
}

// Samples of one row as stored in a band: every sample of a pixel side by
// side, or (planar) one sample of each.
int StoredSamples(const Layout& layout)
{
    return layout.Planar ? 1 : layout.Samples;
}

// The bytes of pixels columns of one plane's row, whole bytes.
std::size_t RowBytes(const Layout& layout, int columns)
{
    return (std::size_t{1} * columns * StoredSamples(layout) * layout.Bits + 7) / 8;
}

// Which colours the samples are, when they are read here.
Layout::Kind ColourOf(TIFF* tiff, const Layout& layout)
{
    const int photometric = Field<std::uint16_t>(tiff, TIFFTAG_PHOTOMETRIC);
    const int bits = layout.Bits;
    const bool fewBits = bits == 1 || bits == 2 || bits == 4 || bits == 8;
    // Tiles whose columns start inside a byte are left to the RGBA reader.
    if (Field<std::uint16_t>(tiff, TIFFTAG_SAMPLEFORMAT) != SAMPLEFORMAT_UINT
        || (layout.Tiled && std::size_t{1} * layout.TileWidth * StoredSamples(layout) * bits % 8 != 0))
        return Layout::Other;
    if (photometric == PHOTOMETRIC_RGB && (bits == 8 || bits == 16) && layout.Samples >= 3)
        return Layout::Rgb;
    if ((photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) && (fewBits || bits == 16))
        return Layout::Gray;
    if (photometric == PHOTOMETRIC_PALETTE && fewBits)
        return Layout::Palette;
    return Layout::Other;
}

Layout LayoutOf(TIFF* tiff)
{
    Layout layout{};
    layout.Width = static_cast<int>(Field<std::uint32_t>(tiff, TIFFTAG_IMAGEWIDTH));
    layout.Height = static_cast<int>(Field<std::uint32_t>(tiff, TIFFTAG_IMAGELENGTH));
    layout.Samples = Field<std::uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL);
    layout.Bits = Field<std::uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE);
    layout.WhiteIsZero = Field<std::uint16_t>(tiff, TIFFTAG_PHOTOMETRIC) == PHOTOMETRIC_MINISWHITE;
    layout.Planar = Field<std::uint16_t>(tiff, TIFFTAG_PLANARCONFIG) == PLANARCONFIG_SEPARATE;
    layout.Tiled = TIFFIsTiled(tiff);
    if (layout.Width <= 0 || layout.Height <= 0 || layout.Samples <= 0 || layout.Bits <= 0)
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
    layout.Colour = ColourOf(tiff, layout);
    return layout;
}

// The samples of rows top to top + rows - 1 of one plane (plane 0 when the
// samples are side by side), row after row, each row of the picture's width.
void ReadBand(TIFF* tiff, const Layout& layout, int plane, int top, int rows, std::vector<std::uint8_t>& band,
              std::vector<std::uint8_t>& tile)
{
    const std::size_t rowBytes = RowBytes(layout, layout.Width);
    if (!layout.Tiled) {
        const tmsize_t wanted = static_cast<tmsize_t>(rowBytes * rows);
        const tmsize_t read = TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, top, plane), band.data(), wanted);
        if (read < wanted)
            throw CodecFailure{CodecFailure::Invalid};
        return;
    }
    const std::size_t tileRowBytes = RowBytes(layout, layout.TileWidth);
    for (int left = 0; left < layout.Width; left += layout.TileWidth) {
        const tmsize_t size = static_cast<tmsize_t>(tile.size());
        if (TIFFReadEncodedTile(tiff, TIFFComputeTile(tiff, left, top, 0, plane), tile.data(), size) != size)
            throw CodecFailure{CodecFailure::Invalid};
        const std::size_t copied = RowBytes(layout, std::min(layout.TileWidth, layout.Width - left));
        for (int y = 0; y < rows; ++y)
            std::memcpy(band.data() + rowBytes * y + RowBytes(layout, left), tile.data() + tileRowBytes * y, copied);
    }
}

// Sample index of a row of samples of bits bits each (1, 2, 4, 8 or 16;
// those of fewer than 8 the first in a byte's highest bits).
template <int Bits>
unsigned SampleAt(const std::uint8_t* row, std::size_t index)
{
    if constexpr (Bits == 8) {
        return row[index];
    } else if constexpr (Bits == 16) {
        std::uint16_t value;
        std::memcpy(&value, row + 2 * index, sizeof value);
        return value;
    } else {
        const std::size_t bit = index * Bits;
        return (row[bit / 8] >> (8 - Bits - bit % 8)) & ((1u << Bits) - 1);
    }
}

// A sample of bits bits as a level: 16 bits rounded to the nearest of 8,
// fewer bits spread over 0 to 255.
std::uint8_t Level(unsigned value, int bits)
{
    if (bits == 16)
        return static_cast<std::uint8_t>((value + 128) / 257);
    return static_cast<std::uint8_t>(value * 255 / ((1u << bits) - 1));
}

// A palette's colours, blue first. Its 16-bit entries are rounded as
// samples are; a file whose entries all lie below 256 wrote 8-bit ones (as
// some writers do), which libtiff's own reader takes as they are.
using Colours = std::vector<std::array<std::uint8_t, 3>>;
Colours PaletteOf(TIFF* tiff, int bits)
{
    std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue))
        throw CodecFailure{CodecFailure::Invalid};
    const std::size_t size = std::size_t{1} << bits;
    bool eightBits = true;
    for (std::size_t i = 0; i < size; ++i)
        eightBits = eightBits && red[i] < 256 && green[i] < 256 && blue[i] < 256;
    const auto level = [&](std::uint16_t value) {
        return eightBits ? static_cast<std::uint8_t>(value) : Level(value, 16);
    };
    Colours colours(size);
    for (std::size_t i = 0; i < size; ++i)
        colours[i] = {level(blue[i]), level(green[i]), level(red[i])};
    return colours;
}

// One row of our pixels from the stored samples: each colour's plane row
// (all the same row when the samples lie side by side). The layout's fields
// are copied first, so that the compiler need not read them again after
// each byte written.
template <int Bits>
void ToPixelsOf(const Layout& layout, const std::uint8_t* const planes[3], const Colours& palette, std::uint8_t* row)
{
    const std::size_t step = StoredSamples(layout);
    const int width = layout.Width;
    const Layout::Kind colour = layout.Colour;
    const std::size_t second = layout.Planar ? 0 : 1;
    const std::uint8_t invert = layout.WhiteIsZero ? 255 : 0;
    const std::uint8_t *red = planes[0], *green = planes[1], *blue = planes[2];
    for (int x = 0; x < width; ++x, row += 3) {
        const std::size_t at = step * x;
        if (colour == Layout::Rgb) {
            row[0] = Level(SampleAt<Bits>(blue, at + 2 * second), Bits);
            row[1] = Level(SampleAt<Bits>(green, at + second), Bits);
            row[2] = Level(SampleAt<Bits>(red, at), Bits);
        } else if (colour == Layout::Palette) {
            const auto& entry = palette[SampleAt<Bits>(red, at)];
            row[0] = entry[0];
            row[1] = entry[1];
            row[2] = entry[2];
        } else {
            row[0] = row[1] = row[2] = Level(SampleAt<Bits>(red, at), Bits) ^ invert;
        }
    }
}

void ToPixels(const Layout& layout, const std::uint8_t* const planes[3], const Colours& palette, std::uint8_t* row)
{
    switch (layout.Bits) {
    case 1:
        return ToPixelsOf<1>(layout, planes, palette, row);
    case 2:
        return ToPixelsOf<2>(layout, planes, palette, row);
    case 4:
        return ToPixelsOf<4>(layout, planes, palette, row);
    case 8:
        return ToPixelsOf<8>(layout, planes, palette, row);
    default:
        return ToPixelsOf<16>(layout, planes, palette, row);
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
    const std::uint64_t rowBytes = (std::uint64_t{1} * layout.Width * layout.Samples * layout.Bits + 7) / 8;
    if (rowBytes * layout.Height > most)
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

// Gray, RGB and palette samples, band by band.
void DecodeSamples(TIFF* tiff, const Layout& layout, const imaging::PixelRows& rows, RowsDestination& destination)
{
    const int planes = layout.Planar && layout.Colour == Layout::Rgb ? 3 : 1;
    const std::size_t rowBytes = RowBytes(layout, layout.Width);
    std::vector<std::vector<std::uint8_t>> bands(planes, std::vector<std::uint8_t>(rowBytes * layout.BandRows));
    std::vector<std::uint8_t> tile(layout.Tiled ? static_cast<std::size_t>(TIFFTileSize64(tiff)) : 0);
    if (layout.Tiled && tile.size() < RowBytes(layout, layout.TileWidth) * layout.BandRows)
        throw CodecFailure{CodecFailure::Invalid};
    const Colours palette = layout.Colour == Layout::Palette ? PaletteOf(tiff, layout.Bits) : Colours{};

    for (int top = 0; top < layout.Height; top += layout.BandRows) {
        const int bandRows = std::min(layout.BandRows, layout.Height - top);
        for (int plane = 0; plane < planes; ++plane)
            ReadBand(tiff, layout, plane, top, bandRows, bands[plane], tile);
        for (int y = 0; y < bandRows; ++y) {
            const std::uint8_t* planeRows[3];
            for (int c = 0; c < 3; ++c)
                planeRows[c] = bands[planes == 3 ? c : 0].data() + rowBytes * y;
            ToPixels(layout, planeRows, palette, rows.ScanLine(top + y));
        }
        destination.Arrived(top + bandRows);
    }
}

struct EndRgbaImage {
    void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

// Any other layout libtiff's RGBA reader takes (CMYK, YCbCr, JPEG-compressed,
// palettes of 16 bits), band by band, as stored: it is asked for the file's
// own orientation, so it turns nothing.
void DecodeThroughRgba(TIFF* tiff, const Layout& layout, const imaging::PixelRows& rows,
                       RowsDestination& destination)
{
    char message[1024];
    TIFFRGBAImage image;
    if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&image, tiff, 0, message))
        throw CodecFailure{CodecFailure::Invalid};
    const std::unique_ptr<TIFFRGBAImage, EndRgbaImage> begun(&image);
    image.req_orientation = image.orientation;
    std::vector<std::uint32_t> band(std::size_t{1} * layout.Width * layout.BandRows);
    for (int top = 0; top < layout.Height; top += layout.BandRows) {
        const int bandRows = std::min(layout.BandRows, layout.Height - top);
        image.row_offset = top;
        image.col_offset = 0;
        if (!TIFFRGBAImageGet(&image, band.data(), static_cast<std::uint32_t>(layout.Width),
                              static_cast<std::uint32_t>(bandRows)))
            throw CodecFailure{CodecFailure::Invalid};
        for (int y = 0; y < bandRows; ++y) {
            const std::uint32_t* from = band.data() + std::size_t{1} * layout.Width * y;
            std::uint8_t* to = rows.ScanLine(top + y);
            for (int x = 0; x < layout.Width; ++x, to += 3) {
                to[0] = static_cast<std::uint8_t>(TIFFGetB(from[x]));
                to[1] = static_cast<std::uint8_t>(TIFFGetG(from[x]));
                to[2] = static_cast<std::uint8_t>(TIFFGetR(from[x]));
            }
        }
        destination.Arrived(top + bandRows);
    }
}

// The whole decoding; its own memory running short is a std::bad_alloc.
DecodedFacts DecodeFile(ByteSource& bytes, RowsDestination& destination)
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

    destination.Orientation(facts.Orientation);
    destination.ColourProfile(facts.ColourProfile);
    const imaging::PixelRows rows = destination.Start(layout.Width, layout.Height);
    if (layout.Colour != Layout::Other)
        DecodeSamples(tiff.get(), layout, rows, destination);
    else
        DecodeThroughRgba(tiff.get(), layout, rows, destination);
    return facts;
}

}  // namespace

DecodedFacts DecodeTiff(ByteSource& bytes, RowsDestination& destination)
{
    try {
        return DecodeFile(bytes, destination);
    } catch (const std::bad_alloc&) {
        throw CodecFailure{CodecFailure::OutOfResources};
    }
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
