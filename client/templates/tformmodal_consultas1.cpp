/*
 * Builds and runs the modal look-up dialog from a LookupDialogDef: a filter strip on top, then a
 * hidden grid, a hidden no-rows label and the OK/Fechar bar. A subclass's BotaoFiltrarClick calls
 * search(). search runs the template's blank-filter check, the definition's query into MemTable1,
 * the quantity masks and ConfiguraGrid. Every way of ending goes through done, which runs
 * FormClose. FormClose puts the cursor on a row and gives the main window back. The static runner
 * lets ShowModal hand the dialog to a script instead of exec().
 */
#include "client/templates/tformmodal_consultas1.h"

#include "client/data/formats.h"
#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "client/templates/tablenavigation.h"
#include "client/templates/teclas.h"
#include "client/widgets/guardedstep.h"
#include "client/widgets/styles.h"
#include "client/widgets/uppercaseedit.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// One function-local static is shared by every dialog. It starts empty, so ShowModal uses exec()
// until a runner is set.
std::function<void(TFormModal_Consultas1 &)> &modalRunner()
{
    static std::function<void(TFormModal_Consultas1 &)> runner;
    return runner;
}

QFrame *painel(const QString &name, QWidget *parent)
{
    auto *p = new QFrame(parent);
    p->setObjectName(name);
    return p;
}

} // namespace

