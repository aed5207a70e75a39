/*
 * Tests the TIFF decoder and encoder against libtiff and ImageMagick. The decoding tests build
 * files with libtiff from a table of layouts covering depth, colours, alpha, planar storage,
 * compression, predictor, strips or tiles and inverted gray. Each file is made from generated
 * samples, and the decoded pixels are compared with pixels worked out separately: 16-bit levels
 * rounded to 8, gray repeated three times, and colours packed in reverse order. Other decoding
 * tests use ImageMagick's files, cut or damaged bytes, oversized headers and pipes. The encoding
 * tests feed rows with padding, read the written tags back with libtiff, and check that rows
 * filled by another thread give identical bytes.
 */
#include "tests/pictures/MemoryStreams.h"

#include <tiffio.h>

#include <gtest/gtest.h>

#include <thread>

using namespace memory_streams;
using pictures::CodecFailure;
using pictures::DecodeTiff;

namespace {

// How a test writes a TIFF with libtiff itself.
struct TiffLayout {
    // Used as the parameterised test's name suffix.
    const char* Name;
    int Bits;          // 8 or 16
    int Colours;       // 1 or 3
    int Extra;         // samples past the colours (alpha)
    bool Planar;
    // A libtiff COMPRESSION_ value, written as the compression tag.
    int Compression;
    // Zero leaves the predictor tag unset.
    int Predictor;
    int TileSide;      // 0: strips
    // Ignored when TileSide is set; otherwise it is also the number of rows per arrival the
    // decoding test expects.
    int RowsPerStrip;
    bool WhiteIsZero;  // gray stored inverted
};

// Samples made by code: every level of the depth is likely somewhere.
std::vector<std::uint16_t> SamplesOf(int width, int height, int samples, int bits)
{
    // The size is computed in size_t so that width * height * samples cannot overflow int.
    std::vector<std::uint16_t> values(std::size_t{1} * width * height * samples);
    unsigned noise = 987654321;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A linear congruential step; it wraps in unsigned arithmetic, which is well defined.
        noise = noise * 1103515245 + 12345;
        // A multiplicative hash of the index mixed with the noise, so neighbouring samples differ.
        const unsigned smooth = static_cast<unsigned>(i * 2654435761u >> 8);
        // The mask keeps the value within the depth: 255 for 8 bits, 65535 for 16 bits.
        values[i] = static_cast<std::uint16_t>(((noise >> 8) ^ smooth) & ((1u << bits) - 1));
    }
    return values;
}

