#include "client/movements/documentprintouts.h"

// The printout screens are not part of the program yet: opening one does nothing.
void abreImpressaoDocumento(int, int, QWidget *)
{
}
