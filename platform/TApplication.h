#pragma once

#include <QApplication>
#include <QString>

#include <functional>

// The application object: its title, and the default report of an exception
// that leaves an event handler, after which the program goes on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    const QString& Title() const { return title_; }

    // Runs one event handler; whatever it raises is shown in the error report.
    void Handle(const std::function<void()>& handler);
    // Inside a catch block: shows the exception being handled.
    void ShowCurrentException();

    // The last net: nothing raised while an event is delivered crosses Qt's
    // event loop.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    QString title_;
};

// The one application object, set while it exists.
extern TApplication* Application;

// The executable's file name without directory and extension, first
// character in upper case and the rest in lower case.
QString ApplicationTitle(const QString& executablePath);

// The text of the error report: the message, with a full stop added when its
// last character sorts after "." (so none after ")").
QString ExceptionReportText(const QString& message);
