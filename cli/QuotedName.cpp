#include "cli/QuotedName.h"

#include "pictures/FileNames.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdio>

namespace {

// A character of a name, or a byte of it that is no part of valid UTF-8.
struct Piece {
    char32_t Character;
    bool Byte;
};

std::vector<Piece> PiecesOf(const std::string& name)
{
    std::vector<Piece> pieces;
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    for (std::size_t at = 0; at < name.size();) {
        const int length = ValidUtf8Sequence(bytes + at, name.size() - at);
        if (length == 0) {
            pieces.push_back({bytes[at], true});
            ++at;
            continue;
        }
        char32_t c = length == 1 ? bytes[at] : bytes[at] & (0x7F >> length);
        for (int i = 1; i < length; ++i)
            c = (c << 6) | (bytes[at + i] & 0x3F);
        pieces.push_back({c, false});
        at += static_cast<std::size_t>(length);
    }
    return pieces;
}

std::string Utf8Of(char32_t c)
{
    std::string text;
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}

// Whether a piece shows as itself: no control, format, private-use or
// unassigned character (Unicode's general categories C*). A byte that is no
// part of valid UTF-8 shows as nothing a terminal could print faithfully, so
// it is escaped.
bool Prints(const Piece& piece)
{
    const char32_t c = piece.Character;
    return !piece.Byte && c >= 0x20 && c != 0x7F && u_isprint(static_cast<UChar32>(c));
}

bool AllPrint(const std::vector<Piece>& pieces)
{
    return std::all_of(pieces.begin(), pieces.end(), Prints);
}

std::string Octal(unsigned char byte)
{
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\%03o", byte);
    return escaped;
}

// A piece as a shell's $'...' writes it: a byte in octal, a character that
// does not print as its letter escape, else each byte of its UTF-8 form in
// octal.
std::string Escaped(const Piece& piece)
{
    if (piece.Byte)
        return Octal(static_cast<unsigned char>(piece.Character));
    switch (piece.Character) {
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\v': return "\\v";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: break;
    }
    std::string escaped;
    for (const char byte : Utf8Of(piece.Character))
        escaped += Octal(static_cast<unsigned char>(byte));
    return escaped;
}

}  // namespace

std::string QuotedName(const std::string& name)
{
    const std::vector<Piece> pieces = PiecesOf(name);
    if (AllPrint(pieces))
        return name;

    // Runs of printing characters in '...', runs of the others in $'...',
    // and a quote as \' between them; it starts with a quote whatever comes
    // first.
    enum class Within { Nothing, Quotes, Escapes };
    Within within = Within::Quotes;
    std::string quoted = "'";
    const auto enter = [&](Within next) {
        if (within == next)
            return;
        if (within != Within::Nothing)
            quoted += '\'';
        if (next == Within::Quotes)
            quoted += '\'';
        if (next == Within::Escapes)
            quoted += "$'";
        within = next;
    };
    for (const Piece& piece : pieces) {
        if (!piece.Byte && piece.Character == '\'') {
            enter(Within::Nothing);
            quoted += "\\'";
        } else if (Prints(piece)) {
            enter(Within::Quotes);
            quoted += Utf8Of(piece.Character);
        } else {
            enter(Within::Escapes);
            quoted += Escaped(piece);
        }
    }
    enter(Within::Nothing);
    return quoted;
}

std::string QuotedArgument(const std::string& text)
{
    return AllPrint(PiecesOf(text)) ? "'" + text + "'" : QuotedName(text);
}

std::string WithNamesQuoted(std::string text, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        const std::string readable = ReadableFileName(name);
        const std::string quoted = QuotedName(name);
        if (name.empty() || quoted == readable)
            continue;
        for (std::size_t at = text.find(readable); at != std::string::npos;
             at = text.find(readable, at + quoted.size()))
            text.replace(at, readable.size(), quoted);
    }
    return text;
}
