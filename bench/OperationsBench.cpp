// Every declared operation on a 4000 x 3000 picture at its setting's
// default, through RunOperation as the command line runs it (the working
// copy, or the new picture an operation makes, included), on the
// run's threads (BenchThreads.h). A new operation is timed here as soon as it
// is declared.
#include "BenchPicture.h"
#include "BenchThreads.h"

#include "imaging/Operations.h"
#include "pictures/RunOperation.h"
#include "platform/TBitmap.h"

#include <QImage>

#include <string>

namespace {

const TBitmap& Source()
{
    static const TBitmap source = [] {
        BenchPicture picture;
        const QImage image(picture.Source.data(), BenchPicture::Width, BenchPicture::Height, BenchPicture::Stride,
                           QImage::Format_BGR888);
        return TBitmap::FromImage(image.copy());
    }();
    return source;
}

void Run(benchmark::State& state, const imaging::Operation* operation)
{
    const int value = operation->Setting ? operation->Setting->Default : 0;
    for (auto _ : state) {
        const TBitmap result = RunOperation(*operation, value, Source());
        benchmark::DoNotOptimize(result.Width());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Source();  // made before any timing
    for (const imaging::Operation& operation : imaging::Operations()) {
        auto* benchmark =
            benchmark::RegisterBenchmark((std::string("Operation/") + operation.Name).c_str(), Run, &operation);
        benchmark->Unit(benchmark::kMillisecond);
        if (!OnOneThread())
            benchmark->UseRealTime();
    }
    return RunBenchmarks(argc, argv);
}
