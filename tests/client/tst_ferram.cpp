// The shared routines: the cipher (fixed vectors and round trips), the e-mail and tax-number
// checks, the time-stamped name, starting a program and the desktop launcher.
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "client/data/funcsis_ferram.h"
#include "client/data/kelvadroerror.h"
#include "tests/common/testmain.h"

using namespace FuncSIS_FERRAM;

// Each slot calls a routine from FuncSIS_FERRAM directly. The _data slots feed rows to the slot of
// the same name.
class TestFerram : public QObject {
    Q_OBJECT
private slots:
    void decipherFixedVectors_data();
    void decipherFixedVectors();
    void roundTrips_data();
    void roundTrips();
    void cipherEdgeCases();
    void email_data();
    void email();
    void cpfCnpj_data();
    void cpfCnpj();
    void nomeArquivoHorario();
    void executaPrograma();
    void criaAtalho();
};

void TestFerram::decipherFixedVectors_data()
{
    // Each cipher text is hex, and each row pins the deciphered result exactly, so any change in
    // the algorithm breaks a row.
    QTest::addColumn<QString>("cipher");
    QTest::addColumn<QString>("plain");
    QTest::newRow("ABC") << "1018161B"
                         << "ABC";
    QTest::newRow("ADMIN, start 0") << "0008000F1350"
                                    << "ADMIN";
    QTest::newRow("start 255") << "FF1A13232050D03437"
                               << "SENHA123";
    QTest::newRow("accents") << "7F0E9DAE"
                             << "ÇÃO";
    // Hex digits in lower case are accepted when deciphering, although enciphering only writes
    // upper case.
    QTest::newRow("lower-case digits") << "1018161b"
                                       << "ABC";
    // 95 characters: the 94th uses the key's first character again.
    QTest::newRow("key wraps")
        << "42CA40C34EBE51A5B6B9ADA7B2A9B0BF53C057DB243FB6C254A3ADADDF79FC64EC1A6AFD73FB6DEF000C0"
           "C176F82FA77EF080672E26FFC71E77FF8087BF96CE2161869E96A92E571E17280888F9DEC7DF770E561EC"
           "1B6EEC1667FE030174FC72"
        << QString(95, 'A');
}

void TestFerram::decipherFixedVectors()
{
    QFETCH(QString, cipher);
    QFETCH(QString, plain);
    // "D" deciphers, and the next line shows that any other mode except "C" does the same.
    QCOMPARE(Criptografa("D", cipher), plain);
    QCOMPARE(Criptografa("x", cipher), plain); // any mode but "C" deciphers
}

void TestFerram::roundTrips_data()
{
    // The rows cover a single character, accents, the codes 1 and 254, and 300 characters, which
    // is well past the key's wrap point shown in the fixed vectors.
    QTest::addColumn<QString>("plain");
    QTest::newRow("one letter") << "A";
    QTest::newRow("password") << "SENHA@2024";
    QTest::newRow("blanks and accents") << "São João da Conceição";
    QTest::newRow("codes 1 and 254") << QString(QChar(1)) + QChar(254) + "fim";
    QTest::newRow("long") << QString(300, 'z');
}

void TestFerram::roundTrips()
{
    QFETCH(QString, plain);
    const QString c = Criptografa("C", plain);
    // The output is two hex digits per character plus two more. "A" gives 4 characters, and 300
    // characters give 602.
    QCOMPARE(c.size(), 2 + 2 * plain.size());
    // Enciphering writes only upper-case hex digits.
    QVERIFY(QRegularExpression("^[0-9A-F]+$").match(c).hasMatch());
    QCOMPARE(Criptografa("D", c), plain);
}