TFormModal_Consultas1::TFormModal_Consultas1(const LookupDialogDef &def, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_def(def)
{
    setObjectName(def.name);
    setWindowTitle(def.title);
    resize(640, 460);

    MemTable1 = new MemTable(QStringLiteral("MemTable1"), this);
    DSconsulta = new TDataSource(QStringLiteral("DSconsulta"), this);
    DSconsulta->setDataSet(MemTable1);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    // Filter strip.
    Panel1 = painel(QStringLiteral("Panel1"), this);
    Panel1->setFixedHeight(46);
    auto *filtro = new QHBoxLayout(Panel1);
    filtro->setContentsMargins(4, 2, 4, 2);
    PanelFiltro0 = new QLabel(QStringLiteral("Filtro"), Panel1);
    PanelFiltro0->setObjectName(QStringLiteral("PanelFiltro0"));
    PanelFiltro0->setFixedWidth(64);
    PanelFiltro0->setAlignment(Qt::AlignCenter);
    PanelFiltro0->setFrameShape(QFrame::StyledPanel);
    PanelFiltro1 = new QWidget(Panel1);
    PanelFiltro1->setObjectName(QStringLiteral("PanelFiltro1"));
    auto *l1 = new QVBoxLayout(PanelFiltro1);
    l1->setContentsMargins(0, 0, 0, 0);
    l1->setSpacing(1);
    Label1 = new QLabel(def.label, PanelFiltro1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    frFiltro = new QLineEdit(PanelFiltro1);
    frFiltro->setObjectName(QStringLiteral("frFiltro"));
    kedits::makeUpperCase(frFiltro, 60);
    Label1->setBuddy(frFiltro);
    l1->addWidget(Label1);
    l1->addWidget(frFiltro);
    PanelFiltro2 = new QWidget(Panel1);
    PanelFiltro2->setObjectName(QStringLiteral("PanelFiltro2"));
    auto *l2 = new QHBoxLayout(PanelFiltro2);
    l2->setContentsMargins(0, 0, 0, 0);
    BotaoFiltrar = new QPushButton(PanelFiltro2);
    BotaoFiltrar->setObjectName(QStringLiteral("BotaoFiltrar"));
    BotaoFiltrar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BotaoFiltrar->setAccessibleName(QStringLiteral("Filtrar"));
    BotaoFiltrar->setAutoDefault(false);
    l2->addWidget(BotaoFiltrar);
    filtro->addWidget(PanelFiltro0);
    filtro->addWidget(PanelFiltro1, 1);
    filtro->addWidget(PanelFiltro2);
    raiz->addWidget(Panel1);

    // Rows, the empty-result label and the button bar.
    Panel2 = painel(QStringLiteral("Panel2"), this);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *corpo = new QVBoxLayout(Panel2);
    corpo->setContentsMargins(4, 4, 4, 4);
    LblPesq = new QLabel(QStringLiteral("Não existem registros que atendam ao filtro solicitado."),
                         Panel2);
    LblPesq->setObjectName(QStringLiteral("LblPesq"));
    LblPesq->setAlignment(Qt::AlignCenter);
    LblPesq->hide();
    DBGrid1 = new TDBGrid(QStringLiteral("DBGrid1"), Panel2);
    DBGrid1->setColumns(def.columns);
    // The grid stays hidden until ConfiguraGrid finds rows.
    DBGrid1->hide();
    Panel3 = painel(QStringLiteral("Panel3"), Panel2);
    Panel3->setFixedHeight(52);
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    kstyles::setArea(Panel3, kstyles::Area::LookupBar); // light blue
    auto *barra = new QHBoxLayout(Panel3);
    BotaoOK = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                              QStringLiteral("OK"), Panel3);
    BotaoOK->setObjectName(QStringLiteral("BotaoOK"));
    // BotaoOK is the default button. Enter in the grid is left to QDialog by enterAsTab, so it
    // presses OK. Other buttons have autoDefault off so they never take that role.
    BotaoOK->setDefault(true);
    BotaoOK->hide();
    BotaoFechar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                  QStringLiteral("Fechar"), Panel3);
    BotaoFechar->setObjectName(QStringLiteral("BotaoFechar"));
    BotaoFechar->setAutoDefault(false);
    barra->addWidget(BotaoOK);
    barra->addStretch(1);
    barra->addWidget(BotaoFechar);
    corpo->addWidget(LblPesq, 1);
    corpo->addWidget(DBGrid1, 1);
    corpo->addStretch(); // keeps the bar at the bottom while the grid and the label are hidden
    corpo->addWidget(Panel3);
    raiz->addWidget(Panel2, 1);

    // BotaoFiltrarClick is virtual, so a subclass's override runs here. Only a KelvadroError that
    // escapes it is caught.
    connect(BotaoFiltrar, &QPushButton::clicked, this, [this] {
        // A descendant shows its own errors; the template's refusal alone must not escape.
        try {
            BotaoFiltrarClick();
        } catch (const KelvadroError &e) {
            showError(e.message());
        }
    });
    // accept ends through the overridden done, so FormClose still runs.
    connect(BotaoOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BotaoFechar, &QPushButton::clicked, this, [this] { BotaoFecharClick(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(DBGrid1, &TDBGrid::titleClick, this, [this](int c) { DBGrid1TitleClick(c); });

    frFiltro->setFocus();
    // FormCreate runs last, once every widget exists. It sets m_dimmed so the destructor can
    // balance ModalBegin if the dialog is freed without ending.
    FormCreate();
}

int TFormModal_Consultas1::ShowModal()
{
    if (modalRunner()) {
        modalRunner()(*this);
        // The runner is expected to end the dialog. result() returns whatever code its done call
        // set.
        return result();
    }
    return exec();
}

void TFormModal_Consultas1::setModalRunner(std::function<void(TFormModal_Consultas1 &)> runner)
{
    modalRunner() = std::move(runner);
}

TFormModal_Consultas1::~TFormModal_Consultas1()
{
    // A dialog freed without having ended still gives the main window back.
    if (m_dimmed && DM)
        DM->ModalEnd();
}

void TFormModal_Consultas1::FormCreate()
{
    m_dimmed = true;
    if (DM)
        DM->ModalBegin();
}

void TFormModal_Consultas1::FormClose()
{
    // The last row counts as the pick when the cursor stands past it.
    if (MemTable1->Active())
        knavigation::stopOnLastRow(MemTable1);
    // Clearing the flag before ModalEnd keeps the destructor from calling ModalEnd a second time.
    m_dimmed = false;
    if (DM)
        DM->ModalEnd();
}

void TFormModal_Consultas1::done(int r)
{
    // This runs before QDialog::done, so every end path (OK, double-click, Fechar, Esc, or a
    // runner) passes through FormClose.
    FormClose();
    QDialog::done(r);
}

void TFormModal_Consultas1::BotaoFiltrarClick()
{
    // A filter of only spaces, such as "   ", is refused too. The throw leaves the grid and label
    // as they were.
    if (frFiltro->text().trimmed().isEmpty())
        throw KelvadroError(QStringLiteral("O filtro precisa ser informado."));
    DBGrid1->hide();
    LblPesq->hide();
}

void TFormModal_Consultas1::definedQuery()
{
    // With trimFilter false, "  ABC " is sent with its spaces.
    const QString filtro = m_def.trimFilter ? frFiltro->text().trimmed() : frFiltro->text();
    // A failed query must not leave the rows of the previous one to be picked unseen.
    MemTable1->Close();
    if (m_def.call == LookupDialogDef::Call::Parametros) {
        TParametros p;
        p.vTabela = MemTable1;
        p.vFlagTab = m_def.flag;
        p.vFiltro = filtro;
        // Both ends of the period are today's date.
        p.vData1 = QDate::currentDate();
        p.vData2 = QDate::currentDate();
        // objectName is the definition's name, which goes out as the Rotina.
        p.vRotina = objectName();
        p.vBoolean = m_def.includeDisabled;
        FuncTAB_GERAL::ConsultaParametros(p);
    } else {
        FuncTAB_GERAL::ConsultaTabela(MemTable1, m_def.flag, filtro, objectName(),
                                      m_def.includeDisabled);
    }
}

void TFormModal_Consultas1::search()
{
    kguard::runStep(
        [this] {
            // The qualified call skips virtual dispatch. A subclass whose BotaoFiltrarClick calls
            // search() would otherwise recurse.
            TFormModal_Consultas1::BotaoFiltrarClick();
            definedQuery();
            if (MemTable1->Active() && !MemTable1->IsEmpty()) {
                // The mask is built from DM's quantity decimals, or from 0 when there is no DM.
                const QString mascara = formats::displayMask(DM ? DM->vCasasDecQtd : 0);
                for (const QString &campo : m_def.quantityFields) {
                    MemField f = MemTable1->FindField(campo);
                    // Listed fields that the result lacks are skipped.
                    if (f.isValid())
                        f.setDisplayFormat(mascara);
                }
            }
            // This is reached only when nothing above threw. After a failed query, MemTable1 stays
            // closed and the grid and label stay hidden.
            ConfiguraGrid();
        },
        [this](const QString &texto) { showError(texto); });
}

void TFormModal_Consultas1::showError(const QString &texto)
{
    if (DM)
        DM->MyMessage(texto, QStringLiteral("OK"), TMsgDlgType::mtError, this);
    // After the message, the focus returns to the filter so it can be corrected and searched
    // again.
    frFiltro->setFocus();
}

void TFormModal_Consultas1::ConfiguraGrid()
{
    // The data source is bound on every search, including searches that returned no rows.
    DBGrid1->setDataSource(DSconsulta);
    if (MemTable1->Active() && !MemTable1->IsEmpty()) {
        BotaoOK->show();
        DBGrid1->show();
        DBGrid1->setFocus();
    } else {
        BotaoOK->hide();
        LblPesq->show();
        frFiltro->setFocus();
    }
}

void TFormModal_Consultas1::DBGrid1DblClick()
{
    // A double-click accepts with the clicked row current, and that row becomes the pick.
    done(QDialog::Accepted);
}

void TFormModal_Consultas1::BotaoFecharClick()
{
    // Closing first makes FormClose skip stopOnLastRow, so the pick stays empty.
    MemTable1->Close();
    done(QDialog::Rejected);
}

void TFormModal_Consultas1::DBGrid1TitleClick(int column)
{
    try {
        // One direction string serves every column. Clicking a different column still flips the
        // direction from the last click.
        knavigation::sortByTitle(MemTable1, DBGrid1, column, vDirecaoIndice);
    } catch (const KelvadroError &e) {
        if (DM)
            DM->MyMessage(e.message(), QStringLiteral("OK"), TMsgDlgType::mtError, this);
    }
}

void TFormModal_Consultas1::keyPressEvent(QKeyEvent *event)
{
    // Esc is the close button: nothing is picked. Enter moves to the next control; in the grid
    // it presses the default button (BotaoOK).
    if (!kkeys::handleKey(this, event, [this] { BotaoFechar->click(); }))
        QDialog::keyPressEvent(event);
}
