#include "client/reports/listlayout.h"

#include "client/data/formats.h"

namespace report::listas {

QVector<Coluna> colunas(const QString &tracos)
{
    QVector<Coluna> out;
    int i = 0;
    while (i < tracos.size()) {
        if (tracos[i] != QLatin1Char('-')) {
            ++i;
            continue;
        }
        const int inicio = i;
        while (i < tracos.size() && tracos[i] == QLatin1Char('-'))
            ++i;
        out.append({inicio, i - inicio});
    }
    return out;
}

ReportDefinition comPeriodo(const QString &classe, const QString &caption, const QString &titulo,
                            const QString &naoEncontrado)
{
    ReportDefinition d;
    d.classe = classe;
    d.caption = caption;
    d.titulo = titulo;
    d.naoEncontrado = naoEncontrado;
    d.periodo = Periodo::Ultimos30;
    d.checagem = ChecaPeriodo::Valida2;
    return d;
}

void periodo(ReportDefinition &d, const QString &coluna, const QString &fim)
{
    d.sql << sqlData1(QStringLiteral("  and ") + coluna + QStringLiteral(" >= "), fim)
          << sqlData2(QStringLiteral("  and ") + coluna + QStringLiteral(" <= "), fim);
}

ReportItem campo(const QString &coluna, const Coluna &c, int linha)
{
    return field(coluna, c.col, c.width).at(linha);
}

ReportItem numero(const QString &coluna, const Coluna &c, Mask mask, int linha)
{
    return field(coluna, c.col, c.width).setMask(mask).right().at(linha);
}

void titulos(ReportBand &band, const QString &texto, const QString &tracos, int linha)
{
    band.items << label(texto, 0).at(linha) << label(tracos, 0).at(linha + 1);
}

namespace {

// The bold label, right-aligned in the characters before the first sum, and the sums.
void rotuloESomas(ReportBand &b, const QString &rotulo, const QVector<Soma> &somas, int linha,
                  bool sublinha)
{
    const int fim = somas.isEmpty() ? BodyColumns : somas.first().run.col - 1;
    b.items << label(rotulo, 0, std::max(1, fim)).right().setBold().at(linha);
    for (const Soma &s : somas)
        b.items << sum(s.coluna, s.run.col, s.run.width, s.mask)
                       .right()
                       .setBold()
                       .setUnderline(sublinha)
                       .at(linha);
}

} // namespace

ReportBand rodapeGrupo(const QString &rotulo, const QVector<Soma> &somas)
{
    ReportBand b;
    for (const Soma &s : somas)
        b.items << label(QString(s.run.width, QLatin1Char('=')), s.run.col, s.run.width).at(0);
    rotuloESomas(b, rotulo, somas, 1, false);
    b.minHeightMm = 3 * LineHeightMm; // a blank line before the next group
    return b;
}

ReportBand resumo(const QString &rotulo, const QVector<Soma> &somas)
{
    ReportBand b;
    int linha = 0;
    b.items << rule(0, 0, linha++);
    if (!rotulo.isEmpty())
        rotuloESomas(b, rotulo, somas, linha++, true);
    b.items << label(QStringLiteral("Total de registros:"), 0).at(linha)
            << count(20, 8).setAlign(Align::Left).at(linha);
    return b;
}

ReportItem memoObs(const QString &obs1, const QString &obs2, int col, int linha)
{
    return computed(
               [obs1, obs2](const RowView &r) {
                   return (r.text(obs1) + QLatin1Char(' ') + r.text(obs2)).trimmed();
               },
               col)
        .setItalic()
        .setStretch()
        .at(linha);
}

void layoutNotas(ReportDefinition &d, const QString &titulosLinha, const QString &tracos,
                 const QStringList &colunasLinha1, const QString &sobData, const QString &obs1,
                 const QString &obs2)
{
    const auto c = colunas(tracos);
    titulos(d.layout.pageHeader, titulosLinha, tracos);
    d.layout.detail.items << numero(colunasLinha1.value(0), c[0], Mask::Text).setBold()
                          << campo(colunasLinha1.value(1), c[1])
                          << campo(colunasLinha1.value(2), c[2]).setStretch();
    if (!sobData.isEmpty())
        d.layout.detail.items << campo(sobData, c[1], 1);
    d.layout.detail.items << memoObs(obs1, obs2, c[2].col, 1);
    d.layout.summary = resumo();
}

ReportItem legendaMaterial(int col)
{
    return computed(
               [](const RowView &r) {
                   const QString numero =
                       formats::formatFloat(QStringLiteral("000000"),
                                            r.value(QStringLiteral("T04_NumMaterial")).toDouble());
                   const QString nome = r.text(QStringLiteral("T04_Material"));
                   const QString ncm = r.text(QStringLiteral("T04_NCM")).trimmed();
                   QString t = nome + QStringLiteral(" (") + numero + QLatin1Char(')');
                   if (!ncm.isEmpty())
                       t += QStringLiteral(" - NCM ") + r.text(QStringLiteral("T04_NCM"));
                   return t;
               },
               col)
        .setBold();
}

namespace {

ReportItem coluna(const QString &nome, const Coluna &c, int linha, bool cresce)
{
    ReportItem item = campo(nome, c, linha);
    if (nome.contains(QStringLiteral("_Num")))
        item.setBold().right();
    else if (nome == QLatin1String("T04_NCM"))
        item.right();
    else if (cresce)
        item.setStretch();
    return item;
}

} // namespace

ItensDef itensDef(const QString &item, const QString &grupo, const QString &titulosLinha,
                  const QString &tracos, const QStringList &linha1, const QStringList &linha2,
                  const QString &rotuloGrupo, const QString &rotuloResumo)
{
    ItensDef i;
    i.grupo = grupo;
    i.titulos = titulosLinha;
    i.tracos = tracos;
    i.linha1 = linha1;
    i.linha2 = linha2;
    i.qtd = item + QStringLiteral("_Qtd");
    i.valor = item + QStringLiteral("_Valor");
    i.total = item + QStringLiteral("_Total");
    i.rotuloGrupo = rotuloGrupo;
    i.rotuloResumo = rotuloResumo;
    return i;
}

void layoutItens(ReportDefinition &d, const ItensDef &i)
{
    const QVector<Coluna> c = colunas(i.tracos);
    const int k = int(c.size()) - 2; // the quantity's run
    ReportGroup g;
    g.field = i.grupo;
    g.header.items << (i.legendaMaterial ? legendaMaterial(0) : field(i.grupo, 0).setBold()).at(0);
    titulos(g.header, i.titulos, i.tracos, 1);
    ReportBand &det = d.layout.detail;
    for (int r = 0; r < k && r < i.linha1.size(); ++r) {
        const bool livre = r >= i.linha2.size() || i.linha2[r].isEmpty();
        if (!i.linha1[r].isEmpty())
            det.items << coluna(i.linha1[r], c[r], 0, livre);
    }
    det.items << numero(i.qtd, c[k], Mask::Qtd) << numero(i.total, c[k + 1], Mask::Val);
    for (int r = 0; r < k && r < i.linha2.size(); ++r) {
        if (!i.linha2[r].isEmpty())
            det.items << coluna(i.linha2[r], c[r], 1, true);
    }
    det.items << numero(i.valor, c[k], Mask::Val, 1);
    QVector<Soma> somas;
    if (i.somaQtd)
        somas << Soma{i.qtd, c[k], Mask::Qtd};
    somas << Soma{i.total, c[k + 1], Mask::Val};
    g.footer = rodapeGrupo(i.rotuloGrupo, somas);
    d.layout.groups << g;
    d.layout.summary = resumo(i.rotuloResumo, somas);
}

} // namespace report::listas
