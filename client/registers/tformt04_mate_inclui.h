#pragma once
// Materials: the insert screen, with the material's fields and its photograph. A save sends
// the material and its photo table together and tells the number the server gave.
#include "client/registers/materialfields.h"
#include "client/registers/registerinsertform.h"

class TFormT04_MATE_Inclui : public RegisterInsertForm {
    Q_OBJECT
public:
    explicit TFormT04_MATE_Inclui(QWidget *parent = nullptr);

    MaterialFields fields;
    MemTable *MemFoto;

    // Empty photo table, a new material with zero stock quantities and weight, no picture.
    void NovoRegistro();

public slots:
    void FormShow();
    void BotaoRefreshGrupoClick();
    void BotaoOKClick() override;
    void BotaoExcluiItemClick();
    void BotaoLocalizaFotoClick();

protected:
    void focusError() override;
};
