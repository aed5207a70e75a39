// The JPEG codec alone, file to memory and memory to file, beside the
// format's reference programs (scripts/bench-jpeg-codec.sh runs them all):
//   jpeg_codec_timing decode INPUT.jpg           decodes INPUT into memory
//   jpeg_codec_timing encode INPUT.jpg OUTPUT.jpg QUALITY
//                                                decodes INPUT once, then
//                                                encodes it to OUTPUT
// Each step runs five times; the median wall time goes to standard output
// in ms.
#include "pictures/Codecs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct FileSource : pictures::ByteSource {
    explicit FileSource(const char* name) : Fd(open(name, O_RDONLY | O_CLOEXEC))
    {
        struct stat status {};
        if (Fd < 0 || fstat(Fd, &status) != 0)
            throw pictures::CodecFailure{pictures::CodecFailure::ReadFailed};
        Bytes = status.st_size;
    }
    ~FileSource() override { close(Fd); }
    std::size_t Read(std::uint8_t* to, std::size_t size) override
    {
        const ssize_t read = ::read(Fd, to, size);
        if (read < 0)
            throw pictures::CodecFailure{pictures::CodecFailure::ReadFailed};
        return static_cast<std::size_t>(read);
    }
    std::int64_t Size() const override { return Bytes; }

    int Fd;
    std::int64_t Bytes = 0;
};

// The pixels in memory of the destination's own, had once: the system's
// first touch of its pages is the destination's cost, and lands on the
// first round only.
struct MemoryDestination : pictures::RowsDestination {
    imaging::PixelRows Start(int width, int height) override
    {
        const std::size_t size = std::size_t{3} * width * height;
        if (size != Size)
            Pixels.reset(new std::uint8_t[size]);
        Size = size;
        Rows = {Pixels.get(), 3 * std::ptrdiff_t{width}, width, height};
        return Rows;
    }
    void Arrived(int) override {}

    std::unique_ptr<std::uint8_t[]> Pixels;
    std::size_t Size = 0;
    imaging::PixelRows Rows;
};

struct FileSink : pictures::ByteSink {
    explicit FileSink(const char* name) : Fd(open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {}
    ~FileSink() override { close(Fd); }
    bool Write(const std::uint8_t* bytes, std::size_t size) override
    {
        while (size > 0) {
            const ssize_t written = ::write(Fd, bytes, size);
            if (written <= 0)
                return false;
            bytes += written;
            size -= static_cast<std::size_t>(written);
        }
        return true;
    }

    int Fd;
};

double MedianMs(const std::function<void()>& step)
{
    std::vector<double> times;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        step();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

}  // namespace

int main(int argc, char** argv)
try {
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode == "decode" && argc == 3) {
        MemoryDestination destination;
        std::printf("%.0f\n", MedianMs([&] {
                        FileSource source(argv[2]);
                        pictures::DecodeJpeg(source, destination);
                    }));
        return 0;
    }
    if (mode == "encode" && argc == 5) {
        FileSource source(argv[2]);
        MemoryDestination destination;
        pictures::DecodeJpeg(source, destination);
        const int quality = std::atoi(argv[4]);
        bool written = true;
        std::printf("%.0f\n", MedianMs([&] {
                        FileSink sink(argv[3]);
                        written = written && sink.Fd >= 0
                                  && pictures::EncodeJpeg({destination.Rows, nullptr, quality, {}}, sink);
                    }));
        return written ? 0 : 1;
    }
    std::fprintf(stderr, "usage: jpeg_codec_timing decode INPUT | encode INPUT OUTPUT QUALITY\n");
    return 2;
} catch (const pictures::CodecFailure& failure) {
    std::fprintf(stderr, "jpeg_codec_timing: failed (%d)\n", failure.What);
    return 1;
}
