#pragma once
// An invoice entered once per supplier: the entry header column by which a client asks the
// server to refuse a supplier's document already held by another live entry (the NF-e import
// sends it; typed entries do not, so "S/N" and the like may repeat), and that refusal's text,
// which the client's own check before a save shows as well.
#include <string>

namespace proto {

inline constexpr const char *UniqueInvoiceColumn = "T12_NFUnica";

// "A nota fiscal 1234 deste fornecedor já foi registrada na entrada 000012."
std::string invoiceAlreadyRegistered(const std::string &nf, long long entrada);

} // namespace proto
