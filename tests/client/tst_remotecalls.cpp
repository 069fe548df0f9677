// The five calls' answer rules and parameters, against a scripted HTTP stub of the server;
// transport failures always raise; queries follow Config1.ini, saves follow the global DM.
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QtTest>

#include "client/data/funcsis_ferram.h"
#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/remotecall.h"
#include "client/data/tdm.h"
#include "client/data/tdm2.h"
#include "protocol/tablecodes.h"
#include "tests/client/keyselsewhere.h"
#include "tests/client/tst_datahelpers.h"
#include "tests/common/testmain.h"

#include <atomic>
#include <chrono>
#include <memory>

using namespace FuncTAB_GERAL;

namespace {

proto::Params requestParams(const StubServer::Request &r)
{
    // "/<group>/<event>"
    const auto slash = r.path.rfind('/');
    const std::string group = r.path.substr(1, slash - 1);
    const std::string event = r.path.substr(slash + 1);
    const proto::EventDef *ev = proto::findEvent(group, event);
    if (!ev)
        return {};
    return proto::decodeParams(r.body, *ev, proto::Direction::In);
}

QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const KelvadroError &e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

// A field whose check asks the server when a click or Tab takes the focus out of it.
class CheckedField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void()> check;

protected:
    void focusOutEvent(QFocusEvent *e) override
    {
        QLineEdit::focusOutEvent(e);
        if ((e->reason() == Qt::MouseFocusReason || e->reason() == Qt::TabFocusReason) && check)
            check();
    }
};

// What the check makes of the server's answer.
enum class Verdict { GoOn, FocusBack, Message };

// `widgets` side by side on `screen`, shown and active, with the focus in the first.
bool showInRow(QWidget &screen, const QList<QWidget *> &widgets)
{
    int x = 10;
    for (QWidget *w : widgets) {
        w->setParent(&screen);
        w->setGeometry(x, 10, 100, 30);
        x += 110;
    }
    screen.resize(x, 60);
    screen.show();
    if (!QTest::qWaitForWindowActive(&screen))
        return false;
    widgets.first()->setFocus();
    return true;
}

// The check of `field`: a save through the server, then the verdict.
void check(QWidget *field, Verdict verdict)
{
    MemTable t;
    t.fromDataset(groups(1));
    QString numero;
    GravaTabela(&t, 6, "Form", numero);
    if (verdict == Verdict::FocusBack) {
        field->setFocus();
    } else if (verdict == Verdict::Message) {
        QWidget *screen = field->window();
        QDialog message(screen);
        // Answered from the keyboard: what is typed into it is its own.
        QTimer::singleShot(0, &message, [&message] {
            if (QTest::qWaitForWindowActive(&message))
                QTest::keyClick(message.windowHandle(), Qt::Key_Escape);
            if (message.isVisible()) {
                message.reject();
                QFAIL("the message did not get the key typed into it");
            }
        });
        message.exec();
        // The program gives the activation back to the window beneath.
        screen->activateWindow();
        QVERIFY(QTest::qWaitFor(
            [&] { return QGuiApplication::focusWindow() == screen->windowHandle(); }));
    }
}

} // namespace

Q_DECLARE_METATYPE(Verdict)

class TestRemoteCalls : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void gravaTabelaAnswers_data();
    void gravaTabelaAnswers();
    void gravaTabelaSendsTheRow();
    void gravaMestreDetalhe();
    void excluiRegistro_data();
    void excluiRegistro();
    void consultaFillsTable();
    void consultaRespostaRaisesAndKeepsTable();
    void consultaParametrosSendsTheRecord();
    void transportFailuresRaise();
    void queriesFollowTheFileSavesFollowDM();
    void mainThreadKeepsProcessingEvents();
    void clicksWhileWaitingAreDropped();
    void clickThatLeftACheckedField_data();
    void clickThatLeftACheckedField();
    void keysTypedWhileACheckWaits_data();
    void keysTypedWhileACheckWaits();
    void atualizaRegistro();
    void ferramentas();

private:
    std::unique_ptr<TempProgramFolder> m_dir;
    std::unique_ptr<StubServer> m_stub;
    std::unique_ptr<ScriptedSink> m_sink;
    std::unique_ptr<DataModules> m_modules;
};

