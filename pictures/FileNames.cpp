/*
 * Splits file names into last part, stem and extension at the last '/' and '.', and makes byte
 * names printable by copying valid UTF-8 sequences as they are and escaping every other byte.
 */
#include "pictures/FileNames.h"

#include <cstdio>

int ValidUtf8Sequence(const unsigned char* bytes, std::size_t left)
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
    if (left < static_cast<std::size_t>(length))
        return 0;
    // The lead byte keeps its low 7 - length bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four; E2 82 AC thus gives 0x20AC.
    char32_t code = first & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (bytes[i] & 0x3F);
    }
    // Overlong forms such as E0 80 80 (value 0, below 0x800), values past U+10FFFF and UTF-16
    // surrogates are refused.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

std::string ReadableFileName(const std::string& fileName)
{
    std::string readable;
    const auto* bytes = reinterpret_cast<const unsigned char*>(fileName.data());
    for (std::size_t at = 0; at < fileName.size();) {
        const int length = ValidUtf8Sequence(bytes + at, fileName.size() - at);
        if (length == 0) {
            char escaped[5];
            // \xHH takes four characters plus the terminator, which fills the five.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", bytes[at]);
            readable += escaped;
            ++at;
        } else {
            readable.append(fileName, at, static_cast<std::size_t>(length));
            at += static_cast<std::size_t>(length);
        }
    }
    return readable;
}

std::string LastPartOf(const std::string& fileName)
{
    const std::size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

std::string ExtensionOf(const std::string& fileName)
{
    const std::string last = LastPartOf(fileName);
    const std::size_t dot = last.rfind('.');
    return dot == std::string::npos ? std::string() : last.substr(dot + 1);
}

std::string StemOf(const std::string& fileName)
{
    const std::string last = LastPartOf(fileName);
    // When rfind gives npos, substr keeps the whole part; for ".bashrc" the stem is empty and the
    // extension is "bashrc".
    return last.substr(0, last.rfind('.'));
}
