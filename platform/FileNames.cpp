#include "platform/FileNames.h"

namespace {

constexpr char16_t FirstByteStandIn = 0xDC80;  // stands for byte 0x80; bytes below 0x80 are always valid

// Whether character at of name stands for a byte: a low surrogate of that
// range with no high one before it, which would make it half of a pair.
bool IsByteStandIn(const QString& name, qsizetype at)
{
    const char16_t c = name[at].unicode();
    return c >= FirstByteStandIn && c <= FirstByteStandIn + 0x7F && (at == 0 || !name[at - 1].isHighSurrogate());
}

char ByteOf(QChar standIn)
{
    return static_cast<char>(standIn.unicode() - FirstByteStandIn + 0x80);
}

// The length of the valid UTF-8 sequence at the start of bytes (1 to 4), or
// 0 when it does not start with one.
int ValidSequence(const unsigned char* bytes, qsizetype left)
{
    const unsigned char first = bytes[0];
    int length;
    char32_t least;
    if (first < 0x80)
        return 1;
    if (first >= 0xC2 && first <= 0xDF)
        length = 2, least = 0x80;
    else if (first >= 0xE0 && first <= 0xEF)
        length = 3, least = 0x800;
    else if (first >= 0xF0 && first <= 0xF4)
        length = 4, least = 0x10000;
    else
        return 0;
    if (left < length)
        return 0;
    char32_t code = first & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (bytes[i] & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

}  // namespace

QString FileNameOfBytes(const QByteArray& bytes)
{
    QString name;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = ValidSequence(data + at, bytes.size() - at);
        if (length == 0) {
            name += QChar(char16_t(FirstByteStandIn + (data[at] - 0x80)));
            ++at;
        } else {
            name += QString::fromUtf8(bytes.constData() + at, length);
            at += length;
        }
    }
    return name;
}

QStringList ProgramArguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << FileNameOfBytes(argv[i]);
    return arguments;
}

QByteArray FileNameBytes(const QString& fileName)
{
    QByteArray bytes;
    qsizetype from = 0;
    for (qsizetype at = 0; at <= fileName.size(); ++at) {
        if (at < fileName.size() && !IsByteStandIn(fileName, at))
            continue;
        bytes += QStringView(fileName).mid(from, at - from).toUtf8();
        if (at < fileName.size())
            bytes += ByteOf(fileName[at]);
        from = at + 1;
    }
    return bytes;
}

QString ReadableFileName(const QString& fileName)
{
    QString readable;
    for (qsizetype at = 0; at < fileName.size(); ++at) {
        if (IsByteStandIn(fileName, at))
            readable += QString::asprintf("\\x%02X", static_cast<unsigned char>(ByteOf(fileName[at])));
        else
            readable += fileName[at];
    }
    return readable;
}