void TestRemoteCalls::init()
{
    m_dir = std::make_unique<TempProgramFolder>();
    m_stub = std::make_unique<StubServer>();
    m_dir->pointAt(m_stub->port());
    m_sink = std::make_unique<ScriptedSink>();
    m_modules = std::make_unique<DataModules>();
    DM->vNumUsuario = 3;
    DM->vUsuario = "JOSÉ";
    DM->vCabecalho = "Kelvadro 1.2.2";
}

void TestRemoteCalls::cleanup()
{
    m_modules.reset();
    m_sink.reset();
    m_stub.reset();
    m_dir.reset();
}

void TestRemoteCalls::gravaTabelaAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("numero"); // empty: raises with the answer as its text
    QTest::newRow("OK") << "OK"
                        << "1";
    QTest::newRow("ok in lower case") << "ok"
                                      << "1";
    QTest::newRow("Ok") << "Ok"
                        << "1";
    QTest::newRow("number") << "42"
                            << "42";
    QTest::newRow("negative number") << "-3"
                                     << "-3";
    QTest::newRow("zero") << "0"
                          << "";
    QTest::newRow("text") << "abc"
                          << "";
    QTest::newRow("refusal") << "É necessário informar o nome do grupo."
                             << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blank around number") << " 5"
                                         << "";
    QTest::newRow("fraction") << "1.5"
                              << "";
}

void TestRemoteCalls::gravaTabelaAnswers()
{
    QFETCH(QString, answer);
    QFETCH(QString, numero);
    m_stub->push(StubServer::resposta(answer.toStdString()));
    MemTable t;
    t.fromDataset(groups(1));
    QString out = "antes";
    if (numero.isEmpty()) {
        QCOMPARE(errorOf([&] { GravaTabela(&t, 6, "FormT06", out); }), answer);
        QCOMPARE(out, QString("antes"));
    } else {
        GravaTabela(&t, 6, "FormT06", out);
        QCOMPARE(out, numero);
    }
}

void TestRemoteCalls::gravaTabelaSendsTheRow()
{
    m_stub->push(StubServer::resposta("12"));
    MemTable t;
    t.fromDataset(groups(1));
    QString numero;
    GravaTabela(&t, 6, "TFormT06_GRUP_Inclui", numero);
    const StubServer::Request r = m_stub->lastRequest();
    QCOMPARE(r.path, std::string("/TDM.DWServerEventsTAB_GERAL/Grava"));
    const proto::Params p = requestParams(r);
    QCOMPARE(p.at("Flag").toInt(), 6);
    QCOMPARE(p.at("Usuario").toString(), std::string("3"));
    QCOMPARE(p.at("Rotina").toString(), std::string("TFormT06_GRUP_Inclui"));
    QVERIFY(!p.count("Tabela2"));
    const proto::Dataset sent = proto::datasetFromJson(p.at("Tabela").toString());
    QCOMPARE(sent.tableName, std::string("MemTable"));
    QCOMPARE(sent, [] {
        proto::Dataset d = groups(1);
        return d;
    }());
}

void TestRemoteCalls::gravaMestreDetalhe()
{
    MemTable header, items;
    header.fromDataset(groups(1));
    items.fromDataset(groups(2));
    QString numero;
    // No "OK" case here: "OK" is an error text like any other.
    m_stub->push(StubServer::resposta("OK"));
    QCOMPARE(errorOf([&] { GravaMestreDetalhe(&header, &items, 12, "Form", numero); }),
             QString("OK"));
    m_stub->push(StubServer::resposta("7"));
    GravaMestreDetalhe(&header, &items, 12, "Form", numero);
    QCOMPARE(numero, QString("7"));
    const proto::Params p = requestParams(m_stub->lastRequest());
    QCOMPARE(proto::datasetFromJson(p.at("Tabela").toString()).tableName, std::string("MemTable1"));
    const proto::Dataset detail = proto::datasetFromJson(p.at("Tabela2").toString());
    QCOMPARE(detail.tableName, std::string("MemTable2"));
    QCOMPARE(detail.rows.size(), std::size_t(2));
    QCOMPARE(p.at("Flag").toInt(), 12);
}

void TestRemoteCalls::excluiRegistro_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << "OK" << true;
    QTest::newRow("ok in lower case") << "ok" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("refusal") << "Este grupo não pode ser excluído." << false;
}

