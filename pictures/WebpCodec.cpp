// Webp files through their codec library.
#include "pictures/Codecs.h"
#include "pictures/FilledRows.h"

#include <webp/decode.h>
#include <webp/encode.h>

#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <span>
#include <vector>

namespace pictures {
namespace {

// Bytes are handed to the decoder in pieces of this size, and the rows it
// has finished are passed on after each. The lossless decoder goes back to
// its last saved state each time it runs out of bytes, so the pieces are
// large.
constexpr std::size_t PieceBytes = 1024 * 1024;

// At most this many pixels for each byte of a file: a loose bound, as the
// most compressible pictures hold far fewer (a lossless one of a single
// colour, 4096 x 4096, takes 706 bytes: 24000 pixels a byte), and a header
// alone that claims a large picture far more.
constexpr long long MostPixelsPerByte = 1 << 20;

struct DeleteDecoder {
    void operator()(WebPIDecoder* decoder) const { WebPIDelete(decoder); }
};

// The next piece of the file, full unless the file ends first (a pipe hands
// out less at a time); empty at the end.
void ReadPiece(ByteSource& bytes, std::vector<std::uint8_t>& piece)
{
    piece.resize(PieceBytes);
    std::size_t filled = 0;
    while (filled < PieceBytes) {
        const std::size_t read = bytes.Read(piece.data() + filled, PieceBytes - filled);
        if (read == 0)
            break;
        filled += read;
    }
    piece.resize(filled);
}

// Another piece of the file after those read; invalid when there is none.
void ReadMore(ByteSource& bytes, std::vector<std::uint8_t>& read)
{
    std::vector<std::uint8_t> piece;
    ReadPiece(bytes, piece);
    if (piece.empty())
        throw CodecFailure{CodecFailure::Invalid};
    read.insert(read.end(), piece.begin(), piece.end());
}

// The file's first bytes, as many as say what picture it holds.
std::vector<std::uint8_t> ReadHeader(ByteSource& bytes, WebPBitstreamFeatures& features)
{
    std::vector<std::uint8_t> header;
    for (;;) {
        ReadMore(bytes, header);
        const VP8StatusCode status = WebPGetFeatures(header.data(), header.size(), &features);
        if (status == VP8_STATUS_OK)
            return header;
        if (status != VP8_STATUS_NOT_ENOUGH_DATA)
            throw CodecFailure{CodecFailure::Invalid};
    }
}

std::uint32_t LittleEndian32(const std::uint8_t* bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t{bytes[3]} << 24;
}

// The ICC profile of a file in the extended format, which says it has one,
// from the ICCP chunk that follows its VP8X chunk; header (the file's first
// bytes) grows by pieces until it holds the chunk.
std::vector<std::uint8_t> ColourProfileOf(ByteSource& bytes, std::vector<std::uint8_t>& header)
{
    constexpr std::uint8_t HasProfile = 0x20;
    constexpr std::size_t ChunkAt = 12 + 8 + 10;  // after the file's header and VP8X
    if (header.size() < 21 || std::memcmp(&header[12], "VP8X", 4) != 0 || !(header[20] & HasProfile))
        return {};
    while (header.size() < ChunkAt + 8)
        ReadMore(bytes, header);
    if (std::memcmp(&header[ChunkAt], "ICCP", 4) != 0)
        return {};  // out of place: the decoder reads the picture all the same
    const std::uint64_t end = ChunkAt + 8 + std::uint64_t{LittleEndian32(&header[ChunkAt + 4])};
    if (bytes.Size() >= 0 && end > static_cast<std::uint64_t>(bytes.Size()))
        throw CodecFailure{CodecFailure::Invalid};
    while (header.size() < end)
        ReadMore(bytes, header);
    return {header.begin() + ChunkAt + 8, header.begin() + static_cast<std::ptrdiff_t>(end)};
}

// The bytes a file says it holds: its RIFF header's count and the header.
// The decoder can finish a lossy picture cut short as if the rest were
// zeros, so the count tells whether it was all there.
std::uint64_t StatedSize(const std::vector<std::uint8_t>& header)
{
    if (header.size() < 8 || std::memcmp(header.data(), "RIFF", 4) != 0)
        return 0;
    return 8 + std::uint64_t{LittleEndian32(&header[4])};
}

// The encoder's settings: lossless at the first effort whose size is close
// to the slowest's, or lossy at a quality with libwebp's other defaults.
bool ConfigFor(const Encoding& picture, WebPConfig& config)
{
    if (!WebPConfigInit(&config))
        return false;
    if (picture.Quality == -1)
        return WebPConfigLosslessPreset(&config, 1);
    return WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, static_cast<float>(picture.Quality));
}

// The encoder's bytes go straight to the sink; a sink that fails stops it.
// What the sink throws is held until the encoder has returned, never thrown
// through libwebp's frames.
struct SinkCall {
    ByteSink& Sink;
    std::exception_ptr Thrown;
};

int WriteToSink(const std::uint8_t* data, std::size_t size, const WebPPicture* picture)
{
    SinkCall& call = *static_cast<SinkCall*>(picture->custom_ptr);
    try {
        return call.Sink.Write(data, size);
    } catch (...) {
        call.Thrown = std::current_exception();
        return 0;
    }
}

// Bytes gathered in memory.
struct BytesInMemory : ByteSink {
    std::vector<std::uint8_t> Bytes;
    bool Write(const std::uint8_t* bytes, std::size_t size) override
    {
        Bytes.insert(Bytes.end(), bytes, bytes + size);
        return true;
    }
};

void AppendLittleEndian(std::vector<std::uint8_t>& to, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        to.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Whether the encoder wrote its header and then the picture's one chunk, as
// it does for an opaque picture without metadata.
bool IsSimpleFile(const std::vector<std::uint8_t>& file)
{
    return file.size() > 20 && (std::memcmp(&file[12], "VP8 ", 4) == 0 || std::memcmp(&file[12], "VP8L", 4) == 0);
}

// The encoder's file (its header, then the picture's one chunk) in the
// extended format, which carries a profile: VP8X and ICCP before that chunk.
std::vector<std::uint8_t> WithProfile(const std::vector<std::uint8_t>& simple, std::span<const std::uint8_t> profile,
                                      int width, int height)
{
    constexpr std::uint8_t HasProfile = 0x20;
    const std::uint32_t padded = static_cast<std::uint32_t>(profile.size() + profile.size() % 2);
    std::vector<std::uint8_t> file{'R', 'I', 'F', 'F'};
    AppendLittleEndian(file, static_cast<std::uint32_t>(4 + 18 + 8 + padded + (simple.size() - 12)), 4);
    file.insert(file.end(), {'W', 'E', 'B', 'P', 'V', 'P', '8', 'X', 10, 0, 0, 0, HasProfile, 0, 0, 0});
    AppendLittleEndian(file, static_cast<std::uint32_t>(width - 1), 3);
    AppendLittleEndian(file, static_cast<std::uint32_t>(height - 1), 3);
    file.insert(file.end(), {'I', 'C', 'C', 'P'});
    AppendLittleEndian(file, static_cast<std::uint32_t>(profile.size()), 4);
    file.insert(file.end(), profile.begin(), profile.end());
    file.resize(file.size() + padded - profile.size(), 0);
    file.insert(file.end(), simple.begin() + 12, simple.end());
    return file;
}

struct FreePicture {
    void operator()(WebPPicture* picture) const { WebPPictureFree(picture); }
};

// The whole decoding; its own memory running short is a std::bad_alloc.
DecodedFacts DecodeFile(ByteSource& bytes, RowsDestination& destination)
{
    WebPBitstreamFeatures features;
    std::vector<std::uint8_t> piece = ReadHeader(bytes, features);
    // An animation's frames are more than one picture.
    if (features.has_animation)
        throw CodecFailure{CodecFailure::Invalid};
    const long long pixels = 1LL * features.width * features.height;
    if (bytes.Size() >= 0 && pixels > MostPixelsPerByte * bytes.Size())
        throw CodecFailure{CodecFailure::Invalid};
    DecodedFacts facts;
    facts.ColourProfile = ColourProfileOf(bytes, piece);
    destination.ColourProfile(facts.ColourProfile);
    const imaging::PixelRows rows = destination.Start(features.width, features.height);

    // Straight into the destination's rows; an alpha channel is left out,
    // the colour kept.
    WebPDecBuffer output;
    WebPInitDecBuffer(&output);
    output.colorspace = MODE_BGR;
    output.is_external_memory = 1;
    output.u.RGBA.rgba = rows.Row0;
    output.u.RGBA.stride = static_cast<int>(rows.Stride);
    output.u.RGBA.size = static_cast<std::size_t>(rows.Stride) * (rows.Height - 1) + std::size_t{3} * rows.Width;
    const std::unique_ptr<WebPIDecoder, DeleteDecoder> decoder(WebPINewDecoder(&output));
    if (!decoder)
        throw CodecFailure{CodecFailure::OutOfResources};

    const std::uint64_t stated = StatedSize(piece);
    std::uint64_t received = 0;
    int arrived = 0;
    for (;;) {
        received += piece.size();
        const VP8StatusCode status = WebPIAppend(decoder.get(), piece.data(), piece.size());
        if (status == VP8_STATUS_OK)
            break;
        if (status == VP8_STATUS_OUT_OF_MEMORY)
            throw CodecFailure{CodecFailure::OutOfResources};
        if (status != VP8_STATUS_SUSPENDED)
            throw CodecFailure{CodecFailure::Invalid};
        int last = 0;
        if (WebPIDecGetRGB(decoder.get(), &last, nullptr, nullptr, nullptr) && last > arrived)
            destination.Arrived(arrived = last);
        ReadPiece(bytes, piece);
        if (piece.empty())
            throw CodecFailure{CodecFailure::Invalid};  // cut short
    }
    // The chunks after the picture's (metadata) must be there too.
    while (received < stated) {
        ReadPiece(bytes, piece);
        if (piece.empty())
            throw CodecFailure{CodecFailure::Invalid};
        received += piece.size();
    }
    destination.Arrived(rows.Height);
    return facts;
}

// The encoder's bytes into sink; false when it fails.
bool EncodeInto(const Encoding& picture, ByteSink& sink)
{
    const imaging::ConstPixelRows& rows = picture.Rows;
    WebPConfig config;
    WebPPicture input;
    if (!ConfigFor(picture, config) || !WebPValidateConfig(&config) || !WebPPictureInit(&input))
        return false;
    // The encoder needs every row before it starts.
    if (picture.Filled && !picture.Filled->WaitFor(0, rows.Height))
        return false;
    input.width = rows.Width;
    input.height = rows.Height;
    input.use_argb = config.lossless;
    SinkCall call{sink, nullptr};
    input.writer = WriteToSink;
    input.custom_ptr = &call;
    const std::unique_ptr<WebPPicture, FreePicture> imported(&input);
    const bool written =
        WebPPictureImportBGR(&input, rows.Row0, static_cast<int>(rows.Stride)) && WebPEncode(&config, &input);
    if (call.Thrown)
        std::rethrow_exception(call.Thrown);
    return written;
}

}  // namespace

DecodedFacts DecodeWebp(ByteSource& bytes, RowsDestination& destination)
{
    try {
        return DecodeFile(bytes, destination);
    } catch (const std::bad_alloc&) {
        throw CodecFailure{CodecFailure::OutOfResources};
    }
}

bool EncodeWebp(const Encoding& picture, ByteSink& bytes)
{
    if (picture.ColourProfile.empty())
        return EncodeInto(picture, bytes);
    try {
        BytesInMemory simple;
        if (!EncodeInto(picture, simple) || !IsSimpleFile(simple.Bytes))
            return false;
        const std::vector<std::uint8_t> file =
            WithProfile(simple.Bytes, picture.ColourProfile, picture.Rows.Width, picture.Rows.Height);
        return bytes.Write(file.data(), file.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace pictures
