#pragma once
// Shared by the movement document tests: their data on the server (tst_movements_data.h)
// and the usual ways of driving a document screen: real message boxes, keys typed on it.
#include "tests/client/tst_movements_data.h"
#include "tests/client/tst_registers_helpers.h"

#include "client/app/widgetmessagesink.h"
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

// The shared message dialog shown for real, as the program shows it, and answered by a click
// on "OK" (or "Sim") once it is up; the texts and the toasts go to the fixture's sink.
class CaixaReal : public WidgetMessageSink {
public:
    explicit CaixaReal(ScriptedSink &sink) : m_sink(sink) { setMessageSink(this); }
    ~CaixaReal() override { setMessageSink(&m_sink); }
    CaixaReal(const CaixaReal &) = delete;
    CaixaReal &operator=(const CaixaReal &) = delete;

    int message(const QString &text, bool yesNo, TMsgDlgType type, QObject *owner) override
    {
        m_sink.messages.append({text, yesNo, type});
        quandoModal([](QWidget *caixa) {
            const auto botoes = caixa->findChildren<QPushButton *>();
            for (QPushButton *b : botoes)
                if (b->objectName() == QLatin1String("OK") || b->objectName() == "Sim")
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        return WidgetMessageSink::message(text, yesNo, type, owner);
    }
    void success(const QString &text) override { m_sink.success(text); }

private:
    ScriptedSink &m_sink;
};

// Keys typed on the keyboard reach the window, which hands them to its focused control.
inline void digita(QWidget *tela, const QString &texto)
{
    for (const QChar c : texto)
        QTest::keyClick(tela->windowHandle(), c.toLatin1());
}

inline void tecla(QWidget *tela, Qt::Key k, Qt::KeyboardModifiers m = {})
{
    QTest::keyClick(tela->windowHandle(), k, m);
}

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
