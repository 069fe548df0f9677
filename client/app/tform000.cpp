/*
 * Builds and runs the main window: a collapsible side menu, a sub-menu panel, a tab area whose
 * first tab shows the logo and load progress, and a six-field status bar. Construction runs
 * ProgramStart::prepare through FormCreate. The first show queues FormShow, which logs in and
 * applies the denied actions, and then FormActivate, which starts the table load that Timer1
 * checks each second. Screens open as tabs through AbreForm, and sub-menus take turns inside
 * PanelSubMenu. An application-wide event filter shows and hides the overlay around modal windows,
 * and closing waits for a pending remote call before ending the process at once.
 */
#include "client/app/tform000.h"

#include "client/app/actions000.h"
#include "client/app/modalactivation.h"
#include "client/app/programstart.h"
#include "client/app/tform001.h"
#include "client/app/tmenucadastgeral.h"
#include "client/app/tmenuestoque.h"
#include "client/app/tmenuferramentas.h"
#include "client/data/clientconfig.h"
#include "client/data/encerraprograma.h"
#include "client/data/formats.h"
#include "client/data/funcsis_ferram.h"
#include "client/data/remotecall.h"
#include "client/data/tdm.h"
#include "client/data/tdm2.h"
#include "client/reports/tmenurelatorios1.h"
#include "client/settings/tformsis_ferr_atuali.h"
#include "client/settings/tformsis_ferr_sobre1.h"
#include "client/settings/tformt03_conf_altera.h"
#include "client/templates/teclas.h"
#include "client/users/tformt01_usua_login1.h"
#include "client/users/tformt01_usua_login2.h"
#include "client/users/tformt01_usua_senha1.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

TForm000 *Form000 = nullptr;

namespace {

// Side-menu widths when open and when collapsed, and the sub-menu panel's minimum width, in
// pixels.
constexpr int kMenuAberto = 150;
constexpr int kMenuCompacto = 46;
constexpr int kSubMenu = 150;

// Replaces std::_Exit(0) in closeEvent when set through setProcessEnd.
std::function<void()> g_fimProcesso;

// The logo: centred and scaled proportionally to the tab.
class LogoLabel : public QLabel {
public:
    using QLabel::QLabel;
    void setLogo(const QPixmap &pixmap)
    {
        m_pixmap = pixmap;
        rescale();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        rescale();
    }

private:
    // Scaling always starts from the kept original, so shrinking and then growing the tab does not
    // blur the logo.
    void rescale()
    {
        if (!m_pixmap.isNull())
            setPixmap(m_pixmap.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    QPixmap m_pixmap;
};

struct MenuEntry {
    const char *name;
    const char *caption;
    const char *hint;
    QStyle::StandardPixmap picture;
    // Null for entries whose click createActions wires to an action instead.
    void (TForm000::*handler)();
};

} // namespace

void TForm000::setLockFilePath(const QString &path)
{
    ProgramStart::setLockFilePath(path);
}

QString TForm000::lockFilePath()
{
    return ProgramStart::lockFilePath();
}

void TForm000::setProcessEnd(std::function<void()> fim)
{
    g_fimProcesso = std::move(fim);
}

TForm000::TForm000(QWidget *parent)
    : QMainWindow(parent), m_start(std::make_unique<ProgramStart>(this))
{
    setObjectName(QStringLiteral("Form000"));
    resize(1047, 691);
    // The window is centred on the primary screen's available area; 1047x691 on a 1920x1040 area
    // starts at (436, 174).
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect centred(QPoint(), size());
        centred.moveCenter(screen->availableGeometry().center());
        move(centred.topLeft());
    }
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);

    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    createSideMenu();
    row->addWidget(SplitView);
    PanelSubMenu = new QWidget(central);
    PanelSubMenu->setObjectName(QStringLiteral("PanelSubMenu"));
    PanelSubMenu->setFixedWidth(kSubMenu);
    auto *subLayout = new QVBoxLayout(PanelSubMenu);
    subLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(PanelSubMenu);
    createPages();
    row->addWidget(AdvPageControl1, 1);
    setCentralWidget(central);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // The sixth field gets stretch 1 and takes any width left over; FormShow fills only the first
    // five.
    const int widths[6] = {350, 120, 100, 200, 200, 50};
    for (int i = 0; i < 6; ++i) {
        StatusPanels[i] = new QLabel(StatusBar1);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        StatusPanels[i]->setMinimumWidth(widths[i]);
        StatusBar1->addWidget(StatusPanels[i], i == 5 ? 1 : 0);
    }
    setStatusBar(StatusBar1);

