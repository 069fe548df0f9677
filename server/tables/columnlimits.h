#pragma once
// What a stored value may be, column by column: a text within the column's declared size, a
// number that is finite, not negative and within what a stock room counts. A refusal names
// the field the way the screens label it.
#include "server/storage/database.h"
#include <string>
#include <string_view>

namespace srv {

// Largest quantity, unit value or stock figure a client may send.
inline constexpr double MaxAmount = 999999999.0;

// The field as the user knows it ("Razão social" for T08_RazaoSocial).
std::string fieldLabel(std::string_view column);

// Refuses a value the column may not hold (`stored` is the value as it will be written).
void checkColumnValue(const ColumnDef &column, const proto::Value &stored);

// Refuses a dataset with a text that holds the NUL character: stored, it would read back cut
// short or compare unlike what the user sees ("ANA" beside "ANA" and a NUL).
void refuseNulCharacters(const proto::Dataset &ds);

// Refuses a number that is not finite, is negative, or exceeds MaxAmount; `what` completes
// the reason ("A quantidade", "O valor unitário").
void checkAmount(double v, const std::string &what);

} // namespace srv
