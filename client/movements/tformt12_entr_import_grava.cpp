// The save of an imported invoice. Everything is checked before anything is stored; then the
// issuer is registered (box ticked), the items left at 0 become materials of the chosen group,
// and the entry goes through the entries' own save, where the server keeps the totals,
// balances and costs. Each store writes its number back into the screen at once (the supplier
// into the combo, a material into its item), so after a failure a second press of OK goes on
// from there instead of storing them again.
#include "client/movements/tformt12_entr_import.h"

#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/memtable.h"
#include "client/data/memtablemodel.h"
#include "client/data/messagesink.h"
#include "client/data/tdm.h"
#include "client/movements/documentdef.h"
#include "client/movements/validatedocument.h"
#include "client/registers/functab_materi.h"
#include "client/registers/materialfields.h"
#include "client/registers/registerdef.h"
#include "client/reportengine/reportdefinition.h"
#include "client/templates/dblookupcombo.h"
#include "client/templates/janelaprincipal.h"
#include "protocol/notafiscal.h"
#include "protocol/tablecodes.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSet>
#include <QTableView>

#include <memory>

namespace {

const DocumentDef &entryDocument()
{
    return kdocuments::entries();
}

bool podeIncluir(const QString &prefixoAcao)
{
    return kwindow::actionEnabled(kwindow::actionName(prefixoAcao, kwindow::Operation::Insert));
}

// The texts a new material takes from its item: the item's column and the material's.
struct ItemToMaterialColumn {
    const char *item;
    const char *material;
};
constexpr ItemToMaterialColumn kItemToMaterialColumns[] = {{"T04_Material", "T04_Material"},
                                                           {"T04_Unidade", "T04_Unidade"},
                                                           {"T04_CodBarras", "T04_CodBarra"}};

} // namespace

void TFormT12_ENTR_Import::BotaoOKClick()
{
    // The right to save here is the right to include an entry.
    if (!BotaoOK->isEnabled())
        return;
    checkInvoice();
    if (CheckBox1->isChecked()) {
        if (!IncluiFornecedor())
            return; // refused and told
        chooseSupplier(MemFornec->FieldByName(QStringLiteral("T08_NumFornec")).AsInteger());
        CheckBox1->setChecked(false);
        FNovoFornecedor = false;
    }
    insertMaterials();
    saveEntry();
}

void TFormT12_ENTR_Import::refuse(QWidget *campo, const QString &texto)
{
    if (campo && campo->isEnabled())
        campo->setFocus();
    throw KelvadroError(texto);
}

void TFormT12_ENTR_Import::refuseItem(int linha, const QString &campo, const QString &texto)
{
    const QList<MemTableModel::Column> colunas = m_template->columns();
    for (int c = 0; c < colunas.size(); ++c)
        if (colunas[c].field == campo)
            DBGrid1->setCurrentIndex(m_template->index(linha, c));
    refuse(DBGrid1, texto);
}

void TFormT12_ENTR_Import::checkInvoice()
{
    if (GroupBox2->isHidden() || !MemTableDet->Active())
        refuse(frArquivoXML, QStringLiteral("É necessário importar o arquivo XML da nota fiscal "
                                            "antes de gravá-la."));
    if (CheckBox1->isChecked()) {
        if (!podeIncluir(kregisters::suppliers().actionPrefix))
            refuse(frLookupFornec, QStringLiteral("Você não tem permissão para incluir "
                                                  "fornecedores: escolha o fornecedor na lista."));
    } else if (chosenSupplier() == 0) {
        refuse(frLookupFornec, QStringLiteral("O fornecedor precisa ser informado: escolha-o na "
                                              "lista ou marque a opção de cadastrar o emitente."));
    }
    const QString nf = frNF->text().trimmed();
    const int limiteNF = MemTable1->FieldByName(QStringLiteral("T12_NF")).Size();
    if (nf.size() > limiteNF)
        refuse(frNF, QStringLiteral("O número da nota fiscal pode ter no máximo %1 caracteres.")
                         .arg(limiteNF));
    checkItems();
    checkEntry();

    // Asked before anything is stored; the server asks again inside the entry's save.
    const int fornecedor = chosenSupplier();
    if (CheckBox1->isChecked() || fornecedor == 0 || nf.isEmpty())
        return;
    MemTable *t = DM->RelMemTable;
    t->Close();
    FuncTAB_GERAL::ConsultaTabela(
        t, proto::FlagSQL,
        QStringLiteral("Select T12_NumEntrada \rFrom  T12_ENTRA1 \rWhere T12_Exclusao is Null \r"
                       "  and T12_NumFornec = %1 \r  and T12_NF = %2 \rOrder by T12_NumEntrada")
            .arg(fornecedor)
            .arg(report::sqlQuote(nf)),
        objectName(), false);
    if (t->Active() && !t->IsEmpty()) {
        t->First();
        refuse(frNF, QString::fromStdString(proto::invoiceAlreadyRegistered(
                         nf.toStdString(),
                         t->FieldByName(QStringLiteral("T12_NumEntrada")).AsInteger())));
    }
}