    createActions();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TForm000::Timer1Timer);
    // Without DM2 the bar never shows load progress. Each load start resets the bar to 0 and shows
    // it again, since Timer1Timer hides both when a load finishes.
    if (DM2) {
        connect(DM2, &TDM2::loadingStarted, this, [this] {
            LblProgressBar->setText(TDM2::loadingText());
            LblProgressBar->show();
            ProgressBar1->setValue(0);
            ProgressBar1->show();
        });
        connect(DM2, &TDM2::progressChanged, ProgressBar1, &QProgressBar::setValue);
    }
    // Lets eventFilter see every widget's Show and Hide for its modal handling; the destructor
    // removes it.
    qApp->installEventFilter(this);
    // Parented to the window, so its own application filter lasts exactly as long as the window
    // does.
    new ModalActivation(this);

    // prepare runs here, before the window is shown; a false result keeps showEvent from starting
    // the login.
    FormCreate();
}

TForm000::~TForm000()
{
    qApp->removeEventFilter(this);
    delete m_logo;
}

void TForm000::createSideMenu()
{
    // Has no parent until the constructor adds it to the row layout.
    SplitView = new QWidget;
    SplitView->setObjectName(QStringLiteral("SplitView"));
    SplitView->setFixedWidth(kMenuAberto);
    SplitView->setAttribute(Qt::WA_StyledBackground);
    // Colours and font come from the style in force, as for the sub-menus.
    SplitView->setStyleSheet(
        QStringLiteral("QToolButton { text-align: left; padding-left: 4px; }"));
    auto *layout = new QVBoxLayout(SplitView);
    layout->setContentsMargins(0, 0, 0, 0);
    catMenuItems = new QWidget(SplitView);
    catMenuItems->setObjectName(QStringLiteral("catMenuItems"));
    auto *buttons = new QVBoxLayout(catMenuItems);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);

    // The order here is the menu's top-to-bottom order; the first entry's blank caption leaves
    // only its arrow showing.
    static const MenuEntry entries[] = {
        {"catMenuItemsMenu", " ", "Abre/Fecha Menu", QStyle::SP_ArrowRight,
         &TForm000::catMenuItemsMenuClick},
        {"catMenuItemsCadastros", "Cadastros", "Cadastros Gerais", QStyle::SP_FileDialogListView,
         &TForm000::catMenuItemsCadastrosClick},
        {"catMenuItemsEstoque", "Estoque", "Movimentação do Estoque", QStyle::SP_DirIcon,
         &TForm000::catMenuItemsEstoqueClick},
        {"catMenuItemsRelatorios", "Relatórios", "Relatórios e Gráficos",
         QStyle::SP_FileDialogContentsView, &TForm000::catMenuItemsRelatoriosClick},
        {"catMenuItemsFerramentas", "Diversos", "Altera Senha e Histórico de Correções",
         QStyle::SP_FileDialogDetailedView, &TForm000::catMenuItemsFerramentasClick},
        {"catMenuItemsConfiguracao", "Configuração", "Configuração do Sistema",
         QStyle::SP_FileDialogInfoView, nullptr},
        {"catMenuItemsAtualizacao", "Atualização",
         "Atualiza para a revisão mais recente do Kelvadro 1", QStyle::SP_BrowserReload, nullptr},
        {"catMenuItemsAjuda", "Ajuda", "Ajuda", QStyle::SP_DialogHelpButton,
         &TForm000::catMenuItemsAjudaClick},
        {"catMenuItemsSobre", "Sobre...", "Informações Sobre o Programa",
         QStyle::SP_MessageBoxInformation, &TForm000::catMenuItemsSobreClick},
        {"catMenuItemsSair", "Sair", "Sair do Programa", QStyle::SP_DialogCancelButton,
         &TForm000::catMenuItemsSairClick},
    };
    for (const MenuEntry &e : entries) {
        auto *b = new QToolButton(catMenuItems);
        b->setObjectName(QLatin1String(e.name));
        b->setText(QString::fromUtf8(e.caption));
        b->setToolTip(QString::fromUtf8(e.hint));
        // Pictures drawn for 32 pixels; one that a platform theme gives only smaller is
        // brought to 32 too, so every entry shows the same size.
        QPixmap figura = style()->standardIcon(e.picture).pixmap(32, 32);
        if (figura.width() < 32)
            figura = figura.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        b->setIcon(QIcon(figura));
        b->setIconSize(QSize(32, 32));
        b->setFixedHeight(40);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // Entries without a handler stay unconnected here; createActions wires Configuração and
        // Atualização to their actions.
        if (e.handler)
            connect(b, &QToolButton::clicked, this, e.handler);
        buttons->addWidget(b);
    }
    layout->addWidget(catMenuItems);
    layout->addStretch();
}