// Writes samples (pixel after pixel, sample after sample) as the layout says.
Bytes TiffOf(const TiffLayout& layout, int width, int height, const std::vector<std::uint16_t>& values)
{
    // libtiff writes to a named file, so the TIFF is written into the folder and then read back as
    // bytes.
    ToolFolder folder;
    const std::string name = (folder / "picture.tif").string();
    TIFF* tiff = TIFFOpen(name.c_str(), "w");
    const int samples = layout.Colours + layout.Extra;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.Bits);
    // Three colours always mean RGB; one colour is gray, stored inverted only when WhiteIsZero is
    // set.
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 layout.Colours == 3       ? PHOTOMETRIC_RGB
                 : layout.WhiteIsZero ? PHOTOMETRIC_MINISWHITE
                                      : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, layout.Planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, layout.Compression);
    if (layout.Predictor)
        TIFFSetField(tiff, TIFFTAG_PREDICTOR, layout.Predictor);
    if (layout.Extra) {
        // Every extra sample is tagged as unassociated alpha.
        const std::vector<std::uint16_t> kinds(layout.Extra, EXTRASAMPLE_UNASSALPHA);
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, layout.Extra, kinds.data());
    }
    if (layout.TileSide) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, layout.TileSide);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, layout.TileSide);
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, layout.RowsPerStrip);
    }
    // Each plane's (or the pixels') samples, row by row, then cut into
    // strips or tiles.
    const int planes = layout.Planar ? samples : 1;
    const int perPixel = layout.Planar ? 1 : samples;
    const int sampleBytes = layout.Bits / 8;
    for (int plane = 0; plane < planes; ++plane) {
        Bytes rows(std::size_t{1} * width * height * perPixel * sampleBytes);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int s = 0; s < perPixel; ++s) {
                    // Values are interleaved pixel by pixel. For planar, s is 0 and plane picks
                    // the sample, e.g. plane 2 at pixel (1, 0) with 3 samples reads index 5. For
                    // contiguous, plane is 0 and s picks it.
                    const std::uint16_t value = values[(std::size_t{1} * y * width + x) * samples + plane + s];
                    std::uint8_t* at = &rows[((std::size_t{1} * y * width + x) * perPixel + s) * sampleBytes];
                    if (sampleBytes == 1)
                        *at = static_cast<std::uint8_t>(value);
                    else
                        std::memcpy(at, &value, 2);
                }
        const std::size_t rowBytes = std::size_t{1} * width * perPixel * sampleBytes;
        if (!layout.TileSide) {
            // Strips begin at multiples of RowsPerStrip, and the last one may be short: 23 rows at
            // 5 per strip give strips at 0, 5, 10, 15 and 20, the last holding 3 rows.
            for (int top = 0; top < height; top += layout.RowsPerStrip) {
                const int count = std::min(layout.RowsPerStrip, height - top);
                // TIFFComputeStrip maps the strip's first row and plane to the strip's index.
                EXPECT_GE(TIFFWriteEncodedStrip(tiff, TIFFComputeStrip(tiff, top, plane), rows.data() + rowBytes * top,
                                                static_cast<tmsize_t>(rowBytes * count)),
                          0);
            }
            // Strip files are done with this plane, so the tile code below is skipped.
            continue;
        }
        const int side = layout.TileSide;
        const std::size_t pixelBytes = std::size_t{1} * perPixel * sampleBytes;
        // Every tile is written at its full side x side size, even at the right and bottom edges.
        Bytes tile(pixelBytes * side * side);
        for (int top = 0; top < height; top += side)
            for (int left = 0; left < width; left += side) {
                // Cleared for each tile, so the parts of an edge tile beyond the image hold zeros
                // and not the previous tile's pixels.
                std::fill(tile.begin(), tile.end(), 0);
                // Copies only the rows and columns inside the image: with width 37 and side 16,
                // tiles start at 0, 16 and 32, and the last one takes 5 pixels per row.
                for (int y = top; y < std::min(top + side, height); ++y)
                    std::memcpy(&tile[pixelBytes * side * (y - top)], &rows[rowBytes * y + pixelBytes * left],
                                pixelBytes * std::min(side, width - left));
                EXPECT_GE(TIFFWriteEncodedTile(tiff, TIFFComputeTile(tiff, left, top, 0, plane), tile.data(),
                                               static_cast<tmsize_t>(tile.size())),
                          0);
            }
    }
    // The directory is written on close, so the file is read back only after this call.
    TIFFClose(tiff);
    return ReadFileBytes(name);
}

// Our pixels of the samples: 16 bits rounded to 8, gray as all three.
Bytes PixelsOf(const TiffLayout& layout, int width, int height, const std::vector<std::uint16_t>& values)
{
    const int samples = layout.Colours + layout.Extra;
    Bytes pixels;
    for (std::size_t i = 0; i < std::size_t{1} * width * height; ++i) {
        std::uint8_t levels[3];
        // Only colour samples are used; alpha samples do not affect the expected pixels.
        for (int c = 0; c < layout.Colours; ++c) {
            const unsigned value = values[i * samples + c];
            // Rounds to the nearest level: 129 gives (32895 + 32767) / 65535 = 1, while 128 gives
            // 65407 / 65535 = 0.
            levels[c] = static_cast<std::uint8_t>(layout.Bits == 8 ? value : (value * 255 + 32767) / 65535);
            // The inversion is applied after rounding, so a stored 0 becomes 255.
            if (layout.WhiteIsZero)
                levels[c] = static_cast<std::uint8_t>(255 - levels[c]);
        }
        if (layout.Colours == 1)
            pixels.insert(pixels.end(), {levels[0], levels[0], levels[0]});
        else
            pixels.insert(pixels.end(), {levels[2], levels[1], levels[0]});
    }
    return pixels;
}

