// libFuzzer entry: every input goes through the program's own loading path
// and, when it gives a picture, through every operation.
#include "fuzz/PictureFuzz.h"
#include "platform/ProcessSettings.h"

#include <QGuiApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Qt's image plugins (JPEG, icon) are found through the application
    // object; it gets no arguments of libFuzzer's to read.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "picture_fuzzer";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    ApplyProcessSettings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LoadAndProcess({data, size});
    return 0;
}