void TestFerram::cipherEdgeCases()
{
    // Empty text maps to empty text in both directions, so "C" on "" does not produce the two
    // extra digits.
    QCOMPARE(Criptografa("C", ""), QString());
    QCOMPARE(Criptografa("D", ""), QString());
    // A new start value each time: twenty encipherings of one text are not all equal.
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i)
        seen.insert(Criptografa("C", "ABC"));
    QVERIFY(seen.size() > 1);
    // Every distinct cipher text still deciphers to the same plain text.
    for (const QString &c : seen)
        QCOMPARE(Criptografa("D", c), QString("ABC"));
    // Foreign text raises instead of giving garbage.
    QVERIFY_THROWS_EXCEPTION(KelvadroError, Criptografa("D", "ZZ12"));
    // "ZZ12" holds characters that are not hex digits. "AB" has the length 2 + 2 × 0, which
    // enciphering never produces, because empty text gives empty text. Both throw KelvadroError.
    QVERIFY_THROWS_EXCEPTION(KelvadroError, Criptografa("D", "AB"));
}

void TestFerram::email_data()
{
    // These rows show the rules: blanks around the text and letter case do not matter, the text
    // between '@' and the last dot needs at least two characters, and nothing is needed after the
    // dot.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "joao@empresa.com.br" << true;
    QTest::newRow("blanks and case") << "  Joao@Empresa.COM " << true;
    QTest::newRow("two letters before the dot") << "a@ab.c" << true;
    QTest::newRow("dot with nothing after") << "a@ab." << true;
    // Only one character, "b", lies between '@' and the dot, so the address is rejected.
    QTest::newRow("one letter before the dot") << "a@b.com" << false;
    QTest::newRow("starts with at") << "@empresa.com" << false;
    QTest::newRow("ends with at") << "joao@" << false;
    QTest::newRow("no at") << "joao.empresa.com" << false;
    QTest::newRow("no dot after at") << "joao@empresa" << false;
    QTest::newRow("empty") << "" << false;
}

void TestFerram::email()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(ValidaEmail(text), valid);
}

void TestFerram::cpfCnpj_data()
{
    // In every row, "either" is "cpf" or "cnpj".
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cpf");
    QTest::addColumn<bool>("cnpj");
    QTest::addColumn<bool>("either");
    QTest::newRow("CPF with separators") << "529.982.247-25" << true << false << true;
    QTest::newRow("CPF bare") << "52998224725" << true << false << true;
    QTest::newRow("CPF wrong first digit") << "529.982.247-35" << false << false << false;
    QTest::newRow("CPF wrong second digit") << "529.982.247-26" << false << false << false;
    QTest::newRow("CPF check digits 0") << "000.000.001-91" << true << false << true;
    // Eleven equal digits are accepted as a CPF.
    QTest::newRow("eleven equal digits") << "111.111.111-11" << true << false << true;
    QTest::newRow("CNPJ with separators") << "11.222.333/0001-81" << false << true << true;
    QTest::newRow("CNPJ bare") << "11222333000181" << false << true << true;
    QTest::newRow("CNPJ wrong") << "11.222.333/0001-82" << false << false << false;
    // Dots, blanks and hyphens are dropped however many there are, so only the digits are checked.
    QTest::newRow("repeated separators") << "529..982 - 247--25" << true << false << true;
    QTest::newRow("no digit at all") << "..-/ abc" << false << false << false;
    QTest::newRow("letters only") << "ABC" << false << false << false;
    QTest::newRow("separators only") << "..-/" << false << false << false;
    // Empty or blank text passes all three checks.
    QTest::newRow("empty") << "" << true << true << true;
    QTest::newRow("blanks") << "   " << true << true << true;
    // Letters are part of the number, not separators.
    QTest::newRow("letters before a CPF") << "CPF 529.982.247-25" << false << false << false;
    QTest::newRow("letters in a CPF") << "529.98A.247-25" << false << false << false;
    // Alphanumeric CNPJ: 12 digits or capitals, each worth its code minus 48, then 2 digits.
    QTest::newRow("alphanumeric CNPJ") << "12.ABC.345/01DE-35" << false << true << true;
    QTest::newRow("alphanumeric CNPJ bare") << "12ABC34501DE35" << false << true << true;
    QTest::newRow("alphanumeric CNPJ, letters first")
        << "AB.12C.D34/EF56-02" << false << true << true;
    QTest::newRow("alphanumeric CNPJ, letters alternate")
        << "A1B2C3D4E5F668" << false << true << true;
    QTest::newRow("alphanumeric CNPJ wrong first digit")
        << "12.ABC.345/01DE-45" << false << false << false;
    QTest::newRow("alphanumeric CNPJ wrong second digit")
        << "12.ABC.345/01DE-36" << false << false << false;
    // Letters in an alphanumeric CNPJ must be capitals, and the lower-case form is rejected.
    QTest::newRow("alphanumeric CNPJ in lower case")
        << "12.abc.345/01de-35" << false << false << false;
    // The two check positions accept digits only.
    QTest::newRow("letter as a check digit") << "12.ABC.345/01DE-3A" << false << false << false;
    QTest::newRow("alphanumeric CNPJ one short") << "12.ABC.345/01D-35" << false << false << false;
    // Ten characters are neither the 11 of a CPF nor the 14 of a CNPJ.
    QTest::newRow("ten digits") << "5299822472" << false << false << false;
}