void TForm000::createPages()
{
    AdvPageControl1 = new QTabWidget;
    AdvPageControl1->setObjectName(QStringLiteral("AdvPageControl1"));
    QFont tabFont(QStringLiteral("Tahoma"));
    tabFont.setPixelSize(13);
    AdvPageControl1->tabBar()->setFont(tabFont);
    AdvPageControl1->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: 30px; }"));
    AdvTabSheet1 = new QWidget;
    AdvTabSheet1->setObjectName(QStringLiteral("AdvTabSheet1"));
    // White in the plain look: the style's background for lists and edits.
    AdvTabSheet1->setAutoFillBackground(true);
    AdvTabSheet1->setBackgroundRole(QPalette::Base);
    auto *layout = new QVBoxLayout(AdvTabSheet1);
    auto *logo = new LogoLabel(AdvTabSheet1);
    Image1 = logo;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumSize(1, 1);
    // The Ignored policy lets the tab shrink below the pixmap's size; LogoLabel rescales to
    // whatever size it gets.
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(Image1, 1);
    LblProgressBar =
        new QLabel(QStringLiteral("Carregando informações do servidor, aguarde ..."), AdvTabSheet1);
    LblProgressBar->setObjectName(QStringLiteral("LblProgressBar"));
    QFont lf(QStringLiteral("Arial"));
    lf.setPixelSize(12);
    lf.setItalic(true);
    LblProgressBar->setFont(lf);
    LblProgressBar->setForegroundRole(QPalette::Text);
    layout->addWidget(LblProgressBar);
    ProgressBar1 = new QProgressBar(AdvTabSheet1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setFixedHeight(20);
    layout->addWidget(ProgressBar1);
    // The trailing spaces widen the tab; AbreForm compares titles after trimming them.
    AdvPageControl1->addTab(AdvTabSheet1, QStringLiteral("Home      "));
    // A tab's screen runs its activation work when its tab is shown.
    connect(AdvPageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget *sheet = AdvPageControl1->widget(index);
        if (!sheet)
            return;
        QWidget *screen = sheet->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        // Only a FormActivate() registered as a slot or invokable is found and called; a screen
        // without one is left alone, as are the Home sheet's labels and bar.
        if (screen && screen->metaObject()->indexOfMethod("FormActivate()") >= 0)
            QMetaObject::invokeMethod(screen, "FormActivate");
    });
}

void TForm000::createActions()
{
    // One QAction per definition, kept in m_actions in definition order; the category is stored as
    // a dynamic property.
    for (const ActionDef &d : actions000()) {
        auto *a = new QAction(d.caption, this);
        a->setObjectName(QLatin1String(d.name));
        a->setProperty("category", QString::fromUtf8(d.category));
        if (!d.hint.isEmpty())
            a->setToolTip(d.hint);
        m_actions.append(a);
    }
    connect(action(QStringLiteral("FER_AlteraSenha")), &QAction::triggered, this,
            &TForm000::FER_AlteraSenhaExecute);
    connect(action(QStringLiteral("FER_Configura")), &QAction::triggered, this,
            &TForm000::FER_ConfiguraExecute);
    connect(action(QStringLiteral("FER_Atualiza")), &QAction::triggered, this,
            &TForm000::FER_AtualizaExecute);
    // A disabled action does not run from its side-menu entry either.
    auto *config =
        catMenuItems->findChild<QToolButton *>(QStringLiteral("catMenuItemsConfiguracao"));
    connect(config, &QToolButton::clicked, action(QStringLiteral("FER_Configura")),
            &QAction::trigger);
    auto *update =
        catMenuItems->findChild<QToolButton *>(QStringLiteral("catMenuItemsAtualizacao"));
    connect(update, &QToolButton::clicked, action(QStringLiteral("FER_Atualiza")),
            &QAction::trigger);
}

