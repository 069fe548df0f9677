// A switch to the program of an update that does not come to serve: the new program that hangs
// is ended at the first stop. The programs are copies in a folder of their own; the update site
// is a folder beside it.
#include "tests/common/serverprocess.h"
#include "tests/common/testmain.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "protocol/tablecodes.h"
#include "protocol/update.h"
#include "protocol/version.h"
#include "server/update/childprocess.h"
#include <csignal>
#include <memory>

namespace pu = proto::update;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A copy of the server program in a folder of its own, and an update site in another.
class Folder {
public:
    Folder()
    {
        QDir(m_root.path()).mkdir("programa");
        QDir(m_root.path()).mkdir("site");
        m_copied = QFile::copy(ServerProcess::programPath(), program());
    }
    bool copied() const { return m_copied; }
    QString program() const { return m_root.filePath("programa/" + QString(pu::ServerProgram)); }
    QString programFolder() const { return m_root.filePath("programa"); }
    QString database(int n = 0) const { return m_root.filePath(QString("k%1.db").arg(n)); }
    QString site() const { return m_root.filePath("site/versao.txt"); }

    // The next release, `bytes` its server program.
    bool publish(const QByteArray &bytes)
    {
        const QByteArray info =
            "Versao=" + QByteArray::number(proto::releaseNumber() + 1) +
            "\nArquivos=" + pu::ServerProgram + "\nSha256." + pu::ServerProgram + "=" +
            QByteArray::fromStdString(pu::sha256Hex(bytes.toStdString())) + "\n";
        return writeFile(m_root.filePath("site/" + QString(pu::ServerProgram)), bytes) &&
               writeFile(site(), info);
    }

    std::unique_ptr<ServerProcess> start(const QString &readySeconds)
    {
        return std::make_unique<ServerProcess>(
            ServerProcess::Launch{.program = program(),
                                  .dbPath = database(),
                                  .arguments = {"--update-ready-seconds", readySeconds},
                                  .updateSite = site()});
    }

private:
    QTemporaryDir m_root;
    bool m_copied = false;
};

std::string atualizaServidor(ServerProcess &sp)
{
    return sp.call(proto::GroupFerramentas, proto::EvAtualizaServidor, {})["Resposta"].toString();
}

} // namespace

class TestFailedSwitch : public QObject {
    Q_OBJECT
private slots:
    void hangingNewProgramEndsAtTheFirstStop();
};

// A new program that hangs without handling any signal: the first stop ends it (the stop
// signals, blocked in the thread that started it, are not blocked in it), and the refusal says
// so.
void TestFailedSwitch::hangingNewProgramEndsAtTheFirstStop()
{
    Folder folder;
    QVERIFY(folder.copied());
    QVERIFY(folder.publish("#!/bin/sh\nif [ \"$1\" = --version ]; then exit 0; fi\n"
                           "exec sleep 600\n"));
    auto sp = folder.start("2");
    VERIFY_RUNNING(*sp);
    const QString answer = QString::fromStdString(atualizaServidor(*sp));
    QVERIFY2(answer.startsWith("O servidor não foi atualizado. ") &&
                 answer.contains(QString::fromStdString(srv::update::howItEnded(SIGTERM))),
             qPrintable(answer));
    QCOMPARE(sp->stop(SIGTERM, 30000), 0);
}

KTEST_GUILESS_MAIN(TestFailedSwitch)
#include "tst_failedswitch.moc"
