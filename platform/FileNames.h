#pragma once

// File names are bytes; the program carries them as text. A name that is
// valid UTF-8 is that text; each byte of one that is not stands in the text
// as a character of its own (U+DC80 to U+DCFF, which no valid text holds),
// so that every name the user gives reaches the file system unchanged.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The name as text, from its bytes (a command-line argument, say).
QString FileNameOfBytes(const QByteArray& bytes);

// A program's arguments after its name, each taken byte for byte (a file
// name that is not UTF-8 still names its file).
QStringList ProgramArguments(int argc, char* argv[]);

// The bytes that name the file, as the system takes them.
QByteArray FileNameBytes(const QString& fileName);

// The name as a message shows it: each byte that is no part of valid UTF-8
// as \xHH.
QString ReadableFileName(const QString& fileName);