QAction *TForm000::action(const QString &name) const
{
    // Linear search by object name; returns nullptr when no action has that name.
    for (QAction *a : m_actions) {
        if (a->objectName() == name)
            return a;
    }
    return nullptr;
}

void TForm000::applyPermissions(const QStringList &denied)
{
    // Matching is on the visible caption, not the object name, so every action sharing a denied
    // caption is disabled; nothing here enables one again.
    for (const QString &caption : denied) {
        for (QAction *a : m_actions) {
            if (a->text() == caption)
                a->setEnabled(false);
        }
    }
}

void TForm000::setOverlay(TForm001 *overlay)
{
    m_overlay = overlay;
    // The overlay is told which window it covers; a null overlay is only stored.
    if (m_overlay)
        m_overlay->setMainWindow(this);
}

void TForm000::FormCreate()
{
    // When this copy ends, both flags are set, so showEvent queues nothing and FormActivate
    // returns at once.
    if (!m_start->prepare()) {
        m_shown = true;
        m_activated = true; // no login, no load: this copy only says why it ends
    }
    setWindowTitle(DM->vCabecalho + QStringLiteral(" [") + DM->vCliente + QStringLiteral("] "));
    // Stays hidden until showSubMenu picks a sub-menu.
    PanelSubMenu->hide();
}

void TForm000::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // FormShow checks m_shown again, so a second show before the queued call runs starts no second
    // login.
    if (m_shown)
        return;
    // The login and the first load open dialogs and need the window up: run them next.
    remote::singleShotWhenIdle(0, this, [this] {
        FormShow();
        // FormActivate runs after FormShow in the same call, by which time m_showDone is set even
        // when the login failed.
        FormActivate();
    });
}

void TForm000::FormShow()
{
    if (m_shown || kshutdown::shuttingDown())
        return;
    m_shown = true;
    // Sets m_showDone on every exit from FormShow, a failed login included; FormActivate then
    // still stops at its own checks when the program is ending.
    struct Concluida {
        bool &flag;
        ~Concluida() { flag = true; }
    } finished{m_showDone};
    ProgramStart::Session sessao;
    const bool entrou = m_start->logIn(
        [this] {
            // When set, runLogin replaces the login dialog; it must still set DM->vLogin for the
            // start-up to go on.
            if (runLogin) {
                runLogin();
            } else {
                TFormT01_USUA_Login1 login(this);
                login.exec();
            }
        },
        &sessao);
    if (!entrou)
        return;
    applyPermissions(sessao.deniedActions);

    // Fields 1 to 5 hold the folder, the program file name, today's date, the user and the host.
    StatusPanels[0]->setText(DM->vPasta);
    StatusPanels[1]->setText(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    StatusPanels[2]->setText(formats::formatDate(QDate::currentDate()));
    StatusPanels[3]->setText(DM->vUsuario);
    StatusPanels[4]->setText(DM->vHost);

    showLogo();

    // A shortcut is made on each start while the configuration asks for one.
    if (sessao.hasConfig && sessao.createShortcut)
        FuncSIS_FERRAM::CriaAtalho(QStringLiteral("Kelvadro"));
}

void TForm000::showLogo()
{
    // With no logo configured, Image1 is left as it is, empty.
    if (DM->vFoto.isEmpty())
        return;
    // A relative name is joined to vPasta by plain concatenation, so vPasta must end in a
    // separator: "/dados/" and "logo.png" give "/dados/logo.png".
    const QString path = QFileInfo(DM->vFoto).isAbsolute() ? DM->vFoto : DM->vPasta + DM->vFoto;
    QPixmap pixmap;
    // A missing or unreadable file hides the logo instead of leaving an empty area.
    if (!pixmap.load(path)) {
        Image1->hide();
        return;
    }
    static_cast<LogoLabel *>(Image1)->setLogo(pixmap);
    Image1->show();
}

void TForm000::FormActivate()
{
    // The first activation follows the first show's login; before it there is nothing to do.
    if (m_activated || !m_showDone || kshutdown::shuttingDown())
        return;
    // Without an open configuration table nothing loads and the timer never starts, yet
    // m_activated still becomes true, so the load is not tried again.
    if (DM->MemConfig->Active()) {
        Timer1->start();
        DM2->CarregaTabelas();
    }
    m_activated = true;
}

void TForm000::Timer1Timer()
{
    // Checked once a second: the timer is stopped on each tick and restarted until DM2 reports the
    // tables loaded, and then the bar and its label are hidden.
    Timer1->stop();
    if (DM2 && DM2->tablesLoaded()) {
        ProgressBar1->setValue(100);
        ProgressBar1->hide();
        LblProgressBar->hide();
    } else {
        Timer1->start();
    }
}

void TForm000::closeEvent(QCloseEvent *event)
{
    // A close asked for while a call waits (a save may still commit) is honoured after it.
    if (remote::callInProgress()) {
        event->ignore();
        // m_closePending keeps repeated close requests during one call from queuing more than one
        // retry.
        if (!m_closePending) {
            m_closePending = true;
            remote::whenIdle(this, [this] {
                m_closePending = false;
                // The retry goes through closeEvent again, so it waits once more if another call
                // started in the meantime.
                close();
            });
        }
        return;
    }
    // g_fimProcesso lets the ending be replaced; std::_Exit runs no destructors or atexit handlers
    // and does not flush stdio.
    event->accept();
    // Ends at once: the tabs' screens are not closed one by one and the load is not awaited.
    if (g_fimProcesso)
        g_fimProcesso();
    else
        std::_Exit(0);
}

void TForm000::keyPressEvent(QKeyEvent *event)
{
    QWidget *focus = QApplication::focusWidget();
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Lists and tables keep their own handling of the arrow keys and Enter.
    if (qobject_cast<QAbstractItemView *>(focus)) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(focus)) {
        // Enter moves on only while the drop-down is closed, so Enter in the open list still picks
        // the item; Delete empties the selection.
        if (enter && !combo->view()->isVisible())
            focusNextChild();
        else if (key == Qt::Key_Delete)
            combo->setCurrentIndex(-1);
        else
            QMainWindow::keyPressEvent(event);
        return;
    }
    // Everywhere else Enter acts as Tab, and Down and Up walk the focus chain forwards and
    // backwards.
    if (enter)
        kkeys::enterAsTab(this, event);
    else if (key == Qt::Key_Down)
        focusNextChild();
    else if (key == Qt::Key_Up)
        focusPreviousChild();
    else
        QMainWindow::keyPressEvent(event);
}

