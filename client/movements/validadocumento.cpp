/*
 * Builds each document kind's list of checks from its definition and runs them in order, stopping
 * at the first failure. A plain KelvadroError from a step is rewrapped as DocumentoInvalido
 * carrying that step, so alvoDoErro lets the screen pick the field to focus. The macro defines one
 * named check per kind, each calling validaDocumento with that kind's definition.
 */
#include "client/movements/validadocumento.h"

// The order decides which failure is reported first. Example: two parties, a required document and
// a non-today date give Parte1, Parte2, Data, Documento, Itens.
QList<AlvoEtapa> etapasDocumento(const DocumentoDef &def)
{
    QList<AlvoEtapa> etapas;
    if (!def.partes.isEmpty())
        etapas << AlvoEtapa::Parte1;
    if (def.partes.size() > 1)
        etapas << AlvoEtapa::Parte2;
    if (def.motivoObrigatorio)
        etapas << AlvoEtapa::Motivo;
    if (def.data != DocumentoDef::Data::Hoje)
        etapas << AlvoEtapa::Data;
    if (def.documentoObrigatorio)
        etapas << AlvoEtapa::Documento;
    etapas << AlvoEtapa::Itens;
    return etapas;
}

AlvoEtapa alvoDoErro(const KelvadroError &e)
{
    const auto *d = dynamic_cast<const DocumentoInvalido *>(&e);
    return d ? d->alvo : AlvoEtapa::Itens;
}

// A missing QVariant and an invalid date both count as not informed. Example: today plus 30 days
// passes; plus 31 fails.
void validaDataDocumento(const QVariant &data)
{
    const QDate d = data.toDate();
    if (!data.isValid() || !d.isValid())
        throw KelvadroError(QStringLiteral("A data precisa ser informada."));
    if (d > QDate::currentDate().addDays(30))
        throw KelvadroError(
            QStringLiteral("A data informada não pode ser com mais de 30 dias à frente."));
}

namespace {
void validaEtapa(const DocumentoDef &def, MemTable *cabecalho, MemTable *itens, AlvoEtapa alvo)
{
    switch (alvo) {
    case AlvoEtapa::Parte1:
    case AlvoEtapa::Parte2: {
        // Parte2 reads the second party; etapasDocumento adds that step only when partes has two
        // or more entries, so the index stays in range.
        const ParteDef &p = def.partes[alvo == AlvoEtapa::Parte1 ? 0 : 1];
        if (cabecalho->FieldByName(p.campo).AsString().trimmed().isEmpty())
            throw KelvadroError(p.mensagem);
        break;
    }
    case AlvoEtapa::Motivo:
        // A reason of blanks is a reason.
        if (cabecalho->FieldByName(def.campoObs1).AsString().isEmpty())
            throw KelvadroError(
                QStringLiteral("É necessário informar o que ocasionou esta perda."));
        break;
    case AlvoEtapa::Data: {
        const MemField f = cabecalho->FieldByName(def.campoData);
        // A null field becomes an invalid QVariant, which validaDataDocumento refuses as not
        // informed.
        validaDataDocumento(f.IsNull() ? QVariant() : QVariant(f.AsDate()));
        break;
    }
    case AlvoEtapa::Documento:
        if (cabecalho->FieldByName(def.campoDocumento).AsString().trimmed().isEmpty())
            throw KelvadroError(QStringLiteral("O documento de entrada precisa ser informado."));
        break;
    case AlvoEtapa::Itens:
        if (!itens->Active() || itens->IsEmpty())
            throw KelvadroError(def.msgSemItens);
        break;
    }
}
} // namespace

void validaDocumento(const DocumentoDef &def, MemTable *cabecalho, MemTable *itens)
{
    for (const AlvoEtapa alvo : etapasDocumento(def)) {
        try {
            validaEtapa(def, cabecalho, itens, alvo);
        } catch (const DocumentoInvalido &) {
            throw;
        } catch (const KelvadroError &e) {
            throw DocumentoInvalido(e.message(), alvo);
        }
    }
}

#define KELVADRO_VALIDA(ns, nome, def)                                                             \
    void ns::nome(MemTable *cabecalho, MemTable *itens)                                            \
    {                                                                                              \
        validaDocumento(kdocumentos::def(), cabecalho, itens);                                     \
    }

KELVADRO_VALIDA(FuncTAB_PEDIDO, ValidaPedido, pedidos)
KELVADRO_VALIDA(FuncTAB_ENTRAD, ValidaEntrada, entradas)
KELVADRO_VALIDA(FuncTAB_REQUIS, ValidaRequisicao, requisicoes)
KELVADRO_VALIDA(FuncTAB_SAIDAS, ValidaSaida, saidas)
KELVADRO_VALIDA(FuncTAB_PERDAS, ValidaPerda, perdas)
KELVADRO_VALIDA(FuncTAB_EMPRES, ValidaEmprestimo, emprestimos)
