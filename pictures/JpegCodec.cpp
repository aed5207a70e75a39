// JPEG files through libjpeg-turbo, straight between the file's bytes and
// the picture's rows: blue, green, red is one of the library's own pixel
// layouts, so no picture is made in between.
#include "pictures/ExifOrientation.h"
#include "pictures/FilledRows.h"
#include "pictures/JpegLibrary.h"
#include "pictures/PixelBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace pictures {

namespace {

using jpeg::Guarded;
using jpeg::LibraryCall;
using jpeg::StateOf;

// The bytes of a file are taken in parts of this size, never all at once.
constexpr std::size_t ReadBytes = std::size_t{64} << 10;

struct Decoder : LibraryCall {
    explicit Decoder(ByteSource& bytes) : Bytes(bytes), Buffer(ReadBytes) {}
    ~Decoder() { jpeg_destroy_decompress(&Object); }

    ByteSource& Bytes;
    std::vector<JOCTET> Buffer;
    jpeg_source_mgr Source{};
    jpeg_progress_mgr Progress{};
    jpeg_decompress_struct Object{};
};

boolean FillInput(j_decompress_ptr object)
{
    Decoder& decoder = StateOf<Decoder>(reinterpret_cast<j_common_ptr>(object));
    std::size_t read = 0;
    try {
        read = decoder.Bytes.Read(decoder.Buffer.data(), decoder.Buffer.size());
    } catch (...) {
        decoder.Thrown = std::current_exception();
    }
    if (decoder.Thrown)
        decoder.Fail(CodecFailure::ReadFailed);
    // The library asks for bytes only until the end-of-image marker: a file
    // that ends before it is cut short.
    if (read == 0)
        decoder.Fail(CodecFailure::Invalid);
    decoder.Source.next_input_byte = decoder.Buffer.data();
    decoder.Source.bytes_in_buffer = read;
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

// A progressive file codes its picture in a few scans: ten in the usual
// scripts, a few dozen when the scans are chosen for size. Each scan costs
// the work of every block it covers, even of an empty one, so that a small
// file of thousands of scans would keep the decoder busy for minutes; one
// of more scans than this is refused as soon as it has them.
constexpr int MostScans = 100;

void LimitScans(j_common_ptr object)
{
    if (reinterpret_cast<j_decompress_ptr>(object)->input_scan_number > MostScans)
        StateOf<Decoder>(object).Fail(CodecFailure::Invalid);
}

// The most blocks of the first component a file of size bytes can hold.
// Huffman coding spends at least one bit on each (the code of its
// difference of the mean, at the least); arithmetic coding can spend less,
// but at least one decision, and a decision costs at least 2^-16 bits.
long long MostBlocks(std::int64_t size, bool arithmetic)
{
    return size * (arithmetic ? (8LL << 16) : 8LL);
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

std::vector<std::uint8_t> ProfileOf(Decoder& decoder)
{
    JOCTET* data = nullptr;
    unsigned int size = 0;
    if (!Guarded(decoder, [&] { return jpeg_read_icc_profile(&decoder.Object, &data, &size); }))
        return {};
    const std::unique_ptr<JOCTET, decltype(&std::free)> owned(data, &std::free);
    return {data, data + size};
}

// Inverted CMYK, as Adobe's programs write it and the library hands it out
// (255 is no ink): each colour scaled by the key.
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
    Decoder decoder(bytes);
    jpeg_decompress_struct& object = decoder.Object;
    object.err = &decoder.Errors;
    object.client_data = static_cast<LibraryCall*>(&decoder);
    Guarded(decoder, [&] {
        jpeg_create_decompress(&object);
        decoder.Source.init_source = NoSourceStep;
        decoder.Source.fill_input_buffer = FillInput;
        decoder.Source.skip_input_data = SkipInput;
        decoder.Source.resync_to_restart = jpeg_resync_to_restart;
        decoder.Source.term_source = NoSourceStep;
        object.src = &decoder.Source;
        decoder.Progress.progress_monitor = LimitScans;
        object.progress = &decoder.Progress;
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
    DecodedFacts facts{ProfileOf(decoder), OrientationOf(object)};

    // The reckoning and upsampling of the program's earlier reader, so that
    // every JPEG gives the pixels it gave.
    object.dct_method = JDCT_ISLOW;
    object.do_fancy_upsampling = TRUE;
    const bool cmyk = object.jpeg_color_space == JCS_CMYK || object.jpeg_color_space == JCS_YCCK;
    object.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;

    destination.Orientation(facts.Orientation);
    destination.ColourProfile(facts.ColourProfile);
    const imaging::PixelRows rows = destination.StartInOrder(width, height);
    Guarded(decoder, [&] { jpeg_start_decompress(&object); });

    // An iMCU row at a time: the rows the library makes from one row of
    // blocks of each component.
    const int batchRows = std::max(object.max_v_samp_factor * DCTSIZE, object.rec_outbuf_height);
    std::vector<JSAMPROW> batch(static_cast<std::size_t>(batchRows));
    std::vector<JSAMPLE> cmykRows(cmyk ? std::size_t{4} * width * batchRows : 0);
    while (static_cast<int>(object.output_scanline) < height) {
        const int top = static_cast<int>(object.output_scanline);
        const int count = std::min(batchRows, height - top);
        destination.Writing(top, top + count);
        for (int i = 0; i < count; ++i)
            batch[i] = cmyk ? cmykRows.data() + std::size_t{4} * width * i : rows.ScanLine(top + i);
        for (int done = 0; done < count;) {
            const auto made = Guarded(decoder, [&] {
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
    Guarded(decoder, [&] { jpeg_finish_decompress(&object); });
    return facts;
}

namespace {

// The bytes of a file are handed on in parts of this size.
constexpr std::size_t WrittenBytes = std::size_t{256} << 10;

// Rows are waited for and handed to the library this many at a time.
constexpr int EncodedRows = 64;

struct Encoder : LibraryCall {
    explicit Encoder(ByteSink& bytes) : Bytes(bytes), Buffer(WrittenBytes) {}
    ~Encoder() { jpeg_destroy_compress(&Object); }

    // Hands on the first size bytes of the buffer; leaves the library's
    // frames when they cannot be written.
    void Hand(std::size_t size)
    {
        bool written = false;
        try {
            written = Bytes.Write(Buffer.data(), size);
        } catch (...) {
            Thrown = std::current_exception();
        }
        if (!written)
            Fail(CodecFailure::Invalid);  // any reason: the encoding is false
        Destination.next_output_byte = Buffer.data();
        Destination.free_in_buffer = Buffer.size();
    }

    ByteSink& Bytes;
    std::vector<JOCTET> Buffer;
    jpeg_destination_mgr Destination{};
    jpeg_compress_struct Object{};
};

void StartOutput(j_compress_ptr object)
{
    Encoder& encoder = StateOf<Encoder>(reinterpret_cast<j_common_ptr>(object));
    encoder.Destination.next_output_byte = encoder.Buffer.data();
    encoder.Destination.free_in_buffer = encoder.Buffer.size();
}

// The library calls this with the whole buffer full.
boolean EmptyOutput(j_compress_ptr object)
{
    Encoder& encoder = StateOf<Encoder>(reinterpret_cast<j_common_ptr>(object));
    encoder.Hand(encoder.Buffer.size());
    return TRUE;
}

void EndOutput(j_compress_ptr object)
{
    Encoder& encoder = StateOf<Encoder>(reinterpret_cast<j_common_ptr>(object));
    const std::size_t size = encoder.Buffer.size() - encoder.Destination.free_in_buffer;
    if (size > 0)
        encoder.Hand(size);
}

// 96 dots per inch: the pixels per metre every file of the program states.
constexpr UINT16 WrittenDotsPerInch = 96;

}  // namespace

bool EncodeJpeg(const Encoding& picture, ByteSink& bytes)
try {
    const imaging::ConstPixelRows& rows = picture.Rows;
    Encoder encoder(bytes);
    jpeg_compress_struct& object = encoder.Object;
    object.err = &encoder.Errors;
    object.client_data = static_cast<LibraryCall*>(&encoder);
    Guarded(encoder, [&] {
        jpeg_create_compress(&object);
        encoder.Destination.init_destination = StartOutput;
        encoder.Destination.empty_output_buffer = EmptyOutput;
        encoder.Destination.term_destination = EndOutput;
        object.dest = &encoder.Destination;
        object.image_width = static_cast<JDIMENSION>(rows.Width);
        object.image_height = static_cast<JDIMENSION>(rows.Height);
        object.input_components = 3;
        object.in_color_space = JCS_EXT_BGR;
        // The library's own choices otherwise, as the program's earlier
        // writer made them: 4:2:0, Huffman tables of the standard, the
        // accurate integer DCT.
        jpeg_set_defaults(&object);
        jpeg_set_quality(&object, picture.Quality, TRUE);
        object.density_unit = 1;
        object.X_density = object.Y_density = WrittenDotsPerInch;
        jpeg_start_compress(&object, TRUE);
        if (!picture.ColourProfile.empty())
            jpeg_write_icc_profile(&object, picture.ColourProfile.data(),
                                   static_cast<unsigned int>(picture.ColourProfile.size()));
    });
    std::vector<JSAMPROW> batch(EncodedRows);
    for (int top = 0; top < rows.Height; top += EncodedRows) {
        const int count = std::min(EncodedRows, rows.Height - top);
        if (picture.Filled && !picture.Filled->WaitFor(top, top + count))
            return false;
        // The library only reads the rows it is handed.
        for (int i = 0; i < count; ++i)
            batch[i] = const_cast<JSAMPROW>(rows.ScanLine(top + i));
        Guarded(encoder, [&] { jpeg_write_scanlines(&object, batch.data(), static_cast<JDIMENSION>(count)); });
    }
    Guarded(encoder, [&] { jpeg_finish_compress(&object); });
    return true;
} catch (const CodecFailure&) {
    return false;
} catch (const std::bad_alloc&) {
    return false;
}

}  // namespace pictures
