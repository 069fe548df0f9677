/*
 * Loads and maintains the cached look-up lists held by the main data module. CarregaTabelas closes
 * the ten lists, raises a generation number and starts four worker tasks. Each task queries its
 * lists in turn and queues each answer to the main thread, where whenIdle holds the swap until no
 * server call waits. An answer from an older generation is dropped there. Progress adds each
 * list's share, 30+30+20+20 = 100, and the fourth finished task emits tablesLoadedChanged. The
 * other methods reload a pair of lists at once, mirror a saved row into them, refresh one browse
 * row and check a form's period.
 */
#include "client/data/tdm2.h"

#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/remotecall.h"
#include "client/data/tdm.h"
#include "protocol/tablecodes.h"

#include <QDate>
#include <QDebug>
#include <QMetaObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

TDM2 *DM2 = nullptr;

// One query of the background load: which code, into which list, worth how much progress.
struct CargaLista {
    int flag;
    MemTable *list;
    // Passed to the query: false fills the active-only list, true fills the full list.
    bool desativados;
    // Progress points added when this list is filled.
    int parte;
};

TDM2::TDM2(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DM2"));
}

void TDM2::CarregaTabelas()
{
    // Without the main data module there is nothing to load, so nothing starts and no signal is
    // emitted.
    if (!DM)
        return;
    TDM &dm = *DM;
    const QList<MemTable *> listas{dm.MemGrupo_Inc,   dm.MemGrupo_Alt,    dm.MemFornec_Inc,
                                   dm.MemFornec_Alt,  dm.MemCenCusto_Inc, dm.MemCenCusto_Alt,
                                   dm.MemUsuario_Inc, dm.MemUsuario_Alt,  dm.MemFuncio_Inc,
                                   dm.MemFuncio_Alt};
    for (MemTable *t : listas)
        t->Close();
    // A new generation makes every answer and completion still queued from an earlier load be
    // ignored. A restart therefore never mixes old rows into the lists or counts old tasks toward
    // the four.
    ++m_generation;
    m_finished = 0;
    m_progress = 0;
    emit loadingStarted();
    emit progressChanged(0);

    using namespace proto;
    TaskConsulta1 = startTask(
        {{FlagGrupos, dm.MemGrupo_Inc, false, 15}, {FlagGrupos, dm.MemGrupo_Alt, true, 15}});
    TaskConsulta2 = startTask({{FlagFornecedores, dm.MemFornec_Inc, false, 15},
                               {FlagFornecedores, dm.MemFornec_Alt, true, 15}});
    TaskConsulta3 = startTask({{FlagCentrosCusto, dm.MemCenCusto_Inc, false, 10},
                               {FlagCentrosCusto, dm.MemCenCusto_Alt, true, 10}});
    TaskConsulta4 = startTask({{FlagUsuarios, dm.MemUsuario_Inc, false, 5},
                               {FlagUsuarios, dm.MemUsuario_Alt, true, 5},
                               {FlagFuncionarios, dm.MemFuncio_Inc, false, 5},
                               {FlagFuncionarios, dm.MemFuncio_Alt, true, 5}});
}

