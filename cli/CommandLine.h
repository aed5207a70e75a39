#pragma once

#include "imaging/Operations.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// What a well-formed command line asks for.
struct Request {
    enum class Action { Operate, Help, Version };
    Action What = Action::Operate;
    const imaging::Operation* Operation = nullptr;
    // The setting's value: a number in range, or for a setting typed as text
    // the text as given (read when the run starts); the default when not given.
    int SettingValue = 0;
    std::optional<QString> SettingText;
    std::optional<QString> Format;  // --format, as given
    int Quality = 92;
    std::optional<QString> OutputDir;  // a batch when set
    std::optional<int> Jobs;
    bool Quiet = false;
    QStringList Inputs;  // one unless a batch
    QString Output;      // only when not a batch
};

// The command line after the program's name, read the conventional way:
// options before, between or after the other arguments; "--NAME VALUE",
// "--NAME=VALUE" or "-X VALUE"; "--" ends the options. Any other argument
// beginning with "-" ("-", "-hat.bmp") is a file name. Returns the request,
// or the problem in one line for a usage error.
std::variant<Request, QString> ReadCommandLine(const QStringList& arguments);
