#pragma once

#include "imaging/Operations.h"
#include "platform/PictureFile.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// What a well-formed command line asks for.
struct Request {
    enum class Action { Operate, Help, Version };
    Action What = Action::Operate;
    const imaging::Operation* Operation = nullptr;
    // The setting's value (a text typed as the window's box takes it is read
    // as the box reads it); the default when not given.
    int SettingValue = 0;
    const PictureKind* Format = nullptr;  // --format's kind; nullptr when not given
    std::optional<int> Quality;  // --quality; the kind's DefaultQuality when not given
    std::optional<QString> OutputDir;  // a batch when set
    std::optional<int> Jobs;
    bool Quiet = false;
    QStringList Inputs;  // one unless a batch
    // Only when not a batch: OUTPUT and the kind it is written as.
    QString Output;
    const PictureKind* OutputKind = nullptr;
};

// The command line after the program's name, read the conventional way:
// options before, between or after the other arguments; "--NAME VALUE",
// "--NAME=VALUE", "-X VALUE" or "-XVALUE" ("-o DIR" apart only); "--" ends
// the options. Any other argument beginning with "-" ("-", "-hat.bmp",
// "-out.bmp") is a file name. Returns the request, or the problem in one line
// for a usage error.
std::variant<Request, QString> ReadRequest(const QStringList& arguments);