void TFormT12_ENTR_Import::checkItems()
{
    MemTable *t = MemTableDet;
    const int cNum = t->FindFieldIndex(QStringLiteral("T04_NumMaterial"));
    const int cNome = t->FindFieldIndex(QStringLiteral("T04_Material"));
    const int cQtd = t->FindFieldIndex(QStringLiteral("T13_Qtd"));
    const int cValor = t->FindFieldIndex(QStringLiteral("T13_Valor"));
    QSet<int> materials;
    for (int r = 0; r < t->RecordCount(); ++r) {
        const QString item = QStringLiteral("%1 (%2)").arg(r + 1).arg(
            kmessages::quoted(t->valueAt(r, cNome).toString().trimmed()));
        if (t->valueAt(r, cQtd).toDouble() <= 0)
            refuseItem(
                r, QStringLiteral("T13_Qtd"),
                QStringLiteral("A quantidade do item %1 precisa ser maior que zero.").arg(item));
        if (t->valueAt(r, cValor).toDouble() <= 0)
            refuseItem(r, QStringLiteral("T13_Valor"),
                       QStringLiteral("O valor unitário do item %1 precisa ser maior que zero.")
                           .arg(item));
        const int numero = t->valueAt(r, cNum).toInt();
        if (numero > 0) {
            // Typed material numbers were checked when typed; the material may have gone since.
            try {
                MemTableDetT04_NumMaterialValidate(numero);
            } catch (const KelvadroError &e) {
                refuseItem(r, QStringLiteral("T04_NumMaterial"), e.message());
            }
            if (materials.contains(numero))
                refuseItem(r, QStringLiteral("T04_NumMaterial"), entryDocument().duplicateMsg);
            materials.insert(numero);
            continue;
        }
        if (!podeIncluir(kregisters::materials().actionPrefix))
            refuseItem(r, QStringLiteral("T04_NumMaterial"),
                       QStringLiteral("Você não tem permissão para incluir materiais: informe o "
                                      "número do material cadastrado no item %1.")
                           .arg(item));
        prepareMaterial(r);
        FuncTAB_MATERI::vEtapa = 0;
        try {
            FuncTAB_MATERI::ValidaMaterial(MemMaterial);
        } catch (const KelvadroError &e) {
            if (FuncTAB_MATERI::vEtapa == 2)
                refuse(frLookupGrupo, e.message());
            refuseItem(r, QStringLiteral("T04_Material"), e.message());
        }
    }
}

void TFormT12_ENTR_Import::prepareMaterial(int linha)
{
    MemMaterial->Edit();
    MemMaterial->FieldByName(QStringLiteral("T04_NumMaterial")).Clear();
    for (const ItemToMaterialColumn &c : kItemToMaterialColumns) {
        const QString campo = QLatin1String(c.item);
        QString texto =
            MemTableDet->valueAt(linha, MemTableDet->FindFieldIndex(campo)).toString().trimmed();
        // Material names are kept in upper case, as typed on the materials' screen.
        if (campo == u"T04_Material")
            texto = texto.toUpper();
        MemField f = MemMaterial->FieldByName(QLatin1String(c.material));
        if (texto.size() > f.Size()) {
            MemMaterial->Cancel();
            QString titulo;
            for (const MemTableModel::Column &col : m_template->columns())
                if (col.field == campo)
                    titulo = col.title;
            refuseItem(linha, campo,
                       QStringLiteral("No item %1, o campo %2 tem %3 caracteres e o cadastro de "
                                      "materiais aceita no máximo %4:\r%5\rAbrevie-o na grade.")
                           .arg(linha + 1)
                           .arg(titulo)
                           .arg(texto.size())
                           .arg(f.Size())
                           .arg(kmessages::quoted(texto)));
        }
        f.setAsString(texto);
    }
    for (const char *campo : {"T04_Peso", "T04_EstqMinimo", "T04_EstqIdeal"})
        MemMaterial->FieldByName(QLatin1String(campo)).setAsFloat(0);
    MemMaterial->Post();
}

