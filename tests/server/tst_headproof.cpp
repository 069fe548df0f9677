// Before it serves, the server proves the head checks that read where the HTTP library keeps a
// head's bytes against the library it has loaded. A library that lays heads out otherwise
// (simulated here by reading heads wrongly wherever their layout is read) is said in the log,
// and the server serves with the library's own strictness instead of refusing every request.
#include "server/http/headproof.h"
#include "tests/common/testmain.h"
#include <QTemporaryFile>
#include <QTest>

#include "tests/server/basicauth.h"
#include "tests/server/inprocesshttp.h"
#include "tests/server/rawsocket.h"
#include <unistd.h>

using srv::http::Head;
using srv::http::HeadSource;

namespace {

// As a library that kept every header elsewhere than on its line: every head looks malformed.
Head everyHeadMalformed(const HeadSource &source, bool byLayout)
{
    Head head = srv::http::readHead(source, byLayout);
    head.malformed = head.malformed || byLayout;
    return head;
}

// As a library that joined a folded line to the one before in place: no head looks malformed.
Head foldedLinesLookPlain(const HeadSource &source, bool byLayout)
{
    Head head = srv::http::readHead(source, byLayout);
    if (byLayout)
        head.malformed = false;
    return head;
}

// What the process writes on its standard error while this lives, or until text().
class StandardError {
public:
    StandardError()
    {
        if (m_file.open()) {
            m_saved = ::dup(2);
            ::dup2(m_file.handle(), 2);
        }
    }
    ~StandardError() { restore(); }
    StandardError(const StandardError &) = delete;
    StandardError &operator=(const StandardError &) = delete;
    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    void restore()
    {
        if (m_saved >= 0) {
            ::dup2(m_saved, 2);
            ::close(m_saved);
        }
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

// A logged-in login whose head holds `headers` between its request line and its length.
std::string login(const std::string &headers)
{
    const std::string body = R"({"Usuario":"ADMIN","Senha":"ADMIN"})";
    return "POST /TDM.DWServerEventsT01_USUARI/ValidaUsuario HTTP/1.1\r\nAuthorization: " +
           GoodAccount + "\r\nConnection: close\r\n" + headers +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

} // namespace

class TestHeadProof : public QObject {
    Q_OBJECT
private slots:
    void serverServesWhateverTheLayout_data();
    void serverServesWhateverTheLayout();
};

void TestHeadProof::serverServesWhateverTheLayout_data()
{
    QTest::addColumn<srv::http::HeadReader>("reader");
    QTest::addColumn<bool>("proven"); // with libmicrohttpd 0.9.75
    QTest::newRow("the library's layout") << &srv::http::readHead << true;
    QTest::newRow("every head looks malformed") << &everyHeadMalformed << false;
    QTest::newRow("folded lines look plain") << &foldedLinesLookPlain << false;
}

void TestHeadProof::serverServesWhateverTheLayout()
{
    QFETCH(srv::http::HeadReader, reader);
    QFETCH(bool, proven);
    // Another library is read as the proof finds it: a 1.x one lays heads out otherwise and
    // refuses folded lines itself.
    const srv::HttpLimits limits;
    if (srv::http::loadedLibraryVersion() != 0x00097500)
        proven = srv::http::headChecksHold(
            srv::http::connectionMemory(limits.maxHead, limits.maxHeadFields), limits.maxHead,
            reader);
    StandardError log;
    InProcessHttp server(limits, [&](srv::HttpServer &http) { http.readHeadsWith(reader); });
    // Served in any case: the proof is made before the first request is read.
    QCOMPARE(statusOf(server.port(), login("Host: kelvadro\r\n")), 200);
    const QString said = log.text();
    QCOMPARE(said.contains(QString::fromStdString(srv::http::loadedLibraryName())), !proven);
    // A name that is not a token is refused whatever the layout; a folded line by the checks
    // that read the layout.
    QCOMPARE(statusOf(server.port(), login("Host: kelvadro\r\nContent Length: 3\r\n")), 400);
    if (proven)
        QCOMPARE(statusOf(server.port(), login("Host: kelvadro\r\nX-Note: a\r\n\tb\r\n")), 400);
    // Without those checks the library reads at its strictest, which asks for a Host header
    // (a 1.x library always does).
    const bool hostRequired = !proven || srv::http::loadedLibraryVersion() >= 0x01000000;
    QCOMPARE(statusOf(server.port(), login("")), hostRequired ? 400 : 200);
}

KTEST_GUILESS_MAIN(TestHeadProof)
#include "tst_headproof.moc"
