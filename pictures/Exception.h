#pragma once

#include <exception>
#include <string>

// The picture library's exception: a failure (a file that cannot be opened,
// a picture that is not valid) leaves the library as one of these, its text
// the one the user is shown, in UTF-8.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}

    const std::string& Message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// The texts, each with its arguments filled in. File names and extensions
// are bytes, shown as ReadableFileName shows them.
Exception CannotOpenFile(const std::string& fileName);
Exception CannotCreateFile(const std::string& fileName);
Exception UnknownPictureExtension(const std::string& extension);
Exception UnknownPictureKind();
// kindName is "Bitmap" for bitmaps, which gives the platform's own text.
Exception InvalidPicture(const std::string& kindName);
Exception OutOfResources();
// text is the text given for a whole number, shown as ReadableFileName shows
// a name.
Exception InvalidInteger(const std::string& text);

// Inside a catch block: the text the user is shown for the exception being
// handled, by the window's error report and on the command line alike.
std::string CurrentExceptionMessage();