void TFormT12_ENTR_Import::checkEntry()
{
    MemTable1->Edit();
    MemTable1->FieldByName(QStringLiteral("T12_Data")).setAsDate(frData->date());
    MemTable1->FieldByName(QStringLiteral("T12_NF")).setAsString(frNF->text().trimmed());
    MemTable1->FieldByName(QStringLiteral("T12_Obs1")).setAsString(frObs->text());
    MemTable1->FieldByName(QStringLiteral("T12_NumUsuario")).setAsInteger(DM->vNumUsuario);
    MemTable1->FieldByName(QLatin1String(proto::UniqueInvoiceColumn)).setAsBoolean(true);
    MemTable1->Post();

    // The entry as it will be saved; the issuer registered by the save stands in for the
    // supplier when the box is ticked.
    MemTable linha;
    linha.CopyStructure(*MemTable1);
    linha.Open();
    linha.Append();
    linha.CopyRecord(*MemTable1);
    if (CheckBox1->isChecked())
        linha.FieldByName(QStringLiteral("T12_NumFornec")).setAsInteger(0);
    linha.Post();
    try {
        FuncTAB_ENTRAD::ValidaEntrada(&linha, MemTableDet);
    } catch (const KelvadroError &e) {
        switch (errorTarget(e)) {
        case StepTarget::Party1:
            refuse(frLookupFornec, e.message());
        case StepTarget::Date:
            refuse(frData, e.message());
        case StepTarget::Document:
            refuse(frNF, e.message());
        default:
            refuse(DBGrid1, e.message());
        }
    }
}

void TFormT12_ENTR_Import::insertMaterials()
{
    const std::unique_ptr<MemTable> semFoto(MaterialFields::createPhotoTable(nullptr));
    const int cNum = MemTableDet->FindFieldIndex(QStringLiteral("T04_NumMaterial"));
    // A column that fits its contents measures every row when the grid is next painted, and
    // the grid is painted during each call: with each number written back, that cost every
    // store more than the store itself. The widths stay while the numbers go in; the columns
    // fit once after.
    fitColumns(false);
    const auto fitAfter = qScopeGuard([this] { fitColumns(true); });
    for (int r = 0; r < MemTableDet->RecordCount(); ++r) {
        if (MemTableDet->valueAt(r, cNum).toInt() > 0)
            continue;
        prepareMaterial(r);
        QString numero;
        try {
            FuncTAB_GERAL::GravaMestreDetalhe(MemMaterial, semFoto.get(),
                                              kregisters::materials().flag, objectName(), numero);
        } catch (const KelvadroError &e) {
            refuseItem(r, QStringLiteral("T04_NumMaterial"), e.message());
        }
        MemTableDet->setValueAt(r, cNum, numero.toInt());
    }
}

void TFormT12_ENTR_Import::saveEntry()
{
    QString numero;
    try {
        FuncTAB_GERAL::GravaMestreDetalhe(MemTable1, MemTableDet, entryDocument().flag,
                                          objectName(), numero);
    } catch (const KelvadroError &e) {
        refuse(DBGrid1, e.message());
    }
    DM->MyMessage(
        QStringLiteral("Inclusão realizada com sucesso.\rEsta entrada recebeu o número ") +
            QStringLiteral("%1").arg(numero.toLongLong(), 6, 10, QLatin1Char('0')),
        QStringLiteral("OK"), TMsgDlgType::mtInformation, this);
    clearScreen();
}

void TFormT12_ENTR_Import::clearScreen()
{
    clearDetails();
    frArquivoXML->clear();
    frObs->clear();
    frData->setDate(QDate::currentDate());
    MemMaterial->Edit();
    MemMaterial->FieldByName(QStringLiteral("T04_NumGrupo")).Clear();
    MemMaterial->Post();
    frArquivoXML->setFocus();
}
