#pragma once
// The read side of the movement documents: lists 60 .. 69, items 70 .. 79, the printouts of
// one requisition (14) or loss (18) and the average cost at a date (17).
#include "server/codehandlers.h"

namespace srv {

proto::Dataset queryList(Session &s, const QueryArgs &a);
proto::Dataset queryItems(Session &s, const QueryArgs &a);
proto::Dataset queryPrintout(Session &s, const QueryArgs &a);
proto::Dataset queryAverageCost(Session &s, const QueryArgs &a);

} // namespace srv
