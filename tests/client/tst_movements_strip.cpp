// The movement document screens as a user meets them, on a real server: the room the party
// combos give a name.
#include "tests/client/tst_movements_helpers.h"

#include "client/movements/tformt10_pedi_exclui.h"
#include "client/movements/tformt12_entr_exclui.h"
#include "client/movements/tformt14_requ_exclui.h"
#include "client/movements/tformt16_said_exclui.h"
#include "client/movements/tformt18_perd_exclui.h"
#include "client/movements/tformt20_empr_exclui.h"

#include <QStyleOptionComboBox>

using namespace movtest;
using regtest::clica;
using regtest::hospedada;

namespace {

// The browse screen of the kind saved with `flag`.
std::unique_ptr<TFormDocumento_Exclui> abreTipo(int flag)
{
    switch (flag) {
    case proto::FlagPedidos:
        return abre<TFormT10_PEDI_Exclui>();
    case proto::FlagEntradas:
        return abre<TFormT12_ENTR_Exclui>();
    case proto::FlagRequisicoes:
        return abre<TFormT14_REQU_Exclui>();
    case proto::FlagSaidas:
        return abre<TFormT16_SAID_Exclui>();
    case proto::FlagPerdas:
        return abre<TFormT18_PERD_Exclui>();
    case proto::FlagEmprestimos:
        return abre<TFormT20_EMPR_Exclui>();
    }
    return nullptr;
}

// A supplier's name of the register's whole size.
constexpr char kNomeLongo[] = "DISTRIBUIDORA DE PARAFUSOS E FERRAGEM SA";

} // namespace

class TestMovementsStrip : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> f;

    TFormDocumento_Inclui *inclui(TFormDocumento_Exclui *tela)
    {
        clica(tela->BotaoInclui);
        return hospedada<TFormDocumento_Inclui>(tela);
    }

private slots:
    void initTestCase()
    {
        f = std::make_unique<AppFixture>();
        QVERIFY2(f->server.isRunning(), qPrintable(f->server.errorString()));
        prepara(*f);
        registro(*f, proto::FlagFornecedores, "T08_NumFornec", "T08_Fornecedor", kNomeLongo);
    }
    void cleanupTestCase() { f.reset(); }
    void init() { f->clear(); }

    // A party combo shows a whole name of 40 characters (the register's size), also when its
    // list is loaded only after the screen is shown.
    void partyComboShowsWholeName_data()
    {
        QTest::addColumn<int>("flag");
        QTest::newRow("pedido") << int(proto::FlagPedidos);
        QTest::newRow("entrada") << int(proto::FlagEntradas);
        QTest::newRow("saída") << int(proto::FlagSaidas);
        QTest::newRow("empréstimo") << int(proto::FlagEmprestimos);
    }
    void partyComboShowsWholeName()
    {
        QFETCH(int, flag);
        const QString nome = QString::fromLatin1(kNomeLongo);
        QCOMPARE(nome.size(), 40);
        // Lists loaded only once the screen is up.
        DM->MemFornec_Inc->Close();
        DM->MemCenCusto_Inc->Close();
        DM->MemFuncio_Inc->Close();
        auto tela = abreTipo(flag);
        auto *ins = inclui(tela.get());
        QVERIFY(QTest::qWaitForWindowExposed(ins));
        for (DBLookupComboBox *combo : std::as_const(ins->campos->combos)) {
            QStyleOptionComboBox opt;
            opt.initFrom(combo);
            opt.currentText = nome;
            opt.frame = true;
            const QRect texto = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                               QStyle::SC_ComboBoxEditField, combo);
            QVERIFY2(texto.width() >= combo->fontMetrics().horizontalAdvance(nome),
                     qPrintable(QStringLiteral("%1: %2 px for %3 px")
                                    .arg(combo->objectName())
                                    .arg(texto.width())
                                    .arg(combo->fontMetrics().horizontalAdvance(nome))));
        }
    }
};

QTEST_MAIN(TestMovementsStrip)
#include "tst_movements_strip.moc"
