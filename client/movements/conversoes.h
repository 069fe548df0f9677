#pragma once
// The two conversions: an order into an entry, a requisition into an exit.
#include "client/movements/documentoconver.h"

namespace kconversoes {

const ConversaoDef &pedidoEmEntrada();
const ConversaoDef &requisicaoEmSaida();

} // namespace kconversoes