constexpr int None = COMPRESSION_NONE, Lzw = COMPRESSION_LZW, Deflate = COMPRESSION_ADOBE_DEFLATE;

// Strip heights of 4, 5, 7 and 10 do not divide the test's 23 rows, and 16- and 32-pixel tiles do
// not divide 37 x 23, so partial strips and edge tiles are always exercised.
const TiffLayout Layouts[] = {
    {"rgb8", 8, 3, 0, false, None, 0, 0, 5, false},
    {"rgb8Lzw", 8, 3, 0, false, Lzw, 0, 0, 4, false},
    {"rgb8LzwPredicted", 8, 3, 0, false, Lzw, PREDICTOR_HORIZONTAL, 0, 7, false},
    {"rgb8DeflateOneStrip", 8, 3, 0, false, Deflate, 0, 0, 23, false},
    {"rgb8Planar", 8, 3, 0, true, Lzw, 0, 0, 3, false},
    {"rgb8Tiles", 8, 3, 0, false, Deflate, 0, 16, 0, false},
    {"rgb8PlanarTiles", 8, 3, 0, true, None, 0, 16, 0, false},
    {"rgba8", 8, 3, 1, false, Lzw, 0, 0, 6, false},
    {"rgba8Planar", 8, 3, 1, true, Deflate, 0, 0, 6, false},
    {"rgb16", 16, 3, 0, false, None, 0, 0, 8, false},
    {"rgb16DeflatePredicted", 16, 3, 0, false, Deflate, PREDICTOR_HORIZONTAL, 0, 8, false},
    {"rgba16Tiles", 16, 3, 1, false, Lzw, 0, 32, 0, false},
    {"gray8", 8, 1, 0, false, None, 0, 0, 10, false},
    {"gray8Lzw", 8, 1, 0, false, Lzw, 0, 0, 10, false},
    {"grayAlpha8Planar", 8, 1, 1, true, Lzw, 0, 0, 10, false},
    {"gray16", 16, 1, 0, false, Deflate, 0, 0, 2, false},
    {"gray16Tiles", 16, 1, 0, false, None, 0, 16, 0, false},
    {"whiteIsZero8", 8, 1, 0, false, Lzw, 0, 0, 10, true},
};

class TiffLayouts : public testing::TestWithParam<TiffLayout> {};

TEST_P(TiffLayouts, DecodeToTheSamplesLevelsExactlyStripByStrip)
{
    const TiffLayout& layout = GetParam();
    // Both sides are prime, so no strip or tile size divides them.
    const int width = 37, height = 23;
    const auto values = SamplesOf(width, height, layout.Colours + layout.Extra, layout.Bits);
    const Bytes file = TiffOf(layout, width, height, values);
    const MemoryDestination decoded = Decoded(DecodeTiff, file);
    EXPECT_EQ(decoded.Width, width);
    EXPECT_EQ(decoded.Height, height);
    EXPECT_EQ(decoded.Packed(), PixelsOf(layout, width, height, values));
    // One arrival is expected per strip or per row of tiles: ceil(23 / 5) = 5 for five-row strips,
    // ceil(23 / 16) = 2 for 16-pixel tiles, and 1 for the 23-row single strip.
    const int bandRows = layout.TileSide ? layout.TileSide : layout.RowsPerStrip;
    EXPECT_EQ(decoded.ArrivedRows.size(), static_cast<std::size_t>((height + bandRows - 1) / bandRows));
    // The last arrival must cover the whole height.
    EXPECT_EQ(decoded.ArrivedRows.back(), height);
}

