#pragma once
// The edit screen of a simple register: edits the browse's current row in place, with the
// deactivation check box; a save also brings the cached lists up to date.
#include "client/registers/registerdef.h"
#include "client/templates/modelo_altera.h"

class RegisterEditForm : public TModelo_Altera {
    Q_OBJECT
public:
    explicit RegisterEditForm(const RegisterDef &def, QWidget *parent = nullptr);

    DBCheckBox *frDesativado;

public slots:
    void BotaoOKClick() override;

protected:
    virtual void focusError();
    const RegisterDef &m_def;
};
