// The visual styles: names and positions, each one visibly its own, the configured one
// applied when the main window is created, and each one consistent across the screens:
// readable texts, the side menus, grids and dialogs in its colours, pictures of one size;
// and the caption with the organisation's name.
#include "tests/client/tst_apphelpers.h"
#include "tests/common/testmain.h"

#include "client/app/tform000.h"
#include "client/app/tform001.h"
#include "client/app/tmenucadastgeral.h"
#include "client/app/tmenuestoque.h"
#include "client/app/tmenuferramentas.h"
#include "client/registers/tformt08_forn_exclui.h"
#include "client/settings/tformsis_ferr_histor.h"
#include "client/templates/dbgrid.h"
#include "client/templates/tformt04_mate_consul.h"
#include "client/users/tformt01_usua_login1.h"
#include "client/widgets/styles.h"
#include "protocol/version.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

void addStyles()
{
    QTest::addColumn<QString>("style");
    for (const QString &name : kstyles::styleNames())
        QTest::newRow(qPrintable(name)) << name;
}

// The strongest contrast with `background` of any pixel in `area`: how well what is drawn
// there stands out.
double strongestContrast(const QImage &image, const QRect &area, const QColor &background)
{
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, kstyles::contrast(image.pixelColor(x, y), background));
    return best;
}

QColor pixel(QWidget *w, const QPoint &at)
{
    return w->grab().toImage().pixelColor(at);
}

