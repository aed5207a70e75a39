#pragma once

#include <QString>

// A name as messages show it: as it is when every character prints; else
// quoted as a shell reads it back, the characters that do not print and the
// bytes that are no part of valid UTF-8 written as escapes ('a'$'\n''b.bmp',
// 'latin'$'\351''.bmp'), so that a name can neither forge a line nor reach
// the terminal's controls.
QString QuotedName(const QString& name);

// An argument quoted in a usage message: 'text', or QuotedName's form when
// it holds characters that do not print.
QString QuotedArgument(const QString& text);

// A text of the platform's (which shows a name as ReadableFileName does) with
// each of names that QuotedName quotes in its quoted form.
QString WithNamesQuoted(QString text, const QStringList& names);