QFuture<QString> TDM2::startTask(const QList<CargaLista> &cargas)
{
    // Captured by value and compared with m_generation once each queued lambda reaches the main
    // thread.
    const int geracao = m_generation;
    // A deleted module makes self null, so the worker stops queueing work for it after its current
    // query.
    QPointer<TDM2> self(this);
    return QtConcurrent::run([self, geracao, cargas]() -> QString {
        const QDate hoje = QDate::currentDate();
        for (const CargaLista &c : cargas) {
            // The worker only builds the answer; the list itself changes on the main thread.
            proto::Dataset ds;
            try {
                ds = FuncTAB_GERAL::queryDataset(c.flag, QString(), QStringLiteral("DM2"),
                                                 c.desativados, hoje, hoje.addDays(1));
            } catch (const KelvadroError &e) {
                qWarning().noquote() << "Kelvadro: carga das listas:" << e.message();
                // Rethrown, so this task's remaining lists stay unloaded. Its finished call is
                // never queued, which leaves tablesLoaded false for this load.
                throw;
            }
            // Shared so the answer is moved once and the nested lambdas copy only a pointer.
            auto shared = std::make_shared<proto::Dataset>(std::move(ds));
            if (!self)
                return {};
            MemTable *list = c.list;
            const int parte = c.parte;
            QMetaObject::invokeMethod(
                self.data(),
                [self, geracao, list, shared, parte] {
                    // A screen in the middle of a server call may be reading this list: the
                    // swap waits for the call to end.
                    remote::whenIdle(self.data(), [self, geracao, list, shared, parte] {
                        // Checked again here: the module may be gone, or a newer CarregaTabelas
                        // may have started, since the answer was queued.
                        if (!self || geracao != self->m_generation)
                            return;
                        list->fromDataset(*shared);
                        self->m_progress += parte;
                        emit self->progressChanged(self->m_progress);
                    });
                },
                Qt::QueuedConnection);
        }
        // Queued after all of this task's answers. Both queues keep their order, so finished runs
        // only after this task's lists are filled.
        if (self)
            QMetaObject::invokeMethod(
                self.data(),
                [self, geracao] {
                    remote::whenIdle(self.data(), [self, geracao] {
                        if (self)
                            self->finished(geracao);
                    });
                },
                Qt::QueuedConnection);
        return {};
    });
}

void TDM2::finished(int geracao)
{
    if (geracao != m_generation)
        return;
    if (++m_finished == 4)
        emit tablesLoadedChanged();
}

void TDM2::refresh(int flag, MemTable *inc, MemTable *alt)
{
    const QString rotina = QStringLiteral("DM2");
    // Insert screens and report filters offer active rows only, whoever reloads them.
    inc->Close();
    // False and true match the background load: the active-only list first, then the full list.
    FuncTAB_GERAL::ConsultaTabela(inc, flag, QString(), rotina, false);
    alt->Close();
    FuncTAB_GERAL::ConsultaTabela(alt, flag, QString(), rotina, true);
}

void TDM2::RefreshGrupo()
{
    refresh(proto::FlagGrupos, DM->MemGrupo_Inc, DM->MemGrupo_Alt);
}
void TDM2::RefreshCenCusto()
{
    refresh(proto::FlagCentrosCusto, DM->MemCenCusto_Inc, DM->MemCenCusto_Alt);
}
void TDM2::RefreshFornecedor()
{
    refresh(proto::FlagFornecedores, DM->MemFornec_Inc, DM->MemFornec_Alt);
}
void TDM2::RefreshUsuario()
{
    refresh(proto::FlagUsuarios, DM->MemUsuario_Inc, DM->MemUsuario_Alt);
}
void TDM2::RefreshFuncionario()
{
    refresh(proto::FlagFuncionarios, DM->MemFuncio_Inc, DM->MemFuncio_Alt);
}

void TDM2::IncluiRegistro(MemTable *pOrigem, MemTable *pDestino1, MemTable *pDestino2,
                          bool pDesativ)
{
    // A null or closed list is left alone, and pDestino1 is skipped for a deactivated row.
    for (MemTable *d : {pDestino1, pDestino2}) {
        if (!d || !d->Active() || (d == pDestino1 && pDesativ))
            continue;
        d->Append();
        d->CopyRecord(*pOrigem);
        d->Post();
    }
}

