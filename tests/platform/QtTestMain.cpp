// The main of the test programs that need Qt's widgets: the application
// object exists for every test, and no test needs a display.
#include "platform/ProcessSettings.h"
#include "platform/TApplication.h"

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ApplyProcessSettings();
    TApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