// Each instance takes its layout's name, so a failure names the layout.
INSTANTIATE_TEST_SUITE_P(Layouts, TiffLayouts, testing::ValuesIn(Layouts),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TiffCodec, SixteenBitSamplesRoundToTheNearestLevel)
{
    // One pixel per 16-bit value around the halfway points 128, 385 and
    // 65407 (v * 255 / 65535 = k + 0.5 lies between two integers).
    const std::vector<std::uint16_t> values{0, 128, 129, 385, 386, 65406, 65407, 65535};
    // One row of 8 pixels, one row per strip, without compression.
    const TiffLayout gray{"gray16", 16, 1, 0, false, None, 0, 0, 1, false};
    const MemoryDestination decoded = Decoded(DecodeTiff, TiffOf(gray, 8, 1, values));
    // Each value gives three equal levels. For example, 385 gives (98175 + 32767) / 65535 = 1,
    // while 386 gives 131197 / 65535 = 2, which shows rounding to the nearest level rather than
    // truncation.
    const Bytes expected{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 254, 254, 254, 255, 255, 255, 255, 255, 255};
    EXPECT_EQ(decoded.Packed(), expected);
}

TEST(TiffCodec, AnotherWritersFilesDecodeAsItsOwnReaderSees)
{
    // ImageMagick's writer, read back by it as PPM.
    const TestPicture picture(41, 19);
    ToolFolder folder;
    WriteFileBytes(folder / "in.ppm", PpmOf(picture.Width, picture.Height, picture.Pixels));
    // The options cover LZW, deflate with planar storage, 16-bit deflate, and 16-bit big-endian
    // byte order.
    for (const std::string options :
         {"-compress lzw", "-compress zip -interlace plane", "-depth 16 -compress zip", "-depth 16 -define tiff:endian=msb"}) {
        SCOPED_TRACE(options);
        // If ImageMagick cannot write or read the file, the rest of the test is stopped rather
        // than comparing against a missing file.
        ASSERT_TRUE(folder.Run("convert in.ppm " + options + " out.tif && convert out.tif -depth 8 back.ppm"));
        const MemoryDestination decoded = Decoded(DecodeTiff, ReadFileBytes(folder / "out.tif"));
        EXPECT_EQ(decoded.Packed(), ReadPpm(folder / "back.ppm").Pixels);
    }
}

TEST(TiffCodec, PalettesAndFewerBitsDecodeAsAnotherReaderSeesThem)
{
    const TestPicture picture(41, 19);
    ToolFolder folder;
    WriteFileBytes(folder / "in.ppm", PpmOf(picture.Width, picture.Height, picture.Pixels));
    // Palette of 8 and 4 bits (16-bit colours), bilevel, gray of 4 bits;
    // strips and tiles. ImageMagick's 16-bit reading, rounded to 8.
    for (const std::string options : {"-type Palette -compress lzw", "-colors 12 -compress none",
                                      "-monochrome -compress zip", "-colorspace gray -depth 4",
                                      "-type Palette -define tiff:tile-geometry=16x16"}) {
        SCOPED_TRACE(options);
        ASSERT_TRUE(folder.Run("convert in.ppm " + options + " out.tif && convert out.tif -depth 16 back.ppm"));
        const MemoryDestination decoded = Decoded(DecodeTiff, ReadFileBytes(folder / "out.tif"));
        EXPECT_EQ(decoded.Packed(), ReadPpm(folder / "back.ppm").Pixels);
        // The decoder must report every row as arrived, including for palette, bilevel and 4-bit
        // files.
        EXPECT_EQ(decoded.ArrivedRows.back(), picture.Height);
    }
}

TEST(TiffCodec, CmykAndJpegCompressedFilesDecodeThroughLibtiffsRgbaReader)
{
    const TestPicture picture(41, 19);
    ToolFolder folder;
    WriteFileBytes(folder / "in.ppm", PpmOf(picture.Width, picture.Height, picture.Pixels));
    for (const std::string options : {"-colorspace CMYK -compress lzw", "-compress jpeg -quality 90"}) {
        SCOPED_TRACE(options);
        ASSERT_TRUE(folder.Run("convert in.ppm " + options + " out.tif && convert out.tif -depth 16 back.ppm"));
        const MemoryDestination decoded = Decoded(DecodeTiff, ReadFileBytes(folder / "out.tif"));
        // Differences of up to one level are allowed, because these files go through libtiff's
        // RGBA conversion and not an exact sample path.
        EXPECT_LE(LargestDifference(decoded.Packed(), ReadPpm(folder / "back.ppm").Pixels), 1);
    }
}

