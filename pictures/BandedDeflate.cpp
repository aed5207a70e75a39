#include "pictures/BandedDeflate.h"

#include "imaging/Bands.h"
#include "imaging/Threads.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <new>

namespace pictures {
namespace {

struct DeflatedBand {
    std::vector<std::uint8_t> Bytes;
    uLong Adler = 1;
    std::size_t RawSize = 0;
};

class RawDeflater {
public:
    explicit RawDeflater(const DeflateSettings& settings)
    {
        // Raw deflate (no zlib header), the widest window, zlib's usual
        // memory level.
        if (deflateInit2(&stream_, settings.Level, Z_DEFLATED, -15, 8, settings.Strategy) != Z_OK)
            throw std::bad_alloc();
    }
    RawDeflater(const RawDeflater&) = delete;
    RawDeflater& operator=(const RawDeflater&) = delete;
    ~RawDeflater() { deflateEnd(&stream_); }

    // raw deflated into out; the last band ends the stream, every other
    // one is flushed to a byte boundary so that the next can follow it.
    void Deflate(const std::vector<std::uint8_t>& raw, bool last, std::vector<std::uint8_t>& out)
    {
        // zlib counts in 32 bits: a band of a very wide picture goes in
        // and comes out in parts.
        constexpr std::size_t Part = std::size_t{1} << 30;
        out.resize(deflateBound(&stream_, static_cast<uLong>(raw.size())) + 64);
        std::size_t in = 0, made = 0;
        int result = Z_OK;
        do {
            const std::size_t inPart = std::min(Part, raw.size() - in);
            const bool end = in + inPart == raw.size();
            if (made == out.size())
                out.resize(out.size() + out.size() / 2);
            stream_.next_in = const_cast<Bytef*>(raw.data() + in);
            stream_.avail_in = static_cast<uInt>(inPart);
            stream_.next_out = out.data() + made;
            stream_.avail_out = static_cast<uInt>(std::min(Part, out.size() - made));
            result = deflate(&stream_, !end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH);
            if (result == Z_STREAM_ERROR)
                throw std::bad_alloc();
            in += inPart - stream_.avail_in;
            made = static_cast<std::size_t>(stream_.next_out - out.data());
        } while (in < raw.size() || stream_.avail_out == 0 || (last && result != Z_STREAM_END));
        out.resize(made);
    }

private:
    z_stream stream_{};
};

}  // namespace

bool DeflateInBands(int bands, const DeflateSettings& settings, const BandBytes& bandBytes, const StreamBytes& write)
{
    // The zlib header: deflate with a 32 KB window; the level it states is
    // only a hint, and left at "fastest".
    const std::uint8_t header[] = {0x78, 0x01};
    if (!write(header, sizeof header))
        return false;
    // A few bands for each thread at a time, written out before the next
    // are made: the memory held stays a few megabytes a thread, whatever
    // the picture's size.
    const int threads = std::max(1, std::min(imaging::ThreadCount(), bands));
    const int bandsAtATime = 4 * threads;
    std::vector<DeflatedBand> deflated(static_cast<std::size_t>(std::min(bands, bandsAtATime)));
    uLong adler = 1;
    for (int first = 0; first < bands; first += bandsAtATime) {
        const int count = std::min(bandsAtATime, bands - first);
        std::atomic<bool> failed = false;
        // The bands themselves are shared out: band first + i is "row" i.
        imaging::RunBands(imaging::Bands{count, count, std::min(threads, count)}, [&](int i, int) {
            if (failed)
                return;
            std::vector<std::uint8_t> raw;
            if (!bandBytes(first + i, raw)) {
                failed = true;
                return;
            }
            DeflatedBand& out = deflated[static_cast<std::size_t>(i)];
            out.Adler = adler32_z(1, raw.data(), raw.size());
            out.RawSize = raw.size();
            RawDeflater(settings).Deflate(raw, first + i == bands - 1, out.Bytes);
        });
        if (failed)
            return false;
        for (int i = 0; i < count; ++i) {
            const DeflatedBand& band = deflated[static_cast<std::size_t>(i)];
            if (!write(band.Bytes.data(), band.Bytes.size()))
                return false;
            adler = adler32_combine(adler, band.Adler, static_cast<z_off_t>(band.RawSize));
        }
    }
    std::uint8_t trailer[4];
    for (int i = 0; i < 4; ++i)
        trailer[i] = static_cast<std::uint8_t>(adler >> (24 - 8 * i));
    return write(trailer, sizeof trailer);
}

}  // namespace pictures
