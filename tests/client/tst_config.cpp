// Config1.ini: created on the first run byte for byte, read again with its absent-key rules,
// written back keeping what it does not know.
#include <QtTest>

#include "client/data/clientconfig.h"
#include "client/data/tdm.h"
#include "tests/client/tst_datahelpers.h"
#include "tests/common/testmain.h"

// Each slot makes its own TempProgramFolder, which points clientconfig at a fresh temporary
// folder, so no two tests share a Config1.ini. A ScriptedSink records any dialog instead of
// showing it, so the tests can count and read the messages.
class TestConfig : public QObject {
    Q_OBJECT
private slots:
    void firstRunCreatesTheFile();
    void absentAndOddKeys_data();
    void absentAndOddKeys();
    void portThatIsNotANumber_data();
    void portThatIsNotANumber();
    void writingKeepsUnknownKeysAndOrder();
    void unwritableFolderKeepsDefaults();
    void deletedFileIsRecreated();
    void latin1LinesKeepTheirBytes();
    void unreadableFileIsNeverReplaced();
};

void TestConfig::firstRunCreatesTheFile()
{
    // The folder's constructor sets the program folder and its destructor clears it again. It must
    // therefore exist before the TDM that reads the file.
    TempProgramFolder dir;
    // Created before the TDM so that any message raised while the TDM is being built lands in
    // sink.messages.
    ScriptedSink sink;
    // Building the TDM is what reads Config1.ini here, and in this empty folder it is also what
    // creates the file.
    TDM dm;
    const QString p = dir.path();
    // path() always ends with '/', so appending "ServerKelvadro1" gives a full file path with no
    // extra separator. The expected file uses LF line ends and has no byte-order mark.
    const QByteArray expected = "[INDICE]\n"
                                "Host=localhost\n"
                                "ModuloServidor=" +
                                p.toUtf8() +
                                "ServerKelvadro1\n"
                                "Porta=7785\n"
                                "MostraDicaSenha=1\n"
                                "LocalKelvadroDB=" +
                                p.toUtf8() +
                                "KelvadroDB.FDB\n"
                                "Foto=foto1.jpg\n"
                                "Skin=1\n";
    // The comparison is byte for byte, so the key order, the line ends and the final newline all
    // count.
    QCOMPARE(dir.read(), expected);
    QCOMPARE(dm.vHost, QString("localhost"));
    QCOMPARE(dm.vPorta, QString("7785"));
    QCOMPARE(dm.vModuloServer, p + "ServerKelvadro1");
    QCOMPARE(dm.vPasta, p);
    QCOMPARE(dm.vSkin, 1);
    QVERIFY(dm.vDicaSenha);
    QCOMPARE(dm.vFoto, QString()); // no logo in the run that creates the file
    QCOMPARE(dm.clientConfig().host, std::string("localhost"));
    QCOMPARE(dm.clientConfig().port, 7785);
    // 1800000 ms is 30 minutes.
    QCOMPARE(dm.clientConfig().readTimeoutMs, 1800000);
    // Creating the file on a first run raises no message at all.
    QVERIFY(sink.messages.isEmpty());

    // The next run reads the logo's name; the file is not rewritten.
    TDM next;
    // A second TDM in the same folder reads the file the first one created, and only now is Foto
    // filled in.
    QCOMPARE(next.vFoto, QString("foto1.jpg"));
    // The second run only reads the file, so the bytes are the same as before.
    QCOMPARE(dir.read(), expected);
}

