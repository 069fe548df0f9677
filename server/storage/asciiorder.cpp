#include "server/storage/asciiorder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace srv {

namespace {

using CollatorPtr = std::unique_ptr<UCollator, decltype(&ucol_close)>;

// A character's place in the tables (ASCII only reaches them).
std::size_t slot(char c)
{
    return static_cast<unsigned char>(c);
}

CollatorPtr withStrength(const UCollator *collator, UCollationStrength strength)
{
    UErrorCode status = U_ZERO_ERROR;
    CollatorPtr c(ucol_clone(collator, &status), &ucol_close);
    if (U_FAILURE(status))
        return CollatorPtr(nullptr, &ucol_close);
    ucol_setStrength(c.get(), strength);
    return c;
}

int collate(const UCollator *c, std::string_view a, std::string_view b)
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r =
        ucol_strcollUTF8(c, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), &status);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

bool attributeIs(const UCollator *c, UColAttribute attribute, UColAttributeValue value)
{
    UErrorCode status = U_ZERO_ERROR;
    return ucol_getAttribute(c, attribute, &status) == value && U_SUCCESS(status);
}

// Ranks `chars` in the order of `c`, equal ones sharing a rank (from 1).
void rank(const UCollator *c, std::vector<char> chars, std::array<std::uint8_t, 128> &ranks)
{
    auto less = [&](char x, char y) { return collate(c, {&x, 1}, {&y, 1}) < 0; };
    std::stable_sort(chars.begin(), chars.end(), less);
    std::uint8_t r = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (i == 0 || less(chars[i - 1], chars[i]))
            ++r;
        ranks[slot(chars[i])] = r;
    }
}

constexpr std::uint64_t kHighBits = 0x8080808080808080;

std::uint64_t word(const char *p)
{
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

bool ascii(std::string_view s)
{
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8)
        if (word(s.data() + i) & kHighBits)
            return false;
    for (; i < s.size(); ++i)
        if (s[i] & 0x80)
            return false;
    return true;
}

int sign(int v)
{
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

} // namespace

AsciiOrder::AsciiOrder(const UCollator *collator)
{
    // One weight per character and level holds for plain settings only: no numeric order of
    // digits, no case level, punctuation not shifted, nothing beyond the third level.
    if (ucol_getStrength(collator) > UCOL_TERTIARY ||
        !attributeIs(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF) ||
        !attributeIs(collator, UCOL_CASE_LEVEL, UCOL_OFF) ||
        !attributeIs(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE))
        return;
    const CollatorPtr primary = withStrength(collator, UCOL_PRIMARY);
    const CollatorPtr secondary = withStrength(collator, UCOL_SECONDARY);
    if (!primary || !secondary)
        return;
    std::vector<char> weighed;
    for (int i = 0; i < 128; ++i) {
        const char c = char(i);
        if (collate(collator, {&c, 1}, "") == 0)
            continue; // ignored at every level
        if (collate(primary.get(), {&c, 1}, "") == 0)
            return; // weighs only on a lower level
        weighed.push_back(c);
    }
    rank(primary.get(), weighed, m_primary);
    rank(collator, weighed, m_tertiary);
    // Characters alike on the first level differ only on the third.
    for (char x : weighed)
        for (char y : weighed)
            if (m_primary[slot(x)] == m_primary[slot(y)] &&
                collate(secondary.get(), {&x, 1}, {&y, 1}) != 0)
                return;
    // Whatever the collator's rules hold beyond single characters (contractions, context)
    // shows in texts: a sample of them must compare as the collator compares them.
    m_usable = true;
    const std::string alphabet = std::string("aAbBcCzZ09 -./,'") + '\t' + '\x01' + '\x7f';
    std::mt19937 random(7);
    auto text = [&] {
        std::string s(random() % 6, ' ');
        for (char &c : s)
            c = alphabet[random() % alphabet.size()];
        return s;
    };
    for (int i = 0; i < 2000 && m_usable; ++i) {
        const std::string a = text();
        const std::string b = text();
        m_usable = sign(*compare(a, b)) == collate(collator, a, b);
    }
}

std::optional<int> AsciiOrder::compare(std::string_view a, std::string_view b) const
{
    if (!m_usable)
        return std::nullopt;
    // Equal leading bytes weigh the same on every level: only what follows is compared.
    // Sorts compare many times each: eight bytes at a time.
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t same = 0;
    for (; same + 8 <= n; same += 8) {
        const std::uint64_t x = word(a.data() + same);
        if (x != word(b.data() + same))
            break;
        if (x & kHighBits)
            return std::nullopt;
    }
    for (; same < n && a[same] == b[same]; ++same)
        if (a[same] & 0x80)
            return std::nullopt;
    if (!ascii(a.substr(same)) || !ascii(b.substr(same)))
        return std::nullopt;
    // Level by level, the weights of the characters not ignored, in turn; a text whose
    // weights run out first comes first.
    auto level = [&](const std::array<std::uint8_t, 128> &weight) {
        std::size_t i = same;
        std::size_t j = same;
        for (;;) {
            while (i < a.size() && m_primary[slot(a[i])] == 0)
                ++i;
            while (j < b.size() && m_primary[slot(b[j])] == 0)
                ++j;
            if (i == a.size() || j == b.size())
                return int(i < a.size()) - int(j < b.size());
            const int wa = weight[slot(a[i++])];
            const int wb = weight[slot(b[j++])];
            if (wa != wb)
                return wa < wb ? -1 : 1;
        }
    };
    if (const int r = level(m_primary))
        return r;
    return level(m_tertiary);
}

} // namespace srv
