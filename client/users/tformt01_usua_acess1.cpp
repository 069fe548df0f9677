/*
 * Access-rights dialog for one user. On each show it fills an in-memory table with one row per
 * categorised action of the main window, then marks the rows the server lists as denied for
 * vNumUsuario. The user toggles single rows or marks and unmarks all of them. OK sends the whole
 * table to the server in one write, while Fechar drops the changes. vNumUsuario must be set before
 * the dialog is shown, because both the rows and the query read it.
 */
#include "client/users/tformt01_usua_acess1.h"

#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/memtable.h"
#include "client/data/tdm.h"
#include "client/templates/barraokfechar.h"
#include "client/templates/dbgrid.h"
#include "client/templates/janelaprincipal.h"
#include "protocol/tablecodes.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Field names shared by the table, the grid columns and the sort index.
const QString kCheck = QStringLiteral("Check");
const QString kCategoria = QStringLiteral("Categoria");
const QString kOpcao = QStringLiteral("Opcao");
// The options that can never be denied: the users register, the configuration and the like.
const QString kSistema = QStringLiteral("99 Sistema");

// Holds the wait cursor for the scope of the object; the destructor restores it even when an
// exception leaves the scope.
struct CursorEspera {
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
};
} // namespace

TFormT01_USUA_Acess1::TFormT01_USUA_Acess1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormT01_USUA_Acess1"));
    setWindowTitle(QStringLiteral("Permissões de Acesso"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(729, 551);
    DM->ModalBegin(); // the dimming overlay stands behind it

    MemTable1 = new MemTable(QStringLiteral("MemTable1"), this);
    MemTable1->AddField(kCheck, FieldType::Boolean);
    MemTable1->AddField(kCategoria, FieldType::String, 20);
    MemTable1->AddField(kOpcao, FieldType::String, 60);
    // Each row carries the user's number, because the write at OK sends only this table.
    MemTable1->AddField(QStringLiteral("NumUsuario"), FieldType::Integer);
    DataSource1 = new TDataSource(QStringLiteral("DataSource1"), this);
    DataSource1->setDataSet(MemTable1);

    auto *layout = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    BotaoMarcar = new QPushButton(QStringLiteral("Marcar Todos"), this);
    BotaoMarcar->setObjectName(QStringLiteral("BotaoMarcar"));
    BotaoDesmarcar = new QPushButton(QStringLiteral("Desmarcar Todos"), this);
    BotaoDesmarcar->setObjectName(QStringLiteral("BotaoDesmarcar"));
    Label1 = new QLabel(QStringLiteral("Marque as opções que o usuário NÃO poderá acessar."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    topo->addWidget(BotaoMarcar);
    topo->addWidget(BotaoDesmarcar);
    topo->addWidget(Label1, 1);
    layout->addLayout(topo);

    DBGrid1 = new TDBGrid(QStringLiteral("DBGrid1"), this);
    DBGrid1->setColumns({{.field = kCheck, .title = QString(), .width = 40},
                         {.field = kCategoria, .title = QStringLiteral("Categoria"), .width = 200},
                         {.field = kOpcao, .title = QStringLiteral("Opção"), .fill = true}});
    DBGrid1->setDataSource(DataSource1);
    layout->addWidget(DBGrid1, 1);

    // BotaoOK and BotaoFechar are used only after this call, which sets them.
    layout->addLayout(kbuttons::okCloseBar(this, BotaoOK, BotaoFechar));
    BotaoFechar->setToolTip(QStringLiteral("Fechar"));
    // Marcar and Desmarcar are not auto-default, so Enter never marks or clears every row by
    // accident.
    for (QPushButton *b : {BotaoMarcar, BotaoDesmarcar})
        b->setAutoDefault(false);

    connect(BotaoMarcar, &QPushButton::clicked, this, &TFormT01_USUA_Acess1::BotaoMarcarClick);
    connect(BotaoDesmarcar, &QPushButton::clicked, this,
            &TFormT01_USUA_Acess1::BotaoDesmarcarClick);
    connect(BotaoOK, &QPushButton::clicked, this, &TFormT01_USUA_Acess1::BotaoOKClick);
    connect(BotaoFechar, &QPushButton::clicked, this, &TFormT01_USUA_Acess1::BotaoFecharClick);
    // A click on the check box itself is toggled by the grid already: toggle only the
    // clicks that changed nothing.
    connect(DBGrid1, &QAbstractItemView::pressed, this, [this](const QModelIndex &index) {
        // Read before the grid reacts to the click, so the clicked handler can tell whether the
        // grid itself flipped the value.
        m_checkPressed = MemTable1->valueAt(index.row(), MemTable1->FindFieldIndex(kCheck));
    });
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        const QVariant agora = MemTable1->valueAt(index.row(), MemTable1->FindFieldIndex(kCheck));
        if (agora == m_checkPressed)
            DBGrid1CellClick(index);
    });
}

void TFormT01_USUA_Acess1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs on every show, so showing the dialog again rebuilds the rows from the server
    // and loses any unsaved marks.
    FormShow();
}

