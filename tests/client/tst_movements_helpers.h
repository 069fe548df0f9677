#pragma once
// Shared by the movement document tests: their data on the server (tst_movements_data.h)
// and the usual ways of driving a document screen.
#include "tests/client/tst_movements_data.h"
#include "tests/client/tst_registers_helpers.h"

#include "client/data/kelvadroerror.h"
#include "client/movements/documentconvertform.h"
#include "client/movements/documentdeleteform.h"
#include "client/reportengine/reportpreview.h"
#include "client/templates/modelorelatorio.h"

namespace movtest {

// The application of a movement test. While it lives, printouts find no printer and end once
// their preview is up; each one's job name goes to `impressos`.
class MovementsFixture : public AppFixture {
public:
    MovementsFixture()
    {
        TModeloRelatorio::hooks().hasPrinter = [] { return false; };
        TModeloRelatorio::hooks().preview = [this](ReportPreviewWindow *w) {
            auto *tela = qobject_cast<TModeloRelatorio *>(w->parentWidget());
            impressos << (tela ? tela->printJobName : QString());
            // The printout was opened modally: it ends once its preview has been shown.
            QTimer::singleShot(0, tela, [tela] { tela->close(); });
        };
    }
    ~MovementsFixture() { TModeloRelatorio::hooks() = {}; }
    MovementsFixture(const MovementsFixture &) = delete;
    MovementsFixture &operator=(const MovementsFixture &) = delete;

    // Forgets what earlier steps showed, asked and printed.
    void clear()
    {
        AppFixture::clear();
        impressos.clear();
    }

    QStringList impressos;
};

template <class T> std::unique_ptr<T> abre()
{
    auto t = std::make_unique<T>();
    t->resize(1200, 900);
    t->show();
    return t;
}

// "Inclui" on a document browse; the insert screen it hosts.
inline DocumentInsertForm *inclui(DocumentDeleteForm *tela)
{
    regtest::clica(tela->BotaoInclui);
    return regtest::hosted<DocumentInsertForm>(tela);
}

// Leaves the material code for the quantity, as a user does before typing it.
inline void leaveCode(DocumentFields *c)
{
    c->leaveCode();
    c->frQtd->setFocus();
}

// Types a material, its quantity and (when it can be typed) its unit value, then "Adiciona".
inline void adiciona(DocumentFields *c, int material, double qtd, double valor = -1)
{
    c->Frame_Material1->frCodBarras->setText(QString::number(material));
    leaveCode(c);
    c->frQtd->setValue(qtd);
    if (valor >= 0 && c->frValor && c->frValor->isEnabled())
        c->frValor->setValue(valor);
    QTest::mouseClick(c->BotaoAdicionaItem, Qt::LeftButton);
}

inline void escolhe(DBLookupComboBox *combo, int chave)
{
    combo->setCurrentIndex(combo->findData(chave));
    emit combo->activated(combo->currentIndex());
}

inline void filtraPeriodo(DocumentDeleteForm *tela, const QString &filtro = QString())
{
    tela->frData1->setDate(QDate::currentDate().addDays(-60));
    tela->frData2->setDate(QDate::currentDate().addDays(31));
    regtest::filtra(tela, filtro);
}

} // namespace movtest
