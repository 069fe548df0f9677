// The connection settings dialog: what it shows, the port range and what OK writes.
#include "tests/client/tst_apphelpers.h"
#include "tests/common/testmain.h"

#include "client/settings/tformclient_config.h"

#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

// Each test writes the program folder's config file, then builds a fresh TDM and the dialog over
// it, and reads the INDICE section back from disk after OK or Fechar.
class TestClientConfig : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<ScriptedSink> sink;

    // Loads the file again on each call, so a check sees what the dialog wrote to disk rather than
    // what it shows.
    QString ini(const QString &key)
    {
        clientconfig::IniFile f;
        f.load(folder->configFile());
        return f.value(QStringLiteral("INDICE"), key);
    }

private slots:
    void init()
    {
        folder = std::make_unique<TempProgramFolder>();
        sink = std::make_unique<ScriptedSink>();
    }
    // DM is deleted before the sink and folder it was made beside, and set to null so the next
    // test's new TDM is the only one.
    void cleanup()
    {
        delete DM;
        DM = nullptr;
        sink.reset();
        folder.reset();
    }

    // Every TCP port: a port above 9000 survives an OK unchanged.
    void portRange_data()
    {
        QTest::addColumn<QString>("porta");
        QTest::addColumn<int>("shown");
        // Ports from 7785 up to 65535, 9500 included, are shown as written and written back
        // unchanged by OK.
        QTest::newRow("padrão") << "7785" << 7785;
        QTest::newRow("acima de 9000") << "9500" << 9500;
        QTest::newRow("máxima") << "65535" << 65535;
        // Not a port: the client runs on 7785, and OK must not write a port nobody uses.
        QTest::newRow("não numérica") << "abc" << 7785;
    }
    void portRange()
    {
        QFETCH(QString, porta);
        QFETCH(int, shown);
        // ChaveNossa is a key the dialog has no field for; the check below needs OK to keep it
        // rather than rewrite the section from its own fields.
        folder->write("[INDICE]\nHost=servidor1\nPorta=" + porta.toUtf8() +
                      "\nModuloServidor=/opt/x\nChaveNossa=fica\n");
        DM = new TDM;
        TFormClient_Config dlg;
        auto *frPorta = dlg.findChild<QSpinBox *>(QStringLiteral("frPorta"));
        // The spin box admits every TCP port, 1 to 65535.
        QCOMPARE(frPorta->minimum(), 1);
        QCOMPARE(frPorta->maximum(), 65535);
        QCOMPARE(frPorta->value(), shown);
        dlg.findChild<QPushButton *>(QStringLiteral("BotaoOK"))->click();
        // For the "abc" row, shown is 7785, so OK must write "7785" in place of the text.
        QCOMPARE(ini(QStringLiteral("Porta")), QString::number(shown));
        // OK updates the loaded configuration in DM as well as the file.
        QCOMPARE(DM->clientConfig().port, shown);
        QCOMPARE(ini(QStringLiteral("ChaveNossa")), QStringLiteral("fica"));
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void anotherComputer()
    {
        folder->write(
            "[INDICE]\nHost=localhost\nPorta=7785\nModuloServidor=/opt/ServerKelvadro1\n");
        DM = new TDM;
        TFormClient_Config dlg;
        auto *frHost = dlg.findChild<QLineEdit *>(QStringLiteral("frHost"));
        // A host of "localhost" is shown upper-cased and selects this computer, with the host
        // field locked.
        QCOMPARE(frHost->text(), QStringLiteral("LOCALHOST"));
        QVERIFY(!frHost->isEnabled());
        QVERIFY(dlg.findChild<QRadioButton *>(QStringLiteral("RadioGroup1Item0"))->isChecked());

        // Choosing another computer unlocks the host field, hides the server program's box and
        // retitles the host box.
        dlg.findChild<QRadioButton *>(QStringLiteral("RadioGroup1Item1"))->click();
        QVERIFY(frHost->isEnabled());
        QVERIFY(dlg.findChild<QGroupBox *>(QStringLiteral("GroupBox2"))->isHidden());
        QCOMPARE(dlg.findChild<QGroupBox *>(QStringLiteral("GroupBoxHost"))->title(),
                 QStringLiteral(" Informe o nome ou endereço IP onde está o módulo servidor "));
        frHost->clear();
        QTest::keyClicks(frHost, QStringLiteral("servidor.local"));
        dlg.BotaoOKClick();
        // Typed in lower case, the host is stored in upper case both in the file and in DM.
        QCOMPARE(ini(QStringLiteral("Host")), QStringLiteral("SERVIDOR.LOCAL"));
        QCOMPARE(DM->vHost, QStringLiteral("SERVIDOR.LOCAL"));
        // The server program's path stays in the file though its box was hidden.
        QCOMPARE(ini(QStringLiteral("ModuloServidor")), QStringLiteral("/opt/ServerKelvadro1"));
    }

    // The box of the server program leaves no blank when it is hidden: the dialog shrinks and
    // the boxes below move up, and it grows back for this computer.
    void hiddenBoxLeavesNoGap()
    {
        folder->write("[INDICE]\nHost=localhost\nPorta=7785\n");
        DM = new TDM;
        TFormClient_Config dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // base is the gap between the OK button and GroupBox1, which must not change as the dialog
        // shrinks and grows.
        const int espaco = dlg.layout()->spacing();
        const auto base = [&] {
            return dlg.BotaoOK->geometry().top() - dlg.GroupBox1->geometry().bottom();
        };
        const int alturaLocal = dlg.height(), baseLocal = base();
        const int caixa = dlg.GroupBox2->height();
        QCOMPARE(alturaLocal, 379);

        dlg.rbRemoto->click();
        // QTRY because the dialog resizes after the click; it must lose more than half of the
        // hidden box's height.
        QTRY_VERIFY(dlg.height() < alturaLocal - caixa / 2);
        // QRect's bottom is top + height - 1, so boxes one spacing apart differ by spacing + 1:
        // with spacing 6, a bottom at 193 and a top at 200.
        QCOMPARE(dlg.GroupBox1->geometry().top() - dlg.GroupBoxHost->geometry().bottom(),
                 espaco + 1);
        QCOMPARE(base(), baseLocal);

        dlg.rbLocal->click();
        // Growing back must reach exactly the first height and give the server program's box its
        // old height.
        QTRY_COMPARE(dlg.height(), alturaLocal);
        QCOMPARE(dlg.GroupBox2->height(), caixa);
        QCOMPARE(base(), baseLocal);
    }

    void backToThisComputer()
    {
        folder->write("[INDICE]\nHost=10.0.0.5\nPorta=7785\nModuloServidor=/opt/S\n");
        DM = new TDM;
        TFormClient_Config dlg;
        // A host given as an address selects another computer and is shown as written.
        QVERIFY(dlg.findChild<QRadioButton *>(QStringLiteral("RadioGroup1Item1"))->isChecked());
        QCOMPARE(dlg.findChild<QLineEdit *>(QStringLiteral("frHost"))->text(),
                 QStringLiteral("10.0.0.5"));
        dlg.findChild<QRadioButton *>(QStringLiteral("RadioGroup1Item0"))->click();
        QVERIFY(!dlg.findChild<QGroupBox *>(QStringLiteral("GroupBox2"))->isHidden());
        dlg.BotaoOKClick();
        // Going back to this computer replaces the address with LOCALHOST on OK.
        QCOMPARE(ini(QStringLiteral("Host")), QStringLiteral("LOCALHOST"));
        QCOMPARE(DM->vHost, QStringLiteral("LOCALHOST"));
    }

    void closeWritesNothing()
    {
        const QByteArray before = "[INDICE]\nHost=10.0.0.5\nPorta=7785\n";
        folder->write(before);
        DM = new TDM;
        TFormClient_Config dlg;
        dlg.findChild<QSpinBox *>(QStringLiteral("frPorta"))->setValue(1234);
        dlg.findChild<QPushButton *>(QStringLiteral("BotaoFechar"))->click();
        // Fechar leaves the file byte for byte as it was, though the port was changed to 1234, and
        // rejects the dialog.
        QCOMPARE(folder->read(), before);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }
};

KTEST_MAIN(TestClientConfig)
#include "tst_clientconfig.moc"
