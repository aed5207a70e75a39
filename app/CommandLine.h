#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of bmplab: `bmplab [FILE]`, `bmplab --help`,
// `bmplab --version`. It is read before the window exists, so help and
// version need no display.
struct StartRequest {
    enum Kind { Window, Help, Version, UsageError };
    Kind Asked = Window;
    QString FileName;  // Window: the picture to load at start, if any
    QString Problem;   // UsageError: what was not understood
};

// arguments are the program's arguments without the program's name.
StartRequest ReadCommandLine(const QStringList& arguments);

QString UsageText();
QString VersionText();
