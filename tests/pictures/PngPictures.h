#pragma once

// PNG files of every colour type and depth, made in code (and the committed
// ones read from tests/fixtures), and the pixels each decodes to, pinned as
// a size and a hash of the 24-bit rows. No Qt: the window layer's tests and
// the codec's tests read the same table.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace png_pictures {

using Bytes = std::vector<std::uint8_t>;

// FNV-1a, 64 bits.
inline std::uint64_t Fnv1a(const std::uint8_t* bytes, std::size_t size, std::uint64_t hash = 0xcbf29ce484222325)
{
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001b3;
    return hash;
}

// The hash of 24-bit rows, 3 * width bytes of each, top first.
template <typename Rows>
std::uint64_t HashOfRows(const Rows& rows)
{
    std::uint64_t hash = 0xcbf29ce484222325;
    for (int y = 0; y < rows.Height; ++y)
        hash = Fnv1a(rows.ScanLine(y), std::size_t{3} * rows.Width, hash);
    return hash;
}

inline void AppendBigEndian(Bytes& to, std::uint32_t value)
{
    for (int shift : {24, 16, 8, 0})
        to.push_back(static_cast<std::uint8_t>(value >> shift));
}

inline void AppendChunk(Bytes& file, const char* type, const Bytes& body)
{
    AppendBigEndian(file, static_cast<std::uint32_t>(body.size()));
    const std::size_t typeAt = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), body.begin(), body.end());
    AppendBigEndian(file, static_cast<std::uint32_t>(
                              crc32(0, file.data() + typeAt, static_cast<uInt>(file.size() - typeAt))));
}

enum ColourType { Gray = 0, Rgb = 2, Palette = 3, GrayAlpha = 4, Rgba = 6 };

inline int ChannelsOf(ColourType type)
{
    switch (type) {
    case Rgb: return 3;
    case GrayAlpha: return 2;
    case Rgba: return 4;
    default: return 1;
    }
}

// What a made file holds beside its pixels.
struct Extras {
    Bytes Plte;      // palette, 3 bytes an entry
    Bytes Trns;      // tRNS body as the file stores it
    bool Interlaced = false;
    Bytes Iccp;      // iCCP body (name, 0, method 0, deflated profile)
};

inline Extras WithPalette(Bytes plte, Bytes trns = {}, bool interlaced = false)
{
    return Extras{std::move(plte), std::move(trns), interlaced, {}};
}

inline Extras WithTransparent(Bytes trns)
{
    return Extras{{}, std::move(trns), false, {}};
}

inline Extras InterlacedFile()
{
    return Extras{{}, {}, true, {}};
}

// One row of samples (channels per pixel, each of depth bits) packed as a
// PNG row without its filter byte.
inline Bytes PackedRow(const std::uint16_t* samples, std::size_t count, int depth)
{
    Bytes row;
    if (depth == 16) {
        for (std::size_t i = 0; i < count; ++i) {
            row.push_back(static_cast<std::uint8_t>(samples[i] >> 8));
            row.push_back(static_cast<std::uint8_t>(samples[i]));
        }
        return row;
    }
    int filled = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (filled == 0)
            row.push_back(0);
        row.back() = static_cast<std::uint8_t>(row.back() | (samples[i] << (8 - depth - filled)));
        filled = (filled + depth) % 8;
    }
    return row;
}

// A PNG of width x height pixels, samples given channel by channel, pixel by
// pixel, row by row; every row filtered with filter 0 (none).
inline Bytes PngFile(int width, int height, int depth, ColourType type, const std::vector<std::uint16_t>& samples,
                     const Extras& extras = {})
{
    const int channels = ChannelsOf(type);
    Bytes raw;
    const auto addRows = [&](int x0, int y0, int dx, int dy) {
        if (x0 >= width || y0 >= height)
            return;  // an empty pass has no rows, not even filter bytes
        for (int y = y0; y < height; y += dy) {
            std::vector<std::uint16_t> passRow;
            for (int x = x0; x < width; x += dx)
                for (int c = 0; c < channels; ++c)
                    passRow.push_back(samples[(std::size_t{1} * y * width + x) * channels + c]);
            const Bytes packed = PackedRow(passRow.data(), passRow.size(), depth);
            raw.push_back(0);
            raw.insert(raw.end(), packed.begin(), packed.end());
        }
    };
    if (extras.Interlaced) {
        constexpr int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : passes)
            addRows(p[0], p[1], p[2], p[3]);
    } else {
        addRows(0, 0, 1, 1);
    }
    Bytes deflated(compressBound(static_cast<uLong>(raw.size())));
    uLongf deflatedSize = static_cast<uLongf>(deflated.size());
    compress(deflated.data(), &deflatedSize, raw.data(), static_cast<uLong>(raw.size()));
    deflated.resize(deflatedSize);

    Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    AppendBigEndian(header, static_cast<std::uint32_t>(width));
    AppendBigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(type), 0, 0,
                                 static_cast<std::uint8_t>(extras.Interlaced ? 1 : 0)});
    AppendChunk(file, "IHDR", header);
    if (!extras.Iccp.empty())
        AppendChunk(file, "iCCP", extras.Iccp);
    if (!extras.Plte.empty())
        AppendChunk(file, "PLTE", extras.Plte);
    if (!extras.Trns.empty())
        AppendChunk(file, "tRNS", extras.Trns);
    AppendChunk(file, "IDAT", deflated);
    AppendChunk(file, "IEND", {});
    return file;
}

