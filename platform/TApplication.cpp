#include "platform/TApplication.h"

#include "platform/Dialogs.h"
#include "platform/Exception.h"

#include <QFileInfo>

#include <malloc.h>

TApplication* Application = nullptr;

QString ApplicationTitle(const QString& executablePath)
{
    const QString name = QFileInfo(executablePath).completeBaseName();
    return name.left(1).toUpper() + name.mid(1).toLower();
}

QString ExceptionReportText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

namespace {

// Every operation allocates a working picture and releases the one the result
// pane held; on a large picture these are tens of megabytes at each slider
// step. Left to itself the allocator maps such blocks afresh each time and
// the system hands them out page by page, which costs as much as the
// operation. Kept in the heap, the released memory serves the next step.
void KeepReleasedPictureMemory()
{
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv), title_(ApplicationTitle(QApplication::applicationFilePath()))
{
    Application = this;
    KeepReleasedPictureMemory();
}

TApplication::~TApplication()
{
    Application = nullptr;
}

void TApplication::Handle(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        ShowCurrentException();
    }
}

void TApplication::ShowCurrentException()
{
    CurrentDialogs().ErrorReport(title_, ExceptionReportText(CurrentExceptionText()));
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
        return true;
    }
}
