#pragma once
// How dates and moments are kept as text in the database: 'yyyy-mm-dd' for dates and for a
// moment at exactly midnight, 'yyyy-mm-dd hh:mm:ss[.zzz]' otherwise. With that form a
// plain text comparison against a 'yyyy-mm-dd' literal means "up to midnight of that day".
#include "protocol/dataset.h"
#include <string>
#include <string_view>

namespace srv {

std::string dateText(const proto::Date &d);
std::string dateTimeText(const proto::DateTime &dt);

// Strict readers of the stored forms ('T' accepted as the separator); false on anything else.
bool parseDateText(std::string_view s, proto::Date &out);
bool parseDateTimeText(std::string_view s, proto::DateTime &out);

} // namespace srv
