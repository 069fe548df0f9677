/*
 * Material insert screen. It builds the shared material fields on DSinclui and keeps a photo
 * table. NovoRegistro empties both tables and appends a blank material. BotaoOKClick posts and
 * validates the row, saves it with MemFoto in one call, shows the number the server gave padded to
 * six digits, and starts the next record. Failures go to refuse.
 */
#include "client/registers/tformt04_mate_inclui.h"

#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "client/registers/functab_materi.h"

TFormT04_MATE_Inclui::TFormT04_MATE_Inclui(QWidget *parent)
    : RegisterInsertForm(kregisters::materials(), parent),
      MemFoto(MaterialFields::createPhotoTable(this))
{
    fields.build(Panel1, Campos, DSinclui, QStringLiteral("Image1"));
    fields.connectButtons(
        this, [this] { BotaoRefreshGrupoClick(); }, [this] { BotaoExcluiItemClick(); },
        [this] { BotaoLocalizaFotoClick(); });
}

void TFormT04_MATE_Inclui::FormShow()
{
    fields.applyDecimalPlaces();
    // The group list is read only when it is not open yet.
    if (!DM->MemGrupo_Inc->Active())
        BotaoRefreshGrupoClick();
    // Only active groups are offered for a new material.
    fields.frLookupGrupo->setList(DM->MemGrupo_Inc, QStringLiteral("T06_NumGrupo"),
                                  QStringLiteral("T06_Grupo"));
}

void TFormT04_MATE_Inclui::BotaoRefreshGrupoClick()
{
    MaterialFields::reloadGroups();
}

void TFormT04_MATE_Inclui::NovoRegistro()
{
    // The photo table is reopened empty so that a previous material's picture is not saved with
    // the next one.
    MemFoto->Close();
    MemFoto->Open();
    MemTable1->Close();
    MemTable1->Open();
    // The appended row gets weight and stock quantities of 0 instead of leaving them empty.
    MemTable1->Append();
    for (const char *campo : {"T04_Peso", "T04_EstqMinimo", "T04_EstqIdeal"})
        MemTable1->FieldByName(QLatin1String(campo)).setAsFloat(0);
    fields.photo->clearPhoto();
    frNome->setFocus();
}

void TFormT04_MATE_Inclui::BotaoLocalizaFotoClick()
{
    const QByteArray foto = MaterialFields::loadPhoto(MemFoto, this);
    if (!foto.isEmpty())
        fields.photo->display(foto);
}

void TFormT04_MATE_Inclui::BotaoExcluiItemClick()
{
    fields.photo->clearPhoto();
    MemFoto->Close();
    MemFoto->Open();
}

void TFormT04_MATE_Inclui::BotaoOKClick()
{
    // Reset so that focusError after a failure uses the step that this validation reached.
    FuncTAB_MATERI::vEtapa = 0;
    try {
        MemTable1->Post();
        FuncTAB_MATERI::ValidaMaterial(MemTable1);
        QString numero;
        // numero is filled by the save with the number the server assigned.
        FuncTAB_GERAL::GravaMestreDetalhe(MemTable1, MemFoto, m_def.flag, objectName(), numero);
        // The number is padded to six digits: "57" shows as 000057, and text that is not a number
        // shows as 000000.
        DM->MyMessage(QStringLiteral("Inclusão realizada com sucesso.\rEste material recebeu o "
                                     "número ") +
                          QStringLiteral("%1").arg(numero.toLongLong(), 6, 10, QLatin1Char('0')),
                      QStringLiteral("OK"), TMsgDlgType::mtInformation, this);
        // After a successful save the screen is ready for the next material.
        NovoRegistro();
    } catch (const KelvadroError &e) {
        refuse(e);
    }
}

void TFormT04_MATE_Inclui::focusError()
{
    fields.focusError(FuncTAB_MATERI::vEtapa, frNome);
}
