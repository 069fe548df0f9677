#pragma once
// The browse screen of a simple register: lists, filters and deletes, and hosts the insert
// and edit screens in its slide-in panel.
#include "client/registers/registerdef.h"
#include "client/registers/registereditform.h"
#include "client/registers/registerinsertform.h"
#include "client/templates/deletetemplate.h"

class RegisterDeleteForm
    : public DeleteTemplate<RegisterDef, RegisterInsertForm, RegisterEditForm> {
    Q_OBJECT
public:
    explicit RegisterDeleteForm(const RegisterDef &def, QWidget *parent = nullptr);

public slots:
    void BotaoFiltrarClick() override;
    void BotaoAlteraClick() override;
    void BotaoExcluiClick() override;
    void BotaoImprimeClick() override;
    void BotaoFecharSplitClick() override;

protected:
    // A register's own refusals, before the edit / after the nothing-selected rule of a
    // deletion; they throw KelvadroError to refuse.
    virtual void checkEdit() {}
    virtual void checkDeletion() {}
    // The edit screen is bound to the row being edited.
    virtual void prepareEdit(RegisterEditForm *) {}

private:
    int currentKey();
};
