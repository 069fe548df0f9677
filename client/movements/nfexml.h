#pragma once
// Reading of an NF-e file (the Brazilian electronic invoice, layout 4.00): the first document
// of a file whose root is nfeProc, NFe or procNFe, as its issuer wrote it.
#include <QString>
#include <QVector>

struct NfeItem {
    QString barcode; // cEAN; empty for "SEM GTIN" or blank
    QString product; // xProd
    // uCom, the unit of the commercial quantity qCom and value vUnCom: the taxable unit uTrib
    // goes with qTrib, so a count of boxes would be stored with uTrib's "UN".
    QString unit;
    double quantity = 0; // qCom, four decimals
    double value = 0;    // vUnCom, four decimals
    double total = 0;    // qtd x valor, four decimals
};

struct NfeInvoice {
    QString numero;   // nNF
    QString issuer;   // emit/xNome
    QString document; // emit/CNPJ, or emit/CPF for an issuer who is a person
    QVector<NfeItem> items;
};

namespace nfe {

// The layout numbers a document's items (nItem) from 1 to 990.
inline constexpr int MaxItems = 990;

// Reads the file; KelvadroError "Não foi possível ler o arquivo XML da NF-e." followed by the
// cause when it cannot be read, holds no NF-e or more than MaxItems items. Numbers are read as the
// layout writes them (a decimal point), whatever the machine's language.
NfeInvoice readFile(const QString &arquivo);
NfeInvoice readText(const QByteArray &xml);

// Rounded to four decimal places, as the invoice's money and quantities are kept.
double round4(double v);

} // namespace nfe
