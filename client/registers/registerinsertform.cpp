/*
 * Keeps one new row at a time in its own MemTable, whose columns come from RegisterDef::fields. OK
 * posts, validates and saves the row by table code, writes the returned number into the key and
 * copies the row into DM2's cached lists. It then starts a fresh row.
 */
#include "client/registers/registerinsertform.h"

#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "client/data/tdm2.h"

RegisterInsertForm::RegisterInsertForm(const RegisterDef &def, QWidget *parent)
    : TModelo_Inclui(def.screenPrefix + QStringLiteral("_Inclui"), parent), m_def(def)
{
    LabelNome->setText(def.nameLegend);
    // The insert table's structure is exactly the register's field list, e.g. 19 columns for
    // suppliers.
    for (const MemFieldDef &f : def.fields)
        MemTable1->AddField(f.name, f.type, f.size);
    frNome->bind(DSinclui, def.name);
    setFixedSize(def.panelBoxSize);
}

void RegisterInsertForm::NovoRegistro()
{
    MemTable1->Close();
    MemTable1->Open();
    MemTable1->Append();
    frNome->setFocus();
}

void RegisterInsertForm::BotaoOKClick()
{
    try {
        MemTable1->Post();
        m_def.validate(MemTable1);
        QString numero;
        FuncTAB_GERAL::GravaTabela(MemTable1, m_def.flag, objectName(), numero);
        DM->MsgSucesso(QStringLiteral("Inclusão realizada com sucesso."));
        MemTable1->Edit();
        // The number comes back as text, and a value that is not numeric becomes 0. The second
        // Post commits the key before the row is copied.
        MemTable1->FieldByName(m_def.key).setAsInteger(numero.toLongLong());
        MemTable1->Post();
        if (DM2)
            DM2->IncluiRegistro(MemTable1, DM->*m_def.insertList, DM->*m_def.editList,
                                MemTable1->FieldByName(m_def.disabledColumn).AsBoolean());
        NovoRegistro();
    } catch (const KelvadroError &e) {
        refuse(e);
    }
}

void RegisterInsertForm::refuse(const KelvadroError &e)
{
    DM->MyMessage(e.message(), QStringLiteral("OK"), TMsgDlgType::mtError, this);
    try {
        // After a failed Post or save the row goes back into edit mode, so the typed values stay
        // for another try; an error doing so is ignored.
        MemTable1->Edit();
    } catch (const KelvadroError &) {
    }
    focusError();
}

void RegisterInsertForm::focusError()
{
    frNome->setFocus();
}
