// Heif files (HEIC and AVIF) through their codec library.
#include "pictures/AllBytes.h"
#include "pictures/Codecs.h"
#include "pictures/PixelBuffer.h"

#include <libheif/heif.h>

#include <algorithm>
#include <memory>
#include <new>

namespace pictures {
namespace {

// At most this many pixels for each byte of a file: a loose bound, as the
// most compressible pictures hold far fewer (one colour, 4096 x 4096: 500
// bytes as AVIF, 34000 pixels a byte; 5800 as HEIC), and a header alone that
// claims a large picture far more.
constexpr long long MostPixelsPerByte = 1 << 20;

struct FreeHeif {
    void operator()(heif_context* context) const { heif_context_free(context); }
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
    void operator()(heif_image* image) const { heif_image_release(image); }
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
template <typename T>
using Heif = std::unique_ptr<T, FreeHeif>;

// libheif's errors as ours: its security limits guard against pictures too
// large to have, as our own bound does.
void Check(const heif_error& error)
{
    if (error.code == heif_error_Ok)
        return;
    if (error.code == heif_error_Memory_allocation_error || error.subcode == heif_suberror_Security_limit_exceeded)
        throw CodecFailure{CodecFailure::OutOfResources};
    throw CodecFailure{CodecFailure::Invalid};
}

std::vector<std::uint8_t> ColourProfileOf(const heif_image_handle* handle)
{
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC)
        return {};
    std::vector<std::uint8_t> profile(heif_image_handle_get_raw_color_profile_size(handle));
    Check(heif_image_handle_get_raw_color_profile(handle, profile.data()));
    return profile;
}

// AV1 pictures are decoded by libaom rather than dav1d, libheif's first
// choice: dav1d prints its complaints about a damaged stream on standard
// error, and carries on with what it could make of it; libaom reports the
// damage as an error and prints nothing.
bool IsAvif(const std::vector<std::uint8_t>& file)
{
    const int size = static_cast<int>(std::min<std::size_t>(file.size(), 4096));
    return heif_has_compatible_brand(file.data(), size, "avif") == 1
           || heif_has_compatible_brand(file.data(), size, "avis") == 1;
}

// The whole decoding; its own memory running short is a std::bad_alloc.
DecodedFacts DecodeFile(ByteSource& bytes, RowsDestination& destination)
{
    // libheif registers its decoders once, here, however many threads decode
    // their first picture at the same time; it stays initialised.
    static const heif_error initialised = heif_init(nullptr);
    Check(initialised);
    const std::vector<std::uint8_t> file = AllBytes(bytes);
    const Heif<heif_context> context(heif_context_alloc());
    if (!context)
        throw CodecFailure{CodecFailure::OutOfResources};
    Check(heif_context_read_from_memory_without_copy(context.get(), file.data(), file.size(), nullptr));
    heif_image_handle* primary = nullptr;
    Check(heif_context_get_primary_image_handle(context.get(), &primary));
    const Heif<heif_image_handle> handle(primary);

    // The size with the container's rotation and cropping applied, as the
    // picture is decoded.
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    const long long pixels = 1LL * width * height;
    const bool beyondBound = pixels > MaxPicturePixels;  // the destination says so
    if (width <= 0 || height <= 0
        || (!beyondBound && pixels > MostPixelsPerByte * static_cast<long long>(file.size())))
        throw CodecFailure{CodecFailure::Invalid};
    DecodedFacts facts;
    facts.ColourProfile = ColourProfileOf(handle.get());
    destination.ColourProfile(facts.ColourProfile);
    const imaging::PixelRows rows = destination.Start(width, height);

    // Rotation and mirroring applied; deeper samples reduced to 8 bits by
    // libheif's own conversion.
    const Heif<heif_decoding_options> options(heif_decoding_options_alloc());
    if (!options)
        throw CodecFailure{CodecFailure::OutOfResources};
    options->convert_hdr_to_8bit = 1;
    if (IsAvif(file))
        options->decoder_id = "aom";
    heif_image* decoded = nullptr;
    Check(heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                            options.get()));
    const Heif<heif_image> image(decoded);
    int stride = 0;
    const std::uint8_t* rgb = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!rgb || heif_image_get_width(image.get(), heif_channel_interleaved) != width
        || heif_image_get_height(image.get(), heif_channel_interleaved) != height)
        throw CodecFailure{CodecFailure::Invalid};
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = rgb + std::ptrdiff_t{stride} * y;
        std::uint8_t* to = rows.ScanLine(y);
        for (int x = 0; x < width; ++x, from += 3, to += 3) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    destination.Arrived(height);
    return facts;
}

}  // namespace

DecodedFacts DecodeHeif(ByteSource& bytes, RowsDestination& destination)
{
    try {
        return DecodeFile(bytes, destination);
    } catch (const std::bad_alloc&) {
        throw CodecFailure{CodecFailure::OutOfResources};
    }
}

}  // namespace pictures
