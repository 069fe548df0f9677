// The update site's version-info file and the digests every installed file is checked against.
#include "protocol/update.h"
#include "tests/common/testmain.h"

#include <QTemporaryDir>
#include <QtTest>

namespace up = proto::update;

namespace {

// A well-formed digest (64 hex characters) for rows and checks that need an accepted SHA-256 value
// of no particular file.
const std::string Digest(64, 'a');

} // namespace

class TstUpdate : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs parseRelease once for each row this slot adds, with the row's columns read back
    // through QFETCH.
    void parseRelease_data();
    void parseRelease();
    void digests();
    void fetchLocal();
};

void TstUpdate::parseRelease_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal"); // empty: read
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("package");
    QTest::addColumn<QStringList>("files");
    const QString address = "http://site/k1/versao.txt";
    // The refusal message for a malformed version file names the file's address, so refusal rows
    // compare the full text.
    const QString invalid = "Arquivo de versão inválido: " + address;
    const QString sha = QString::fromStdString(Digest);
    QTest::newRow("whole") << "Versao=19\r\nData=01/05/2024\nPacote=pacote\n"
                              "Arquivos= Kelvadro ; ServerKelvadro1 ;\nSHA256.Kelvadro=" +
                                  sha + "\n"
                           << "" << 19 << "http://site/k1/pacote/"
                           << QStringList{"Kelvadro", "ServerKelvadro1"};
    // A lower-case key with spaces around '=' is still read. With no Pacote line, the package is
    // the version file's own directory.
    QTest::newRow("package beside the file") << "versao = 20\nArquivos=a"
                                             << "" << 20 << "http://site/k1/" << QStringList{"a"};
    // An absolute Pacote address is kept, gaining only a trailing slash. With no Arquivos line,
    // the file list is empty.
    QTest::newRow("package elsewhere") << "Versao=20\nPacote=https://outro/p"
                                       << "" << 20 << "https://outro/p/" << QStringList{};
    // Notepad saves UTF-8 with a byte-order mark.
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBFVersao=21\r\nArquivos=a\r\n"
                                     << "" << 21 << "http://site/k1/" << QStringList{"a"};
    // Refusal rows reach only the catch branch, which compares the message alone, so their other
    // columns are never checked.
    QTest::newRow("no number") << "Data=01/01/2025\n" << invalid << 0 << "" << QStringList{};
    // The whole value must be a number, so "19a" refuses the file instead of reading 19.
    QTest::newRow("number with letters") << "Versao=19a\n" << invalid << 0 << "" << QStringList{};
    // Digest lines are checked when the file is read, not only when a file is verified later.
    // Three characters is too short.
    QTest::newRow("digest too short") << "Versao=19\nSha256.a=abc\n"
                                      << invalid << 0 << "" << QStringList{};
    // The right length is not enough: 64 characters that are not hex digits also refuse the file.
    QTest::newRow("digest not hex")
        << "Versao=19\nSha256.a=" + QString(64, 'g') << invalid << 0 << "" << QStringList{};
    // A name containing ".." gets its own message naming it, not the generic invalid-file message.
    QTest::newRow("name climbing out")
        << "Versao=19\nArquivos=../bin/sh\n"
        << "Nome de arquivo inválido na atualização: ../bin/sh" << 0 << "" << QStringList{};
}

void TstUpdate::parseRelease()
{
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    QFETCH(int, number);
    QFETCH(QString, package);
    QFETCH(QStringList, files);
    try {
        // A row that should be refused but parses fails at QVERIFY2. A row that should be read but
        // throws fails in the catch, because its empty refusal differs from the message.
        const up::Release r = up::parseRelease(text.toStdString(), "http://site/k1/versao.txt");
        QVERIFY2(refusal.isEmpty(), "read what it should refuse");
        QCOMPARE(r.number, number);
        QCOMPARE(QString::fromStdString(r.package), package);
        QStringList got;
        for (const std::string &f : r.files)
            got << QString::fromStdString(f);
        // Files are compared as an ordered list, so they must come out in the order the Arquivos
        // line gives them.
        QCOMPARE(got, files);
    } catch (const up::Failure &e) {
        QCOMPARE(QString::fromUtf8(e.what()), refusal);
    }
}