// Samples that walk through every value of depth bits in turn, from seed on,
// with a step that is prime to the count of values, so neighbours differ.
inline std::vector<std::uint16_t> Walk(std::size_t count, int depth, std::uint32_t seed = 0)
{
    const std::uint32_t values = 1u << depth;
    const std::uint32_t step = depth == 16 ? 40503 : depth == 8 ? 97 : depth == 1 ? 1 : 3;
    std::vector<std::uint16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::uint16_t>((seed + step * i) % values);
    return samples;
}

// 16-bit samples beside the levels where round(v * 255 / 65535) changes, so
// that a scaling off by one anywhere shows: k * 257 + 128 and + 129 for
// several levels k, the ends, and a walk.
inline std::vector<std::uint16_t> Samples16(std::size_t count)
{
    std::vector<std::uint16_t> samples = Walk(count, 16, 12345);
    const std::uint16_t edges[] = {0, 1, 127, 128, 129, 385, 386, 32767, 32768, 32896, 32897, 65406, 65407, 65534, 65535};
    for (std::size_t i = 0; i < count && i < std::size(edges); ++i)
        samples[i] = edges[i];
    return samples;
}

// A palette of entries colours, each entry different.
inline Bytes PaletteOf(int entries)
{
    Bytes plte;
    for (int i = 0; i < entries; ++i) {
        plte.push_back(static_cast<std::uint8_t>(37 * i + 11));
        plte.push_back(static_cast<std::uint8_t>(255 - 13 * i));
        plte.push_back(static_cast<std::uint8_t>(91 * i + 5));
    }
    return plte;
}

inline std::uint16_t High(int depth) { return static_cast<std::uint16_t>((1u << depth) - 1); }