bool TForm000::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
        watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        // The overlay itself is skipped, so showing or hiding it never reaches these handlers.
        if (w != m_overlay && w->isWindow() && w->isModal()) {
            if (event->type() == QEvent::Show) {
                ApplicationEvents1ModalBegin();
                // The overlay was just raised: the modal window must stand above it, also
                // where no window manager restacks it on its own.
                if (m_overlay && m_overlay->isVisible())
                    w->raise();
            } else
                ApplicationEvents1ModalEnd(w);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm000::ApplicationEvents1ModalBegin()
{
    // The overlay appears only for modal windows opened while vFlagModal is set.
    if (vFlagModal && m_overlay)
        m_overlay->Display();
}

void TForm000::ApplicationEvents1ModalEnd(QWidget *ending)
{
    // Any modal window closing clears vFlagModal, so the flag lasts only until the first modal
    // window ends.
    vFlagModal = false;
    if (!m_overlay || !m_overlay->isVisible())
        return;
    // The overlay goes once no other modal window stands over it.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // The closing window is skipped here. With two nested modal dialogs, hiding the inner one
        // keeps the overlay, because the outer one is still visible and modal.
        if (w != ending && w != m_overlay && w->isVisible() && w->isModal())
            return;
    }
    m_overlay->hide();
}

void TForm000::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // frameGeometry includes the title bar, so the overlay covers the whole window frame.
    if (m_overlay && m_overlay->isVisible())
        m_overlay->setGeometry(frameGeometry());
}

void TForm000::AbreForm(const std::function<QWidget *()> &vClasseForm, QWidget *vFormMDI,
                        const QString &vTituloForm)
{
    Q_UNUSED(vFormMDI);
    const QString titulo = vTituloForm.trimmed();
    // An open tab with the same trimmed title is selected instead, and vClasseForm is not called,
    // so no second screen is built: "Relatórios" finds the tab titled "Relatórios   ".
    for (int i = 0; i < AdvPageControl1->count(); ++i) {
        if (AdvPageControl1->tabText(i).trimmed() == titulo) {
            AdvPageControl1->setCurrentIndex(i);
            return;
        }
    }
    // Updates stay off while the screen is reparented and the tab added, so no half-built frame is
    // painted.
    setUpdatesEnabled(false);
    QWidget *screen = vClasseForm();
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("TabSheet") + screen->objectName());
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    // The Qt::Widget flag makes a screen built as a top-level window a child of the sheet.
    screen->setParent(sheet, Qt::Widget);
    layout->addWidget(screen);
    screen->show();
    const int index = AdvPageControl1->addTab(sheet, vTituloForm + QStringLiteral("   "));
    // Switching to the new tab emits currentChanged, whose handler in createPages runs the
    // screen's FormActivate.
    AdvPageControl1->setCurrentIndex(index);
    setUpdatesEnabled(true);
}