TEST(TiffCodec, TellsTheOrientationAndTheColourProfileAndLeavesThePixelsAsStored)
{
    ToolFolder folder;
    const std::string name = (folder / "turned.tif").string();
    TIFF* tiff = TIFFOpen(name.c_str(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 2);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_RIGHTTOP);
    // Arbitrary bytes: the test expects the tag's bytes to be reported exactly as written.
    const Bytes profile{'n', 'o', 't', ' ', 'a', 'n', ' ', 'I', 'C', 'C'};
    TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(profile.size()), profile.data());
    std::uint8_t row[] = {1, 2, 3, 4, 5, 6};
    // Writes the only row, 2 pixels of 3 samples, as row 0 of plane 0.
    TIFFWriteScanline(tiff, row, 0, 0);
    TIFFClose(tiff);

    pictures::DecodedFacts facts;
    const MemoryDestination decoded = Decoded(DecodeTiff, ReadFileBytes(name), &facts);
    EXPECT_EQ(facts.Orientation, ORIENTATION_RIGHTTOP);
    EXPECT_EQ(facts.ColourProfile, profile);
    // The pixels stay in the stored order and are not turned for the orientation; only each
    // pixel's samples are reversed, so (1, 2, 3) becomes (3, 2, 1).
    EXPECT_EQ(decoded.Packed(), Bytes({3, 2, 1, 6, 5, 4}));
}

