// A PNG file's negative written as a PNG, through the picture library's
// codec alone (no window layer): the codec's share of bmplab-cli's PNG to
// PNG run, timed from outside as a whole process. With --phases, the time
// of each step goes to standard error.
#include "imaging/PointOperations.h"
#include "pictures/Codecs.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Reads from a file the caller has already opened and never closes it; the size is found by
// seeking to the end and back to the start.
class FileSource : public pictures::ByteSource {
public:
    explicit FileSource(std::FILE* file) : file_(file)
    {
        std::fseek(file, 0, SEEK_END);
        size_ = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
    }
    // fread may return fewer bytes than asked at the end of the file or on a read error.
    std::size_t Read(std::uint8_t* to, std::size_t size) override { return std::fread(to, 1, size, file_); }
    std::int64_t Size() const override { return size_; }

private:
    std::FILE* file_;
    std::int64_t size_;
};

// Owns the decoded pixels as packed three-byte rows, so a 4000-wide picture gets a stride of 12000
// bytes.
class VectorRows : public pictures::RowsDestination {
public:
    imaging::PixelRows Start(int width, int height) override
    {
        // The product is formed in std::size_t, so width * height * 3 beyond int's range does not
        // overflow.
        pixels_.resize(std::size_t{3} * width * height);
        rows_ = {pixels_.data(), std::ptrdiff_t{3} * width, width, height};
        return rows_;
    }
    void Arrived(int) override {}
    const imaging::PixelRows& Rows() const { return rows_; }

private:
    std::vector<std::uint8_t> pixels_;
    imaging::PixelRows rows_;
};

class FileSink : public pictures::ByteSink {
public:
    explicit FileSink(std::FILE* file) : file_(file) {}
    // Succeeds only when fwrite takes every byte; flushing is left to main's fclose.
    bool Write(const std::uint8_t* bytes, std::size_t size) override { return std::fwrite(bytes, 1, size, file_) == size; }

private:
    std::FILE* file_;
};

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    // The bool counts as 0 or 1, so "--phases a.png b.png" gives argc 4 and moves both file
    // arguments one place on.
    const bool phases = argc == 4 && std::strcmp(argv[1], "--phases") == 0;
    if (argc != 3 + phases) {
        std::fprintf(stderr, "usage: png_files [--phases] IN.png OUT.png\n");
        return 2;
    }
    std::FILE* in = std::fopen(argv[1 + phases], "rb");
    std::FILE* out = std::fopen(argv[2 + phases], "wb");
    if (!in || !out)
        return 1;
    try {
        // One clock for all steps; each phase is the difference between two readings, and the
        // encode share includes fclose.
        auto start = std::chrono::steady_clock::now();
        FileSource source(in);
        VectorRows rows;
        const pictures::DecodedFacts facts = pictures::DecodePng(source, rows);
        const double decoded = SecondsSince(start);
        imaging::Negative(rows.Rows());
        const double negated = SecondsSince(start);
        FileSink sink(out);
        // Closing is part of success, so a failed flush also returns 1.
        const bool written = pictures::EncodePng({rows.Rows(), nullptr, -1, facts.ColourProfile}, sink)
                             && std::fclose(out) == 0;
        if (phases)
            std::fprintf(stderr, "decode %.3f s, negative %.3f s, encode %.3f s\n", decoded, negated - decoded,
                         SecondsSince(start) - negated);
        return written ? 0 : 1;
    } catch (...) {
        return 1;
    }
}