void TestConfig::absentAndOddKeys_data()
{
    // Each row's file is written verbatim. The other columns are the values the TDM must expose
    // after reading it.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("dica");
    QTest::addColumn<int>("skin");
    QTest::addColumn<QString>("modulo");
    // Every row keeps a valid Porta. An absent or bad port raises an error message (see
    // portThatIsNotANumber), and this test requires no messages.
    const QByteArray base = "Porta=7785\n";
    // An absent Host gives an empty string. "localhost" comes only with a file that the program
    // creates itself.
    QTest::newRow("no Host: empty, not localhost")
        << QByteArray("[INDICE]\n" + base + "Skin=2\n") << "" << true << 2 << "";
    QTest::newRow("no Skin: 1, no tip key: shown")
        << QByteArray("[INDICE]\nHost=srv\n" + base) << "srv" << true << 1 << "";
    QTest::newRow("tip off") << QByteArray("[INDICE]\nHost=a\nMostraDicaSenha=0\n" + base) << "a"
                             << false << 1 << "";
    // Only 0 turns the tip off. Both 5 and the non-numeric "nao" leave it shown.
    QTest::newRow("tip any other number")
        << QByteArray("[INDICE]\nHost=a\nMostraDicaSenha=5\n" + base) << "a" << true << 1 << "";
    QTest::newRow("tip not a number")
        << QByteArray("[INDICE]\nHost=a\nMostraDicaSenha=nao\n" + base) << "a" << true << 1 << "";
    // A Skin value that is not a number falls back to 1, the same as an absent key.
    QTest::newRow("skin not a number")
        << QByteArray("[INDICE]\nHost=a\nSkin=Luna\n" + base) << "a" << true << 1 << "";
    // Section and key names match regardless of case, CRLF is accepted, and blanks around the key
    // and the value are trimmed, so "host = outro " gives "outro".
    QTest::newRow("case of section and keys, CRLF, blanks")
        << QByteArray(
               "[indice]\r\nhost = outro \r\nSKIN=4\r\nModuloServidor=/opt/s\r\nPorta=7785\r\n")
        << "outro" << true << 4 << "/opt/s";
    // A leading UTF-8 byte-order mark is skipped before the section header is looked for.
    QTest::newRow("byte-order mark")
        << QByteArray("\xEF\xBB\xBF[INDICE]\nHost=bom\n" + base) << "bom" << true << 1 << "";
    // A Host under [OUTRA] does not count, because only keys inside [INDICE] are read, so the host
    // stays empty.
    QTest::newRow("key of another section ignored")
        << QByteArray("[OUTRA]\nHost=x\n[INDICE]\n" + base) << "" << true << 1 << "";
}

void TestConfig::absentAndOddKeys()
{
    QFETCH(QByteArray, file);
    TempProgramFolder dir;
    // The file is written before the TDM exists, so the TDM's constructor reads these exact bytes.
    dir.write(file);
    ScriptedSink sink;
    TDM dm;
    QTEST(dm.vHost, "host");
    QTEST(dm.vDicaSenha, "dica");
    QTEST(dm.vSkin, "skin");
    QTEST(dm.vModuloServer, "modulo");
    // No row sets Foto, so vFoto is empty in every case.
    QCOMPARE(dm.vFoto, QString());
    QCOMPARE(dir.read(), file); // reading never rewrites
    QVERIFY(sink.messages.isEmpty());
}

void TestConfig::portThatIsNotANumber_data()
{
    // This text is appended after the Host line. The "absent" row appends nothing, which leaves
    // the file with no Porta at all.
    QTest::addColumn<QByteArray>("porta");
    QTest::newRow("text") << QByteArray("Porta=abc\n");
    QTest::newRow("empty") << QByteArray("Porta=\n");
    QTest::newRow("absent") << QByteArray();
    // 70000 is above 65535, the largest TCP port, so it is treated the same way as text.
    QTest::newRow("out of range") << QByteArray("Porta=70000\n");
}

void TestConfig::portThatIsNotANumber()
{
    QFETCH(QByteArray, porta);
    TempProgramFolder dir;
    dir.write("[INDICE]\nHost=servidor.local\n" + porta);
    ScriptedSink sink;
    TDM dm;
    // Reported, and the configured host is still used, on the default port.
    QCOMPARE(sink.messages.size(), 1);
    QCOMPARE(sink.messages[0].type, TMsgDlgType::mtError);
    QVERIFY(sink.messages[0].text.contains("Porta"));
    QCOMPARE(dm.clientConfig().host, std::string("servidor.local"));
    // The fallback is 7785, the same port that a created file holds.
    QCOMPARE(dm.clientConfig().port, 7785);
}

void TestConfig::writingKeepsUnknownKeysAndOrder()
{
    TempProgramFolder dir;
    // The file has a comment line before any section, a key the program does not know, CRLF line
    // ends, a blank line, and a second section with its own Host.
    dir.write("; comentário\r\n[INDICE]\r\nHost=a\r\nExtra=guardado\r\nPorta=1\r\n\r\n"
              "[OUTRA]\r\nHost=b\r\n");
    // Keys are matched regardless of case: "host" rewrites the existing "Host" line in place and
    // keeps its spelling. Porta is replaced where it stands. The missing MostraDicaSenha is added
    // after the last line of [INDICE], before the blank line, using the file's CRLF. The Host
    // under [OUTRA] is left alone.
    QVERIFY(
        clientconfig::writeValues({{"Porta", "7786"}, {"MostraDicaSenha", "0"}, {"host", "c"}}));
    QCOMPARE(dir.read(),
             QByteArray("; comentário\r\n[INDICE]\r\nHost=c\r\nExtra=guardado\r\n"
                        "Porta=7786\r\nMostraDicaSenha=0\r\n\r\n[OUTRA]\r\nHost=b\r\n"));
    // A file without the section gets it at the end.
    TempProgramFolder other;
    // Constructing other repoints the program folder to it, so the writeValues call below writes
    // to this file and not to dir's.
    other.write("[X]\nA=1\n");
    QVERIFY(clientconfig::writeValues({{"Skin", "3"}}));
    // The appended section follows the file's LF line ends.
    QCOMPARE(other.read(), QByteArray("[X]\nA=1\n[INDICE]\nSkin=3\n"));
}

