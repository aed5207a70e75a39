#include "app/RunWindow.h"

#include "app/TForm1.h"
#include "app/Translation.h"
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
}
