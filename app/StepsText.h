#pragma once

#include "app/Steps.h"

#include <QString>

#include <variant>

// What the steps of a result say as text that remakes it, or why they
// cannot: the result pane's origin in, one of the two out.
struct StepsText {
    QString Text;
};
struct NotExpressible {
    QString Reason;  // a message for the user
};
using StepsTextOrReason = std::variant<StepsText, NotExpressible>;

// One bmplab-cli command that reads the file and runs every step, writing
// the result to standard output as BMP:
//   bmplab-cli gray + binarize -t 125 '/pictures/pic.bmp' -
StepsTextOrReason CommandOf(const PictureOrigin& result);

// The same as a short script on the Python module, writing "out.bmp".
StepsTextOrReason PythonScriptOf(const PictureOrigin& result);

// A step as the command line takes it, its option in the short form:
// "binarize -t 125".
QString CommandLineStep(const Step& step);

// A name as a shell reads it back unchanged: in single quotes.
QString ShellQuoted(const QString& name);
// A name as a Python string literal.
QString PythonQuoted(const QString& name);
