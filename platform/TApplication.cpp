/*
 * Keeps the global application pointer set for the object's lifetime and takes the title from the
 * executable's name. Any exception that escapes an event handler or event delivery is shown in the
 * error report, and the program then carries on.
 */
#include "platform/TApplication.h"

#include "platform/Dialogs.h"
#include "platform/Exception.h"

#include <QFileInfo>

TApplication* Application = nullptr;

QString ApplicationTitle(const QString& executablePath)
{
    const QString name = QFileInfo(executablePath).completeBaseName();
    return name.left(1).toUpper() + name.mid(1).toLower();
}

QString ExceptionReportText(const QString& message)
{
    // "No file" becomes "No file.", while "Failed (disk)" and "Done." stay as they are, because
    // ')' and '.' do not sort after '.'.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv), title_(ApplicationTitle(QApplication::applicationFilePath()))
{
    Application = this;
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
        // Reports the event as handled, so the event loop goes on.
        return true;
    }
}