void TestRemoteCalls::excluiRegistro()
{
    QFETCH(QString, answer);
    QFETCH(bool, ok);
    m_stub->push(StubServer::resposta(answer.toStdString()));
    if (ok)
        ExcluiRegistro(21, proto::FlagDevolucao, "FormT20", 5);
    else
        QCOMPARE(errorOf([&] { ExcluiRegistro(21, proto::FlagDevolucao, "FormT20", 5); }), answer);
    const StubServer::Request r = m_stub->lastRequest();
    QCOMPARE(r.path, std::string("/TDM.DWServerEventsTAB_GERAL/Exclui"));
    const proto::Params p = requestParams(r);
    QCOMPARE(p.at("Flag").toInt(), 21);
    QCOMPARE(p.at("Numero").toInt(), 21);
    QCOMPARE(p.at("Numero2").toString(), std::string("5"));
    QCOMPARE(p.at("NumUsuario").toInt(), 3);
    QCOMPARE(p.at("Usuario").toString(), std::string("JOSÉ"));
    QCOMPARE(p.at("Rotina").toString(), std::string("FormT20"));
}

void TestRemoteCalls::consultaFillsTable()
{
    MemTable t;
    m_stub->push(StubServer::consulta(groups(2)));
    ConsultaTabela(&t, 6, "GR", "FormT06", true);
    QVERIFY(t.Active());
    QCOMPARE(t.RecordCount(), 2);
    QCOMPARE(t.FieldByName("T06_Grupo").AsString(), QString("GRUPO 1"));

    const proto::Params p = requestParams(m_stub->lastRequest());
    QCOMPARE(p.at("Flag").toInt(), 6);
    QCOMPARE(p.at("Filtro").toString(), std::string("GR"));
    QCOMPARE(p.at("Rotina").toString(), std::string("FormT06"));
    QCOMPARE(p.at("Usuario").toString(), std::string("JOSÉ"));
    QCOMPARE(p.at("Desativados").toBool(), true);
    const QDate hoje = QDate::currentDate();
    QCOMPARE(p.at("Data1").toString(), hoje.toString(Qt::ISODate).toStdString());
    QCOMPARE(p.at("Data2").toString(), hoje.addDays(1).toString(Qt::ISODate).toStdString());

    // No rows: open and empty, with the answer's columns.
    m_stub->push(StubServer::consulta(groups(0)));
    ConsultaTabela(&t, 6, "ZZ", "FormT06", false);
    QVERIFY(t.Active());
    QVERIFY(t.IsEmpty());
    QVERIFY(t.Eof());
    QCOMPARE(t.FieldCount(), 3);
}

void TestRemoteCalls::consultaRespostaRaisesAndKeepsTable()
{
    MemTable t;
    t.fromDataset(groups(3));
    t.setRecNo(2);
    m_stub->push(StubServer::consulta(groups(1), "Filtro inválido."));
    QCOMPARE(errorOf([&] { ConsultaTabela(&t, 6, "", "Form", true); }),
             QString("Kelvadro 1.2.2\rFiltro inválido."));
    QCOMPARE(t.RecordCount(), 3);
    QCOMPARE(t.RecNo(), 2);
}

void TestRemoteCalls::consultaParametrosSendsTheRecord()
{
    MemTable t;
    TParametros par;
    par.vTabela = &t;
    par.vFlagTab = proto::FlagListaEntradas;
    par.vFiltro = "123";
    par.vData1 = QDate(2024, 1, 1);
    par.vData2 = QDate(2024, 12, 31);
    par.vRotina = "FormT12";
    m_stub->push(StubServer::consulta(groups(1)));
    ConsultaParametros(par);
    QCOMPARE(t.RecordCount(), 1);
    proto::Params p = requestParams(m_stub->lastRequest());
    QCOMPARE(p.at("Flag").toInt(), 62);
    QCOMPARE(p.at("Data1").toString(), std::string("2024-01-01"));
    QCOMPARE(p.at("Data2").toString(), std::string("2024-12-31"));
    QCOMPARE(p.at("Desativados").toBool(), false);

    // Dates left cleared travel as the zero date.
    TParametros cleared;
    cleared.vTabela = &t;
    cleared.vFlagTab = proto::FlagItensEntrada;
    m_stub->push(StubServer::consulta(groups(0)));
    ConsultaParametros(cleared);
    p = requestParams(m_stub->lastRequest());
    QCOMPARE(p.at("Data1").toString(), std::string("1899-12-30"));

    QVERIFY(errorOf([] { ConsultaParametros(TParametros{}); }) != "<no error>");
}

