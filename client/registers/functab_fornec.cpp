/*
 * Checks a supplier record in three steps, recording in vEtapa the step reached so the screen can
 * focus the field that failed.
 */
#include "client/registers/functab_fornec.h"

#include "client/data/funcsis_ferram.h"
#include "client/data/kelvadroerror.h"

namespace FuncTAB_FORNEC {

// Holds the last step entered: after a throw it names the failing check, and after success it
// stays at 3.
int vEtapa = 0;

void ValidaFornecedor(MemTable *DataSet)
{
    vEtapa = 1;
    if (DataSet->FieldByName(QStringLiteral("T08_Fornecedor")).AsString().trimmed().isEmpty())
        throw KelvadroError(QStringLiteral("É necessário informar o nome do fornecedor."));
    vEtapa = 2;
    const QString cnpj = DataSet->FieldByName(QStringLiteral("T08_CNPJ")).AsString();
    // A blank CNPJ is accepted; only a given one must pass ValidaCPFCNPJ.
    if (!cnpj.trimmed().isEmpty() && !FuncSIS_FERRAM::ValidaCPFCNPJ(cnpj))
        throw KelvadroError(QStringLiteral("O CNPJ (ou CPF) informado não é válido."));
    vEtapa = 3;
    const QString email = DataSet->FieldByName(QStringLiteral("T08_Email")).AsString();
    if (!email.trimmed().isEmpty() && !FuncSIS_FERRAM::ValidaEmail(email))
        throw KelvadroError(QStringLiteral("O email informado não é válido."));
}

} // namespace FuncTAB_FORNEC
