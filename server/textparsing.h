#pragma once
// The server's one set of helpers for reading texts and numbers sent by clients: every
// trimming, whole-number and field-length rule lives here.
#include "protocol/dataset.h"
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace srv {

// The text without spaces, tabs or line breaks at either end.
std::string trimmedWhitespace(std::string_view s);

// A whole number written as text: blanks around it, an optional sign, digits, and within
// the 64-bit range. Anything else (a fraction, an exponent, a word, too many digits) gives
// nullopt.
std::optional<std::int64_t> wholeNumber(std::string_view text);

// The filter of a "Consulta" as a key when, blanks around it aside, it is made of digits
// only (and fits 64 bits).
std::optional<std::int64_t> digitsKey(std::string_view filtro);

// A key or number in a client's dataset or parameter: null and blank text give 0; a whole
// number (also a float without fraction, or its text) gives itself; anything else throws
// Refusal naming `what`.
std::int64_t wholeValue(const proto::Value &v, std::string_view what);

// Characters, not bytes: names and observations may hold accented letters.
std::size_t charCount(std::string_view utf8);

} // namespace srv
