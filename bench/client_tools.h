#pragma once
// Shared by the client benchmarks: a message sink that answers at once, the data modules
// pointed at a server through a Config1.ini in a program folder, a preview shown to its first
// page, an NF-e to import, timing figures and the process's memory.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include "client/data/clientconfig.h"
#include "client/data/messagesink.h"
#include "client/data/tdm.h"
#include "client/data/tdm2.h"
#include "client/reportengine/reportpreview.h"
#include "tests/common/serverprocess.h"

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace benchclient {

struct QuietSink : MessageSink {
    QStringList shown;
    int message(const QString &text, bool yesNo, TMsgDlgType, QObject *) override
    {
        shown << text;
        return yesNo ? 7 : 1;
    }
    void success(const QString &) override {}
    void plain(const QString &text) override { shown << text; }
    void modalBegin() override {}
    void modalEnd() override {}
};

// DM and DM2 of a client whose program folder `pasta` points at 127.0.0.1:`porta`.
class Client {
public:
    Client(const QString &pasta, int porta)
    {
        clientconfig::setProgramFolder(pasta + QLatin1Char('/'));
        QFile ini(pasta + QStringLiteral("/Config1.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write("[INDICE]\nHost=127.0.0.1\nPorta=" + QByteArray::number(porta) + "\nSkin=1\n");
        ini.close();
        setMessageSink(&sink);
        DM = new TDM;
        DM2 = new TDM2;
    }
    ~Client()
    {
        delete DM2;
        DM2 = nullptr;
        delete DM;
        DM = nullptr;
        setMessageSink(nullptr);
    }
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    // The administrator signed in, quantities and values with two decimals.
    void entraComoAdmin()
    {
        DM->vNumUsuario = 1;
        DM->vUsuario = QStringLiteral("ADMIN");
        DM->vCasasDecQtd = 2;
        DM->vCasasDecVal = 2;
    }

    QuietSink sink;
};

// Before the QApplication: offscreen unless a platform was chosen, and the server program
// built beside the benchmark unless KELVADRO_SERVER names another.
inline void preparaAmbiente()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef KELVADRO_SERVER_PATH
    if (qEnvironmentVariableIsEmpty("KELVADRO_SERVER"))
        qputenv("KELVADRO_SERVER", KELVADRO_SERVER_PATH);
#endif
}

// Whether the server is up; when not, says why on stderr.
inline bool servidorNoAr(const ServerProcess &server)
{
    if (server.isRunning())
        return true;
    std::fprintf(stderr, "server: %s\n", qPrintable(server.errorString()));
    return false;
}

inline double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Shows the preview offscreen and waits until its first page has been painted.
inline void showFirstPage(ReportPreviewWindow *w)
{
    w->setWindowState(Qt::WindowNoState);
    w->resize(1000, 800);
    w->show();
    while (w->pagesView()->pagesPainted() == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    w->hide();
}

// Writes `sqlLines` rows straight into the database at `dbPath`, in one transaction: `insert`
// prepared once, `liga` binding the values of row i (from 1). False when a step fails, and
// why on stderr.
inline bool insereDireto(const QString &dbPath, const char *insert, int sqlLines,
                         const std::function<void(sqlite3_stmt *, int)> &liga)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(dbPath).constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_busy_timeout(db, 10000);
    bool ok = sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt *st = nullptr;
    ok = ok && sqlite3_prepare_v2(db, insert, -1, &st, nullptr) == SQLITE_OK;
    for (int i = 1; ok && i <= sqlLines; ++i) {
        liga(st, i);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    if (!ok)
        std::fprintf(stderr, "seed: %s\n", sqlite3_errmsg(db));
    sqlite3_finalize(st);
    ok = ok && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The process's peak resident memory, in MB.
inline double peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// The process's resident memory now, in MB.
inline double residentMb()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * 4096.0 / (1024.0 * 1024.0);
}

// An NF-e of `itens` items numbered `numero`, from one issuer, each item a product that no
// material is yet.
inline QByteArray notaFiscal(int itens, int numero = 4321)
{
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe>"
                   "<infNFe versao=\"4.00\"><ide><nNF>" +
                   QByteArray::number(numero) +
                   "</nNF></ide><emit>"
                   "<CNPJ>11222333000181</CNPJ><xNome>FORNECEDOR BENCH</xNome></emit>";
    for (int i = 1; i <= itens; ++i)
        x += QStringLiteral("<det nItem=\"%1\"><prod><cProd>%1</cProd><cEAN>789%2</cEAN>"
                            "<xProd>PRODUTO DE TESTE NUMERO %1 COM NOME LONGO</xProd>"
                            "<NCM>73181500</NCM><CFOP>5102</CFOP><uCom>UN</uCom>"
                            "<qCom>%3.5000</qCom><vUnCom>1%1.1234</vUnCom><vProd>1.00</vProd>"
                            "<cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib></prod><imposto>"
                            "<ICMS><ICMS00><orig>0</orig><CST>00</CST></ICMS00></ICMS></imposto>"
                            "</det>")
                 .arg(i)
                 .arg(i, 10, 10, QLatin1Char('0'))
                 .arg(i % 50 + 1)
                 .toUtf8();
    x += "<total><ICMSTot><vNF>0.00</vNF></ICMSTot></total></infNFe></NFe></nfeProc>\n";
    return x;
}

struct Stats {
    std::vector<double> v;
    void add(double x) { v.push_back(x); }
    double median() const
    {
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        return s.empty() ? 0 : s[s.size() / 2];
    }
    QString text() const
    {
        return QStringLiteral("median %1 ms (min %2, max %3)")
            .arg(median(), 0, 'f', 1)
            .arg(*std::min_element(v.begin(), v.end()), 0, 'f', 1)
            .arg(*std::max_element(v.begin(), v.end()), 0, 'f', 1);
    }
};

} // namespace benchclient
