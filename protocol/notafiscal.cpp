/*
 * Builds the refusal text for a repeated invoice, padding the entry number to six digits (12 gives
 * 000012).
 */
#include "protocol/notafiscal.h"

namespace proto {

std::string invoiceAlreadyRegistered(const std::string &nf, long long entrada)
{
    std::string numero = std::to_string(entrada);
    if (numero.size() < 6)
        numero.insert(0, 6 - numero.size(), '0');
    return "A nota fiscal " + nf + " deste fornecedor já foi registrada na entrada " + numero + ".";
}

} // namespace proto
