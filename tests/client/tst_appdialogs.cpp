// The real dialogs behind TDM's messages: message box texts and results, the toast.
#include <QtTest>

#include "client/app/messagedialog.h"
#include "client/app/tformmensagem.h"
#include "client/app/ttraducao.h"
#include "tests/common/testmain.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

// Each slot builds its dialog with no parent and checks what Qt reports of it; only the toast test
// makes a main window of its own.
class TestAppDialogs : public QObject {
    Q_OBJECT

private slots:
    void messageButtons_data()
    {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QStringList>("texts");
        // These rows expect "ok" to match in either case, and "Sim" or an empty text to give the
        // same Sim/Não pair as "YesNo".
        QTest::newRow("OK") << "OK" << QStringList{"OK"};
        QTest::newRow("ok") << "ok" << QStringList{"OK"};
        QTest::newRow("YesNo") << "YesNo" << QStringList{"&Sim", "&Não"};
        QTest::newRow("Sim") << "Sim" << QStringList{"&Sim", "&Não"};
        QTest::newRow("vazio") << "" << QStringList{"&Sim", "&Não"};
    }
    void messageButtons()
    {
        QFETCH(QString, botao);
        QFETCH(QStringList, texts);
        // The carriage return in the text must come back as a line feed, and the title comes from
        // createMessageBox itself, since none is passed.
        auto box = kdialogs::createMessageBox(QStringLiteral("Linha 1\rLinha 2"), botao,
                                              QMessageBox::Question, nullptr);
        QCOMPARE(box->windowTitle(), QStringLiteral("Atenção"));
        QCOMPARE(box->text(), QStringLiteral("Linha 1\nLinha 2"));
        QCOMPARE(box->icon(), QMessageBox::Question);
        QStringList shown;
        for (QAbstractButton *b : box->buttons())
            shown << b->text();
        // Both lists are sorted so the comparison ignores the order in which the style lays out
        // the buttons.
        shown.sort();
        texts.sort();
        QCOMPARE(shown, texts);
    }

    void messageResults()
    {
        auto yesNo = kdialogs::createMessageBox(QStringLiteral("?"), QStringLiteral("YesNo"),
                                                QMessageBox::Question, nullptr);
        yesNo->show();
        // Buttons are looked up by object name, so the box must name them "Sim" and "OK";
        // findChild gives null otherwise.
        yesNo->findChild<QPushButton *>(QStringLiteral("Sim"))->click();
        // 6, 7 and 1 are the values dialogResult must give after Sim, after Esc and after OK.
        QCOMPARE(kdialogs::dialogResult(*yesNo), 6);

        auto no = kdialogs::createMessageBox(QStringLiteral("?"), QStringLiteral("YesNo"),
                                             QMessageBox::Question, nullptr);
        no->show();
        QTest::keyClick(no.get(), Qt::Key_Escape); // Esc answers No
        QCOMPARE(kdialogs::dialogResult(*no), 7);

        auto ok = kdialogs::createMessageBox(QStringLiteral("!"), QStringLiteral("OK"),
                                             QMessageBox::Critical, nullptr);
        ok->show();
        ok->findChild<QPushButton *>(QStringLiteral("OK"))->click();
        QCOMPARE(kdialogs::dialogResult(*ok), 1);
    }

    // Qt's own dialogs show the program's button texts once they are replaced.
    void standardButtons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << "&Sim";
        QTest::newRow("No") << int(QMessageBox::No) << "&Não";
        QTest::newRow("Ok") << int(QMessageBox::Ok) << "OK";
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << "Cancelar";
        QTest::newRow("Help") << int(QMessageBox::Help) << "&Ajuda";
        QTest::newRow("Abort") << int(QMessageBox::Abort) << "&Abortar";
        QTest::newRow("Retry") << int(QMessageBox::Retry) << "&Repetir";
        QTest::newRow("Ignore") << int(QMessageBox::Ignore) << "&Ignorar";
        QTest::newRow("YesToAll") << int(QMessageBox::YesToAll) << "Sim para &Tudo";
        QTest::newRow("NoToAll") << int(QMessageBox::NoToAll) << "N&ao para Tudo";
        QTest::newRow("Close") << int(QMessageBox::Close) << "&Fechar";
    }
    void standardButtons()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        // Called before the box is built, so the replaced texts are in place when Qt creates the
        // button; expected texts keep their & mnemonic.
        TTraducao::ChangeValues();
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Atenção"), QStringLiteral("?"),
                        QMessageBox::StandardButton(button));
        QCOMPARE(box.button(QMessageBox::StandardButton(button))->text(), text);
    }

    // The toast sits right of the main window's centre near its bottom, shows the text with
    // the hour-glass cursor, closes itself and gives the cursor back.
    void toast()
    {
        // A shown main window with a set geometry gives frameGeometry real values to place the
        // toast against.
        QMainWindow main;
        main.setGeometry(100, 100, 1000, 700);
        main.show();
        struct Watch : QObject {
            QString text;
            QPoint pos;
            bool hourglass = false;
            // Records on every paint of the widget named FormMensagem; hourglass only ever turns
            // true, so one paint under the wait cursor is enough.
            bool eventFilter(QObject *o, QEvent *e) override
            {
                if (o->objectName() == QLatin1String("FormMensagem") &&
                    e->type() == QEvent::Paint) {
                    auto *w = static_cast<QWidget *>(o);
                    text = w->findChild<QLabel *>(QStringLiteral("frMensagem"))->text();
                    pos = w->pos();
                    const QCursor *c = QApplication::overrideCursor();
                    hourglass = hourglass || (c && c->shape() == Qt::WaitCursor);
                }
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        // The checks below need AbreForm to return only once the toast has painted and closed
        // itself, since the filter is removed right after.
        TFormMensagem::AbreForm(QStringLiteral("Inclusão realizada com sucesso."), &main);
        qApp->removeEventFilter(&watch);
        QCOMPARE(watch.text, QStringLiteral("Inclusão realizada com sucesso."));
        const QRect g = main.frameGeometry();
        // For a frame at (100, 100) of 1000 by 700 this is x = 100 + 300 + 150 = 550 and y = 100 +
        // 700 - 100 = 700.
        QCOMPARE(watch.pos,
                 QPoint(g.left() + (g.width() - 400) / 2 + 150, g.top() + g.height() - 100));
        QVERIFY(watch.hourglass);
        // No override cursor left means the wait cursor set for the toast was taken back.
        QVERIFY(!QApplication::overrideCursor());
    }
};

KTEST_MAIN(TestAppDialogs)
#include "tst_appdialogs.moc"
