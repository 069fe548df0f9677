#pragma once
// The order a collator gives texts made only of ASCII characters (most names, codes and
// dates), read from the collator once as two weights per character, so that sorting such
// texts does not go through the collator on every comparison.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unicode/ucol.h>

namespace srv {

class AsciiOrder {
public:
    // Reads the weights from `collator`. Not usable() when its ASCII order is not one weight
    // per character and level (a tailoring that joins or reorders characters).
    explicit AsciiOrder(const UCollator *collator);

    bool usable() const { return m_usable; }

    // What the collator answers for `a` and `b` (negative, 0 or positive) when both are
    // ASCII; nothing otherwise.
    std::optional<int> compare(std::string_view a, std::string_view b) const;

private:
    std::array<std::uint8_t, 128> m_primary{}; // 0: a character the collator ignores
    std::array<std::uint8_t, 128> m_tertiary{};
    bool m_usable = false;
};

} // namespace srv
