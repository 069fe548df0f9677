// The client's update of a program folder that several computers run from: two client
// processes updating one real folder at once both end on the new release, a failure while the
// files are replaced leaves the old release whole, and so, in the end, does a client stopped
// dead between two renames.
#include "tests/common/filebytes.h"
#include "tests/common/loopbackhttp.h"
#include "tests/common/testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "client/data/kelvadroerror.h"
#include "client/settings/folderreplacement.h"
#include "client/settings/releaseinstall.h"
#include "protocol/update.h"
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace up = proto::update;

namespace {

const QByteArray OldProgram = "programa antigo";
const QByteArray OldData = "dados antigos";
const QByteArray NewData = "dados novos";

// The new program: large enough that writing it takes a while.
QByteArray newProgram()
{
    QByteArray bytes;
    for (int i = 0; bytes.size() < (8 << 20); ++i)
        bytes += QByteArray::number(i) + ' ';
    return bytes;
}

QString digest(const QByteArray &bytes)
{
    return QString::fromStdString(
        up::sha256Hex(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
}

// The release: "Kelvadro" and "dados.bin" for the client, the server's program for the server.
QString versionFile(const QByteArray &program)
{
    return QStringLiteral("Versao=19\nData=01/05/2024\nPacote=pacote\n"
                          "Arquivos=Kelvadro;dados.bin;ServerKelvadro1\n"
                          "Sha256.Kelvadro=%1\nSha256.dados.bin=%2\nSha256.ServerKelvadro1=%3\n")
        .arg(digest(program), digest(NewData), digest("servidor"));
}

// The release's files on disk, as the site publishes them.
bool publish(const QString &site, const QByteArray &program)
{
    return QDir(site).mkpath("pacote") &&
           writeFile(site + "/versao.txt", versionFile(program).toUtf8()) &&
           writeFile(site + "/pacote/Kelvadro", program) &&
           writeFile(site + "/pacote/dados.bin", NewData) &&
           writeFile(site + "/pacote/ServerKelvadro1", "servidor");
}

// A folder over HTTP that answers the first file of the release only once `clients` have asked
// for it (or after a while): every client is fetching before any of them writes.
class GatheringSite : public LoopbackHttp {
public:
    GatheringSite(QString folder, int clients) : m_folder(std::move(folder)), m_clients(clients)
    {
        http().Get(R"(/(.+))", [this](const httplib::Request &req, httplib::Response &res) {
            const QString name = QString::fromStdString(req.matches[1]);
            if (name == "pacote/Kelvadro")
                gather();
            QFile file(m_folder + "/" + name);
            if (!file.open(QIODevice::ReadOnly)) {
                res.status = 404;
                return;
            }
            res.set_content(file.readAll().toStdString(), "application/octet-stream");
        });
        start();
    }
    QString address() const { return QString("http://127.0.0.1:%1/versao.txt").arg(port()); }

private:
    void gather()
    {
        std::unique_lock lock(m_mutex);
        ++m_arrived;
        m_gathered.notify_all();
        m_gathered.wait_for(lock, std::chrono::seconds(20),
                            [this] { return m_arrived >= m_clients; });
    }

    QString m_folder;
    int m_clients;
    std::mutex m_mutex;
    std::condition_variable m_gathered;
    int m_arrived = 0;
};

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QString updateProcess()
{
    return QCoreApplication::applicationDirPath() + "/client_update_process";
}

} // namespace

class TestSharedUpdate : public QObject {
    Q_OBJECT
private slots:
    // Two clients press OK at once: each fetches the release into files of its own; one puts it
    // in place, the other finds it there. Both end with 0 on the new release, and the folder
    // holds the new files (the program still runnable) and the lock, nothing half-written.
    void twoClientsOneFolder()
    {
        QTemporaryDir site;
        QTemporaryDir folder;
        const QByteArray program = newProgram();
        QVERIFY(publish(site.path(), program));
        QVERIFY(writeFile(folder.filePath("Kelvadro"), OldProgram));
        QVERIFY(QFile::setPermissions(folder.filePath("Kelvadro"),
                                      QFile::permissions(folder.filePath("Kelvadro")) |
                                          QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        QVERIFY(writeFile(folder.filePath("dados.bin"), OldData));
        GatheringSite http(site.path(), 2);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(up::AddressVariable, http.address());
        QProcess clients[2];
        for (QProcess &c : clients) {
            c.setProcessEnvironment(env);
            c.start(updateProcess(), {folder.path()});
        }
        QStringList outcomes;
        for (QProcess &c : clients) {
            QVERIFY(c.waitForFinished(60000));
            QVERIFY2(c.exitStatus() == QProcess::NormalExit && c.exitCode() == 0,
                     c.readAllStandardError().constData());
            outcomes << QString::fromUtf8(c.readAllStandardOutput()).trimmed();
        }
        outcomes.sort();
        QCOMPARE(outcomes, (QStringList{"encontrada", "instalada"}));
        QCOMPARE(folderEntries(folder.path()),
                 (QStringList{kupdate::LockFileName, "Kelvadro", "dados.bin"}));
        QVERIFY(readAll(folder.filePath("Kelvadro")) == program);
        QCOMPARE(readAll(folder.filePath("dados.bin")), NewData);
        QVERIFY(QFile::permissions(folder.filePath("Kelvadro")) & QFile::ExeOther);
    }

    // The second file cannot take its place (a folder holds its name): the first is put back,
    // and nothing of the attempt stays behind.
    void failureReplacingPutsBackTheOld()
    {
        QTemporaryDir site;
        QTemporaryDir folder;
        QVERIFY(publish(site.path(), "programa novo"));
        QVERIFY(writeFile(folder.filePath("Kelvadro"), OldProgram));
        QVERIFY(QDir(folder.path()).mkpath("dados.bin/ocupado"));
        const up::Release v = up::readRelease(site.filePath("versao.txt").toStdString());
        try {
            kupdate::installRelease(v, folder.path());
            QFAIL("replaced a folder");
        } catch (const KelvadroError &e) {
            QVERIFY2(e.message().startsWith("Não foi possível substituir " +
                                            folder.filePath("dados.bin") + ": "),
                     e.what());
        }
        QCOMPARE(readAll(folder.filePath("Kelvadro")), OldProgram);
        QCOMPARE(folderEntries(folder.path()),
                 (QStringList{kupdate::LockFileName, "Kelvadro", "dados.bin"}));
    }

    // A client stopped dead once the program is renamed into place, before the data file: the
    // new program stands beside the old data. The next start, or the next update, makes the set
    // whole again: the new data file when the stopped client's is there as published, else the
    // old program back from the copy it kept; nothing of the attempt stays.
    void stoppedBetweenRenames_data()
    {
        QTest::addColumn<bool>("atStart");      // else: the next update
        QTest::addColumn<bool>("newDataWhole"); // the stopped client's new data file
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("start, finished") << true << true << QByteArray("programa novo") << NewData;
        QTest::newRow("start, undone") << true << false << OldProgram << OldData;
        QTest::newRow("update, finished")
            << false << true << QByteArray("programa novo") << NewData;
    }
    void stoppedBetweenRenames()
    {
        QFETCH(bool, atStart);
        QFETCH(bool, newDataWhole);
        QFETCH(QByteArray, program);
        QFETCH(QByteArray, data);
        QTemporaryDir site;
        QTemporaryDir folder;
        QVERIFY(publish(site.path(), "programa novo"));
        QVERIFY(writeFile(folder.filePath("Kelvadro"), OldProgram));
        QVERIFY(writeFile(folder.filePath("dados.bin"), OldData));
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(up::AddressVariable, site.filePath("versao.txt"));
        client.setProcessEnvironment(env);
        client.start(updateProcess(), {folder.path(), "--interrompe"});
        QVERIFY(client.waitForFinished(60000));
        QCOMPARE(client.exitCode(), 3);
        QCOMPARE(readAll(folder.filePath("Kelvadro")), QByteArray("programa novo"));
        QCOMPARE(readAll(folder.filePath("dados.bin")), OldData);
        if (!newDataWhole) {
            const QStringList work =
                QDir(folder.path()).entryList({".dados.bin.novo.*"}, QDir::Files | QDir::Hidden);
            QCOMPARE(work.size(), 1);
            QVERIFY(writeFile(folder.filePath(work[0]), "meio arquivo"));
        }

        if (atStart) {
            QVERIFY(kupdate::settlePendingUpdate(folder.path()));
        } else {
            kupdate::installRelease(up::readRelease(site.filePath("versao.txt").toStdString()),
                                    folder.path());
        }
        QCOMPARE(readAll(folder.filePath("Kelvadro")), program);
        QCOMPARE(readAll(folder.filePath("dados.bin")), data);
        QCOMPARE(folderEntries(folder.path()),
                 (QStringList{kupdate::LockFileName, "Kelvadro", "dados.bin"}));
    }

    // Working files a stopped client left: those older than any fetch goes, a young one (a
    // client still at work) stays.
    void oldLeftoversRemoved()
    {
        QTemporaryDir site;
        QTemporaryDir folder;
        QVERIFY(publish(site.path(), "programa novo"));
        const QString old = folder.filePath(".Kelvadro.novo.4242.0badf00d");
        const QString young = folder.filePath(".Kelvadro.novo.4243.1badf00d");
        for (const QString &path : {old, young})
            QVERIFY(writeFile(path, "meio programa"));
        QFile f(old);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-2),
                              QFileDevice::FileModificationTime));
        f.close();
        kupdate::installRelease(up::readRelease(site.filePath("versao.txt").toStdString()),
                                folder.path());
        QVERIFY(!QFile::exists(old));
        QVERIFY(QFile::exists(young));
    }
};

KTEST_GUILESS_MAIN(TestSharedUpdate)
#include "tst_sharedupdate.moc"
