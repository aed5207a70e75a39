#include "platform/StrToInt.h"

#include "platform/Exception.h"

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace {

int DigitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (base == 16 && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (base == 16 && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// One or more digits of the base making up a value no greater than limit.
std::optional<std::uint32_t> DigitsValue(QStringView digits, int base, std::uint32_t limit)
{
    if (digits.isEmpty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const QChar c : digits) {
        const int digit = DigitValue(c, base);
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::optional<int> IntegerValue(QStringView text)
{
    while (text.startsWith(u' '))
        text = text.mid(1);

    for (const QStringView prefix : {u"$", u"0x", u"0X", u"x", u"X"}) {
        if (text.startsWith(prefix)) {
            const auto pattern = DigitsValue(text.mid(prefix.size()), 16, 0xFFFFFFFFu);
            if (!pattern)
                return std::nullopt;
            return static_cast<int>(*pattern);
        }
    }

    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.mid(1);
    const auto magnitude = DigitsValue(text, 10, negative ? 2147483648u : 2147483647u);
    if (!magnitude)
        return std::nullopt;
    return static_cast<int>(negative ? -static_cast<std::int64_t>(*magnitude) : *magnitude);
}

}  // namespace

int StrToInt(const QString& text)
{
    const std::optional<int> value = IntegerValue(text);
    if (!value)
        throw InvalidInteger(text);
    return *value;
}
