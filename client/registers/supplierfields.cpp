/*
 * Lays out the supplier's extra edit widgets in three group boxes (company data, address, notes),
 * binding each edit to a T08 column of the given data source. Pointers to the widgets are kept in
 * the fr members. The state combo box takes its choices from states(). focusError reads those
 * pointers, so build must run before it.
 */
#include "client/registers/supplierfields.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

// Choices of the state combo box in the order shown: a null QString first, then two-letter codes.
QStringList SupplierFields::states()
{
    return {QString(),
            QStringLiteral("SP"),
            QStringLiteral("MG"),
            QStringLiteral("RJ"),
            QStringLiteral("RS"),
            QStringLiteral("SC"),
            QStringLiteral("PR"),
            QStringLiteral("ES"),
            QStringLiteral("DF"),
            QStringLiteral("MT"),
            QStringLiteral("MS"),
            QStringLiteral("GO"),
            QStringLiteral("TO"),
            QStringLiteral("BA"),
            QStringLiteral("SE"),
            QStringLiteral("AL"),
            QStringLiteral("PB"),
            QStringLiteral("PE"),
            QStringLiteral("MA"),
            QStringLiteral("RN"),
            QStringLiteral("CE"),
            QStringLiteral("PI"),
            QStringLiteral("PA"),
            QStringLiteral("AM"),
            QStringLiteral("AP"),
            QStringLiteral("FN"),
            QStringLiteral("AC"),
            QStringLiteral("RR"),
            QStringLiteral("RO")};
}

// Widgets are parented to parent, and the group boxes are added to layout in this order, so they
// stack top to bottom.
void SupplierFields::build(QWidget *parent, QVBoxLayout *layout, TDataSource *source)
{
    // Each call makes one bound edit with its size and letter case and places it in grid at row.
    // The column pair col puts the caption in column col*2 and the edit in column col*2+1, e.g.
    // col 1 puts the label in column 2 and the edit in column 3.
    auto edit = [&](QGridLayout *grid, int row, int col, const QString &caption, const char *name,
                    const char *field, int size, CharCase c = CharCase::Normal) {
        auto *e = new DBEdit(QLatin1String(name), parent);
        e->setCharCase(c);
        e->bind(source, QLatin1String(field), size);
        // Caption left of its edit: the supplier's box must fit the browse's panel.
        if (!caption.isEmpty()) {
            auto *l = new QLabel(caption, parent);
            l->setBuddy(e);
            grid->addWidget(l, row, col * 2);
        }
        grid->addWidget(e, row, col * 2 + 1);
        return e;
    };

    auto *dados = new QGroupBox(parent);
    dados->setObjectName(QStringLiteral("GroupBoxDados"));
    auto *g1 = new QGridLayout(dados);
    frRazaoSocial =
        edit(g1, 0, 0, QStringLiteral("Razão Social"), "frRazaoSocial", "T08_RazaoSocial", 60);
    frContato = edit(g1, 0, 1, QStringLiteral("Contato"), "frContato", "T08_Contato", 40);
    // An alphanumeric CNPJ takes capitals only: typed letters become capitals.
    frCNPJ = edit(g1, 1, 0, QStringLiteral("CNPJ"), "frCNPJ", "T08_CNPJ", 18, CharCase::Upper);
    frInscricao =
        edit(g1, 1, 1, QStringLiteral("Inscrição Estadual"), "frInscricao", "T08_Inscricao", 20);
    frEmail = edit(g1, 2, 0, QStringLiteral("E-mail"), "frEmail", "T08_Email", 40, CharCase::Lower);
    frSite = edit(g1, 2, 1, QStringLiteral("Site"), "frSite", "T08_Site", 40, CharCase::Lower);
    frTelefone1 = edit(g1, 3, 0, QStringLiteral("Telefones"), "frTelefone1", "T08_Telefone1", 20);
    // Without a caption, the second phone takes column 3 of row 3, beside the first phone, which
    // carries the single Telefones label.
    frTelefone2 = edit(g1, 3, 1, QString(), "frTelefone2", "T08_Telefone2", 20);
    layout->addWidget(dados);

    auto *address = new QGroupBox(parent);
    address->setObjectName(QStringLiteral("GroupBoxEndereco"));
    auto *g2 = new QGridLayout(address);
    frEndereco = edit(g2, 0, 0, QStringLiteral("Endereço"), "frEndereco", "T08_Endereco", 40);
    frCidade = edit(g2, 0, 1, QStringLiteral("Cidade"), "frCidade", "T08_Cidade", 30);
    frBairro = edit(g2, 1, 0, QStringLiteral("Bairro"), "frBairro", "T08_Bairro", 30);
    frCEP = edit(g2, 1, 1, QStringLiteral("CEP"), "frCEP", "T08_CEP", 10);
    frPontoRefer =
        edit(g2, 2, 0, QStringLiteral("Ponto de Referência"), "frPontoRefer", "T08_PontoRefer", 40);
    // The state is a combo box rather than an edit, so it is placed by hand in row 2, columns 2
    // and 3, the slots edit() would use for col 1.
    auto *rotuloEstado = new QLabel(QStringLiteral("Estado"), parent);
    frEstado = new DBComboBox(QStringLiteral("frEstado"), states(), parent);
    frEstado->bind(source, QStringLiteral("T08_Estado"));
    rotuloEstado->setBuddy(frEstado);
    g2->addWidget(rotuloEstado, 2, 2);
    g2->addWidget(frEstado, 2, 3);
    layout->addWidget(address);

    auto *notas = new QGroupBox(QStringLiteral(" Observações "), parent);
    notas->setObjectName(QStringLiteral("GroupBoxObs"));
    auto *g3 = new QGridLayout(notas);
    // The notes have no captions, so both edits take column 1 and column 0 holds nothing.
    frObs1 = edit(g3, 0, 0, QString(), "frObs1", "T08_Obs1", 60);
    frObs2 = edit(g3, 1, 0, QString(), "frObs2", "T08_Obs2", 60);
    layout->addWidget(notas);
}

// Focuses the field for the failing check step: 2 focuses the CNPJ, 3 the e-mail, and any other
// value the name widget the caller passes.
void SupplierFields::focusError(int etapa, QWidget *nome) const
{
    switch (etapa) {
    case 2:
        frCNPJ->setFocus();
        break;
    case 3:
        frEmail->setFocus();
        break;
    default:
        nome->setFocus();
    }
}
