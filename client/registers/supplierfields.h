#pragma once
// The supplier fields below the name, shared by the supplier insert and edit screens: supplier
// data, address and notes in three boxes, each edit limited to its column (the CNPJ to 18).
#include "client/templates/dbcontrols.h"

#include <QVBoxLayout>

struct SupplierFields {
    DBEdit *frRazaoSocial;
    DBEdit *frContato;
    DBEdit *frCNPJ;
    DBEdit *frInscricao;
    DBEdit *frEmail;
    DBEdit *frSite;
    DBEdit *frTelefone1;
    DBEdit *frTelefone2;
    DBEdit *frEndereco;
    DBEdit *frBairro;
    DBEdit *frCidade;
    DBComboBox *frEstado;
    DBEdit *frCEP;
    DBEdit *frPontoRefer;
    DBEdit *frObs1;
    DBEdit *frObs2;

    // Builds the boxes into `layout`, bound to `source`.
    void build(QWidget *parent, QVBoxLayout *layout, TDataSource *source);
    // Focuses the field of a failed validation step (1 name, 2 CNPJ, 3 e-mail); `nome` for
    // the name.
    void focusError(int etapa, QWidget *nome) const;

    // The state pick list: a blank, then the 28 codes.
    static QStringList states();
};
