#pragma once

#include <QString>

#include <exception>

// The platform's base exception: a failure inside the platform (a file that
// cannot be opened, a text that is not a number) leaves the handler as one of
// these and reaches the user through the application's error report.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// The platform's texts, each with its arguments filled in.
Exception CannotOpenFile(const QString& fileName);
Exception CannotCreateFile(const QString& fileName);
Exception UnknownPictureExtension(const QString& extension);
Exception UnknownPictureKind();
Exception InvalidPicture(const QString& kindName);
Exception OutOfResources();
Exception InvalidInteger(const QString& text);

// Inside a catch block: the text the user is shown for the exception being
// handled, by the window's error report and on the command line alike.
QString CurrentExceptionText();
