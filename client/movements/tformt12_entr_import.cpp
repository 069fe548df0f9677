/*
 * Imports an NF-e XML file into a screen where an entry is prepared: the Importar button clears
 * the screen, reads the file with nfe::readFile and shows its number, issuer and items. The items
 * go into the memory table MemTableDet and are edited through ItensNfeModel. That model recomputes
 * row and invoice totals on quantity or value edits and checks material numbers against the
 * server's materials register. LocalizaFornecedor then either picks the issuer in the supplier
 * combo or ticks the box for a supplier still to be registered, which IncluiFornecedor can write
 * from the Emitente and CNPJ fields. The chosen supplier lives in MemTable1's single row and the
 * group for new materials in MemMaterial's, each bound to its combo.
 */
#include "client/movements/tformt12_entr_import.h"

#include "client/data/formats.h"
#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/memtable.h"
#include "client/data/memtablemodel.h"
#include "client/data/tdm.h"
#include "client/data/tdm2.h"
#include "client/movements/documentdef.h"
#include "client/registers/functab_fornec.h"
#include "client/registers/materialfields.h"
#include "client/registers/registerdef.h"
#include "client/reportengine/reportdefinition.h"
#include "client/templates/datasource.h"
#include "client/templates/dblookupcombo.h"
#include "client/templates/janelaprincipal.h"
#include "client/widgets/guardedstep.h"
#include "client/widgets/uppercaseedit.h"
#include "protocol/notafiscal.h"
#include "protocol/tablecodes.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The screen's object name, and the routine named in each query and write this screen sends to the
// server.
const QString Rotina = QStringLiteral("FormT12_ENTR_Import");
// Highest material number the grid accepts; a larger typed number is refused in setData before any
// query.
constexpr int MaiorNumeroMaterial = 9999999;

// The item grid: quantities and values are typed as Brazilian numbers and recompute the row's
// total; a material number passes the screen's check first.
class ItensNfeModel : public MemTableModel {
public:
    // tela gets the material check; aoMudarTotal runs after every accepted quantity or value edit,
    // so the screen's invoice total follows the rows.
    ItensNfeModel(MemTable *t, TFormT12_ENTR_Import *tela, std::function<void()> aoMudarTotal)
        : MemTableModel(t, tela), m_screen(tela), m_aoMudarTotal(std::move(aoMudarTotal))
    {}

    // Only the edit role is changed, so the cell editor opens on text: quantity and value with
    // four decimals through formats::formatNumber, the material number as plain digits; any other
    // role or field goes to MemTableModel unchanged.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::EditRole) {
            const QVariant v = MemTableModel::data(index, role);
            const QString campo = campoDe(index.column());
            if (campo == u"T13_Qtd" || campo == u"T13_Valor")
                return formats::formatNumber(v.toDouble(), 4);
            if (campo == u"T04_NumMaterial")
                return QString::number(v.toInt());
            return v;
        }
        return MemTableModel::data(index, role);
    }

    // Returning false refuses the edit and the cell keeps its old value. A material number is
    // stored only after the screen's check passes; a quantity or value is parsed from Brazilian
    // text, kept rounded and the row total recomputed.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole)
            return MemTableModel::setData(index, value, role);
        const QString campo = campoDe(index.column());
        const QString texto = value.toString().trimmed();
        bool ok = true;
        if (campo == u"T04_NumMaterial") {
            // Blank means 0, the number that leaves the item to be included as a new material.
            const int n = texto.isEmpty() ? 0 : texto.toInt(&ok);
            if (!ok || n > MaiorNumeroMaterial)
                return false;
            // aceito turns true only when the check returns without error; on a failure runStep
            // calls the second lambda, which shows the message instead.
            bool aceito = false;
            kguard::runStep(
                [&] {
                    m_screen->MemTableDetT04_NumMaterialValidate(n);
                    aceito = true;
                },
                [this](const QString &t) {
                    DM->MyMessage(t, QStringLiteral("OK"), TMsgDlgType::mtError, m_screen);
                });
            return aceito && MemTableModel::setData(index, n, role);
        }
        if (campo == u"T13_Qtd" || campo == u"T13_Valor") {
            const double v = formats::parseNumber(texto, &ok);
            // The typed value is stored rounded; if parsing or storing fails, the total is left as
            // it was.
            if (!ok || !MemTableModel::setData(index, nfe::round4(v), role))
                return false;
            MemTable *t = table();
            const int r = index.row();
            // Worked from both stored columns, one of them just written: quantity 3 and value
            // 1.3333 give 3.9999, itself rounded to four places.
            const double total = nfe::round4(
                t->valueAt(r, t->FindFieldIndex(QStringLiteral("T13_Qtd"))).toDouble() *
                t->valueAt(r, t->FindFieldIndex(QStringLiteral("T13_Valor"))).toDouble());
            t->setValueAt(r, t->FindFieldIndex(QStringLiteral("T13_Total")), total);
            // Total changed beside the edited cell, so the whole row is announced before the
            // callback recomputes the invoice total.
            emit dataChanged(this->index(r, 0), this->index(r, columnCount() - 1));
            m_aoMudarTotal();
            return true;
        }
        return MemTableModel::setData(index, value, role);
    }