void TestRemoteCalls::transportFailuresRaise()
{
    MemTable t;
    t.fromDataset(groups(2));
    QString numero = "antes";

    // An HTTP error: every call raises, none returns as if it had succeeded.
    m_stub->setDefault(StubServer::Reply{500, {}});
    QVERIFY(!errorOf([&] { ConsultaTabela(&t, 6, "", "Form", true); }).isEmpty());
    QCOMPARE(t.RecordCount(), 2);
    QVERIFY(errorOf([&] { GravaTabela(&t, 6, "Form", numero); }).contains("HTTP 500"));
    QCOMPARE(numero, QString("antes"));
    QVERIFY(errorOf([&] { ExcluiRegistro(1, 6, "Form", 0); }).contains("HTTP 500"));

    // A reply that is not a framed payload.
    m_stub->setDefault(StubServer::Reply{200, {}});
    QVERIFY(errorOf([&] { ExcluiRegistro(1, 6, "Form", 0); }) != "<no error>");

    // Nobody listening.
    int closedPort = 0;
    {
        StubServer gone;
        closedPort = gone.port();
    }
    m_dir->pointAt(closedPort);
    const QString e = errorOf([&] { ConsultaTabela(&t, 6, "", "Form", true); });
    QVERIFY(e != "<no error>");
    QVERIFY(!e.isEmpty());
    QCOMPARE(t.RecordCount(), 2);
    DM->ConfiguraAcessoServidor();
    QVERIFY(errorOf([&] { GravaTabela(&t, 6, "Form", numero); }) != "<no error>");
}

void TestRemoteCalls::queriesFollowTheFileSavesFollowDM()
{
    StubServer other;
    other.setDefault(StubServer::resposta("99"));
    m_stub->setDefault(StubServer::resposta("11"));
    m_dir->pointAt(other.port());

    MemTable t;
    other.push(StubServer::consulta(groups(1)));
    ConsultaTabela(&t, 6, "", "Form", true);
    QCOMPARE(other.requests().size(), std::size_t(1));
    QCOMPARE(m_stub->requests().size(), std::size_t(0));

    // Saves keep the host and port DM read, until it reads the file again.
    QString numero;
    GravaTabela(&t, 6, "Form", numero);
    QCOMPARE(numero, QString("11"));
    DM->ConfiguraAcessoServidor();
    GravaTabela(&t, 6, "Form", numero);
    QCOMPARE(numero, QString("99"));
}

void TestRemoteCalls::mainThreadKeepsProcessingEvents()
{
    // The stub holds its answer until a timer of the main thread has run: a call that
    // blocked the main thread would see it only after the cap.
    std::atomic<bool> timerRan{false};
    std::atomic<bool> sawTimer{false};
    m_stub->setBeforeReply([&] {
        for (int i = 0; i < 2000 && !timerRan; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sawTimer = timerRan.load();
    });
    QTimer::singleShot(0, [&] { timerRan = true; });
    MemTable t;
    t.fromDataset(groups(1));
    QString numero;
    GravaTabela(&t, 6, "Form", numero);
    QVERIFY(sawTimer);
    QCOMPARE(numero, QString("1"));
}

void TestRemoteCalls::clicksWhileWaitingAreDropped()
{
    QPushButton button("OK");
    button.setGeometry(0, 0, 100, 30);
    button.show();
    int clicks = 0;
    connect(&button, &QPushButton::clicked, this, [&] { ++clicks; });
    auto click = [&button] {
        const QPointF at(50, 15);
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(&button, new QMouseEvent(t, at, button.mapToGlobal(at),
                                                                 Qt::LeftButton, Qt::LeftButton,
                                                                 Qt::NoModifier));
    };
    click();
    QCoreApplication::processEvents();
    QCOMPARE(clicks, 1); // the click itself works

    // Clicked while a save waits for its answer: neither handled then nor replayed later.
    m_stub->setBeforeReply(click);
    MemTable t;
    t.fromDataset(groups(1));
    QString numero;
    GravaTabela(&t, 6, "Form", numero);
    QCoreApplication::processEvents();
    QCOMPARE(clicks, 1);
    QCOMPARE(numero, QString("1"));
}

void TestRemoteCalls::clickThatLeftACheckedField_data()
{
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<int>("releases"); // during the call: the click's own, then whole clicks
    QTest::addColumn<int>("clicks");
    QTest::newRow("released during the check") << Verdict::GoOn << 1 << 1;
    QTest::newRow("released after the check") << Verdict::GoOn << 0 << 1;
    QTest::newRow("clicked again during the check") << Verdict::GoOn << 2 << 1;
    QTest::newRow("focus back in the field") << Verdict::FocusBack << 1 << 0;
    QTest::newRow("a message answered") << Verdict::Message << 1 << 0;
}

// A press on a button takes the focus out of a field whose check calls the server, and the
// button comes up while the answer is held back: once the check lets the user go on, that
// click acts, once; a check that puts the focus back or shows a message leaves it undone.
void TestRemoteCalls::clickThatLeftACheckedField()
{
    QFETCH(Verdict, verdict);
    QFETCH(int, releases);
    QFETCH(int, clicks);
    QWidget screen;
    auto *field = new CheckedField;
    auto *button = new QPushButton(QStringLiteral("OK"));
    QVERIFY(showInRow(screen, {field, button}));
    int clicked = 0;
    connect(button, &QPushButton::clicked, this, [&] { ++clicked; });
    field->check = [&] { check(field, verdict); };

    // Through the window, as the platform hands the mouse over.
    QWindow *window = screen.windowHandle();
    const QPoint at = button->geometry().center();
    m_stub->setBeforeReply([&] {
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                QVERIFY(remote::callInProgress());
                for (int i = 0; i < releases; ++i) {
                    if (i > 0)
                        QTest::mousePress(window, Qt::LeftButton, {}, at);
                    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
                }
            },
            Qt::BlockingQueuedConnection);
    });
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    m_stub->setBeforeReply(nullptr);
    if (releases == 0)
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    QCOMPARE(clicked, clicks);
    QVERIFY(!button->isDown());
    QCOMPARE(QApplication::focusWidget(), verdict == Verdict::FocusBack
                                              ? static_cast<QWidget *>(field)
                                              : static_cast<QWidget *>(button));
}

