#include "pictures/StrToInt.h"

#include "pictures/Exception.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace {

// Every character that counts here is ASCII, so the bytes of any other
// (UTF-8 lead and continuation bytes) are never one.
int DigitValue(char c, int base)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One or more digits of the base making up a value no greater than limit.
std::optional<std::uint32_t> DigitsValue(std::string_view digits, int base, std::uint32_t limit)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int digit = DigitValue(c, base);
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::optional<int> IntegerValue(std::string_view text)
{
    while (text.starts_with(' '))
        text.remove_prefix(1);

    for (const std::string_view prefix : {"$", "0x", "0X", "x", "X"}) {
        if (text.starts_with(prefix)) {
            const auto pattern = DigitsValue(text.substr(prefix.size()), 16, 0xFFFFFFFFu);
            if (!pattern)
                return std::nullopt;
            return static_cast<int>(*pattern);
        }
    }

    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    const auto magnitude = DigitsValue(text, 10, negative ? 2147483648u : 2147483647u);
    if (!magnitude)
        return std::nullopt;
    return static_cast<int>(negative ? -static_cast<std::int64_t>(*magnitude) : *magnitude);
}

}  // namespace

int StrToInt(const std::string& text)
{
    const std::optional<int> value = IntegerValue(text);
    if (!value)
        throw InvalidInteger(text);
    return *value;
}