void TForm000::showSubMenu(QWidget *menu)
{
    if (!menu)
        return;
    // A sub-menu is reparented and added to the panel's layout only on first use; later calls only
    // switch which one is visible.
    if (menu->parentWidget() != PanelSubMenu) {
        menu->setParent(PanelSubMenu, Qt::Widget);
        PanelSubMenu->layout()->addWidget(menu);
    }
    for (QWidget *other :
         PanelSubMenu->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        other->setVisible(other == menu);
    menu->show();
    menu->raise();
    // A sub-menu whose captions need more room than designed widens the panel.
    PanelSubMenu->setFixedWidth(std::max(kSubMenu, menu->sizeHint().width() + 2));
    // The width is recomputed on every switch: a sub-menu hinting 170 px sets the panel to 172,
    // and one hinting 120 keeps 150.
    PanelSubMenu->show();
}

void TForm000::catMenuItemsMenuClick()
{
    m_menuOpen = !m_menuOpen;
    // Each click flips between 150 px with captions beside the pictures and 46 px with pictures
    // only.
    SplitView->setFixedWidth(m_menuOpen ? kMenuAberto : kMenuCompacto);
    const auto estilo = m_menuOpen ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
    for (QToolButton *b : catMenuItems->findChildren<QToolButton *>())
        b->setToolButtonStyle(estilo);
}

void TForm000::closeSideMenu()
{
    // Collapses the menu only when it is open, so calling it twice leaves it collapsed.
    if (m_menuOpen)
        catMenuItemsMenuClick();
}

void TForm000::catMenuItemsCadastrosClick()
{
    showSubMenu(MenuCadastGeral);
}

void TForm000::catMenuItemsEstoqueClick()
{
    showSubMenu(MenuEstoque);
}

void TForm000::catMenuItemsRelatoriosClick()
{
    // The reports entry opens a tab instead of a sub-menu, so the sub-menu panel is hidden first.
    PanelSubMenu->hide();
    AbreForm([] { return new TMenuRelatorios1; }, nullptr, QStringLiteral("Relatórios"));
}

void TForm000::catMenuItemsFerramentasClick()
{
    showSubMenu(MenuFerramentas);
}

void TForm000::catMenuItemsAjudaClick()
{
    // The help program is optional: without it the entry does nothing.
    const QString ajuda = DM->vPasta + QLatin1String(clientconfig::HelpProgram);
    // Only an existing regular file is opened; vPasta is joined by plain concatenation, as in
    // showLogo.
    if (QFileInfo(ajuda).isFile())
        FuncSIS_FERRAM::AbreArquivo(ajuda, QString());
}

void TForm000::catMenuItemsSobreClick()
{
    TFormSIS_FERR_Sobre1 dlg(this);
    dlg.exec();
}

void TForm000::catMenuItemsSairClick()
{
    // The panel is hidden first, so it does not stay on screen while a pending call defers the
    // close.
    PanelSubMenu->hide();
    close();
}

void TForm000::FER_AlteraSenhaExecute()
{
    TFormT01_USUA_Senha1 dlg(this);
    dlg.exec();
}

void TForm000::FER_ConfiguraExecute()
{
    bool pode = false;
    {
        // The login dialog lives in its own scope, so it is destroyed before the configuration
        // dialog opens.
        TFormT01_USUA_Login2 dlg(this);
        dlg.exec();
        pode = dlg.vPodeProsseguir;
    }
    // A false vPodeProsseguir shows the administrator-only message and leaves the configuration
    // closed.
    if (!pode) {
        DM->MyMessage(QStringLiteral("Somente o usuário administrador pode acessar a configuração "
                                     "do sistema."),
                      QStringLiteral("OK"), TMsgDlgType::mtInformation, this);
        return;
    }
    TFormT03_CONF_Altera dlg(this);
    dlg.exec();
}

void TForm000::FER_AtualizaExecute()
{
    TFormSIS_FERR_Atuali dlg(this);
    dlg.exec();
}