void TestConfig::unwritableFolderKeepsDefaults()
{
    // The folder does not exist, so the file can be neither read nor created.
    clientconfig::setProgramFolder("/nonexistent/kelvadro/folder/");
    ScriptedSink sink;
    {
        TDM dm;
        // The failure gives exactly one message, which names the file, and the built-in defaults
        // stay in use.
        QCOMPARE(sink.messages.size(), 1);
        QVERIFY(sink.messages[0].text.contains("Config1.ini"));
        QCOMPARE(dm.vHost, QString("localhost"));
        QCOMPARE(dm.vPorta, QString("7785"));
        QCOMPARE(dm.clientConfig().port, 7785);
    }
    // No TempProgramFolder is here to clear the folder in its destructor, so it is cleared by
    // hand.
    clientconfig::setProgramFolder(QString());
}

void TestConfig::deletedFileIsRecreated()
{
    TempProgramFolder dir;
    dir.write("[INDICE]\nHost=um\nPorta=1\n");
    // clientconfig::read is called without a TDM, and each call reads the file again.
    QCOMPARE(clientconfig::read().host, QString("um"));
    QFile::remove(dir.configFile());
    // With the file gone, read creates a default file again and marks the result as created.
    const clientconfig::Settings s = clientconfig::read();
    QVERIFY(s.created);
    QCOMPARE(s.host, QString("localhost"));
    // The recreated file starts the same way as the one made on a first run.
    QVERIFY(dir.read().startsWith("[INDICE]\nHost=localhost\n"));
}

// A file saved by a Latin-1 editor: the lines the program does not write keep their bytes, the
// values read as text, and the organisation's name is read but never written.
void TestConfig::latin1LinesKeepTheirBytes()
{
    TempProgramFolder dir;
    dir.write("; Configura\xE7\xE3o\r\n[INDICE]\r\nCliente=Associa\xE7\xE3o S\xE3o Jos\xE9\r\n"
              "Foto=ma\xE7\xE3.jpg\r\nHost=a\r\n");
    ScriptedSink sink;
    TDM dm;
    // Cliente is read into vCliente even though the file is never written with that key.
    QCOMPARE(dm.vCliente, QString("Associação São José"));
    QCOMPARE(dm.vFoto, QString("maçã.jpg"));
    // Host is rewritten and Skin is appended. The comment line, Cliente and Foto keep their
    // original bytes and CRLF line ends.
    QVERIFY(clientconfig::writeValues({{"Host", "SERVIDOR"}, {"Skin", "2"}}));
    QCOMPARE(dir.read(),
             QByteArray("; Configura\xE7\xE3o\r\n[INDICE]\r\nCliente=Associa\xE7\xE3o S\xE3o "
                        "Jos\xE9\r\nFoto=ma\xE7\xE3.jpg\r\nHost=SERVIDOR\r\nSkin=2\r\n"));
}

// Config1.ini exists but cannot be read (here: a folder of that name): it is reported and
// neither the start-up nor a later save replaces it.
void TestConfig::unreadableFileIsNeverReplaced()
{
    TempProgramFolder dir;
    // A directory made at the file's path means the path exists but cannot be read as a file.
    QVERIFY(QDir().mkpath(dir.configFile()));
    const clientconfig::Settings s = clientconfig::read();
    // Neither loaded nor created: a path that exists but cannot be read is not treated as a
    // missing file.
    QVERIFY(!s.loaded);
    QVERIFY(!s.created);
    QVERIFY2(s.error.contains("não pôde ser lido"), qPrintable(s.error));
    QString error;
    // writeValues returns false and puts the reason into the optional error string. It does not
    // replace the directory.
    QVERIFY(!clientconfig::writeValues({{"Skin", "2"}}, &error));
    QVERIFY(error.contains("não será substituído"));
    QVERIFY(QFileInfo(dir.configFile()).isDir());
}

KTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
