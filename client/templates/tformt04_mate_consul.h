#pragma once
// The material look-up: active materials whose number, bar code or name initials match the
// filter. Deactivated materials are never offered.
#include "client/templates/tformmodal_consultas1.h"

class TFormT04_MATE_Consul : public TFormModal_Consultas1 {
    Q_OBJECT
public:
    explicit TFormT04_MATE_Consul(QWidget *parent = nullptr);

    static const LookupDialogDef &description();

public slots:
    void BotaoFiltrarClick() override;
};
