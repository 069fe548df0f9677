#include "client/templates/reportregisterlists.h"

#include "protocol/tablecodes.h"

namespace report {

namespace {

// The summary of every register list: between two rules, the count of records.
ReportBand resumoContagem()
{
    ReportBand b;
    b.items << rule(0, 0, 0) << label(QStringLiteral("Total de registros:"), 0).at(1)
            << count(20, 8).setAlign(Align::Left).at(1) << rule(0, 0, 2);
    return b;
}

// Groups, cost centres and employees: one name per line under a heading and 39 hyphens.
ReportDefinition listaSimples(const QString &classe, int flag, const QString &caption,
                              const QString &texto, const QString &titulo, const QString &cabecalho,
                              const QString &coluna, const QString &naoEncontrado)
{
    ReportDefinition d;
    d.classe = classe;
    d.flag = flag;
    d.caption = caption;
    d.texto = texto;
    d.titulo = titulo;
    d.naoEncontrado = naoEncontrado;
    d.layout.pageHeader.items << label(cabecalho, 0).at(0)
                              << label(QString(39, QLatin1Char('-')), 0).at(1);
    d.layout.detail.items << field(coluna, 0, 39).setStretch();
    d.layout.summary = resumoContagem();
    return d;
}

} // namespace

ReportDefinition definicaoT06_GRUP_Relat1()
{
    return listaSimples(QStringLiteral("TFormT06_GRUP_Relat1"), proto::FlagGrupos,
                        QStringLiteral("Relatório dos Grupos"),
                        QStringLiteral("Listagem dos grupos ativos"),
                        QStringLiteral("Relação dos Grupos"), QStringLiteral("Nome do Grupo"),
                        QStringLiteral("T06_Grupo"), QStringLiteral("Grupos não encontrados."));
}

ReportDefinition definicaoT07_CENC_Relat1()
{
    return listaSimples(QStringLiteral("TFormT07_CENC_Relat1"), proto::FlagCentrosCusto,
                        QStringLiteral("Relatório dos Centros de Custo"),
                        QStringLiteral("Listagem dos centros de custos ativos"),
                        QStringLiteral("Relação dos Centros de Custo"),
                        QStringLiteral("Centros de Custo"), QStringLiteral("T07_CentroCusto"),
                        QStringLiteral("Centros de custo não encontrados."));
}

ReportDefinition definicaoT22_FUNC_Relat1()
{
    return listaSimples(QStringLiteral("TFormT22_FUNC_Relat1"), proto::FlagFuncionarios,
                        QStringLiteral("Relação dos Funcionários"),
                        QStringLiteral("Listagem dos funcionários ativos"),
                        QStringLiteral("Relação dos Funcionários"),
                        QStringLiteral("Nome do Funcionário"), QStringLiteral("T22_Funcionario"),
                        QStringLiteral("Funcionários não encontrados."));
}

ReportDefinition definicaoT08_FORN_Relat1()
{
    ReportDefinition d;
    d.classe = QStringLiteral("TFormT08_FORN_Relat1");
    d.flag = proto::FlagFornecedores;
    d.caption = QStringLiteral("Relatório dos Fornecedores");
    d.texto = QStringLiteral("Listagem dos fornecedores ativos (resumido)");
    d.titulo = QStringLiteral("Relação dos Fornecedores (resumido)");
    d.naoEncontrado = QStringLiteral("Fornecedores não encontrados.");
    d.layout.pageHeader.items
        << label(QStringLiteral("Nome do Fornecedor                      Contato              "
                                "Telefone / Email"),
                 0)
               .at(0)
        << label(QStringLiteral("--------------------------------------- -------------------- "
                                "---------------------------"),
                 0)
               .at(1);
    // Name (growing downwards), contact and first telephone; the e-mail on the line below,
    // against the right edge of the printed area.
    d.layout.detail.items << field(QStringLiteral("T08_Fornecedor"), 0, 39).setStretch()
                          << field(QStringLiteral("T08_Contato"), 40, 20)
                          << field(QStringLiteral("T08_Telefone1"), 61, 27)
                          << field(QStringLiteral("T08_Email"), 40, 0).right().at(1);
    d.layout.summary = resumoContagem();
    return d;
}

} // namespace report

void registraListasCadastro(QMap<QString, ReportFactory> &fabricas)
{
    fabricas.insert(QStringLiteral("TFormT06_GRUP_Relat1"),
                    [](QWidget *p) { return new TFormT06_GRUP_Relat1(p); });
    fabricas.insert(QStringLiteral("TFormT07_CENC_Relat1"),
                    [](QWidget *p) { return new TFormT07_CENC_Relat1(p); });
    fabricas.insert(QStringLiteral("TFormT08_FORN_Relat1"),
                    [](QWidget *p) { return new TFormT08_FORN_Relat1(p); });
    fabricas.insert(QStringLiteral("TFormT22_FUNC_Relat1"),
                    [](QWidget *p) { return new TFormT22_FUNC_Relat1(p); });
}
