/*
 * Checks a movement document step by step. documentSteps turns a kind's DocumentDef into an
 * ordered list of targets, and validateDocument runs validaEtapa on each one against the header
 * and item tables. The first failing step stops the loop with an InvalidDocument naming that step.
 * errorTarget maps any error back to a target so the screen can focus a field, and the macro at
 * the end binds each kind's named check to its definition.
 */
#include "client/movements/validatedocument.h"

QList<StepTarget> documentSteps(const DocumentDef &def)
{
    // Items is always appended last, so errorTarget's fallback to Items matches the final step.
    // Example: one party, no reason, a date mode other than Today and a required document give
    // Party1, Date, Document, Items.
    QList<StepTarget> etapas;
    if (!def.parties.isEmpty())
        etapas << StepTarget::Party1;
    if (def.parties.size() > 1)
        etapas << StepTarget::Party2;
    if (def.reasonRequired)
        etapas << StepTarget::Reason;
    if (def.data != DocumentDef::DateMode::Today)
        etapas << StepTarget::Date;
    if (def.documentRequired)
        etapas << StepTarget::Document;
    etapas << StepTarget::Items;
    return etapas;
}

StepTarget errorTarget(const KelvadroError &e)
{
    const auto *d = dynamic_cast<const InvalidDocument *>(&e);
    return d ? d->target : StepTarget::Items;
}

void validateDocumentDate(const QVariant &data)
{
    const QDate d = data.toDate();
    if (!data.isValid() || !d.isValid())
        throw KelvadroError(QStringLiteral("A data precisa ser informada."));
    // A date exactly 30 days ahead passes; 31 days ahead fails.
    if (d > QDate::currentDate().addDays(30))
        throw KelvadroError(
            QStringLiteral("A data informada não pode ser com mais de 30 dias à frente."));
}

namespace {
void validaEtapa(const DocumentDef &def, MemTable *headerTable, MemTable *itens, StepTarget target)
{
    switch (target) {
    case StepTarget::Party1:
    case StepTarget::Party2: {
        // Party2 is only scheduled when parties holds two or more entries, so index 1 exists
        // whenever this runs.
        const PartyDef &p = def.parties[target == StepTarget::Party1 ? 0 : 1];
        if (headerTable->FieldByName(p.field).AsString().trimmed().isEmpty())
            throw KelvadroError(p.message);
        break;
    }
    case StepTarget::Reason:
        // A reason of blanks is a reason.
        if (headerTable->FieldByName(def.notes1Field).AsString().isEmpty())
            throw KelvadroError(
                QStringLiteral("É necessário informar o que ocasionou esta perda."));
        break;
    case StepTarget::Date: {
        const MemField f = headerTable->FieldByName(def.dateField);
        // A null field becomes an invalid QVariant, which validateDocumentDate reports as a
        // missing date.
        validateDocumentDate(f.IsNull() ? QVariant() : QVariant(f.AsDate()));
        break;
    }
    case StepTarget::Document:
        if (headerTable->FieldByName(def.documentField).AsString().trimmed().isEmpty())
            throw KelvadroError(QStringLiteral("O documento de entrada precisa ser informado."));
        break;
    case StepTarget::Items:
        if (!itens->Active() || itens->IsEmpty())
            throw KelvadroError(def.noItemsMsg);
        break;
    }
}
} // namespace

void validateDocument(const DocumentDef &def, MemTable *headerTable, MemTable *itens)
{
    for (const StepTarget target : documentSteps(def)) {
        try {
            validaEtapa(def, headerTable, itens, target);
        } catch (const InvalidDocument &) {
            throw;
        } catch (const KelvadroError &e) {
            throw InvalidDocument(e.message(), target);
        }
    }
}

// Each expansion defines one kind's named check as validateDocument over that kind's kdocuments
// definition.
#define KELVADRO_VALIDATE(ns, name, def)                                                           \
    void ns::name(MemTable *headerTable, MemTable *items)                                          \
    {                                                                                              \
        validateDocument(kdocuments::def(), headerTable, items);                                   \
    }

KELVADRO_VALIDATE(FuncTAB_PEDIDO, ValidaPedido, orders)
KELVADRO_VALIDATE(FuncTAB_ENTRAD, ValidaEntrada, entries)
KELVADRO_VALIDATE(FuncTAB_REQUIS, ValidaRequisicao, requisitions)
KELVADRO_VALIDATE(FuncTAB_SAIDAS, ValidaSaida, exits)
KELVADRO_VALIDATE(FuncTAB_PERDAS, ValidaPerda, losses)
KELVADRO_VALIDATE(FuncTAB_EMPRES, ValidaEmprestimo, loans)