void TFormT01_USUA_Acess1::FormShow()
{
    PreparaTabela();
    PreparaRegistros();
    DBGrid1->setColumnWidth(0, 40);
    DBGrid1->setColumnWidth(1, 200);
}

void TFormT01_USUA_Acess1::PreparaTabela()
{
    CursorEspera espera;
    // Closing and reopening starts the table over before the rows are appended.
    MemTable1->Close();
    MemTable1->Open();
    // Sorting by category, then option, sets the grid order and also the order in which the denial
    // search walks the rows.
    MemTable1->setIndexFieldNames(kCategoria + QLatin1Char(';') + kOpcao);
}

void TFormT01_USUA_Acess1::PreparaRegistros()
{
    // Only direct QAction children of the main window are offered; without a main window the table
    // stays empty, but the denials are still queried.
    if (QWidget *janela = kwindow::mainWindow()) {
        for (QAction *a : janela->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly)) {
            const QString categoria = a->property("category").toString();
            // Actions with no category, and those of kSistema, get no row, so they can never be
            // marked.
            if (categoria.isEmpty() || categoria == kSistema)
                continue;
            MemTable1->Append();
            MemTable1->FieldByName(kCheck).setAsBoolean(false);
            // The category is cut to the field's 20 characters.
            MemTable1->FieldByName(kCategoria).setAsString(categoria.left(20));
            MemTable1->FieldByName(kOpcao).setAsString(a->text());
            MemTable1->FieldByName(QStringLiteral("NumUsuario")).setAsInteger(vNumUsuario);
            MemTable1->Post();
        }
    }
    // A failed query is shown, and the dialog stays open with every row unmarked.
    try {
        MemTable negadas;
        FuncTAB_GERAL::ConsultaTabela(&negadas, proto::FlagPermissoes, QString::number(vNumUsuario),
                                      objectName(), false);
        // Each denied action is matched to the rows by caption, so n denials over m rows cost up
        // to n·m steps; a denial with no matching row is dropped.
        for (negadas.First(); !negadas.Eof(); negadas.Next()) {
            const QString action = negadas.FieldByName(QStringLiteral("T02_Acao")).AsString();
            // A caption in two categories marks its first row in category order.
            for (MemTable1->First(); !MemTable1->Eof(); MemTable1->Next()) {
                if (MemTable1->FieldByName(kOpcao).AsString() == action) {
                    MemTable1->Edit();
                    MemTable1->FieldByName(kCheck).setAsBoolean(true);
                    MemTable1->Post();
                    break;
                }
            }
        }
    } catch (const KelvadroError &e) {
        DM->MyMessage(e.message(), QStringLiteral("OK"), TMsgDlgType::mtError, this);
    }
    // The cursor is left on the first row for the grid.
    MemTable1->First();
}

void TFormT01_USUA_Acess1::DBGrid1CellClick(const QModelIndex &index)
{
    // A click on no cell, or below the last row, does nothing.
    if (!index.isValid() || index.row() >= MemTable1->RecordCount())
        return;
    // RecNo counts from one, so grid row 0 is record 1.
    MemTable1->setRecNo(index.row() + 1);
    MemTable1->Edit();
    MemField check = MemTable1->FieldByName(kCheck);
    check.setAsBoolean(!check.AsBoolean());
    MemTable1->Post();
}

void TFormT01_USUA_Acess1::MarcaDesmarca(bool pAcao)
{
    // Visits every row, none if the table is empty, and leaves the cursor on the first row.
    for (MemTable1->First(); !MemTable1->Eof(); MemTable1->Next()) {
        MemTable1->Edit();
        MemTable1->FieldByName(kCheck).setAsBoolean(pAcao);
        MemTable1->Post();
    }
    MemTable1->First();
}

void TFormT01_USUA_Acess1::BotaoMarcarClick()
{
    MarcaDesmarca(true);
}

void TFormT01_USUA_Acess1::BotaoDesmarcarClick()
{
    MarcaDesmarca(false);
}

void TFormT01_USUA_Acess1::BotaoOKClick()
{
    try {
        QString numero;
        // The whole table goes to the server, marked and unmarked rows alike; the returned number
        // is not used here.
        FuncTAB_GERAL::GravaTabela(MemTable1, proto::FlagPermissoes, objectName(), numero);
    } catch (const KelvadroError &e) {
        DM->MyMessage(e.message(), QStringLiteral("OK"), TMsgDlgType::mtError, this);
        // On failure the dialog stays open with its marks unchanged, so the user can retry or
        // close.
        return;
    }
    DM->MyMessage(QStringLiteral("Gravação realizada com sucesso.\r\rAs alterações nas "
                                 "permissões estarão disponíveis\rna próxima vez que acessar o "
                                 "programa."),
                  QStringLiteral("OK"), TMsgDlgType::mtInformation, this);
    // The dialog is accepted only after the success message, so exec returns Accepted only when
    // the write went through.
    accept();
}

void TFormT01_USUA_Acess1::BotaoFecharClick()
{
    reject();
}
