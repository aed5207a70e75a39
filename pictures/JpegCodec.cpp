// JPEG files through libjpeg-turbo, straight between the file's bytes and
// the picture's rows: blue, green, red is one of the library's own pixel
// layouts, so no picture is made in between.
#include "pictures/ExifOrientation.h"
#include "pictures/FilledRows.h"
#include "pictures/JpegLibrary.h"
#include "platform/PixelBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace pictures {

namespace {

using jpeg::Guarded;
using jpeg::LibraryCall;
using jpeg::StateOf;

// The bytes of a file are taken in parts of this size, never all at once.
constexpr std::size_t ReadBytes = std::size_t{64} << 10;

struct Decoding : LibraryCall {
    explicit Decoding(ByteSource& bytes) : Bytes(bytes), Buffer(ReadBytes) {}
    ~Decoding() { jpeg_destroy_decompress(&Object); }

    ByteSource& Bytes;
    std::vector<JOCTET> Buffer;
    jpeg_source_mgr Source{};
    jpeg_decompress_struct Object{};
};

boolean FillInput(j_decompress_ptr object)
{
    Decoding& decoding = StateOf<Decoding>(reinterpret_cast<j_common_ptr>(object));
    std::size_t read = 0;
    try {
        read = decoding.Bytes.Read(decoding.Buffer.data(), decoding.Buffer.size());
    } catch (...) {
        decoding.Thrown = std::current_exception();
    }
    if (decoding.Thrown)
        decoding.Fail(CodecFailure::ReadFailed);
    // The library asks for bytes only until the end-of-image marker: a file
    // that ends before it is cut short.
    if (read == 0)
        decoding.Fail(CodecFailure::Invalid);
    decoding.Source.next_input_byte = decoding.Buffer.data();
    decoding.Source.bytes_in_buffer = read;
    return TRUE;
}

void SkipInput(j_decompress_ptr object, long bytes)
{
    jpeg_source_mgr& source = *object->src;
    while (bytes > static_cast<long>(source.bytes_in_buffer)) {
        bytes -= static_cast<long>(source.bytes_in_buffer);
        FillInput(object);
    }
    if (bytes > 0) {
        source.next_input_byte += bytes;
        source.bytes_in_buffer -= static_cast<std::size_t>(bytes);
    }
}

void NoSourceStep(j_decompress_ptr) {}

// The most blocks of the first component a file of size bytes can hold.
// Huffman coding spends at least one bit on each (its difference of the
// mean, at the least); arithmetic coding can spend less, but a decision
// costs at least 2^-16 bits, two of them a block.
long long MostBlocks(std::int64_t size, bool arithmetic)
{
    return size * (arithmetic ? (8LL << 15) : 8LL);
}

// The EXIF orientation of the first APP1 segment that is EXIF.
int OrientationOf(const jpeg_decompress_struct& object)
{
    static constexpr std::uint8_t Exif[6] = {'E', 'x', 'i', 'f', 0, 0};
    for (jpeg_saved_marker_ptr marker = object.marker_list; marker; marker = marker->next)
        if (marker->marker == JPEG_APP0 + 1 && marker->data_length >= sizeof Exif
            && std::memcmp(marker->data, Exif, sizeof Exif) == 0)
            return ExifOrientation({marker->data + sizeof Exif, marker->data_length - sizeof Exif});
    return 1;
}

std::vector<std::uint8_t> ProfileOf(Decoding& decoding)
{
    JOCTET* data = nullptr;
    unsigned int size = 0;
    if (!Guarded(decoding, [&] { return jpeg_read_icc_profile(&decoding.Object, &data, &size); }))
        return {};
    const std::unique_ptr<JOCTET, decltype(&std::free)> owned(data, &std::free);
    return {data, data + size};
}

// Inverted CMYK, as Adobe's programs write it and the library hands it out:
// each colour scaled by the key, 255 being none of either.
void CmykToBgr(const JSAMPLE* cmyk, std::uint8_t* bgr, int width)
{
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        const int key = cmyk[3];
        bgr[0] = static_cast<std::uint8_t>(key * cmyk[2] / 255);
        bgr[1] = static_cast<std::uint8_t>(key * cmyk[1] / 255);
        bgr[2] = static_cast<std::uint8_t>(key * cmyk[0] / 255);
    }
}

}  // namespace

DecodedFacts DecodeJpeg(ByteSource& bytes, RowsDestination& destination)
{
    Decoding decoding(bytes);
    jpeg_decompress_struct& object = decoding.Object;
    object.err = &decoding.Errors;
    object.client_data = static_cast<LibraryCall*>(&decoding);
    Guarded(decoding, [&] {
        jpeg_create_decompress(&object);
        decoding.Source.init_source = NoSourceStep;
        decoding.Source.fill_input_buffer = FillInput;
        decoding.Source.skip_input_data = SkipInput;
        decoding.Source.resync_to_restart = jpeg_resync_to_restart;
        decoding.Source.term_source = NoSourceStep;
        object.src = &decoding.Source;
        jpeg_save_markers(&object, JPEG_APP0 + 1, 0xFFFF);
        jpeg_save_markers(&object, JPEG_APP0 + 2, 0xFFFF);
        jpeg_read_header(&object, TRUE);
    });

    const int width = static_cast<int>(object.image_width), height = static_cast<int>(object.image_height);
    if (static_cast<long long>(width) * height <= MaxPicturePixels && bytes.Size() >= 0) {
        const jpeg_component_info& first = object.comp_info[0];
        if (static_cast<long long>(first.width_in_blocks) * first.height_in_blocks
            > MostBlocks(bytes.Size(), object.arith_code))
            throw CodecFailure{CodecFailure::Invalid};
    }
    DecodedFacts facts{ProfileOf(decoding), OrientationOf(object)};

    // The reckoning and upsampling of the program's earlier reader, so that
    // every JPEG gives the pixels it gave.
    object.dct_method = JDCT_ISLOW;
    object.do_fancy_upsampling = TRUE;
    const bool cmyk = object.jpeg_color_space == JCS_CMYK || object.jpeg_color_space == JCS_YCCK;
    object.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;

    const imaging::PixelRows rows = destination.Start(width, height);
    Guarded(decoding, [&] { jpeg_start_decompress(&object); });

    // An iMCU row at a time: the rows the library makes from one row of
    // blocks of each component.
    const int batchRows = std::max(object.max_v_samp_factor * DCTSIZE, object.rec_outbuf_height);
    std::vector<JSAMPROW> batch(static_cast<std::size_t>(batchRows));
    std::vector<JSAMPLE> cmykRows(cmyk ? std::size_t{4} * width * batchRows : 0);
    while (static_cast<int>(object.output_scanline) < height) {
        const int top = static_cast<int>(object.output_scanline);
        const int count = std::min(batchRows, height - top);
        for (int i = 0; i < count; ++i)
            batch[i] = cmyk ? cmykRows.data() + std::size_t{4} * width * i : rows.ScanLine(top + i);
        for (int done = 0; done < count;) {
            const auto made = Guarded(decoding, [&] {
                return jpeg_read_scanlines(&object, batch.data() + done, static_cast<JDIMENSION>(count - done));
            });
            if (made == 0)
                throw CodecFailure{CodecFailure::Invalid};
            done += static_cast<int>(made);
        }
        if (cmyk)
            for (int i = 0; i < count; ++i)
                CmykToBgr(batch[i], rows.ScanLine(top + i), width);
        destination.Arrived(top + count);
    }
    Guarded(decoding, [&] { jpeg_finish_decompress(&object); });
    return facts;
}

}  // namespace pictures
