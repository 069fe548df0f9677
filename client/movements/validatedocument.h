#pragma once
// The check of a whole movement document before it is saved, run step by step from the
// kind's description; the named checks of the six kinds. A failed step raises
// InvalidDocument, which carries the user's text and what the step checks, from which the
// screen chooses the field to focus.
#include "client/data/kelvadroerror.h"
#include "client/data/memtable.h"
#include "client/movements/documentdef.h"

#include <QList>

// What a step checks, and so the field focused when it fails.
enum class StepTarget { Party1, Party2, Reason, Date, Document, Items };

class InvalidDocument : public KelvadroError {
public:
    InvalidDocument(QString message, StepTarget target)
        : KelvadroError(std::move(message)), target(target)
    {}
    const StepTarget target;
};

// The steps of a kind, in order.
QList<StepTarget> documentSteps(const DocumentDef &def);
// What failed: the step of a refused document; any other error (a save failing after the
// checks) falls on the last step, the items.
StepTarget errorTarget(const KelvadroError &e);
void validateDocument(const DocumentDef &def, MemTable *headerTable, MemTable *itens);
// The date rule of the dated kinds: none, and at most 30 days after today.
void validateDocumentDate(const QVariant &data);

namespace FuncTAB_PEDIDO {
void ValidaPedido(MemTable *headerTable, MemTable *itens);
} // namespace FuncTAB_PEDIDO

namespace FuncTAB_ENTRAD {
void ValidaEntrada(MemTable *headerTable, MemTable *itens);
} // namespace FuncTAB_ENTRAD

namespace FuncTAB_REQUIS {
void ValidaRequisicao(MemTable *headerTable, MemTable *itens);
} // namespace FuncTAB_REQUIS

namespace FuncTAB_SAIDAS {
void ValidaSaida(MemTable *headerTable, MemTable *itens);
} // namespace FuncTAB_SAIDAS

namespace FuncTAB_PERDAS {
void ValidaPerda(MemTable *headerTable, MemTable *itens);
} // namespace FuncTAB_PERDAS

namespace FuncTAB_EMPRES {
void ValidaEmprestimo(MemTable *headerTable, MemTable *itens);
} // namespace FuncTAB_EMPRES
