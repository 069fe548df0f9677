/*
 * Builds the edit template with an unbound data source, a hidden read-only key edit and keyboard
 * focus forwarded to the name edit.
 */
#include "client/templates/modelo_altera.h"

TModelo_Altera::TModelo_Altera(const QString &name, QWidget *parent)
    : FormScreen(name, QSize(370, 132), parent)
{
    DSaltera = new TDataSource(QStringLiteral("DSaltera"), this);
    frNumero = new DBEdit(QStringLiteral("frNumero"), Panel1);
    frNumero->setFocusPolicy(Qt::NoFocus);
    frNumero->setReadOnly(true);
    frNumero->hide();
    setFocusProxy(frNome);
}
