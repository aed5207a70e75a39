#include "cli/QuotedName.h"

#include "platform/FileNames.h"

#include <QChar>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

// A character of a name, or a byte of it that is no part of valid UTF-8
// (carried as U+DC80 to U+DCFF: platform/FileNames.h).
struct Piece {
    char32_t Character;
    bool Byte;
};

std::vector<Piece> PiecesOf(const QString& name)
{
    std::vector<Piece> pieces;
    for (qsizetype at = 0; at < name.size(); ++at) {
        const char16_t unit = name[at].unicode();
        if (QChar::isHighSurrogate(unit) && at + 1 < name.size() && name[at + 1].isLowSurrogate()) {
            pieces.push_back({QChar::surrogateToUcs4(unit, name[at + 1].unicode()), false});
            ++at;
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            pieces.push_back({static_cast<char32_t>(unit - 0xDC00), true});
        } else {
            pieces.push_back({unit, false});
        }
    }
    return pieces;
}

// Whether a piece shows as itself. A byte that is no part of valid UTF-8
// shows as nothing a terminal could print faithfully, so it is escaped.
bool Prints(const Piece& piece)
{
    const char32_t c = piece.Character;
    return !piece.Byte && c >= 0x20 && c != 0x7F && QChar::isPrint(c);
}

bool AllPrint(const std::vector<Piece>& pieces)
{
    return std::all_of(pieces.begin(), pieces.end(), Prints);
}

// A piece as a shell's $'...' writes it: a byte in octal, a character that
// does not print as its letter escape, else each byte of its UTF-8 form in
// octal.
QString Escaped(const Piece& piece)
{
    if (piece.Byte)
        return QStringLiteral("\\%1").arg(static_cast<unsigned>(piece.Character), 3, 8, QLatin1Char('0'));
    switch (piece.Character) {
    case '\a': return QStringLiteral("\\a");
    case '\b': return QStringLiteral("\\b");
    case '\t': return QStringLiteral("\\t");
    case '\n': return QStringLiteral("\\n");
    case '\v': return QStringLiteral("\\v");
    case '\f': return QStringLiteral("\\f");
    case '\r': return QStringLiteral("\\r");
    default: break;
    }
    QString escaped;
    for (const char byte : QString::fromUcs4(&piece.Character, 1).toUtf8())
        escaped += QStringLiteral("\\%1").arg(static_cast<unsigned char>(byte), 3, 8, QLatin1Char('0'));
    return escaped;
}

}  // namespace

QString QuotedName(const QString& name)
{
    const std::vector<Piece> pieces = PiecesOf(name);
    if (AllPrint(pieces))
        return name;

    // Runs of printing characters in '...', runs of the others in $'...',
    // and a quote as \' between them; it starts with a quote whatever comes
    // first.
    enum class Within { Nothing, Quotes, Escapes };
    Within within = Within::Quotes;
    QString quoted = QStringLiteral("'");
    const auto enter = [&](Within next) {
        if (within == next)
            return;
        if (within != Within::Nothing)
            quoted += QLatin1Char('\'');
        if (next == Within::Quotes)
            quoted += QLatin1Char('\'');
        if (next == Within::Escapes)
            quoted += QStringLiteral("$'");
        within = next;
    };
    for (const Piece& piece : pieces) {
        if (!piece.Byte && piece.Character == '\'') {
            enter(Within::Nothing);
            quoted += QStringLiteral("\\'");
        } else if (Prints(piece)) {
            enter(Within::Quotes);
            quoted += QString::fromUcs4(&piece.Character, 1);
        } else {
            enter(Within::Escapes);
            quoted += Escaped(piece);
        }
    }
    enter(Within::Nothing);
    return quoted;
}

QString QuotedArgument(const QString& text)
{
    return AllPrint(PiecesOf(text)) ? QLatin1Char('\'') + text + QLatin1Char('\'') : QuotedName(text);
}

QString WithNamesQuoted(QString text, const QStringList& names)
{
    for (const QString& name : names) {
        const QString readable = ReadableFileName(name);
        const QString quoted = QuotedName(name);
        if (!name.isEmpty() && quoted != readable)
            text.replace(readable, quoted);
    }
    return text;
}
