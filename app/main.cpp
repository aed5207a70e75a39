#include "app/TForm1.h"

#include "platform/ProcessSettings.h"
#include "platform/TApplication.h"

// Shows the main window until it is closed; always returns 0.
int main(int argc, char* argv[])
{
    ApplyProcessSettings();
    TApplication application(argc, argv);
    try {
        TForm1 form;
        form.show();
        application.exec();
    } catch (...) {
        application.ShowCurrentException();
    }
    return 0;
}