private:
    // A column with no field gives an empty name, which matches no branch in setData and is stored
    // as typed.
    QString campoDe(int column) const
    {
        const int f = fieldIndexOf(column);
        return f >= 0 ? table()->fieldDefs()[f].name : QString();
    }

    TFormT12_ENTR_Import *m_screen;
    std::function<void()> m_aoMudarTotal;
};

QLabel *rotulo(const QString &texto, QWidget *parent)
{
    auto *l = new QLabel(texto, parent);
    return l;
}

} // namespace

// The memory tables are built before the widgets, since the combos and the grid model bind to them
// as they are created. MemTableDet stays closed until an invoice is shown, and MemFornec is opened
// only when a supplier is written.
TFormT12_ENTR_Import::TFormT12_ENTR_Import(QWidget *parent) : TModeloVazio(parent)
{
    setObjectName(Rotina);
    setWindowTitle(QStringLiteral("Importar XML"));

    // One row per invoice item: the material number typed or 0, the item's text and numbers, and
    // the unit and bar code a new material would take.
    MemTableDet = new MemTable(QStringLiteral("MemTableDet"), this);
    MemTableDet->AddField(QStringLiteral("T04_NumMaterial"), FieldType::Integer);
    MemTableDet->AddField(QStringLiteral("T04_Material"), FieldType::String, 60);
    MemTableDet->AddField(QStringLiteral("T13_Qtd"), FieldType::Float);
    MemTableDet->AddField(QStringLiteral("T13_Valor"), FieldType::Float);
    MemTableDet->AddField(QStringLiteral("T13_Total"), FieldType::Float);
    MemTableDet->AddField(QStringLiteral("T04_Unidade"), FieldType::String, 5);
    MemTableDet->AddField(QStringLiteral("T04_CodBarras"), FieldType::String, 13);
    MemFornec = new MemTable(QStringLiteral("MemFornec"), this);
    // Same fields as the supplier register, so IncluiFornecedor can post and send a supplier
    // record from it.
    for (const MemFieldDef &f : kregisters::suppliers().fields)
        MemFornec->AddField(f.name, f.type, f.size);
    MemTable1 = new MemTable(QStringLiteral("MemTable1"), this);
    for (const MemFieldDef &f : kdocuments::entries().headerFields)
        MemTable1->AddField(f.name, f.type, f.size);
    // Not stored: asks the server to refuse an invoice its supplier already has in an entry.
    MemTable1->AddField(QLatin1String(proto::UniqueInvoiceColumn), FieldType::Boolean);
    // One header row: the supplier combo keeps its choice in it.
    MemTable1->Open();
    MemTable1->Append();
    MemTable1->Post();
    auto *dsCabecalho = new TDataSource(QStringLiteral("DataSource1"), this);
    dsCabecalho->setDataSet(MemTable1);
    MemMaterial = new MemTable(QStringLiteral("MemMaterial"), this);
    // The materials register's fields; its single row holds the group for new materials, written
    // by frLookupGrupo through T04_NumGrupo.
    for (const MemFieldDef &f : kregisters::materials().fields)
        MemMaterial->AddField(f.name, f.type, f.size);
    MemMaterial->Open();
    MemMaterial->Append();
    MemMaterial->Post();
    auto *dsMaterial = new TDataSource(QStringLiteral("DataSource2"), this);
    dsMaterial->setDataSet(MemMaterial);

    auto *raiz = new QVBoxLayout(GroupBox1);

    // The file.
    auto *arquivo = new QWidget(GroupBox1);
    auto *linhaArquivo = new QGridLayout(arquivo);
    linhaArquivo->setContentsMargins(0, 0, 0, 0);
    Label1 = rotulo(QStringLiteral("Informe o nome  do arquivo  XML a ser importado"), arquivo);
    Label1->setObjectName(QStringLiteral("Label1"));
    frArquivoXML = new QLineEdit(arquivo);
    frArquivoXML->setObjectName(QStringLiteral("frArquivoXML"));
    QAction *procura = frArquivoXML->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                               QLineEdit::TrailingPosition);
    connect(procura, &QAction::triggered, this, [this] { chooseFile(); });
    BotaoImportar = new QPushButton(QStringLiteral("Importar"), arquivo);
    BotaoImportar->setObjectName(QStringLiteral("BotaoImportar"));
    BotaoImportar->setToolTip(QStringLiteral("Importa arquivo XML da nota fiscal de produtos."));
    linhaArquivo->addWidget(Label1, 0, 0);
    linhaArquivo->addWidget(frArquivoXML, 1, 0);
    linhaArquivo->addWidget(BotaoImportar, 1, 1);
    raiz->addWidget(arquivo);

    // The invoice.
    GroupBox2 = new QGroupBox(GroupBox1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto *g = new QGridLayout(GroupBox2);
    frNF = new QLineEdit(GroupBox2);
    frNF->setObjectName(QStringLiteral("frNF"));
    kedits::makeUpperCase(frNF, 32767);
    frData = new QDateEdit(GroupBox2);
    frData->setObjectName(QStringLiteral("frData"));
    frData->setCalendarPopup(true);
    frData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    frCNPJ = new QLineEdit(GroupBox2);
    frCNPJ->setObjectName(QStringLiteral("frCNPJ"));
    frEmitente = new QLineEdit(GroupBox2);
    frEmitente->setObjectName(QStringLiteral("frEmitente"));
    kedits::makeUpperCase(frEmitente, 32767);
    frLookupFornec = new DBLookupComboBox(QStringLiteral("frLookupFornec"), GroupBox2);
    // The combo reads and writes T12_NumFornec in MemTable1's one row, the same field
    // chooseSupplier sets directly.
    frLookupFornec->bind(dsCabecalho, QStringLiteral("T12_NumFornec"));
    auto botaoReler = [this](const QString &nome, const QString &dica) {
        auto *b = new QToolButton(GroupBox2);
        b->setObjectName(nome);
        b->setToolTip(dica);
        b->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
        return b;
    };
    BotaoRefreshFornec = botaoReler(QStringLiteral("BotaoRefreshFornec"),
                                    QStringLiteral("Reler lista de fornecedores"));
    // Ticked when the issuer was not found among the suppliers. A user click in either direction
    // runs CheckBox1Click, while setChecked from the code emits no clicked signal and so never
    // clears the choice by itself.
    CheckBox1 = new QCheckBox(
        QStringLiteral("Fornecedor não cadastrado. Deve ser cadastrado na inclusão dessa nota."),
        GroupBox2);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    frObs = new QLineEdit(GroupBox2);
    frObs->setObjectName(QStringLiteral("frObs"));
    kedits::makeUpperCase(frObs, 40);
    frLookupGrupo = new DBLookupComboBox(QStringLiteral("frLookupGrupo"), GroupBox2);
    frLookupGrupo->bind(dsMaterial, QStringLiteral("T04_NumGrupo"));
    BotaoRefreshGrupo =
        botaoReler(QStringLiteral("BotaoRefreshGrupo"), QStringLiteral("Reler lista de grupos"));
    g->addWidget(rotulo(QStringLiteral("Nota Fiscal"), GroupBox2), 0, 0);
    g->addWidget(rotulo(QStringLiteral("Data da Entrada"), GroupBox2), 0, 1);
    g->addWidget(rotulo(QStringLiteral("CNPJ"), GroupBox2), 0, 2);
    g->addWidget(rotulo(QStringLiteral("Emitente"), GroupBox2), 0, 3);
    g->addWidget(frNF, 1, 0);
    g->addWidget(frData, 1, 1);
    g->addWidget(frCNPJ, 1, 2);
    g->addWidget(frEmitente, 1, 3, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Informe o nome do fornecedor cadastrado"), GroupBox2), 2, 0,
                 1, 3);
    g->addWidget(frLookupFornec, 3, 0, 1, 3);
    g->addWidget(BotaoRefreshFornec, 3, 3, Qt::AlignLeft);
    g->addWidget(CheckBox1, 4, 0, 1, 5);
    g->addWidget(rotulo(QStringLiteral("Observações"), GroupBox2), 5, 0);
    g->addWidget(frObs, 6, 0, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Grupo dos materiais a serem incluídos"), GroupBox2), 5, 3);
    g->addWidget(frLookupGrupo, 6, 3);
    g->addWidget(BotaoRefreshGrupo, 6, 4, Qt::AlignLeft);
    g->addWidget(rotulo(QStringLiteral("Informe na grade abaixo o número do item previamente "
                                       "cadastrado, ou deixe 0 (zero) para ser incluído"),
                        GroupBox2),
                 7, 0, 1, 5);
    DBGrid1 = new QTableView(GroupBox2);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAlternatingRowColors(true);
    // Any key starts editing, so a number can be typed over a cell without a double click.
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    DBGrid1->verticalHeader()->hide();
    m_template = new ItensNfeModel(MemTableDet, this, [this] { updateTotal(); });
    // The third value is false only for Total, which the model computes from Qtd. and Valor.
    m_template->setColumns(
        {{QStringLiteral("T04_NumMaterial"), QStringLiteral("Informe o No. do Material"), true},
         {QStringLiteral("T04_Material"), QStringLiteral("Material"), true},
         {QStringLiteral("T13_Qtd"), QStringLiteral("Qtd."), true},
         {QStringLiteral("T13_Valor"), QStringLiteral("Valor"), true},
         {QStringLiteral("T13_Total"), QStringLiteral("Total"), false},
         // What a new material takes from the item, where the user can shorten it.
         {QStringLiteral("T04_Unidade"), QStringLiteral("Unid."), true},
         {QStringLiteral("T04_CodBarras"), QStringLiteral("Cód. Barras"), true}});
    DBGrid1->setModel(m_template);
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    fitColumns(true);
    g->addWidget(DBGrid1, 8, 0, 1, 5);
    g->setRowStretch(8, 1);
    g->setColumnStretch(4, 1);
    raiz->addWidget(GroupBox2, 1);

    auto *total = new QWidget(GroupBox1);
    auto *linhaTotal = new QHBoxLayout(total);
    linhaTotal->setContentsMargins(0, 0, 0, 0);
    linhaTotal->addStretch(1);
    LabelTotal = rotulo(QStringLiteral("Total da Nota"), total);
    LabelTotal->setObjectName(QStringLiteral("LabelTotal"));
    frTotalNota = new QLineEdit(total);
    frTotalNota->setObjectName(QStringLiteral("frTotalNota"));
    frTotalNota->setEnabled(false);
    frTotalNota->setAlignment(Qt::AlignRight);
    linhaTotal->addWidget(LabelTotal);
    linhaTotal->addWidget(frTotalNota);
    raiz->addWidget(total);

    // The invoice part and the total stay hidden until showInvoice has an invoice to show;
    // clearDetails hides them again.
    GroupBox2->hide();
    LabelTotal->hide();
    frTotalNota->hide();

    // The message of a failed button step is shown in an error dialog over this screen.
    auto showError = [this](const QString &t) {
        DM->MyMessage(t, QStringLiteral("OK"), TMsgDlgType::mtError, this);
    };
    connect(BotaoImportar, &QPushButton::clicked, this,
            [this, showError] { kguard::runStep([this] { BotaoImportarClick(); }, showError); });
    connect(BotaoRefreshFornec, &QToolButton::clicked, this, [this, showError] {
        kguard::runStep([this] { BotaoRefreshFornecClick(); }, showError);
    });
    connect(BotaoRefreshGrupo, &QToolButton::clicked, this, [this, showError] {
        kguard::runStep([this] { BotaoRefreshGrupoClick(); }, showError);
    });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
}

// With fit false the two columns go back to widths the user can drag.
void TFormT12_ENTR_Import::fitColumns(bool fit)
{
    // The instruction in the first column's title must be read whole, and so must a bar code
    // (the last column), which the default width cuts.
    for (const int coluna : {0, 6})
        DBGrid1->horizontalHeader()->setSectionResizeMode(
            coluna, fit ? QHeaderView::ResizeToContents : QHeaderView::Interactive);
}

// The dialog opens at the typed name; a cancelled dialog returns an empty name and the field is
// left as it was.
void TFormT12_ENTR_Import::chooseFile()
{
    const QString nome = QFileDialog::getOpenFileName(this, QString(), frArquivoXML->text(),
                                                      QStringLiteral("Arquivos XML (*.XML *.xml)"));
    if (!nome.isEmpty())
        frArquivoXML->setText(nome);
}

// Runs on each showing: the date resets to today, and OK follows the right to insert entries.
// Supplier and group lists load only when not yet active, then go to the combos. A failed load is
// shown, but the screen still opens.
void TFormT12_ENTR_Import::FormShow()
{
    TModeloVazio::FormShow();
    frData->setDate(QDate::currentDate());
    // Saving here is including an entry.
    BotaoOK->setEnabled(kwindow::actionEnabled(
        kwindow::actionName(kdocuments::entries().actionPrefix, kwindow::Operation::Insert)));
    kguard::runStep(
        [this] {
            if (DM && DM2 && !DM->MemFornec_Inc->Active())
                DM2->RefreshFornecedor();
            if (DM && DM2 && !DM->MemGrupo_Inc->Active())
                BotaoRefreshGrupoClick();
        },
        [this](const QString &t) {
            DM->MyMessage(t, QStringLiteral("OK"), TMsgDlgType::mtError, this);
        });
    // The lists are set after the load above, so the combos see loaded rows; without DM they get
    // no list.
    frLookupFornec->setList(DM ? DM->MemFornec_Inc : nullptr, QStringLiteral("T08_NumFornec"),
                            QStringLiteral("T08_Fornecedor"));
    // New materials take active groups only, as on the materials' insert screen.
    frLookupGrupo->setList(DM ? DM->MemGrupo_Inc : nullptr, QStringLiteral("T06_NumGrupo"),
                           QStringLiteral("T06_Grupo"));
    frArquivoXML->setFocus();
}

// Writes the choice into MemTable1's one row through Edit and Post; chooseSupplier(0) stores -1,
// which chosenSupplier gives back as 0.
void TFormT12_ENTR_Import::chooseSupplier(int numero)
{
    // -1: no supplier.
    MemTable1->Edit();
    MemTable1->FieldByName(QStringLiteral("T12_NumFornec")).setValue(numero > 0 ? numero : -1);
    MemTable1->Post();
}

// Reads back row 0: -1, or any value not above 0, is returned as 0.
int TFormT12_ENTR_Import::chosenSupplier() const
{
    const int n =
        MemTable1->valueAt(0, MemTable1->FindFieldIndex(QStringLiteral("T12_NumFornec"))).toInt();
    return n > 0 ? n : 0;
}

void TFormT12_ENTR_Import::BotaoRefreshFornecClick()
{
    DM2->RefreshFornecedor();
}

void TFormT12_ENTR_Import::BotaoRefreshGrupoClick()
{
    MaterialFields::reloadGroups();
}

// Ticking or unticking both clear the chosen supplier: ticked, the supplier is to be registered;
// unticked, one must be picked in the combo.
void TFormT12_ENTR_Import::CheckBox1Click()
{
    chooseSupplier(0);
}

double TFormT12_ENTR_Import::TotalNota() const
{
    double soma = 0;
    const int c = MemTableDet->FindFieldIndex(QStringLiteral("T13_Total"));
    for (int r = 0; MemTableDet->Active() && r < MemTableDet->RecordCount(); ++r)
        soma += MemTableDet->valueAt(r, c).toDouble();
    return nfe::round4(soma);
}

void TFormT12_ENTR_Import::updateTotal()
{
    frTotalNota->setText(
        formats::formatFloat(formats::displayMask(DM ? DM->vCasasDecVal : 2), TotalNota()));
}

// Undoes an earlier import: hides the invoice part, empties its fields, closes the item table so
// the total becomes 0, and clears the supplier and FNovoFornecedor. Unticking the box emits no
// clicked, so chooseSupplier is called directly.
void TFormT12_ENTR_Import::clearDetails()
{
    GroupBox2->hide();
    LabelTotal->hide();
    frTotalNota->hide();
    frNF->clear();
    frCNPJ->clear();
    frEmitente->clear();
    frTotalNota->clear();
    MemTableDet->Close();
    CheckBox1->setChecked(false);
    FNovoFornecedor = false;
    chooseSupplier(0);
}

// A blank file name is refused before anything is cleared, so an invoice on screen stays;
// otherwise the screen is cleared first and a file that fails leaves it empty. Only errors from
// this block move focus to the file name.
void TFormT12_ENTR_Import::BotaoImportarClick()
{
    NfeInvoice nota;
    try {
        if (frArquivoXML->text().trimmed().isEmpty())
            throw KelvadroError(
                QStringLiteral("É necessário informar o nome dp arquivo XML a ser importado."));
        // Nothing of an earlier invoice stays on screen, whatever becomes of this one.
        clearDetails();
        nota = nfe::readFile(frArquivoXML->text().trimmed());
    } catch (const KelvadroError &) {
        // The file's name is what the user corrects.
        frArquivoXML->setFocus();
        throw;
    }
    showInvoice(nota);
}

// Fills the fields and the grid, looks the issuer up, shows the invoice part and the total, and
// sets the display decimals; a failed supplier lookup is held until all of that is done.
void TFormT12_ENTR_Import::showInvoice(const NfeInvoice &nota)
{
    frNF->setText(nota.numero);
    frEmitente->setText(nota.issuer.toUpper());
    frCNPJ->setText(nota.document);
    MemTableDet->Open();
    MemTableDet->EmptyDataSet();
    MemField num = MemTableDet->FieldByName(QStringLiteral("T04_NumMaterial"));
    MemField mat = MemTableDet->FieldByName(QStringLiteral("T04_Material"));
    MemField qtd = MemTableDet->FieldByName(QStringLiteral("T13_Qtd"));
    MemField val = MemTableDet->FieldByName(QStringLiteral("T13_Valor"));
    MemField tot = MemTableDet->FieldByName(QStringLiteral("T13_Total"));
    MemField uni = MemTableDet->FieldByName(QStringLiteral("T04_Unidade"));
    MemField cod = MemTableDet->FieldByName(QStringLiteral("T04_CodBarras"));
    for (const NfeItem &i : nota.items) {
        MemTableDet->Append();
        // Every item starts at material 0, to be included as a new material unless a registered
        // number is typed.
        num.setValue(0);
        mat.setValue(i.product);
        qtd.setValue(i.quantity);
        val.setValue(i.value);
        tot.setValue(i.total);
        uni.setValue(i.unit);
        cod.setValue(i.barcode);
        MemTableDet->Post();
    }
    MemTableDet->First();
    QString falhaFornecedor;
    // An empty CNPJ or name skips the lookup, leaving the supplier cleared and the box unticked as
    // clearDetails left them.
    kguard::runStep([&] { LocalizaFornecedor(nota.document.trimmed(), nota.issuer.trimmed()); },
                    [&](const QString &t) { falhaFornecedor = t; });
    GroupBox2->show();
    LabelTotal->show();
    frTotalNota->show();
    const int decQtd = DM ? DM->vCasasDecQtd : 2;
    const int decVal = DM ? DM->vCasasDecVal : 2;
    MemTableDet->FieldByName(QStringLiteral("T13_Qtd"))
        .setDisplayFormat(formats::displayMask(decQtd));
    MemTableDet->FieldByName(QStringLiteral("T13_Valor"))
        .setDisplayFormat(formats::displayMask(decVal));
    MemTableDet->FieldByName(QStringLiteral("T13_Total"))
        .setDisplayFormat(formats::displayMask(decVal));
    updateTotal();
    // The invoice is shown; a supplier query that failed is told, not hidden.
    if (!falhaFornecedor.isEmpty())
        throw KelvadroError(falhaFornecedor);
}

// Queries the suppliers through the shared DM->RelMemTable, closed first so an earlier result is
// not read; deleted suppliers are left out. If supplier 12 has the issuer's name but another CNPJ
// and 30 has the CNPJ, 30 is chosen. When no supplier matches, FNovoFornecedor is set and the box
// ticked.
void TFormT12_ENTR_Import::LocalizaFornecedor(const QString &cnpj, const QString &nome)
{
    if (cnpj.isEmpty() || nome.isEmpty())
        return;
    MemTable *t = DM->RelMemTable;
    t->Close();
    // The CNPJ (or CPF) names the issuer, and branches of one company share its name: a
    // supplier with that CNPJ stored comes first, the name decides only when none has it, and
    // among equals the first registered.
    FuncTAB_GERAL::ConsultaTabela(
        t, proto::FlagSQL,
        QStringLiteral("Select T08_NumFornec    \rFrom  T08_FORNEC        \rWhere T08_Exclusao is "
                       "Null \r  and (T08_Fornecedor = %1   or  T08_CNPJ       = %2) \rOrder by "
                       "Case When T08_CNPJ = %2 Then 0 Else 1 End, T08_NumFornec")
            .arg(report::sqlQuote(nome), report::sqlQuote(cnpj)),
        Rotina, false);
    // Only the first row counts, the order above having put the best match first.
    if (t->Active() && !t->IsEmpty()) {
        t->First();
        FNovoFornecedor = false;
        chooseSupplier(t->FieldByName(QStringLiteral("T08_NumFornec")).AsInteger());
        CheckBox1->setChecked(false);
    } else {
        FNovoFornecedor = true;
        chooseSupplier(0);
        CheckBox1->setChecked(true);
    }
}

// True only when a material with that number exists and is not deleted; the shared RelMemTable is
// closed first, as in LocalizaFornecedor.
bool TFormT12_ENTR_Import::VerificaMaterial(int numero)
{
    MemTable *t = DM->RelMemTable;
    t->Close();
    FuncTAB_GERAL::ConsultaTabela(t, proto::FlagSQL,
                                  QStringLiteral("Select T04_NumMaterial \rFrom  T04_MATERI       "
                                                 "\rWhere T04_Exclusao is Null \r  and "
                                                 "T04_NumMaterial = ") +
                                      QString::number(numero),
                                  Rotina, false);
    return t->Active() && !t->IsEmpty();
}

// Throws when a number above 0 is not a registered material; 0 or less passes without a query, 0
// being the number for an item to be included as new.
void TFormT12_ENTR_Import::MemTableDetT04_NumMaterialValidate(int numero)
{
    if (numero <= 0)
        return;
    if (!VerificaMaterial(numero))
        throw KelvadroError(QStringLiteral("O número do material %1 não foi localizado no "
                                           "cadastro de materiais.")
                                .arg(numero));
}

// Writes a new supplier from the Emitente and CNPJ fields and adds it to the local supplier lists;
// true only when every step completed. vEtapa starts at 0, and on failure 1 focuses the Emitente,
// 2 the CNPJ.
bool TFormT12_ENTR_Import::IncluiFornecedor()
{
    bool gravou = false;
    FuncTAB_FORNEC::vEtapa = 0;
    kguard::runStep(
        [&] {
            MemFornec->Close();
            MemFornec->Open();
            MemFornec->Append();
            // 0 here; the number the server gives comes back from GravaTabela and replaces it.
            MemFornec->FieldByName(QStringLiteral("T08_NumFornec")).setValue(0);
            MemFornec->FieldByName(QStringLiteral("T08_Fornecedor"))
                .setValue(frEmitente->text().trimmed());
            MemFornec->FieldByName(QStringLiteral("T08_CNPJ")).setValue(frCNPJ->text());
            MemFornec->FieldByName(QStringLiteral("T08_Desativado")).setValue(false);
            MemFornec->Post();
            // A name the register cannot hold is the user's to shorten, not ours to cut.
            const QString nome = frEmitente->text().trimmed();
            const int limite = MemFornec->FieldByName(QStringLiteral("T08_Fornecedor")).Size();
            if (nome.size() > limite) {
                FuncTAB_FORNEC::vEtapa = 1;
                throw KelvadroError(QStringLiteral("O nome do emitente tem %1 caracteres e o "
                                                   "cadastro de fornecedores aceita no máximo "
                                                   "%2.\rAbrevie-o no campo Emitente.")
                                        .arg(nome.size())
                                        .arg(limite));
            }
            FuncTAB_FORNEC::ValidaFornecedor(MemFornec);
            QString numero;
            FuncTAB_GERAL::GravaTabela(MemFornec, proto::FlagFornecedores, Rotina, numero);
            DM->MsgSucesso(QStringLiteral("Inclusão realizada com sucesso."));
            // The record gets the server's number before IncluiRegistro puts it into MemFornec_Inc
            // and MemFornec_Alt, so the supplier combo's list carries it.
            MemFornec->Edit();
            MemFornec->FieldByName(QStringLiteral("T08_NumFornec")).setValue(numero.toInt());
            MemFornec->Post();
            DM2->IncluiRegistro(MemFornec, DM->MemFornec_Inc, DM->MemFornec_Alt);
            gravou = true;
        },
        [this](const QString &t) {
            DM->MyMessage(t, QStringLiteral("OK"), TMsgDlgType::mtError, this);
            if (FuncTAB_FORNEC::vEtapa == 1)
                frEmitente->setFocus();
            else if (FuncTAB_FORNEC::vEtapa == 2)
                frCNPJ->setFocus();
        });
    return gravou;
}
