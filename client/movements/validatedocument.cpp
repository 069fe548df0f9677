#include "client/movements/validatedocument.h"

QList<StepTarget> documentSteps(const DocumentDef &def)
{
    QList<StepTarget> etapas;
    if (!def.partes.isEmpty())
        etapas << StepTarget::Party1;
    if (def.partes.size() > 1)
        etapas << StepTarget::Party2;
    if (def.motivoObrigatorio)
        etapas << StepTarget::Reason;
    if (def.data != DocumentDef::DateMode::Today)
        etapas << StepTarget::Date;
    if (def.documentoObrigatorio)
        etapas << StepTarget::Document;
    etapas << StepTarget::Items;
    return etapas;
}

StepTarget errorTarget(const KelvadroError &e)
{
    const auto *d = dynamic_cast<const InvalidDocument *>(&e);
    return d ? d->alvo : StepTarget::Items;
}

void validateDocumentDate(const QVariant &data)
{
    const QDate d = data.toDate();
    if (!data.isValid() || !d.isValid())
        throw KelvadroError(QStringLiteral("A data precisa ser informada."));
    if (d > QDate::currentDate().addDays(30))
        throw KelvadroError(
            QStringLiteral("A data informada não pode ser com mais de 30 dias à frente."));
}

namespace {
void validaEtapa(const DocumentDef &def, MemTable *headerTable, MemTable *itens, StepTarget alvo)
{
    switch (alvo) {
    case StepTarget::Party1:
    case StepTarget::Party2: {
        const PartyDef &p = def.partes[alvo == StepTarget::Party1 ? 0 : 1];
        if (headerTable->FieldByName(p.campo).AsString().trimmed().isEmpty())
            throw KelvadroError(p.message);
        break;
    }
    case StepTarget::Reason:
        // A reason of blanks is a reason.
        if (headerTable->FieldByName(def.campoObs1).AsString().isEmpty())
            throw KelvadroError(
                QStringLiteral("É necessário informar o que ocasionou esta perda."));
        break;
    case StepTarget::Date: {
        const MemField f = headerTable->FieldByName(def.campoData);
        validateDocumentDate(f.IsNull() ? QVariant() : QVariant(f.AsDate()));
        break;
    }
    case StepTarget::Document:
        if (headerTable->FieldByName(def.campoDocumento).AsString().trimmed().isEmpty())
            throw KelvadroError(QStringLiteral("O documento de entrada precisa ser informado."));
        break;
    case StepTarget::Items:
        if (!itens->Active() || itens->IsEmpty())
            throw KelvadroError(def.msgSemItens);
        break;
    }
}
} // namespace

void validateDocument(const DocumentDef &def, MemTable *headerTable, MemTable *itens)
{
    for (const StepTarget alvo : documentSteps(def)) {
        try {
            validaEtapa(def, headerTable, itens, alvo);
        } catch (const InvalidDocument &) {
            throw;
        } catch (const KelvadroError &e) {
            throw InvalidDocument(e.message(), alvo);
        }
    }
}

#define KELVADRO_VALIDA(ns, nome, def)                                                             \
    void ns::nome(MemTable *headerTable, MemTable *itens)                                          \
    {                                                                                              \
        validateDocument(kdocuments::def(), headerTable, itens);                                   \
    }

KELVADRO_VALIDA(FuncTAB_PEDIDO, ValidaPedido, orders)
KELVADRO_VALIDA(FuncTAB_ENTRAD, ValidaEntrada, entries)
KELVADRO_VALIDA(FuncTAB_REQUIS, ValidaRequisicao, requisitions)
KELVADRO_VALIDA(FuncTAB_SAIDAS, ValidaSaida, exits)
KELVADRO_VALIDA(FuncTAB_PERDAS, ValidaPerda, losses)
KELVADRO_VALIDA(FuncTAB_EMPRES, ValidaEmprestimo, loans)