void TestRemoteCalls::keysTypedWhileACheckWaits_data()
{
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<QList<int>>("during"); // keys typed while the first check waits
    QTest::addColumn<QString>("second");    // the text each field ends with
    QTest::addColumn<QString>("third");
    const QList<int> ahead{Qt::Key_X, Qt::Key_Tab, Qt::Key_F5, Qt::Key_Y};
    QTest::newRow("through a second check") << Verdict::GoOn << ahead << "x"
                                            << "#yz";
    QTest::newRow("focus back in the field") << Verdict::FocusBack << ahead << ""
                                             << "";
    QTest::newRow("a message answered")
        << Verdict::Message << QList<int>{Qt::Key_X, Qt::Key_Return, Qt::Key_Space} << ""
        << "";
}

// Keys typed while a check that Tab started waits for the server are typed after it, in their
// order, to where the focus is then: a Tab among them leaves a second checked field, whose check
// the keys behind it wait for too, with those typed during that one after them; a shortcut acts
// in its turn. A check that puts the focus back or shows a message drops them: none reaches it.
void TestRemoteCalls::keysTypedWhileACheckWaits()
{
    QFETCH(Verdict, verdict);
    QFETCH(QList<int>, during);
    QFETCH(QString, second);
    QFETCH(QString, third);
    QWidget screen;
    auto *first = new CheckedField;
    auto *field2 = new CheckedField;
    auto *field3 = new QLineEdit;
    auto *shortcut = new QShortcut(Qt::Key_F5, &screen);
    connect(shortcut, &QShortcut::activated, this, [field3] { field3->insert("#"); });
    QVERIFY(showInRow(screen, {first, field2, field3}));
    KeysElsewhere elsewhere(&screen, during);
    first->check = [&] { check(first, verdict); };
    field2->check = [&] { check(field2, Verdict::GoOn); };

    // Typed on the keyboard, as the platform hands the keys to the window.
    QWindow *window = screen.windowHandle();
    std::atomic<int> calls = 0;
    m_stub->setBeforeReply([&] {
        const QList<int> keys = calls++ == 0 ? during : QList<int>{Qt::Key_Z};
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                QVERIFY(remote::callInProgress());
                for (int k : keys)
                    QTest::keyClick(window, Qt::Key(k));
            },
            Qt::BlockingQueuedConnection);
    });
    QTest::keyClick(window, Qt::Key_Tab);
    QCoreApplication::processEvents();
    m_stub->setBeforeReply(nullptr);
    QCOMPARE(first->text(), QString());
    QCOMPARE(field2->text(), second);
    QCOMPARE(field3->text(), third);
    QCOMPARE(elsewhere.count, 0);
}

