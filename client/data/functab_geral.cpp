/*
 * Generic client calls to the server's general group: queries that fill a MemTable, saves that
 * send tables as JSON and get back a number, and deletions. queryDataset builds its own connection
 * from a freshly read configuration and calls remote::call. Saves and deletions go through the
 * main data module's callServer and throw when DM does not exist. A server error arrives as text
 * in "Resposta" and is raised as KelvadroError.
 */
#include "client/data/functab_geral.h"

#include "client/data/clientconfig.h"
#include "client/data/kelvadroerror.h"
#include "client/data/remotecall.h"
#include "client/data/tdm.h"
#include "protocol/account.h"
#include "protocol/events.h"
#include "protocol/tablecodes.h"

namespace FuncTAB_GERAL {

namespace {

proto::Value dateValue(const QDate &d)
{
    // A cleared date travels as the zero date of the old clients.
    const QDate v = d.isValid() ? d : QDate(1899, 12, 30);
    return proto::Value(proto::Date{v.year(), v.month(), v.day()});
}

std::string str(const QString &s)
{
    return s.toStdString();
}

TDM &mainModule()
{
    // A null DM throws instead of being dereferenced.
    if (!DM)
        throw KelvadroError(QStringLiteral("O módulo de dados principal não foi criado."));
    return *DM;
}

void requireTable(const MemTable *t)
{
    if (!t)
        throw KelvadroError(QStringLiteral("Nenhuma tabela informada para a consulta."));
}

} // namespace

proto::Dataset queryDataset(int Flag, const QString &Filtro, const QString &Rotina,
                            bool Desativados, const QDate &Data1, const QDate &Data2)
{
    // Every query reads the configuration anew, so a changed host reaches the next query.
    const clientconfig::Settings s = clientconfig::read();
    proto::ClientConfig cfg;
    cfg.host = str(s.host);
    // The port has already fallen back to the default when the file's value was invalid.
    cfg.port = s.port;
    cfg.readTimeoutMs = proto::ReadTimeoutMs;

    proto::Params in;
    in["Flag"] = Flag;
    in["Filtro"] = str(Filtro);
    in["Rotina"] = str(Rotina);
    // Without DM, the query goes out with an empty user name.
    in["Usuario"] = DM ? str(DM->vUsuario) : std::string();
    in["Desativados"] = Desativados;
    in["Data1"] = dateValue(Data1);
    in["Data2"] = dateValue(Data2);

    const proto::Params out = remote::call(cfg, proto::GroupGeral, proto::EvConsulta, in);
    const QString resposta = remote::outText(out, "Resposta");
    // An empty Resposta means success; any text is an error, shown after DM's vCabecalho on a line
    // of its own.
    if (!resposta.isEmpty())
        throw KelvadroError((DM ? DM->vCabecalho : QString()) + QLatin1Char('\r') + resposta);
    const auto it = out.find("Tabela");
    // Tabela must be a string holding the dataset as JSON.
    if (it == out.end() || !it->second.is<std::string>())
        throw KelvadroError(QStringLiteral("Resposta inválida do servidor: a tabela não veio."));
    try {
        return proto::datasetFromJson(it->second.get<std::string>());
    } catch (const proto::ProtocolError &e) {
        throw KelvadroError(
            QStringLiteral("Resposta inválida do servidor.\r%1").arg(QString::fromUtf8(e.what())));
    }
}

void ConsultaTabela(MemTable *Tabela, int Flag, const QString &Filtro, const QString &Rotina,
                    bool Desativados)
{
    requireTable(Tabela);
    const QDate hoje = QDate::currentDate();
    // Always asks for the range from today to tomorrow.
    Tabela->fromDataset(queryDataset(Flag, Filtro, Rotina, Desativados, hoje, hoje.addDays(1)));
}

void ConsultaParametros(const TParametros &Parametros)
{
    requireTable(Parametros.vTabela);
    // vBoolean travels as Desativados.
    Parametros.vTabela->fromDataset(queryDataset(Parametros.vFlagTab, Parametros.vFiltro,
                                                 Parametros.vRotina, Parametros.vBoolean,
                                                 Parametros.vData1, Parametros.vData2));
}

double ConsultaCustoMedio(const QString &Material, const QString &Rotina, const QDate &Data)
{
    const proto::Dataset ds =
        queryDataset(proto::FlagCustoMedio, Material, Rotina, false, Data, Data);
    if (ds.rows.empty() || ds.fields.empty())
        return 0.0;
    // Without a qCustoMedio column, the first column is read.
    const int c = ds.hasField("qCustoMedio") ? ds.fieldIndex("qCustoMedio") : 0;
    const proto::Value &v = ds.rows.front().at(std::size_t(c));
    // An empty result or a null value gives 0.
    return v.isNull() ? 0.0 : v.toDouble();
}

QString saveReply(const QString &resposta, bool okVale1)
{
    QString r = resposta;
    // When okVale1 is set, "OK" in any letter case counts as the number 1.
    if (okVale1 && r.compare(QStringLiteral("OK"), Qt::CaseInsensitive) == 0)
        r = QStringLiteral("1");
    bool ok = false;
    const int n = r.toInt(&ok);
    // Only a nonzero integer without surrounding blanks passes: "42" and "-3" pass, while "0", "
    // 42" or an error text throw with the original reply.
    if (!ok || n == 0 || r.trimmed() != r)
        throw KelvadroError(resposta);
    return r;
}

namespace {
QString grava(int Flag, const QString &Rotina, proto::Params in, bool okVale1)
{
    TDM &dm = mainModule();
    in["Flag"] = Flag;
    // Saves send the user's number as text, while queries send the user's name.
    in["Usuario"] = std::to_string(dm.vNumUsuario);
    in["Rotina"] = str(Rotina);
    const proto::Params out = dm.callServer(proto::GroupGeral, proto::EvGrava, in);
    return saveReply(remote::outText(out, "Resposta"), okVale1);
}
} // namespace

void GravaTabela(MemTable *DataSet, int Flag, const QString &Rotina, QString &Numero)
{
    requireTable(DataSet);
    proto::Params in;
    in["Tabela"] = proto::toJson(DataSet->toDataset(QStringLiteral("MemTable")));
    // Here "OK" is accepted as 1; GravaMestreDetalhe passes false, so "OK" raises an error there.
    Numero = grava(Flag, Rotina, std::move(in), true);
}

void GravaMestreDetalhe(MemTable *DataSet1, MemTable *DataSet2, int Flag, const QString &Rotina,
                        QString &Numero)
{
    requireTable(DataSet1);
    requireTable(DataSet2);
    proto::Params in;
    in["Tabela"] = proto::toJson(DataSet1->toDataset(QStringLiteral("MemTable1")));
    in["Tabela2"] = proto::toJson(DataSet2->toDataset(QStringLiteral("MemTable2")));
    Numero = grava(Flag, Rotina, std::move(in), false);
}

void ExcluiRegistro(int Numero, int Flag, const QString &Rotina, int Numero2)
{
    TDM &dm = mainModule();
    proto::Params in;
    in["Flag"] = Flag;
    in["Numero"] = Numero;
    // Numero travels as an integer and Numero2 as text; both the user's number and name are sent.
    in["Numero2"] = std::to_string(Numero2);
    in["NumUsuario"] = dm.vNumUsuario;
    in["Usuario"] = str(dm.vUsuario);
    in["Rotina"] = str(Rotina);
    const proto::Params out = dm.callServer(proto::GroupGeral, proto::EvExclui, in);
    const QString resposta = remote::outText(out, "Resposta");
    // Only an exact "OK" counts as success; the check is case-sensitive.
    if (resposta != QLatin1String("OK"))
        throw KelvadroError(resposta);
}

} // namespace FuncTAB_GERAL
