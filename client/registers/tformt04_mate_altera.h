#pragma once
// Materials: the edit screen. It edits the browse's row in place, shows the number, balance
// and last cost read-only, and reads the material's photograph when it shows.
#include "client/registers/materialfields.h"
#include "client/registers/registereditform.h"

class TFormT04_MATE_Altera : public RegisterEditForm {
    Q_OBJECT
public:
    explicit TFormT04_MATE_Altera(QWidget *parent = nullptr);

    MaterialFields fields;
    MemTable *MemFoto;
    DBNumberEdit *frNumMaterial;
    DBNumberEdit *frSaldo;
    DBNumberEdit *frUltCusto;

public slots:
    // Runs once the browse has bound the row: masks, the all-groups list, the photo.
    void FormShow();
    void BotaoRefreshGrupoClick();
    void BotaoOKClick() override;
    void BotaoExcluiItemClick();
    void BotaoLocalizaFotoClick();

protected:
    void focusError() override;

private:
    // The photo row of the material by its number (sent as a plain integer).
    void ConsultaFoto(qint64 numero);
    qint64 materialNumber() const;
    // A photo table that could not be read is read again before a save: sent unread, it
    // would erase the stored picture.
    bool m_photoRead = false;
};
