#pragma once
// The edit-screen template: its data source has no table of its own; the browse plugs its
// table in, so the screen edits the browse's current row in place.
#include "client/templates/formscreen.h"

class TModelo_Altera : public FormScreen {
    Q_OBJECT
public:
    explicit TModelo_Altera(const QString &name = QStringLiteral("Modelo_Altera"),
                            QWidget *parent = nullptr);

    TDataSource *DSaltera;
    // Hidden, not a tab stop; each descendant binds it to the key column.
    DBEdit *frNumero;
};
