#include "app/RunWindow.h"

#include "app/TForm1.h"
#include "app/Translation.h"
#include "pictures/PixelsInProgress.h"
#include "platform/TApplication.h"

#include <QTimer>

void RunWindow(const QString& fileName)
{
    const Translation translation(QLocale::system());
    TForm1 form;
    form.show();
    if (!fileName.isEmpty())
        QTimer::singleShot(0, &form, [&] { form.LoadGivenFile(fileName); });
    Application->exec();
    // No one will see the pixels still being made: the background stops
    // now rather than finishing a result of hundreds of megapixels before
    // the program can end.
    PixelsInProgress::LetEveryPictureGo();
}