void TestFerram::cpfCnpj()
{
    QFETCH(QString, text);
    QTEST(ValidaCPF(text), "cpf");
    QTEST(ValidaCNPJ(text), "cnpj");
    QTEST(ValidaCPFCNPJ(text), "either");
}

void TestFerram::nomeArquivoHorario()
{
    // The name is the current time as HHmmss followed by the given extension. The pattern allows
    // hours 00 to 23 and minutes and seconds 00 to 59, for example "134502.jpg".
    const QString a = NomeArquivoHorario(".jpg");
    QVERIFY2(
        QRegularExpression("^([01][0-9]|2[0-3])[0-5][0-9][0-5][0-9]\\.jpg$").match(a).hasMatch(),
        qPrintable(a));
}

void TestFerram::executaPrograma()
{
    // A program that cannot be started gives -1, and one that starts gives a positive value.
    QCOMPARE(ExecutaPrograma("/nonexistent/ServerKelvadro1", 1), qint64(-1));
    QVERIFY(ExecutaPrograma("/bin/true", 1) > 0);
}

void TestFerram::criaAtalho()
{
    QTemporaryDir config;
    const QString desktop = config.path() + "/Mesa";
    // user-dirs.dirs under a temporary XDG_CONFIG_HOME names the desktop folder, so the launcher
    // is written inside the temporary folder and not on the real desktop.
    QFile dirs(config.path() + "/user-dirs.dirs");
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DESKTOP_DIR=\"" + desktop.toUtf8() + "\"\n");
    dirs.close();
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // This confirms that Qt picked up the redirected desktop before anything is written there.
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), desktop);

    // The name passed in ends in ".lnk", but the file that is checked is "Kelvadro.desktop".
    CriaAtalho("Kelvadro.lnk");
    QFile f(desktop + "/Kelvadro.desktop");
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY(text.startsWith("[Desktop Entry]\n"));
    // Either the name as given or the name without ".lnk" is accepted.
    QVERIFY(text.contains("Name=Kelvadro.lnk\n") || text.contains("Name=Kelvadro"));
    QVERIFY(text.contains("Exec=\"" + QCoreApplication::applicationFilePath() + "\""));
    QVERIFY(text.contains("Path=" + QCoreApplication::applicationDirPath() + "\n"));
    // The launcher must be executable by its owner.
    QVERIFY(f.permissions() & QFileDevice::ExeOwner);
    qunsetenv("XDG_CONFIG_HOME");
}

KTEST_GUILESS_MAIN(TestFerram)
#include "tst_ferram.moc"
