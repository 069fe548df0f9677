// Config1.ini as bytes: the lines the program does not write keep theirs (Latin-1, line ends,
// byte-order mark, comments), keys are found whatever their case, and a file that exists but
// cannot be read is told apart from a missing one.
#include "protocol/inifile.h"
#include "tests/common/testmain.h"

#include <QTemporaryDir>
#include <QtTest>

using proto::IniFile;

class TstIniFile : public QObject {
    Q_OBJECT
private slots:
    void setValueKeepsOtherBytes_data();
    void setValueKeepsOtherBytes();
    void valueLookUp_data();
    void valueLookUp();
    void loadAndSave();
};

// Each row gives the file's bytes, a key and value to set in section INDICE, and the exact bytes
// expected afterwards.
void TstIniFile::setValueKeepsOtherBytes_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("after");
    // Only the line of the key being set is rewritten. The Latin-1 line stays as raw bytes and is
    // not recoded.
    QTest::newRow("latin-1 line untouched")
        << QByteArray("[INDICE]\nFoto=S\xE3o Jo\xE3o.jpg\nSkin=1\n") << QByteArray("Skin")
        << QByteArray("3") << QByteArray("[INDICE]\nFoto=S\xE3o Jo\xE3o.jpg\nSkin=3\n");
    // Section and key match despite case, and the rewritten line keeps the file's spelling of the
    // key but loses the spaces around the equals sign. The byte-order mark, the comment and the
    // CRLF endings stay.
    QTest::newRow("crlf, bom and comments")
        << QByteArray("\xEF\xBB\xBF; config\r\n[indice]\r\nhost = a\r\n") << QByteArray("Host")
        << QByteArray("b") << QByteArray("\xEF\xBB\xBF; config\r\n[indice]\r\nhost=b\r\n");
    // A new key goes after the last key of its section, ahead of the blank line before the next
    // section.
    QTest::newRow("added at the end of its section")
        << QByteArray("[INDICE]\nHost=a\n\n[OUTRA]\nX=1\n") << QByteArray("Porta")
        << QByteArray("7785") << QByteArray("[INDICE]\nHost=a\nPorta=7785\n\n[OUTRA]\nX=1\n");
    // A last line without an ending gets one in the file's CRLF style before the new line.
    QTest::newRow("last line without an end")
        << QByteArray("[INDICE]\r\nHost=a") << QByteArray("Skin") << QByteArray("2")
        << QByteArray("[INDICE]\r\nHost=a\r\nSkin=2\r\n");
    // A missing section is appended after everything already in the file.
    QTest::newRow("section created")
        << QByteArray("[OUTRA]\nX=\xE7\n") << QByteArray("Skin") << QByteArray("1")
        << QByteArray("[OUTRA]\nX=\xE7\n[INDICE]\nSkin=1\n");
    QTest::newRow("empty file") << QByteArray() << QByteArray("Skin") << QByteArray("1")
                                << QByteArray("[INDICE]\nSkin=1\n");
}

void TstIniFile::setValueKeepsOtherBytes()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, after);
    IniFile ini;
    ini.parse(before.toStdString());
    // Parsing alone must give back every byte it was given.
    QCOMPARE(QByteArray::fromStdString(ini.bytes()), before); // read and written unchanged
    ini.setValue("INDICE", key.toStdString(), value.toStdString());
    QCOMPARE(QByteArray::fromStdString(ini.bytes()), after);
}

void TstIniFile::valueLookUp_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("other case, spaces trimmed") << QByteArray("HOST") << true << QByteArray("a b");
    QTest::newRow("latin-1 bytes as they are")
        << QByteArray("Cliente") << true << QByteArray("A\xE7o Ltda");
    QTest::newRow("empty value") << QByteArray("Foto") << true << QByteArray();
    QTest::newRow("commented out") << QByteArray("Skin") << false << QByteArray();
    QTest::newRow("other section") << QByteArray("X") << false << QByteArray();
}

void TstIniFile::valueLookUp()
{
    QFETCH(QByteArray, key);
    QFETCH(bool, found);
    QFETCH(QByteArray, value);
    IniFile ini;
    // Key and value are trimmed but inner spaces are kept. A line starting with a semicolon is not
    // a key, and only the named section is searched.
    ini.parse("[Indice]\n  host =  a b \nCliente=A\xE7o Ltda\nFoto=\n;Skin=2\n[Outra]\nX=1\n");
    const auto v = ini.value("INDICE", key.toStdString());
    QCOMPARE(v.has_value(), found);
    if (found)
        QCOMPARE(QByteArray::fromStdString(*v), value);
}

void TstIniFile::loadAndSave()
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("Config1.ini").toStdString();
    IniFile ini;
    // A path with no file reports Missing; this is kept apart from Unreadable below.
    QCOMPARE(ini.load(path), IniFile::Load::Missing);
    ini.parse("[INDICE]\nFoto=\xE9.jpg\n");
    // This content is expected not to be reported as UTF-8.
    QVERIFY(!ini.isUtf8());
    std::string error;
    QVERIFY(ini.save(path, &error));
    IniFile again;
    QCOMPARE(again.load(path), IniFile::Load::Ok);
    // Saving then loading into a fresh object must give back the same bytes.
    QCOMPARE(again.bytes(), ini.bytes());

    // A folder where the file should be: it exists, cannot be read, and is not replaced.
    const std::string folder = dir.filePath("Pasta.ini").toStdString();
    QVERIFY(QDir().mkpath(QString::fromStdString(folder)));
    QCOMPARE(ini.load(folder), IniFile::Load::Unreadable);
    QVERIFY(!ini.save(folder, &error));
    QVERIFY(!error.empty());
    QVERIFY(QFileInfo(QString::fromStdString(folder)).isDir());
}

KTEST_GUILESS_MAIN(TstIniFile)
#include "tst_inifile.moc"
