#pragma once
// The check of a whole movement document before it is saved, run step by step from the
// kind's description; the named checks of the six kinds and their step variables. A failed
// step raises KelvadroError with the user's text and leaves its number in the step variable,
// from which the screen chooses the field to focus.
#include "client/data/memtable.h"
#include "client/movements/documentodef.h"

#include <QList>

// What a step checks, and so the field focused when it fails.
enum class AlvoEtapa { Parte1, Parte2, Motivo, Data, Documento, Itens };

// The steps of a kind, in order: step n is element n - 1.
QList<AlvoEtapa> etapasDocumento(const DocumentoDef &def);
// The target of step `etapa` (a save failing after the checks finds the last step, the items).
AlvoEtapa alvoDaEtapa(const DocumentoDef &def, int etapa);
void validaDocumento(const DocumentoDef &def, MemTable *cabecalho, MemTable *itens, int &vEtapa);
// The date rule of the dated kinds: none, and at most 30 days after today.
void validaDataDocumento(const QVariant &data);

namespace FuncTAB_PEDIDO {
inline int vEtapa = 0;
void ValidaPedido(MemTable *cabecalho, MemTable *itens);
} // namespace FuncTAB_PEDIDO

namespace FuncTAB_ENTRAD {
inline int vEtapa = 0;
void ValidaEntrada(MemTable *cabecalho, MemTable *itens);
} // namespace FuncTAB_ENTRAD

namespace FuncTAB_REQUIS {
inline int vEtapa = 0;
void ValidaRequisicao(MemTable *cabecalho, MemTable *itens);
} // namespace FuncTAB_REQUIS

namespace FuncTAB_SAIDAS {
inline int vEtapa = 0;
void ValidaSaida(MemTable *cabecalho, MemTable *itens);
} // namespace FuncTAB_SAIDAS

namespace FuncTAB_PERDAS {
inline int vEtapa = 0;
void ValidaPerda(MemTable *cabecalho, MemTable *itens);
} // namespace FuncTAB_PERDAS

namespace FuncTAB_EMPRES {
inline int vEtapa = 0;
void ValidaEmprestimo(MemTable *cabecalho, MemTable *itens);
} // namespace FuncTAB_EMPRES
