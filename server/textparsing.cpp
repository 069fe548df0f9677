/*
 * Reads the texts and numbers that clients send. It trims blanks, parses whole numbers through the
 * JSON integer parser, turns a dataset value into a 64-bit integer, and counts UTF-8 characters.
 * digitsKey and wholeValue both go through wholeNumber, which trims before parsing.
 */
#include "server/textparsing.h"
#include "protocol/jsontext.h"
#include "server/storage/database.h"
#include <cmath>

namespace srv {

std::string trimmedWhitespace(std::string_view s)
{
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos)
        return {};
    auto e = s.find_last_not_of(" \t\r\n");
    // e is never below b, so " a1 " gives b=1 and e=2, and a substring of length 2.
    return std::string(s.substr(b, e - b + 1));
}

std::optional<std::int64_t> wholeNumber(std::string_view text)
{
    std::int64_t v = 0;
    if (!proto::json::parseInt(trimmedWhitespace(text), v))
        return std::nullopt;
    return v;
}

std::optional<std::int64_t> digitsKey(std::string_view filtro)
{
    const std::string t = trimmedWhitespace(filtro);
    // Digits only rules out a sign, so "-5" or "+5" is not a key even though wholeNumber accepts
    // them; blank text fails here too.
    if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return wholeNumber(t);
}

std::int64_t wholeValue(const proto::Value &v, std::string_view what)
{
    if (v.isNull())
        return 0;
    if (v.is<std::int64_t>())
        return v.get<std::int64_t>();
    if (v.is<bool>())
        return v.get<bool>() ? 1 : 0;
    if (v.is<std::string>()) {
        const std::string &s = v.get<std::string>();
        if (trimmedWhitespace(s).empty())
            return 0;
        if (auto n = wholeNumber(s))
            return *n;
    } else if (v.is<double>()) {
        // The double nearest 2^63 is out of range; compare in double on purpose.
        const double d = v.get<double>();
        // Rejects NaN, infinities and fractions, so 3.0 gives 3 and 2.5 falls through to the
        // Refusal.
        if (std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 &&
            d < 9223372036854775808.0)
            return std::int64_t(d);
    }
    throw Refusal("O valor de " + std::string(what) + " deve ser um número inteiro.");
}

std::size_t charCount(std::string_view utf8)
{
    std::size_t n = 0;
    // Continuation bytes have the form 10xxxxxx, so only lead bytes are counted; "é", two bytes,
    // counts as 1.
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace srv
