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

// Where a field stands in the document, as its refusal names it.
enum class Part { Invoice, Issuer, Item };

// A field the reading keeps, with its size in the layout: a text's characters at most (white
// space around it aside), or a number's integer digits and decimal places at most.
struct Field {
    const char16_t *name; // its element
    Part part;
    int size;
    int decimals = -1; // -1: a text
};

inline constexpr Field Fields[] = {
    {u"nNF", Part::Invoice, 9},
    {u"CNPJ", Part::Issuer, 14},
    {u"CPF", Part::Issuer, 11},
    {u"xNome", Part::Issuer, 60},
    {u"cEAN", Part::Item, 14}, // 8, 12, 13 or 14 digits, "SEM
                               // GTIN" or blank
    {u"xProd", Part::Item, 120},
    {u"uCom", Part::Item, 6},
    {u"qCom", Part::Item, 11, 4},
    {u"vUnCom", Part::Item, 11, 10},
};

// The field of that element; std::invalid_argument for an element not in Fields.
const Field &field(QStringView name);

// No field of the layout comes near this many bytes of the file between two marks: a longer
// piece (a text, a tag, a comment) is refused as the file streams, before the reader holds much
// more of it than this.
inline constexpr int MaxTokenBytes = 64 * 1024;

// Reads the file; KelvadroError "Não foi possível ler o arquivo XML da NF-e." followed by the
// cause when it cannot be read, holds no NF-e, more than MaxItems items, a field beyond its
// size in Fields or a piece beyond MaxTokenBytes, the last two refused while the file streams.
// Numbers are read as the layout writes them (a decimal point), whatever the machine's
// language.
NfeInvoice readFile(const QString &arquivo);
NfeInvoice readText(const QByteArray &xml);

// Rounded to four decimal places, as the invoice's money and quantities are kept.
double round4(double v);

} // namespace nfe
