#include "viewmodel/IntegerText.h"

#include <charconv>
#include <string>
#include <utility>

namespace {

// The bytes of an ASCII text; none when it holds anything else.
std::optional<std::string> asciiBytes(const QString &text)
{
    std::string bytes;
    bytes.reserve(size_t(text.size()));
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
        bytes.push_back(char(c.unicode()));
    }
    return bytes;
}

// An optional sign, then one or more ASCII digits, nothing else. The digits
// (with a minus, when signed) go to from_chars, which takes no "+".
std::optional<std::pair<bool, std::string>> signAndDigits(const QString &text)
{
    std::optional<std::string> bytes = asciiBytes(text);
    if (!bytes)
        return std::nullopt;
    bool negative = false;
    std::string digits = *bytes;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.erase(0, 1);
    }
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::make_pair(negative, digits);
}

template <typename Integer>
bool readsAs(const std::string &text)
{
    Integer value{};
    const char *end = text.data() + text.size();
    const auto [pointer, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && pointer == end;
}

}

bool readsAsSignedInteger(const QString &text)
{
    const auto parts = signAndDigits(text);
    return parts && readsAs<std::int64_t>((parts->first ? "-" : "") + parts->second);
}

std::optional<std::uint64_t> unsignedInteger(const QString &text)
{
    const auto parts = signAndDigits(text);
    if (!parts)
        return std::nullopt;
    if (parts->first)  // "-0" is zero; any other negative is out of range
        return parts->second.find_first_not_of('0') == std::string::npos ? std::optional<std::uint64_t>(0)
                                                                          : std::nullopt;
    std::uint64_t value = 0;
    const char *end = parts->second.data() + parts->second.size();
    const auto [pointer, error] = std::from_chars(parts->second.data(), end, value);
    if (error != std::errc() || pointer != end)
        return std::nullopt;
    return value;
}

std::optional<QString> bitNumber(const QString &value)
{
    // QString::trimmed removes every Unicode white-space character, line
    // breaks included.
    const std::optional<std::uint64_t> bits = unsignedInteger(value.trimmed());
    if (!bits)
        return std::nullopt;
    return QString::number(*bits);
}