void TestRemoteCalls::atualizaRegistro()
{
    MemTable browse;
    browse.fromDataset(groups(3));
    browse.setRecNo(2);

    // Two rows in the answer (another name begins with the digits): the asked key's row wins.
    proto::Dataset two = groups(2);
    two.rows[0][1] = "2 PARAFUSOS";
    two.rows[1][1] = "MUDADO";
    m_stub->push(StubServer::consulta(two));
    DM2->AtualizaRegistro(&browse, 2, 6);
    QCOMPARE(browse.FieldByName("T06_Grupo").AsString(), QString("MUDADO"));
    QCOMPARE(browse.FieldByName("T06_NumGrupo").AsInteger(), 2);
    proto::Params p = requestParams(m_stub->lastRequest());
    QCOMPARE(p.at("Filtro").toString(), std::string("2"));
    QCOMPARE(p.at("Rotina").toString(), std::string("DM2.AtualizaRegistro"));
    QCOMPARE(p.at("Desativados").toBool(), true);

    // One row: copied column by column, by name, whatever the answer's order; a column the
    // browse lacks is left out, one the answer lacks keeps its value.
    proto::Dataset one;
    one.addField("T06_NumGrupo", proto::FieldType::Integer);
    one.addField("T06_Desativado", proto::FieldType::Boolean);
    one.addField("T06_Outra", proto::FieldType::String);
    one.addField("t06_grupo", proto::FieldType::String);
    one.rows = {{2, true, "OUTRA", "NOVO NOME"}};
    m_stub->push(StubServer::consulta(one));
    DM2->AtualizaRegistro(&browse, 2, 6);
    QCOMPARE(browse.FieldCount(), 3);
    QCOMPARE(browse.FieldByName("T06_NumGrupo").AsInteger(), 2);
    QCOMPARE(browse.FieldByName("T06_Grupo").AsString(), QString("NOVO NOME"));
    QCOMPARE(browse.FieldByName("T06_Desativado").AsBoolean(), true);
    QCOMPARE(browse.State(), MemTable::dsBrowse);
    proto::Dataset chave;
    chave.addField("T06_NumGrupo", proto::FieldType::Integer);
    chave.rows = {{2}};
    m_stub->push(StubServer::consulta(chave));
    DM2->AtualizaRegistro(&browse, 2, 6);
    QCOMPARE(browse.FieldByName("T06_Grupo").AsString(), QString("NOVO NOME"));

    const std::size_t before = m_stub->requests().size();
    DM2->AtualizaRegistro(&browse, 0, 6);
    QCOMPARE(m_stub->requests().size(), before);
}

void TestRemoteCalls::ferramentas()
{
    QString resposta;
    m_stub->push(StubServer::resposta("OK"));
    FuncSIS_FERRAM::AtualizaModuloServidor(resposta);
    QCOMPARE(m_stub->lastRequest().path,
             std::string("/TDM.DWServerEventsFerramentas/AtualizaServidor"));
    m_stub->push(StubServer::resposta("Versão indisponível"));
    QCOMPARE(errorOf([&] { FuncSIS_FERRAM::AtualizaModuloServidor(resposta); }),
             QString("Versão indisponível"));

    m_stub->push(StubServer::resposta("OK"));
    FuncSIS_FERRAM::AtualizaBancoDados(resposta);
    QCOMPARE(m_stub->lastRequest().path,
             std::string("/TDM.DWServerEventsFerramentas/AtualizaDatabase"));
    QVERIFY(m_sink->plains.isEmpty());
    m_stub->push(StubServer::resposta("tabela travada"));
    FuncSIS_FERRAM::AtualizaBancoDados(resposta);
    QCOMPARE(m_sink->plains.value(0),
             QString("Erro da atualização do banco de dados no servidor: tabela travada"));
    // A failed call is shown too, never taken for success.
    m_stub->push(StubServer::Reply{500, {}});
    FuncSIS_FERRAM::AtualizaBancoDados(resposta);
    QCOMPARE(m_sink->plains.size(), 2);
    QVERIFY(m_sink->plains[1].contains("HTTP 500"));
}

KTEST_MAIN(TestRemoteCalls)
#include "tst_remotecalls.moc"
