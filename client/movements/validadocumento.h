#pragma once
// The check of a whole movement document before it is saved, run step by step from the
// kind's description; the named checks of the six kinds. A failed step raises
// DocumentoInvalido, which carries the user's text and what the step checks, from which the
// screen chooses the field to focus.
#include "client/data/kelvadroerror.h"
#include "client/data/memtable.h"
#include "client/movements/documentodef.h"

#include <QList>

// What a step checks, and so the field focused when it fails.
enum class AlvoEtapa { Parte1, Parte2, Motivo, Data, Documento, Itens };

class DocumentoInvalido : public KelvadroError {
public:
    DocumentoInvalido(QString message, AlvoEtapa alvo)
        : KelvadroError(std::move(message)), alvo(alvo)
    {}
    const AlvoEtapa alvo;
};

// The steps of a kind, in order.
QList<AlvoEtapa> etapasDocumento(const DocumentoDef &def);
// What failed: the step of a refused document; any other error (a save failing after the
// checks) falls on the last step, the items.
AlvoEtapa alvoDoErro(const KelvadroError &e);
void validaDocumento(const DocumentoDef &def, MemTable *cabecalho, MemTable *itens);
// The date rule of the dated kinds: none, and at most 30 days after today.
void validaDataDocumento(const QVariant &data);

namespace FuncTAB_PEDIDO {
void ValidaPedido(MemTable *cabecalho, MemTable *itens);
} // namespace FuncTAB_PEDIDO

namespace FuncTAB_ENTRAD {
void ValidaEntrada(MemTable *cabecalho, MemTable *itens);
} // namespace FuncTAB_ENTRAD

namespace FuncTAB_REQUIS {
void ValidaRequisicao(MemTable *cabecalho, MemTable *itens);
} // namespace FuncTAB_REQUIS

namespace FuncTAB_SAIDAS {
void ValidaSaida(MemTable *cabecalho, MemTable *itens);
} // namespace FuncTAB_SAIDAS

namespace FuncTAB_PERDAS {
void ValidaPerda(MemTable *cabecalho, MemTable *itens);
} // namespace FuncTAB_PERDAS

namespace FuncTAB_EMPRES {
void ValidaEmprestimo(MemTable *cabecalho, MemTable *itens);
} // namespace FuncTAB_EMPRES