TEST(TiffCodec, CutOrBrokenFilesAreInvalidWithNothingPrinted)
{
    const TiffLayout layout{"rgb8Lzw", 8, 3, 0, false, Lzw, 0, 0, 4, false};
    const auto values = SamplesOf(37, 23, 3, 8);
    const Bytes file = TiffOf(layout, 37, 23, values);
    // Sizes include an empty file, 7 bytes (shorter than the 8-byte header), and cuts at one
    // third, half and one byte short of the end.
    for (std::size_t size : {std::size_t{0}, std::size_t{7}, file.size() / 3, file.size() / 2, file.size() - 1}) {
        SCOPED_TRACE(size);
        MemoryDestination destination;
        EXPECT_EQ(FailureOf(DecodeTiff, Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size)), destination),
                  CodecFailure::Invalid);
    }
    // Strip data damaged in place: the directory intact, the LZW codes not.
    Bytes damaged = file;
    // Bytes 8 to 199 are overwritten, which lands in the strip data that precedes the directory.
    std::fill(damaged.begin() + 8, damaged.begin() + 200, 0xFF);
    MemoryDestination destination;
    EXPECT_EQ(FailureOf(DecodeTiff, damaged, destination), CodecFailure::Invalid);
    // A little-endian header pointing to a directory at offset 8 whose entry count is zero, so no
    // width, length or strips are declared.
    EXPECT_EQ(FailureOf(DecodeTiff, Bytes{'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0}, destination), CodecFailure::Invalid);
}

TEST(TiffCodec, ASizeTheBytesCannotHoldIsRefusedBeforeItsPixelsAndOneBeyondTheBoundReachesTheDestination)
{
    // 30000 x 30000 in a few hundred bytes of deflate: refused before Start.
    // 40000 x 40000 lies beyond the bound: the destination refuses it.
    for (const auto& [side, starts] : {std::pair{30000, 0}, std::pair{40000, 1}}) {
        SCOPED_TRACE(side);
        const TiffLayout layout{"rgb8Deflate", 8, 3, 0, false, Deflate, 0, 0, 1, false};
        // A 1x1 deflate file, whose width and length entries are then patched in place.
        Bytes file = TiffOf(layout, 1, 1, {1, 2, 3});
        // The directory's width and length, 32-bit values, say more.
        for (std::size_t at = 8; at + 12 <= file.size(); at += 2) {
            std::uint16_t tag, type;
            std::memcpy(&tag, &file[at], 2);
            std::memcpy(&type, &file[at + 2], 2);
            if ((tag == TIFFTAG_IMAGEWIDTH || tag == TIFFTAG_IMAGELENGTH) && (type == TIFF_LONG || type == TIFF_SHORT)) {
                std::uint32_t count;
                std::memcpy(&count, &file[at + 4], 4);
                if (count != 1)
                    continue;
                const std::uint32_t value = static_cast<std::uint32_t>(side);
                const std::uint16_t longType = TIFF_LONG;
                // The type is rewritten to LONG and all four value bytes are set, so a value over
                // 65535 fits even where the entry was SHORT; the host byte order matches the one
                // libtiff wrote in.
                std::memcpy(&file[at + 2], &longType, 2);
                std::memcpy(&file[at + 8], &value, 4);
            }
        }
        MemoryDestination destination;
        // Captures standard error, so the test can check that libtiff printed no warnings or
        // errors.
        CapturedStandardError printed;
        MemorySource source(file);
        EXPECT_ANY_THROW(DecodeTiff(source, destination));
        // 0 means the 30000 side was refused before Start; 1 means the 40000 side reached Start
        // and was refused there by the destination.
        EXPECT_EQ(destination.Starts, starts);
        EXPECT_EQ(printed.Text(), "");
    }
}

TEST(TiffCodec, TheSourcesAndTheDestinationsFailuresPassThroughAndAPipeReadsAsAFile)
{
    const TiffLayout layout{"rgb8", 8, 3, 0, false, None, 0, 0, 5, false};
    const Bytes file = TiffOf(layout, 9, 9, SamplesOf(9, 9, 3, 8));
    ExpectTheEndsFailuresPassThrough(DecodeTiff, file, {100});
    // A pipe's bytes, whose size is not known, decode as a file's.
    MemorySource pipe(file);
    // As a pipe, the source's size is unknown, so the decoder must handle it without a known
    // length.
    pipe.AsPipe = true;
    MemoryDestination fromPipe;
    DecodeTiff(pipe, fromPipe);
    EXPECT_EQ(fromPipe.Packed(), Decoded(DecodeTiff, file).Packed());
}

}  // namespace

namespace {

using pictures::EncodeTiff;

// A picture's rows with a few bytes of padding each, which no writer reads.
struct PaddedPicture {
    TestPicture Picture;
    Bytes Padded;

    PaddedPicture(int width, int height) : Picture(width, height)
    {
        const std::size_t rowBytes = std::size_t{3} * width;
        for (int y = 0; y < height; ++y) {
            Padded.insert(Padded.end(), Picture.Pixels.begin() + rowBytes * y, Picture.Pixels.begin() + rowBytes * (y + 1));
            // Seven 0xEE bytes end each row; if they appear in the output, the encoder used the
            // wrong row step.
            Padded.insert(Padded.end(), {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE});
        }
    }
    imaging::ConstPixelRows Rows() const
    {
        // The stride is 3 * width + 7, so rows are not contiguous and the encoder must step by the
        // stride.
        return {Padded.data(), std::ptrdiff_t{3} * Picture.Width + 7, Picture.Width, Picture.Height};
    }
};

Bytes EncodedTiff(const imaging::ConstPixelRows& rows, std::span<const std::uint8_t> profile = {},
                  const FilledRows* filled = nullptr)
{
    MemorySink sink;
    // Encoding must succeed; the returned bytes are whatever the sink received.
    EXPECT_TRUE(EncodeTiff({rows, filled, -1, profile}, sink));
    return sink.Written;
}

TEST(TiffCodec, ResultsDecodeToTheirPixelsExactlyHereAndInAnotherReader)
{
    // Sizes include a single pixel, a wide picture of 3000 pixels and a tall one of 2000 rows.
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{37, 23}, std::pair{3000, 5}, std::pair{2, 2000}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const PaddedPicture picture(width, height);
        const Bytes file = EncodedTiff(picture.Rows());
        EXPECT_EQ(Decoded(DecodeTiff, file).Packed(), picture.Picture.Pixels);
        ToolFolder folder;
        WriteFileBytes(folder / "out.tif", file);
        // ImageMagick must read the same pixels, which shows the file is readable beyond this
        // decoder.
        ASSERT_TRUE(folder.Run("convert out.tif -depth 8 back.ppm"));
        EXPECT_EQ(ReadPpm(folder / "back.ppm").Pixels, picture.Picture.Pixels);
    }
}

TEST(TiffCodec, ResultsAreDeflatedStripsOfAboutEightKilobytesAt96DotsPerInchWithTheProfileGiven)
{
    // Rows of 1000 pixels are 3000 bytes each, which sets the strip height checked below.
    const PaddedPicture picture(1000, 30);
    const Bytes profile{'a', 'n', ' ', 'I', 'C', 'C', ' ', 'p', 'r', 'o', 'f', 'i', 'l', 'e'};
    ToolFolder folder;
    WriteFileBytes(folder / "with.tif", EncodedTiff(picture.Rows(), profile));
    WriteFileBytes(folder / "without.tif", EncodedTiff(picture.Rows()));
    TIFF* tiff = TIFFOpen((folder / "with.tif").c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    std::uint16_t compression = 0, predictor = 0, unit = 0;
    std::uint32_t rowsPerStrip = 0, profileSize = 0;
    float x = 0, y = 0;
    // Points into libtiff's own copy of the profile, so it is read before TIFFClose.
    void* carried = nullptr;
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tiff, TIFFTAG_PREDICTOR, &predictor);
    TIFFGetField(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x);
    TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y);
    ASSERT_TRUE(TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &profileSize, &carried));
    EXPECT_EQ(compression, COMPRESSION_ADOBE_DEFLATE);
    EXPECT_EQ(predictor, PREDICTOR_HORIZONTAL);
    EXPECT_EQ(rowsPerStrip, 2u);  // 8192 / 3000 bytes
    EXPECT_EQ(unit, RESUNIT_INCH);
    EXPECT_EQ(x, 96.0f);
    EXPECT_EQ(y, 96.0f);
    EXPECT_EQ(Bytes(static_cast<std::uint8_t*>(carried), static_cast<std::uint8_t*>(carried) + profileSize), profile);
    TIFFClose(tiff);
    tiff = TIFFOpen((folder / "without.tif").c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    // Without a profile, no ICC tag is written at all.
    EXPECT_FALSE(TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &profileSize, &carried));
    TIFFClose(tiff);
}