inline Bytes TwoBytes(std::uint16_t value)
{
    return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

inline Bytes Joined(std::initializer_list<Bytes> parts)
{
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// A committed fixture's bytes, by its path under tests/fixtures.
inline Bytes FixtureFile(const std::string& path)
{
    const std::string here = __FILE__;
    std::ifstream file(here.substr(0, here.rfind('/')) + "/../fixtures/" + path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A small ICC profile that libpng takes for an RGB picture: a header (the
// monitor class, RGB on XYZ, the D50 illuminant), one tag (the white point),
// and bytes that do not compress, for libpng takes no iCCP chunk much
// shorter than 92 bytes.
inline Bytes SmallRgbProfile()
{
    Bytes profile(420, 0);
    std::uint32_t noise = 1;
    for (std::size_t at = 164; at < profile.size(); ++at) {
        noise = noise * 1664525 + 1013904223;
        profile[at] = static_cast<std::uint8_t>(noise >> 24);
    }
    const auto put = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            profile[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    };
    const auto text = [&](std::size_t at, const char* four) { std::copy(four, four + 4, profile.begin() + at); };
    put(0, static_cast<std::uint32_t>(profile.size()));
    put(8, 0x02100000);
    text(12, "mntr");
    text(16, "RGB ");
    text(20, "XYZ ");
    text(36, "acsp");
    for (std::size_t at : {68, 152}) {  // the illuminant, and the white point
        put(at, 0x0000F6D6);
        put(at + 4, 0x00010000);
        put(at + 8, 0x0000D32D);
    }
    put(128, 1);  // one tag: its signature, offset and size
    text(132, "wtpt");
    put(136, 144);
    put(140, 20);
    text(144, "XYZ ");
    return profile;
}

// The body of an iCCP chunk carrying profile.
inline Bytes IccpBody(const Bytes& profile)
{
    Bytes body{'I', 'C', 'C', ' ', 'p', 'r', 'o', 'f', 'i', 'l', 'e', 0, 0};
    Bytes deflated(compressBound(static_cast<uLong>(profile.size())));
    uLongf size = static_cast<uLongf>(deflated.size());
    compress(deflated.data(), &size, profile.data(), static_cast<uLong>(profile.size()));
    body.insert(body.end(), deflated.begin(), deflated.begin() + static_cast<std::ptrdiff_t>(size));
    return body;
}

struct PngPicture {
    std::string Name;
    Bytes File;
};

// Every kind of PNG the pin covers: the committed fixtures, then files made
// here. Alpha varies (0 over bright colours included) wherever a file has it.
inline std::vector<PngPicture> PngPictures()
{
    std::vector<PngPicture> pictures;
    for (const char* name : {"png-gray.png", "png-gray-alpha.png", "png-palette.png", "png-rgb.png", "png-rgba.png",
                             "png-rgba16.png"})
        pictures.push_back({name, FixtureFile(std::string("pictures/") + name)});
    const auto add = [&](std::string name, int width, int height, int depth, ColourType type,
                         std::vector<std::uint16_t> samples, Extras extras = {}) {
        pictures.push_back({std::move(name), PngFile(width, height, depth, type, samples, extras)});
    };
    constexpr int W = 7, H = 5;  // odd, so packed rows end inside a byte
    const std::size_t n = W * H;
    for (int depth : {1, 2, 4, 8, 16})
        add("gray " + std::to_string(depth), W, H, depth, Gray, depth == 16 ? Samples16(n) : Walk(n, depth));
    for (int depth : {1, 2, 4, 8})
        add("palette " + std::to_string(depth), W, H, depth, Palette, Walk(n, depth),
            WithPalette(PaletteOf(1 << depth)));
    add("palette 4 with 3 entries", W, H, 4, Palette, Walk(n, 4), WithPalette(PaletteOf(3)));
    add("palette 8 with 5 entries", W, H, 8, Palette, Walk(n, 8), WithPalette(PaletteOf(5)));
    add("palette 8 with tRNS", W, H, 8, Palette, Walk(n, 8, 3), WithPalette(PaletteOf(256), {0, 128, 255, 7, 0}));
    add("palette 2 with tRNS and 3 entries", W, H, 2, Palette, Walk(n, 2), WithPalette(PaletteOf(3), {0, 200}));
    add("rgb 8", W, H, 8, Rgb, Walk(3 * n, 8, 1));
    add("rgb 16", W, H, 16, Rgb, Samples16(3 * n));
    // Pixels 0 and 4 take the transparent colour.
    const auto keyed = [](std::vector<std::uint16_t> samples, std::initializer_list<std::uint16_t> key) {
        for (std::size_t pixel : {0, 4})
            std::copy(key.begin(), key.end(), samples.begin() + 3 * pixel);
        return samples;
    };
    add("rgb 8 with tRNS", W, H, 8, Rgb, keyed(Walk(3 * n, 8, 1), {1, 2, 3}),
        WithTransparent(Joined({TwoBytes(1), TwoBytes(2), TwoBytes(3)})));
    add("rgb 16 with tRNS", W, H, 16, Rgb, keyed(Samples16(3 * n), {1, 32896, 65535}),
        WithTransparent(Joined({TwoBytes(1), TwoBytes(32896), TwoBytes(65535)})));
    add("gray 8 with tRNS", W, H, 8, Gray, Walk(n, 8), WithTransparent(TwoBytes(97)));
    add("gray 16 with tRNS", W, H, 16, Gray, Samples16(n), WithTransparent(TwoBytes(1)));
    add("gray 2 with tRNS", W, H, 2, Gray, Walk(n, 2), WithTransparent(TwoBytes(1)));
    add("gray alpha 8", W, H, 8, GrayAlpha, Walk(2 * n, 8, 5));
    add("gray alpha 16", W, H, 16, GrayAlpha, Samples16(2 * n));
    add("rgba 8", W, H, 8, Rgba, Walk(4 * n, 8, 9));
    add("rgba 16", W, H, 16, Rgba, Samples16(4 * n));
    constexpr int IW = 13, IH = 11;  // every Adam7 pass has pixels, some rows end early
    const std::size_t in = IW * IH;
    add("interlaced rgb 8", IW, IH, 8, Rgb, Walk(3 * in, 8, 2), InterlacedFile());
    add("interlaced rgba 16", IW, IH, 16, Rgba, Samples16(4 * in), InterlacedFile());
    add("interlaced palette 1", IW, IH, 1, Palette, Walk(in, 1), WithPalette(PaletteOf(2), {}, true));
    add("interlaced gray 4", IW, IH, 4, Gray, Walk(in, 4), InterlacedFile());
    add("interlaced 1 x 1 gray alpha", 1, 1, 8, GrayAlpha, {200, 0}, InterlacedFile());
    return pictures;
}

// What each picture decodes to, pinned from the window layer's reader of
// before the codec library read PNG files.
struct PinnedPixels {
    std::string Name;
    int Width, Height;
    std::uint64_t Hash;
};

inline const std::vector<PinnedPixels>& PinnedPngPixels()
{
    static const std::vector<PinnedPixels> pins = {
        {"png-gray.png", 4, 3, 0x6620311909cf54ff},
        {"png-gray-alpha.png", 4, 3, 0x6620311909cf54ff},
        {"png-palette.png", 4, 3, 0x02fba09a079d9282},
        {"png-rgb.png", 4, 3, 0x02fba09a079d9282},
        {"png-rgba.png", 4, 3, 0x02fba09a079d9282},
        {"png-rgba16.png", 4, 3, 0x02fba09a079d9282},
        {"gray 1", 7, 5, 0xbd3138420cba4c1a},
        {"gray 2", 7, 5, 0xa820e329f60f7ca8},
        {"gray 4", 7, 5, 0xb2ddd926cd0600f0},
        {"gray 8", 7, 5, 0xfbed60a9e19a14e2},
        {"gray 16", 7, 5, 0xd55bb5488145da04},
        {"palette 1", 7, 5, 0xcfa75c5eb6bed6cd},
        {"palette 2", 7, 5, 0xe6fd4635fe531bcd},
        {"palette 4", 7, 5, 0xaf4c9b9a0ae58689},
        {"palette 8", 7, 5, 0x87602744fa1efce7},
        {"palette 4 with 3 entries", 7, 5, 0x356b46ba8efb1ab0},
        {"palette 8 with 5 entries", 7, 5, 0x5a21047e10e497e8},
        {"palette 8 with tRNS", 7, 5, 0xbc036c7e918ad9ae},
        {"palette 2 with tRNS and 3 entries", 7, 5, 0x260d4ae54835764a},
        {"rgb 8", 7, 5, 0x61255a69e9b0c8a0},
        {"rgb 16", 7, 5, 0xf551d71f47632810},
        {"rgb 8 with tRNS", 7, 5, 0x06542546961d6d0c},
        {"rgb 16 with tRNS", 7, 5, 0xe8cc3e9a130b466e},
        {"gray 8 with tRNS", 7, 5, 0x252ff7bcd0a67bed},
        {"gray 16 with tRNS", 7, 5, 0xd55bb5488145da04},
        {"gray 2 with tRNS", 7, 5, 0x51f035975436c758},
        {"gray alpha 8", 7, 5, 0x1096ebc2a8514dd6},
        {"gray alpha 16", 7, 5, 0xb12466d624bee04d},
        {"rgba 8", 7, 5, 0xdd2a97995ab8e9d7},
        {"rgba 16", 7, 5, 0x7fba04cfb2f0c24f},
        {"interlaced rgb 8", 13, 11, 0x1eaa14e67656d9c9},
        {"interlaced rgba 16", 13, 11, 0xb7b98aeda7b9af07},
        {"interlaced palette 1", 13, 11, 0x912868e2a907a425},
        {"interlaced gray 4", 13, 11, 0x54aca07e8b2d0edc},
        {"interlaced 1 x 1 gray alpha", 1, 1, 0x9cf6121c40ab207f},
        {"photo with a colour profile", 64, 32, 0x3519fcac6c237b25},
    };
    return pins;
}

// Where the codec departs from that reader on purpose, the pixels it gives
// instead: an index past a short palette is black, as in a bitmap (that
// reader gave palette entry 0), and a 16-bit RGB picture with a transparent
// colour keeps its colours (that reader shifted its samples by a byte).
inline const std::vector<PinnedPixels>& ChangedPngPixels()
{
    static const std::vector<PinnedPixels> changes = {
        {"palette 4 with 3 entries", 7, 5, 0x3fad61fd54e604aa},
        {"palette 8 with 5 entries", 7, 5, 0x6968432a87291882},
        {"palette 2 with tRNS and 3 entries", 7, 5, 0x558ef722c5d5ce09},
        {"rgb 16 with tRNS", 7, 5, 0x7725643f46c4866b},
    };
    return changes;
}

// What the codec decodes a picture of PngPictures to.
inline const PinnedPixels& CodecPixelsOf(const std::string& name)
{
    for (const auto* table : {&ChangedPngPixels(), &PinnedPngPixels()})
        for (const PinnedPixels& pin : *table)
            if (pin.Name == name)
                return pin;
    throw std::logic_error("no pin for " + name);
}

}  // namespace png_pictures
