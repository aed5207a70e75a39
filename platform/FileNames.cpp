#include "platform/FileNames.h"

#include "pictures/FileNames.h"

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

}  // namespace

QString FileNameOfBytes(const QByteArray& bytes)
{
    QString name;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = ValidUtf8Sequence(data + at, static_cast<std::size_t>(bytes.size() - at));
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
    return QString::fromStdString(ReadableFileName(FileNameBytes(fileName).toStdString()));
}
