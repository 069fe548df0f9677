// The visual styles: names and positions, each one visibly its own, and the configured one
// applied when the main window is created.
#include "tests/client/tst_apphelpers.h"

#include "client/settings/styles.h"
#include "client/app/tform000.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

class TestStyles : public QObject {
    Q_OBJECT

private slots:
    void namesAndPositions()
    {
        const QStringList names = kstyles::styleNames();
        QCOMPARE(names, QStringList({"Auric", "Cyan Night", "Iceberg Classico", "Luna", "Silver",
                                     "Slate Classico", "TabletDark", "Windows"}));
        QStringList sorted = names;
        sorted.sort();
        QCOMPARE(names, sorted);
        QCOMPARE(kstyles::styleNameAt(3), QStringLiteral("Luna"));
        QCOMPARE(kstyles::styleNameAt(1), QStringLiteral("Cyan Night"));
        QCOMPARE(kstyles::styleNameAt(-1), QString());
        QCOMPARE(kstyles::styleNameAt(8), QString());
    }

    void eachStyleLooksDifferent()
    {
        QMap<QString, QString> looks; // what the user sees, per style
        for (const QString &name : kstyles::styleNames()) {
            QVERIFY(kstyles::applyStyle(name));
            QCOMPARE(kstyles::currentStyle(), name);
            const QPalette p = QApplication::palette();
            looks[name] = p.color(QPalette::Window).name() + p.color(QPalette::Highlight).name() +
                          p.color(QPalette::Button).name() + qApp->styleSheet();
        }
        const QList<QString> values = looks.values();
        QCOMPARE(QSet<QString>(values.begin(), values.end()).size(), 8);
    }

    void unknownStyleKeepsTheCurrentOne()
    {
        QVERIFY(kstyles::applyStyle(QStringLiteral("Luna")));
        const QColor window = QApplication::palette().color(QPalette::Window);
        QVERIFY(!kstyles::applyStyle(QStringLiteral("luna")));
        QVERIFY(!kstyles::applyStyle(QString()));
        QCOMPARE(kstyles::currentStyle(), QStringLiteral("Luna"));
        QCOMPARE(QApplication::palette().color(QPalette::Window), window);
    }

    // "Skin" picks by position when the main window is created; outside the list the start-up
    // style stays.
    void mainWindowAppliesTheConfiguredStyle_data()
    {
        QTest::addColumn<QByteArray>("skin");
        QTest::addColumn<QString>("style");
        QTest::newRow("5") << QByteArray("5") << "Slate Classico";
        QTest::newRow("0") << QByteArray("0") << "Auric";
        QTest::newRow("7") << QByteArray("7") << "Windows";
        QTest::newRow("fora da lista") << QByteArray("8") << "Luna";
        QTest::newRow("ausente") << QByteArray() << "Cyan Night";
    }
    void mainWindowAppliesTheConfiguredStyle()
    {
        QFETCH(QByteArray, skin);
        QFETCH(QString, style);
        TempProgramFolder folder;
        QTemporaryDir lockDir;
        TForm000::setArquivoTrava(lockDir.filePath(QStringLiteral("trava.lock")));
        ScriptedSink sink;
        QByteArray ini = "[INDICE]\nHost=127.0.0.1\nPorta=1\n";
        if (!skin.isEmpty())
            ini += "Skin=" + skin + "\n";
        folder.write(ini);
        DM = new TDM;
        kstyles::applyStyle(QStringLiteral("Luna"));
        {
            TForm000 w;
            QCOMPARE(kstyles::currentStyle(), style);
        }
        delete DM;
        DM = nullptr;
        TForm000::setArquivoTrava(QString());
    }
};

QTEST_MAIN(TestStyles)
#include "tst_styles.moc"