TEST(TiffCodec, ResultsWrittenAsTheirRowsAreFilledAreTheSameBytesAndAnAbandonedFillingFails)
{
    const PaddedPicture picture(500, 200);
    const Bytes whole = EncodedTiff(picture.Rows());
    FilledRows filled(200, false);
    // Marks rows 7 at a time while the encoder is running; the encoder must wait for each row
    // before it writes it.
    std::thread filler([&] {
        for (int top = 0; top < 200; top += 7)
            filled.MarkFilled(top, std::min(200, top + 7));
    });
    // Filling rows gradually must not change a single byte of the output.
    EXPECT_EQ(EncodedTiff(picture.Rows(), {}, &filled), whole);
    filler.join();

    FilledRows abandoned(200, false);
    // Only the first 100 of the 200 rows are ever filled before the filling is abandoned.
    abandoned.MarkFilled(0, 100);
    abandoned.Abandon();
    MemorySink sink;
    EXPECT_FALSE(EncodeTiff({picture.Rows(), &abandoned, -1, {}}, sink));
    // The failed encoding must leave nothing in the sink.
    EXPECT_TRUE(sink.Written.empty());
}

TEST(TiffCodec, AFailingSinkFailsTheResult)
{
    const PaddedPicture picture(50, 40);
    MemorySink sink;
    // The sink fails on a write, and the encoder must report that failure as its result.
    sink.FailOnWrite = 1;
    EXPECT_FALSE(EncodeTiff({picture.Rows(), nullptr, -1, {}}, sink));
}

}  // namespace