// A file is accepted only with its own line and its own digest, the hex in any case.
void TstUpdate::digests()
{
    // SHA-256 of "abc".
    const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    // sha256Hex yields lower-case hex, as the comparison with the lower-case constant shows.
    QCOMPARE(up::sha256Hex("abc"), abc);
    // An upper-case copy of the digest is published for "a", to show that matching ignores hex
    // case.
    std::string upper = abc;
    for (char &c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const up::Release r = up::parseRelease(
        "Versao=19\nArquivos=a;b\nSha256.a=" + upper + "\nSha256.b=" + Digest + "\n", "/x/v.txt");
    // Returning without an exception is acceptance: "abc" hashes to the digest published for "a".
    up::checkDigest(r, "a", "abc");
    // Gives an empty string when the bytes are accepted, and otherwise the refusal message.
    const auto refusal = [&](const std::string &file, const std::string &bytes) {
        try {
            up::checkDigest(r, file, bytes);
            return QString();
        } catch (const up::Failure &e) {
            return QString::fromUtf8(e.what());
        }
    };
    QCOMPARE(refusal("a", "abd"), "O arquivo a obtido não confere com o resumo SHA-256 "
                                  "publicado; a atualização foi recusada.");
    // "c" has no digest line, and that case gets a message distinct from a mismatch.
    QCOMPARE(refusal("c", "abc"),
             "O arquivo de versão não traz o resumo SHA-256 de c; a atualização foi recusada.");
}

// Local sites: a path, a file:// address (spaces encoded); what is missing is named.
void TstUpdate::fetchLocal()
{
    QTemporaryDir dir(QDir::tempPath() + "/site com espaço-XXXXXX");
    QFile f(dir.filePath("versao.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Versao=19\n");
    f.close();
    const std::string path = dir.filePath("versao.txt").toStdString();
    // A plain filesystem path is fetched directly, and the bytes come back unchanged.
    QCOMPARE(up::fetch(path), std::string("Versao=19\n"));
    // FullyEncoded writes each space as %20, so readRelease must decode the address to find the
    // file.
    const QString url =
        QUrl::fromLocalFile(dir.filePath("versao.txt")).toString(QUrl::FullyEncoded);
    QCOMPARE(up::readRelease(url.toStdString()).number, 19);
    QCOMPARE(QString::fromStdString(up::readRelease(url.toStdString()).package),
             url.left(url.lastIndexOf('/') + 1));
    // A missing local file and a refused loopback connection both raise Unreachable, with the
    // address quoted in the message.
    for (const std::string &missing : {path + ".nao", std::string("http://127.0.0.1:1/v.txt")}) {
        try {
            up::fetch(missing, {1, 1});
            QFAIL("fetched what is not there");
        } catch (const up::Unreachable &e) {
            QCOMPARE(std::string(e.what()), "Não foi possível obter " + missing);
        }
    }
    // Bytes beyond the bound are refused as they arrive.
    try {
        // The 10-byte file exceeds a bound of 4, so a Failure names the path.
        up::fetch(path, {}, 4);
        QFAIL("fetched more than the bound");
    } catch (const up::Failure &e) {
        QCOMPARE(std::string(e.what()),
                 "O arquivo " + path + " é grande demais para uma atualização.");
    }
    // fetchInto hands the content to the callback in pieces and returns the SHA-256 hex of
    // everything it passed on.
    std::string streamed;
    QCOMPARE(up::fetchInto(path, [&](std::string_view piece) { streamed += piece; }),
             up::sha256Hex("Versao=19\n"));
    QCOMPARE(streamed, std::string("Versao=19\n"));
    try {
        // An address of only whitespace counts as no address.
        up::fetch(" ");
        QFAIL("fetched without an address");
    } catch (const up::Failure &e) {
        QCOMPARE(std::string(e.what()), std::string("Endereço de atualização não informado."));
    }
}

KTEST_GUILESS_MAIN(TstUpdate)
#include "tst_update.moc"
