/*
 * Edits, in place, the material row the browse has bound to DSaltera. It adds read-only number,
 * balance and last-cost edits to the shared material fields and keeps the photo table MemFoto
 * alongside. FormShow sets the masks, loads the group list if needed and reads the photo. The
 * photo buttons replace or empty MemFoto and set m_photoRead so that a save does not read it
 * again. BotaoOKClick posts and validates the row, re-reads a photo table that was never read,
 * then saves the row and MemFoto together and puts the row back in edit mode.
 */
#include "client/registers/tformt04_mate_altera.h"

#include "client/data/formats.h"
#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "client/registers/functab_materi.h"
#include "protocol/tablecodes.h"

TFormT04_MATE_Altera::TFormT04_MATE_Altera(QWidget *parent)
    : RegisterEditForm(kregisters::materials(), parent),
      MemFoto(MaterialFields::createPhotoTable(this))
{
    fields.build(Panel1, Campos, DSaltera, QStringLiteral("Foto"));
    // Each read-only edit is bound to DSaltera and also disabled, so it can neither take focus nor
    // input.
    auto leitura = [this](const char *name, const char *field) {
        auto *e = new DBNumberEdit(QLatin1String(name), Panel1);
        e->bind(DSaltera, QLatin1String(field));
        e->setReadOnly(true);
        e->setEnabled(false);
        return e;
    };
    frNumMaterial = leitura("frNumMaterial", "T04_NumMaterial");
    // Pads the number with zeros to six digits, so 42 shows as 000042.
    frNumMaterial->setDisplayFormat(QStringLiteral("000000"));
    frSaldo = leitura("frSaldo", "T04_Saldo");
    frUltCusto = leitura("frUltCusto", "T04_UltCusto");
    fields.addRow(QStringLiteral("Número"), frNumMaterial);
    fields.addRow(QStringLiteral("Saldo"), frSaldo);
    fields.addRow(QStringLiteral("Último Custo"), frUltCusto);
    fields.connectButtons(
        this, [this] { BotaoRefreshGrupoClick(); }, [this] { BotaoExcluiItemClick(); },
        [this] { BotaoLocalizaFotoClick(); });
}

void TFormT04_MATE_Altera::FormShow()
{
    fields.applyDecimalPlaces();
    // The masks follow the configured decimals as they stand when the screen shows, not when it
    // was built.
    frSaldo->setDisplayFormat(formats::displayMask(DM->vCasasDecQtd));
    frUltCusto->setDisplayFormat(formats::displayMask(DM->vCasasDecVal));
    // The shared group list is read only when it is not open yet.
    if (!DM->MemGrupo_Alt->Active())
        BotaoRefreshGrupoClick();
    // Every group, so that a material of a deactivated group still shows it.
    fields.frLookupGrupo->setList(DM->MemGrupo_Alt, QStringLiteral("T06_NumGrupo"),
                                  QStringLiteral("T06_Grupo"));
    // With no row bound, materialNumber gives 0 and the photo query is sent for "0".
    ConsultaFoto(materialNumber());
}

qint64 TFormT04_MATE_Altera::materialNumber() const
{
    MemTable *dados = DSaltera->DataSet();
    // 0 stands for no material when the data set is missing, closed or empty.
    if (!dados || !dados->Active() || dados->IsEmpty())
        return 0;
    return dados->FieldByName(m_def.key).AsLargeInt();
}

void TFormT04_MATE_Altera::ConsultaFoto(qint64 numero)
{
    // Cleared first, so that if the query throws the flag stays false and the next save reads the
    // photo again.
    m_photoRead = false;
    MemFoto->Close();
    FuncTAB_GERAL::ConsultaTabela(MemFoto, proto::FlagFotos, QString::number(numero), objectName(),
                                  false);
    m_photoRead = true;
    // The picture shows only when a photo row came back and display accepted its bytes.
    const bool tem =
        !MemFoto->IsEmpty() && fields.photo->display(MemFoto->FieldByName("T05_Foto1").AsBytes());
    fields.photo->setVisible(tem);
}

void TFormT04_MATE_Altera::BotaoRefreshGrupoClick()
{
    MaterialFields::reloadGroups();
}

void TFormT04_MATE_Altera::BotaoLocalizaFotoClick()
{
    const QByteArray foto = MaterialFields::loadPhoto(MemFoto, this);
    if (!foto.isEmpty()) {
        m_photoRead = true; // the user's picture is what counts now
        fields.photo->display(foto);
        fields.photo->show();
    }
}

void TFormT04_MATE_Altera::BotaoExcluiItemClick()
{
    // Hides and empties the picture and reopens MemFoto empty; marked as read, so the empty table
    // is what a save sends.
    fields.photo->hide();
    fields.photo->clearPhoto();
    MemFoto->Close();
    MemFoto->Open();
    m_photoRead = true;
}

void TFormT04_MATE_Altera::BotaoOKClick()
{
    MemTable *dados = DSaltera->DataSet();
    if (!dados)
        return;
    // The step is reset so that focusError does not act on a step left from an earlier attempt.
    FuncTAB_MATERI::vEtapa = 0;
    try {
        // The row is posted first so that the validator reads the typed values.
        dados->Post();
        FuncTAB_MATERI::ValidaMaterial(dados);
        // A photo table that failed to load on show is read again here, before it is sent with the
        // row.
        if (!m_photoRead)
            ConsultaFoto(materialNumber());
        QString numero;
        FuncTAB_GERAL::GravaMestreDetalhe(dados, MemFoto, m_def.flag, objectName(), numero);
        // The row goes back into edit mode, so the screen stays ready for further changes.
        dados->Edit();
        DM->MsgSucesso(QStringLiteral("Alteração realizada com sucesso."));
        frNome->setFocus();
    } catch (const KelvadroError &e) {
        // What the user typed stays for the next try.
        try {
            // An error from Edit is swallowed so that the user sees the original message.
            dados->Edit();
        } catch (const KelvadroError &) {
        }
        DM->MyMessage(e.message(), QStringLiteral("OK"), TMsgDlgType::mtError, this);
        focusError();
    }
}

void TFormT04_MATE_Altera::focusError()
{
    fields.focusError(FuncTAB_MATERI::vEtapa, frNome);
}