void TDM2::AlteraRegistro(MemTable *pOrigem, MemTable *pDestino1, MemTable *pDestino2,
                          const QString &pCampo, const QString &pNumero, bool pDesativ)
{
    bool ok = false;
    // A key that is not a number becomes 0, and Locate then looks for key 0.
    qlonglong numero = pNumero.toLongLong(&ok);
    if (!ok)
        numero = 0;
    // The old copy goes; the new one comes in where the row belongs, also into a list that
    // did not hold it (a reactivated row is offered again at once).
    auto troca = [&](MemTable *d, bool pertence) {
        if (!d || !d->Active())
            return;
        // Locate moves the cursor to the match, and Delete removes that current row.
        if (d->Locate(pCampo, QVariant(numero)))
            d->Delete();
        if (pertence) {
            d->Append();
            d->CopyRecord(*pOrigem);
            d->Post();
        }
    };
    // Example: with pDesativ true, pDestino1 loses the row and does not get it back, while
    // pDestino2 gets the new copy.
    troca(pDestino1, !pDesativ);
    troca(pDestino2, true);
}

void TDM2::AtualizaRegistro(MemTable *pDataset, int pNumero, int pTabela)
{
    if (pNumero <= 0 || !pDataset)
        return;
    // A shared scratch table, closed and refilled on each call.
    MemTable *atual = DM->MemAtualiza;
    atual->Close();
    FuncTAB_GERAL::ConsultaTabela(atual, pTabela, QString::number(pNumero),
                                  QStringLiteral("DM2.AtualizaRegistro"), true);
    // An all-digit filter finds the key and also names that begin with those digits:
    // take the row whose key (the first column of every answer) is the number asked for.
    bool achou = false;
    for (atual->First(); !atual->Eof(); atual->Next()) {
        // Example: asked for 12, an answer keyed 120 and 12 stops at 12. With no key equal to 12,
        // the browse row is left unchanged.
        if (atual->Fields(0).AsInteger() == pNumero) {
            achou = true;
            break;
        }
    }
    if (!achou)
        return;
    // Column by column by name: the browse table need not list them in the answer's order.
    pDataset->Edit();
    for (int i = 0; i < atual->FieldCount(); ++i) {
        const MemField origem = atual->Fields(i);
        MemField destino = pDataset->FindField(origem.FieldName());
        if (destino.isValid())
            destino.setValue(origem.Value());
    }
    pDataset->Post();
}

namespace {
// Sets *edit to the named child, or null when the form or the child is missing, and returns its
// date property.
QDate dateOf(QObject *form, const QString &name, QObject **edit)
{
    *edit = form ? form->findChild<QObject *>(name) : nullptr;
    return *edit ? (*edit)->property("date").toDate() : QDate();
}

void focus(QObject *edit)
{
    if (edit)
        QMetaObject::invokeMethod(edit, "setFocus");
}
} // namespace

bool TDM2::ValidaPeriodo1(QObject *vForm, const QString &vData1, const QString &vData2)
{
    QObject *e1 = nullptr;
    QObject *e2 = nullptr;
    const QDate d1 = dateOf(vForm, vData1, &e1);
    const QDate d2 = dateOf(vForm, vData2, &e2);
    if (d1 > d2) {
        DM->MyMessage(QStringLiteral("A data final tem que ser igual ou posterior à inicial."),
                      QStringLiteral("OK"), TMsgDlgType::mtError, nullptr);
        // Equal dates pass. Focus goes to the end date.
        focus(e2);
        return false;
    }
    return true;
}

bool TDM2::ValidaPeriodo2(QObject *vForm, const QString &vData1, const QString &vData2)
{
    // The order check runs first, so its message is the one shown when both checks fail.
    if (!ValidaPeriodo1(vForm, vData1, vData2))
        return false;
    QObject *e1 = nullptr;
    QObject *e2 = nullptr;
    const QDate d1 = dateOf(vForm, vData1, &e1);
    const QDate d2 = dateOf(vForm, vData2, &e2);
    // Example: an end 369 days after the start passes, and 370 days is refused.
    if (d1.daysTo(d2) > 369) {
        DM->MyMessage(QStringLiteral("O intervalo entre as datas não pode ser superior a 1 ano."),
                      QStringLiteral("OK"), TMsgDlgType::mtError, nullptr);
        focus(e1);
        return false;
    }
    return true;
}