// A main window without a server behind it: only its creation runs.
struct MainWindowFixture {
    TempProgramFolder folder;
    QTemporaryDir lockDir;
    ScriptedSink sink;
    std::unique_ptr<TForm000> w;
    explicit MainWindowFixture(const QByteArray &extraIni = {})
    {
        TForm000::setLockFilePath(lockDir.filePath(QStringLiteral("trava.lock")));
        folder.write("[INDICE]\nHost=127.0.0.1\nPorta=1\n" + extraIni);
        DM = new TDM;
        w = std::make_unique<TForm000>();
    }
    ~MainWindowFixture()
    {
        w.reset();
        delete DM;
        DM = nullptr;
        TForm000::setLockFilePath(QString());
    }
};

} // namespace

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

    // Every text reads on its background: the selected row, the rows and their stripe, the
    // windows and the buttons.
    void textsReadable_data() { addStyles(); }
    void textsReadable()
    {
        QFETCH(QString, style);
        QVERIFY(kstyles::applyStyle(style));
        const QPalette p = QApplication::palette();
        const struct {
            QPalette::ColorRole background, text;
            const char *what;
        } pairs[] = {{QPalette::Highlight, QPalette::HighlightedText, "selected row"},
                     {QPalette::Base, QPalette::Text, "row"},
                     {QPalette::AlternateBase, QPalette::Text, "stripe"},
                     {QPalette::Window, QPalette::WindowText, "window"},
                     {QPalette::Button, QPalette::ButtonText, "button"}};
        for (const auto &pair : pairs) {
            const QColor bg = p.color(pair.background), fg = p.color(pair.text);
            QVERIFY2(kstyles::contrast(bg, fg) >= kstyles::MinContrast,
                     qPrintable(QStringLiteral("%1: %2 on %3")
                                    .arg(QLatin1String(pair.what), fg.name(), bg.name())));
        }
    }

    // An unticked box of a grid stands out on every row: the selected one, the plain rows and
    // the stripe.
    void gridCheckBoxesVisible_data() { addStyles(); }
    void gridCheckBoxesVisible()
    {
        QFETCH(QString, style);
        QVERIFY(kstyles::applyStyle(style));
        MemTable table;
        table.AddField(QStringLiteral("Check"), FieldType::Boolean);
        table.Open();
        for (int i = 0; i < 4; ++i) {
            table.Append();
            table.FieldByName(QStringLiteral("Check")).setAsBoolean(false);
            table.Post();
        }
        table.First();
        TDataSource source(QStringLiteral("DS"));
        source.setDataSet(&table);
        TDBGrid grid(QStringLiteral("DBGrid1"));
        grid.setColumns({{.field = QStringLiteral("Check"), .title = QString(), .width = 40}});
        grid.setDataSource(&source);
        grid.resize(200, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QImage image = grid.viewport()->grab().toImage();
        for (int row = 0; row < 4; ++row) {
            const QRect cell = grid.visualRect(grid.model()->index(row, 0));
            const QColor background = image.pixelColor(cell.topLeft() + QPoint(1, 1));
            const double seen = strongestContrast(image, cell.adjusted(2, 2, -2, -2), background);
            QVERIFY2(seen >= kstyles::MinIndicatorContrast,
                     qPrintable(QStringLiteral("linha %1: %2 sobre %3")
                                    .arg(row)
                                    .arg(seen)
                                    .arg(background.name())));
        }
    }

    // A check box and a radio button, unticked, stand out on their window; so does the focus
    // mark of an edit, a combo and a spin box that has the focus.
    void indicatorsVisible_data() { addStyles(); }
    void indicatorsVisible()
    {
        QFETCH(QString, style);
        QVERIFY(kstyles::applyStyle(style));
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *check = new QCheckBox(&window);
        auto *radio = new QRadioButton(&window);
        auto *edit = new QLineEdit(&window);
        auto *combo = new QComboBox(&window);
        combo->addItems({QStringLiteral("Luna"), QStringLiteral("Silver")});
        auto *spin = new QSpinBox(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{check, radio, edit, combo, spin})
            layout->addWidget(w);
        window.resize(240, 240);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QColor background = QApplication::palette().color(QPalette::Window);
        for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{check, radio}) {
            const QImage image = b->grab().toImage();
            const double seen = strongestContrast(image, image.rect(), background);
            QVERIFY2(
                seen >= kstyles::MinIndicatorContrast,
                qPrintable(QStringLiteral("%1: %2").arg(b->metaObject()->className()).arg(seen)));
        }
        for (QWidget *w : std::initializer_list<QWidget *>{edit, combo, spin}) {
            w->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(w->hasFocus());
            const QImage image = w->grab().toImage();
            // The middle of the top edge: where the frame meets the window.
            const QColor mark = image.pixelColor(image.width() / 2, 0);
            QVERIFY2(
                kstyles::contrast(mark, background) >= kstyles::MinIndicatorContrast,
                qPrintable(QStringLiteral("%1: %2 sobre %3")
                               .arg(w->metaObject()->className(), mark.name(), background.name())));
        }
    }

    // A grid paints the style's selection, rows and stripe, with no colour of its own.
    void gridShowsTheStyle_data() { addStyles(); }
    void gridShowsTheStyle()
    {
        QFETCH(QString, style);
        QVERIFY(kstyles::applyStyle(style));
        MemTable table;
        table.AddField(QStringLiteral("Nome"), FieldType::String, 20);
        table.Open();
        for (const char *nome : {"A", "B", "C"}) {
            table.Append();
            table.FieldByName(QStringLiteral("Nome")).setAsString(QLatin1String(nome));
            table.Post();
        }
        table.First();
        TDataSource source(QStringLiteral("DS"));
        source.setDataSet(&table);
        TDBGrid grid(QStringLiteral("DBGrid1"));
        grid.setColumns({{.field = QStringLiteral("Nome"), .title = QStringLiteral("Nome")}});
        grid.setDataSource(&source);
        grid.resize(300, 200);
        grid.show();
        const QImage image = grid.viewport()->grab().toImage();
        const auto rowColour = [&](int row) {
            return image.pixelColor(1, grid.rowViewportPosition(row) + 2);
        };
        const QPalette p = QApplication::palette();
        QCOMPARE(rowColour(0), p.color(QPalette::Highlight));
        QCOMPARE(rowColour(1), p.color(QPalette::AlternateBase));
        QCOMPARE(rowColour(2), p.color(QPalette::Base));
    }

    // The side menu, the sub-menus and the home tab share the style's background for lists,
    // the dimming layer behind dialogs its button face; also when the style changes while
    // they stand.
    void screensFollowTheStyle_data() { addStyles(); }
    void screensFollowTheStyle()
    {
        QFETCH(QString, style);
        MainWindowFixture main;
        TMenuCadastGeral submenu;
        TForm001 overlay(main.w.get());
        QVERIFY(kstyles::applyStyle(style));
        main.w->centralWidget()->layout()->activate();
        submenu.resize(150, 668);
        submenu.layout()->activate();
        overlay.resize(100, 100);
        const QPalette p = QApplication::palette();
        const struct {
            QWidget *widget;
            QPalette::ColorRole role;
        } areas[] = {{main.w->SplitView, QPalette::Base},
                     {submenu.SplitView, QPalette::Base},
                     {main.w->AdvTabSheet1, QPalette::Base},
                     {&overlay, QPalette::Button}};
        for (const auto &area : areas) {
            // Below the side menus' last entry, right of the home tab's picture.
            const QPoint corner(area.widget->width() - 2, area.widget->height() - 2);
            QCOMPARE(pixel(area.widget, corner), p.color(area.role));
        }
    }

    // The side menu's pictures are all 32 pixels; every button of the screens and dialogs
    // shows its picture in one size.
    void picturesOfOneSize_data() { addStyles(); }
    void picturesOfOneSize()
    {
        QFETCH(QString, style);
        MainWindowFixture main;
        QVERIFY(kstyles::applyStyle(style));
        const auto entries = main.w->catMenuItems->findChildren<QToolButton *>();
        QCOMPARE(entries.size(), 10);
        for (QToolButton *b : entries) {
            QCOMPARE(b->iconSize(), QSize(32, 32));
            QCOMPARE(b->icon().pixmap(32, 32).size(), QSize(32, 32));
        }
        TFormT08_FORN_Exclui browse;
        TFormT04_MATE_Consul lookup;
        TFormSIS_FERR_Histor history;
        QSet<int> sizes;
        for (QWidget *screen : std::initializer_list<QWidget *>{&browse, &lookup, &history}) {
            for (QAbstractButton *b : screen->findChildren<QAbstractButton *>()) {
                if (!b->icon().isNull())
                    sizes << b->iconSize().width();
            }
        }
        QCOMPARE(sizes, QSet<int>{QApplication::style()->pixelMetric(QStyle::PM_ButtonIconSize)});
        // The login's small picture buttons have room for their picture.
        TFormT01_USUA_Login1 login;
        for (QToolButton *b : {login.PngSpeedButton1, login.BotaoConfig}) {
            const QSize need = b->sizeHint();
            QVERIFY2(b->width() >= need.width() && b->height() >= need.height(),
                     qPrintable(b->objectName()));
        }
    }

    // Beside the side menu, open or compact, every sub-menu keeps its margin around each
    // caption, and none of its buttons runs into the side menu or the tabs.
    void subMenusKeepClearOfTheirNeighbours_data()
    {
        QTest::addColumn<bool>("aberto");
        QTest::newRow("menu aberto") << true;
        QTest::newRow("menu compacto") << false;
    }
    void subMenusKeepClearOfTheirNeighbours()
    {
        QFETCH(bool, aberto);
        QVERIFY(kstyles::applyStyle(QStringLiteral("Luna")));
        MainWindowFixture main;
        TForm000 *w = main.w.get();
        if (w->sideMenuOpen() != aberto)
            w->catMenuItemsMenuClick();
        TMenuCadastGeral cadastros;
        TMenuEstoque estoque;
        TMenuFerramentas ferramentas;
        w->show(); // its first show's work waits for an event loop this test never runs
        const auto naJanela = [w](QWidget *c) { return QRect(c->mapTo(w, QPoint()), c->size()); };
        for (SubMenu *menu : std::initializer_list<SubMenu *>{&cadastros, &estoque, &ferramentas}) {
            w->showSubMenu(menu);
            for (int i = 0; i < 3; ++i)
                QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QRect lado = naJanela(w->SplitView), abas = naJanela(w->AdvPageControl1);
            for (QToolButton *b : menu->catMenuItems->findChildren<QToolButton *>()) {
                const QRect r = naJanela(b);
                const int texto = QFontMetrics(b->font()).horizontalAdvance(b->text());
                const QString onde = b->text() + QStringLiteral(": %1 em %2, %3 | %4")
                                                     .arg(texto)
                                                     .arg(r.width())
                                                     .arg(r.left())
                                                     .arg(abas.left());
                QVERIFY2(!r.intersects(lado) && !r.intersects(abas), qPrintable(onde));
                QVERIFY2((r.width() - texto) / 2 >= kstyles::SubMenuMargin, qPrintable(onde));
            }
        }
    }

    // The caption names the organisation of the optional "Cliente" key, in the same form
    // without it.
    void captionNamesTheOrganisation_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("caption");
        const QString version = QString::fromLatin1(proto::version());
        QTest::newRow("com Cliente") << QByteArray("Cliente=Almoxarifado Central\n")
                                     << "Kelvadro " + version + " [Almoxarifado Central] ";
        QTest::newRow("sem Cliente") << QByteArray() << "Kelvadro " + version + " [] ";
    }
    void captionNamesTheOrganisation()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, caption);
        MainWindowFixture main(ini);
        QCOMPARE(main.w->windowTitle(), caption);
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
        TForm000::setLockFilePath(lockDir.filePath(QStringLiteral("trava.lock")));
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
        TForm000::setLockFilePath(QString());
    }
};

KTEST_MAIN(TestStyles)
#include "tst_styles.moc"
