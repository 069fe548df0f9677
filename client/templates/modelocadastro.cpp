/*
 * Builds the browse template and runs it through virtual handlers named like form events.
 * showEvent runs FormCreate and then FormShow, once each, and each resize reaches FormResize.
 * Every button runs its handler through runStep, which shows any escaped error and sends focus
 * back to the filter. Insert and edit open SplitView1, a frame laid over the whole screen and kept
 * at rect(). SplitView1Resize centres its PanelBox, and host puts the descendant's screen there.
 * Closing the split cancels a pending edit or insert in MemTable1 and drops its filter.
 */
#include "client/templates/modelocadastro.h"

#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "client/templates/janelaprincipal.h"
#include "client/templates/tablenavigation.h"
#include "client/templates/teclas.h"
#include "client/widgets/guardedstep.h"
#include "client/widgets/styles.h"
#include "client/widgets/uppercaseedit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, const QString &hint,
                        QStyle::StandardPixmap icon)
{
    auto *b = new QPushButton(parent->style()->standardIcon(icon), text, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setMinimumHeight(36);
    return b;
}

QFrame *painel(QWidget *parent, const char *name)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    return f;
}

} // namespace

TModeloCadastro::TModeloCadastro(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ModeloCadastro"));
    setWindowFlags(Qt::Widget);

    MemTable1 = new MemTable(QStringLiteral("MemTable1"), this);
    DSconsulta = new TDataSource(QStringLiteral("DSconsulta"), this);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    PanelCadastro = painel(this, "PanelCadastro");
    raiz->addWidget(PanelCadastro);
    auto *cadastro = new QVBoxLayout(PanelCadastro);
    cadastro->setContentsMargins(0, 0, 0, 0);
    cadastro->setSpacing(0);

    PanelConsulta = painel(PanelCadastro, "PanelConsulta");
    PanelConsulta->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Stretch factor 1 gives the query area all spare height, while the button bar below keeps its
    // fixed 50 pixels.
    cadastro->addWidget(PanelConsulta, 1);
    auto *consulta = new QVBoxLayout(PanelConsulta);
    consulta->setContentsMargins(2, 2, 2, 2);

    Panel2 = painel(PanelConsulta, "Panel2");
    Panel2->setFixedHeight(46);
    consulta->addWidget(Panel2);
    auto *filtro = new QHBoxLayout(Panel2);
    filtro->setContentsMargins(0, 0, 0, 0);
    PanelFiltro0 = new QLabel(QStringLiteral("Filtro"), Panel2);
    PanelFiltro0->setObjectName(QStringLiteral("PanelFiltro0"));
    PanelFiltro0->setFixedWidth(64);
    PanelFiltro0->setAlignment(Qt::AlignCenter);
    filtro->addWidget(PanelFiltro0);
    PanelFiltro1 = new QWidget(Panel2);
    PanelFiltro1->setObjectName(QStringLiteral("PanelFiltro1"));
    // At least as designed; wider when the filter's caption needs it, so it is read whole.
    PanelFiltro1->setMinimumWidth(336);
    auto *f1 = new QVBoxLayout(PanelFiltro1);
    f1->setContentsMargins(0, 0, 0, 0);
    f1->setSpacing(1);
    Label1 = new QLabel(PanelFiltro1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    f1->addWidget(Label1);
    frFiltro = new QLineEdit(PanelFiltro1);
    frFiltro->setObjectName(QStringLiteral("frFiltro"));
    kedits::makeUpperCase(frFiltro, 60);
    f1->addWidget(frFiltro);
    filtro->addWidget(PanelFiltro1);
    PanelFiltro2 = new QWidget(Panel2);
    PanelFiltro2->setObjectName(QStringLiteral("PanelFiltro2"));
    PanelFiltro2->setFixedWidth(60);
    auto *f2 = new QVBoxLayout(PanelFiltro2);
    f2->setContentsMargins(2, 2, 2, 2);
    BotaoFiltrar = makeButton(PanelFiltro2, "BotaoFiltrar", QString(), QStringLiteral("Filtrar"),
                              QStyle::SP_FileDialogContentsView);
    f2->addWidget(BotaoFiltrar);
    filtro->addWidget(PanelFiltro2);
    filtro->addStretch();

    LblPesq = new QLabel(QStringLiteral("Não existem registros que atendam ao filtro solicitado."),
                         PanelConsulta);
    LblPesq->setObjectName(QStringLiteral("LblPesq"));
    LblPesq->setAlignment(Qt::AlignCenter);
    kstyles::setArea(LblPesq, kstyles::Area::Notice); // bold blue
    // The notice and the grid both start hidden. BotaoFiltrarClick hides both, and ConfiguraGrid
    // later shows exactly one of them.
    LblPesq->hide();
    consulta->addWidget(LblPesq, 1);
    DBGrid1 = new TDBGrid(QStringLiteral("DBGrid1"), PanelConsulta);
    DBGrid1->hide();
    consulta->addWidget(DBGrid1, 1);
    consulta->addStretch(0);

    Panel1 = painel(PanelCadastro, "Panel1");
    Panel1->setFixedHeight(50);
    cadastro->addWidget(Panel1);
    auto *barra = new QHBoxLayout(Panel1);
    BotaoInclui = makeButton(Panel1, "BotaoInclui", QStringLiteral("Inclui"),
                             QStringLiteral("Nova inclusão."), QStyle::SP_FileIcon);
    BotaoAltera = makeButton(Panel1, "BotaoAltera", QStringLiteral("Altera"),
                             QStringLiteral("Altera o registro selecionado."),
                             QStyle::SP_FileDialogDetailedView);
    BotaoExclui =
        makeButton(Panel1, "BotaoExclui", QStringLiteral("Exclui"),
                   QStringLiteral("Exclui o registro selecionado."), QStyle::SP_TrashIcon);
    BotaoImprime = makeButton(Panel1, "BotaoImprime", QStringLiteral("Imprime"), QString(),
                              QStyle::SP_FileDialogInfoView);
    // Print and convert are placed in the bar but hidden, so a descendant only has to show them.
    BotaoImprime->hide();
    BotaoConverte = makeButton(Panel1, "BotaoConverte", QStringLiteral("Converte"), QString(),
                               QStyle::SP_ArrowRight);
    BotaoConverte->hide();
    BotaoFechar = makeButton(Panel1, "BotaoFechar", QStringLiteral("Fechar"),
                             QStringLiteral("Fechar"), QStyle::SP_DialogCloseButton);
    for (QPushButton *b : {BotaoInclui, BotaoAltera, BotaoExclui, BotaoImprime, BotaoConverte})
        barra->addWidget(b);
    barra->addStretch();
    barra->addWidget(BotaoFechar);

    // The slide-in panel lies over the whole screen, closed until an insert or edit.
    SplitView1 = painel(this, "SplitView1");
    // A filled background keeps the browse underneath from showing through the covering panel.
    SplitView1->setAutoFillBackground(true);
    SplitView1->hide();
    // With this filter, eventFilter reruns SplitView1Resize on every resize of the panel, which
    // re-centres PanelBox.
    SplitView1->installEventFilter(this);
    // SplitView1 has no layout; PanelSplit and PanelBox are positioned by hand in
    // SplitView1Resize.
    PanelSplit = painel(SplitView1, "PanelSplit");
    PanelSplit->setFixedHeight(40);
    PanelSplit->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *split = new QHBoxLayout(PanelSplit);
    split->setContentsMargins(4, 2, 4, 2);
    BotaoFecharSplit = makeButton(PanelSplit, "BotaoFecharSplit", QString(),
                                  QStringLiteral("Retorna"), QStyle::SP_ArrowBack);
    split->addWidget(BotaoFecharSplit);
    PanelSplitCaption = new QLabel(PanelSplit);
    PanelSplitCaption->setObjectName(QStringLiteral("PanelSplitCaption"));
    PanelSplitCaption->setAlignment(Qt::AlignCenter);
    PanelSplitCaption->setStyleSheet(QStringLiteral("font-weight: bold;"));
    split->addWidget(PanelSplitCaption, 1);
    PanelBox = new QWidget(SplitView1);
    PanelBox->setObjectName(QStringLiteral("PanelBox"));
    // 370 by 130 is the insert template's designed size; SplitView1Resize centres the box using
    // its current width and height.
    PanelBox->resize(370, 130);
    auto *box = new QVBoxLayout(PanelBox);
    box->setContentsMargins(0, 0, 0, 0);

    connect(BotaoFiltrar, &QPushButton::clicked, this,
            [this] { runStep(&TModeloCadastro::BotaoFiltrarClick); });
    connect(BotaoInclui, &QPushButton::clicked, this,
            [this] { runStep(&TModeloCadastro::BotaoIncluiClick); });
    connect(BotaoAltera, &QPushButton::clicked, this,
            [this] { runStep(&TModeloCadastro::BotaoAlteraClick); });
    // A double-click on a row runs the same edit handler as the button, including its
    // nothing-selected check.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { runStep(&TModeloCadastro::BotaoAlteraClick); });
    connect(BotaoExclui, &QPushButton::clicked, this,
            [this] { runStep(&TModeloCadastro::BotaoExcluiClick); });
    connect(BotaoImprime, &QPushButton::clicked, this,
            [this] { runStep(&TModeloCadastro::BotaoImprimeClick); });
    connect(BotaoConverte, &QPushButton::clicked, this,
            [this] { runStep(&TModeloCadastro::BotaoConverteClick); });
    connect(BotaoFechar, &QPushButton::clicked, this,
            [this] { runStep(&TModeloCadastro::BotaoFecharClick); });
    connect(BotaoFecharSplit, &QPushButton::clicked, this,
            [this] { runStep(&TModeloCadastro::BotaoFecharSplitClick); });
    connect(DBGrid1, &TDBGrid::titleClick, this,
            [this](int column) { runGuarded([this, column] { DBGrid1TitleClick(column); }); });
}

bool TModeloCadastro::splitOpen() const
{
    // isHidden rather than isVisible: an explicitly shown split counts as open even while the
    // screen itself is off screen.
    return !SplitView1->isHidden();
}

void TModeloCadastro::FormCreate()
{
    closeSplit();
}

void TModeloCadastro::FormShow()
{
    if (QTabWidget *pages = kwindow::pages()) {
        // The minimum size follows the page control, less 8 pixels of width and 40 of height; for
        // example, pages of 800x600 give at least 792x560. qMax keeps an unsized page control from
        // giving a negative minimum.
        setMinimumWidth(qMax(0, pages->width() - 8));
        setMinimumHeight(qMax(0, pages->height() - 40));
    }
    // The split is matched to the screen here as well, in case no resize event follows this show.
    SplitView1->setGeometry(rect());
    PanelCadastro->repaint();
}

void TModeloCadastro::FormResize()
{
    SplitView1->setGeometry(rect());
}

void TModeloCadastro::FormKeyDown(QKeyEvent *event)
{
    // Esc is the template's own closing: no re-read of the row, no repositioning.
    const bool tratada = kkeys::handleKey(this, event, [this] {
        // Esc closes an open split before it closes the screen. The split is closed through the
        // qualified template handler, so a descendant's override is bypassed, while the screen
        // closing still dispatches virtually.
        if (splitOpen())
            runGuarded([this] { TModeloCadastro::BotaoFecharSplitClick(); });
        else
            runGuarded([this] { BotaoFecharClick(); });
    });
    // An unhandled key is ignored so that it propagates to the parent widget.
    if (!tratada)
        event->ignore();
}

void TModeloCadastro::BotaoFecharClick()
{
    kwindow::closeTab(this);
}

void TModeloCadastro::SplitView1Opened()
{
    SplitView1->repaint();
}

void TModeloCadastro::SplitView1Resize()
{
    // Centres PanelBox below the header. For example, with a split of 800x600, a box of 370x130
    // and a 40-pixel header, left = 400-185 = 215 and top = (600-92-130)/2+40 = 229.
    const int left = SplitView1->width() / 2 - PanelBox->width() / 2;
    const int top = (SplitView1->height() - 92 - PanelBox->height()) / 2 + PanelSplit->height();
    // A screen smaller than the hosted one keeps the return button in sight.
    PanelBox->move(qMax(0, left), qMax(PanelSplit->height(), top));
    // The header spans the full width at its fixed height.
    PanelSplit->setGeometry(0, 0, SplitView1->width(), PanelSplit->height());
}

void TModeloCadastro::BotaoFecharSplitClick()
{
    // The split is hidden before the table is touched, so it is already closed if Cancel throws
    // and runStep reports the error.
    closeSplit();
    if (MemTable1->Active()) {
        if (MemTable1->State() == MemTable::dsEdit || MemTable1->State() == MemTable::dsInsert)
            MemTable1->Cancel();
        // Dropping the filter returns the grid to every row MemTable1 holds.
        if (MemTable1->Filtered())
            MemTable1->setFiltered(false);
    }
}

void TModeloCadastro::BotaoIncluiClick()
{
    openSplit(QStringLiteral("Inclusão"));
}

void TModeloCadastro::BotaoAlteraClick()
{
    // The thrown KelvadroError is caught by the guard in runStep, which shows it and moves focus
    // to the filter.
    if (!hasSelectedItem())
        throw KelvadroError(QStringLiteral("Não há item selecionado para ser alterado."));
    openSplit(QStringLiteral("Alteração"));
}

void TModeloCadastro::BotaoExcluiClick()
{
    // The template only checks the selection; a descendant that calls this first stops at the
    // error before deleting anything.
    if (!hasSelectedItem())
        throw KelvadroError(QStringLiteral("Não há item selecionado para ser excluído."));
}

void TModeloCadastro::BotaoImprimeClick()
{
    if (MemTable1->Active())
        hasSelectedItem();
}

void TModeloCadastro::BotaoFiltrarClick()
{
    // The grid and the notice stay hidden until the descendant's query has run and ConfiguraGrid
    // picks which one to show.
    DBGrid1->hide();
    LblPesq->hide();
}

void TModeloCadastro::ConfiguraGrid()
{
    // With rows, the grid is shown and focused. With no rows, or a closed table, the notice is
    // shown and focus goes to the filter so the user can retype it.
    DBGrid1->setDataSource(DSconsulta);
    if (MemTable1->Active() && !MemTable1->IsEmpty()) {
        LblPesq->hide();
        DBGrid1->show();
        DBGrid1->setFocus();
    } else {
        DBGrid1->hide();
        LblPesq->show();
        frFiltro->setFocus();
    }
}

void TModeloCadastro::DBGrid1TitleClick(int column)
{
    // vDirecaoIndice is handed to sortByTitle together with the table, the grid and the clicked
    // column.
    knavigation::sortByTitle(MemTable1, DBGrid1, column, vDirecaoIndice);
}

bool TModeloCadastro::hasSelectedItem()
{
    knavigation::stopOnLastRow(MemTable1); // a closed table counts as empty
    // Eof after stopOnLastRow means there is no row to select, for example in an empty table.
    return !MemTable1->Eof();
}

void TModeloCadastro::openSplit(const QString &caption)
{
    PanelSplitCaption->setText(caption);
    // Size, raise and centring all happen before SplitView1Opened, so the panel is full-size, on
    // top and centred when a descendant's override runs.
    SplitView1->setGeometry(rect());
    SplitView1->show();
    SplitView1->raise();
    SplitView1Resize();
    SplitView1Opened();
}

void TModeloCadastro::closeSplit()
{
    SplitView1->hide();
}

void TModeloCadastro::host(QWidget *screen)
{
    if (m_hosted) {
        m_hosted->hide();
        // The previous screen is hidden at once but freed after the current event, so it is not
        // deleted while one of its own handlers is still running.
        m_hosted->deleteLater();
    }
    m_hosted = screen;
    // Reparenting with Qt::Widget turns a top-level screen into an embedded child, and the box's
    // layout then sizes it.
    screen->setParent(PanelBox, Qt::Widget);
    PanelBox->layout()->addWidget(screen);
    screen->show();
}

void TModeloCadastro::showError(const QString &text)
{
    DM->MyMessage(text, QStringLiteral("OK"), TMsgDlgType::mtError, this);
    frFiltro->setFocus();
}

void TModeloCadastro::runStep(void (TModeloCadastro::*handler)())
{
    // The pointer to member dispatches virtually, so descendant overrides run under the guard.
    runGuarded([this, handler] { (this->*handler)(); });
}

void TModeloCadastro::runGuarded(const std::function<void()> &step)
{
    kguard::runStep(step, [this](const QString &texto) { showError(texto); });
}

void TModeloCadastro::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The flags make FormCreate and FormShow run on the first show only, even when the screen is
    // hidden and shown again, for example when switching tabs.
    if (!m_created) {
        m_created = true;
        runGuarded([this] { FormCreate(); });
    }
    if (!m_shown) {
        m_shown = true;
        runGuarded([this] { FormShow(); });
    }
}

void TModeloCadastro::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Called after the base handler, so rect() already holds the new size when the split is
    // resized.
    FormResize();
}

void TModeloCadastro::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(event);
}

bool TModeloCadastro::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SplitView1 && event->type() == QEvent::Resize)
        SplitView1Resize();
    // The event is never consumed here, so SplitView1 still receives its resize.
    return QWidget::eventFilter(watched, event);
}
