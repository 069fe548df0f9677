#pragma once
// The insert screen of a simple register: one new row at a time in its own table, checked,
// saved, copied into the cached lists, and a fresh row after every save.
#include "client/registers/registerdef.h"
#include "client/templates/modelo_inclui.h"

class KelvadroError;

class RegisterInsertForm : public TModelo_Inclui {
    Q_OBJECT
public:
    explicit RegisterInsertForm(const RegisterDef &def, QWidget *parent = nullptr);

    // Reopens the table empty with one new row (flag left null) and focuses the name.
    virtual void NovoRegistro();

public slots:
    void BotaoOKClick() override;

protected:
    // After a failed check or save: the field to correct.
    virtual void focusError();
    // A refused check or save: the message, the typed row kept for the next try, the field
    // to correct.
    void refuse(const KelvadroError &e);
    const RegisterDef &m_def;
};
