// The unit cost of each row of a movement listing (the movement reports).
#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"

#include <QHash>
#include <QMutex>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <numeric>

namespace {

// Resolves a column index by name and throws KelvadroError naming the column when the query did
// not bring it. Every later valueAt therefore uses a valid index, and a missing column stops the
// pass before anything is written.
int coluna(const MemTable &t, const char *name)
{
    const int c = t.FindFieldIndex(QLatin1String(name));
    if (c < 0)
        throw KelvadroError(
            QStringLiteral("A coluna %1 não veio na consulta.").arg(QLatin1String(name)));
    return c;
}

// An invalid QVariant also reads as 0, so an absent Qtd or Valor makes the row count as zero
// quantity or zero value.
double numero(const QVariant &v)
{
    // A null value counts as 0.
    return v.isValid() && !v.isNull() ? v.toDouble() : 0.0;
}

} // namespace

// Writes MEM_Custo on every row and returns the number of distinct (material, date) pairs looked
// up. For example, two non-entry rows for material 12 on day D plus one entry row for it give one
// lookup and a return of 1.
int TDM::CalculaCustoMov(MemTable *pMemTable)
{
    MemTable &t = *pMemTable;
    const int cOperacao = coluna(t, "Operacao");
    const int cQtd = coluna(t, "Qtd");
    const int cData = coluna(t, "Data");
    const int cMaterial = coluna(t, "NumMaterial");
    const int cValor = coluna(t, "Valor");
    const int cCusto = coluna(t, "MEM_Custo");
    using Chave = QPair<QString, QDate>;
    // Entries and rows whose quantity is zero take their own Valor as cost; only the remaining
    // rows need an average-cost lookup.
    const auto precisaCusto = [&](int r) {
        return t.valueAt(r, cOperacao).toString() != QLatin1String("Entrada") &&
               numero(t.valueAt(r, cQtd)) != 0;
    };
    const auto chaveDe = [&](int r) {
        return Chave(t.valueAt(r, cMaterial).toString(), t.valueAt(r, cData).toDate());
    };
    // One request per (material, date): a listing repeats them often.
    QVector<Chave> chaves;
    QHash<Chave, double> custos;
    for (int r = 0; r < t.RecordCount(); ++r) {
        if (precisaCusto(r)) {
            const Chave k = chaveDe(r);
            if (!custos.contains(k)) {
                custos.insert(k, 0.0);
                chaves.append(k);
            }
        }
    }
    // The requests are independent: a few run at once, each on its own connection.
    QVector<double> seriesValues(chaves.size());
    QString erro;
    QMutex guarda;
    QThreadPool pool;
    // Thread count: no keys gives 1, three keys give 3, twenty keys give the cap of 8.
    pool.setMaxThreadCount(std::min(8, std::max(1, int(chaves.size()))));
    double *saida = seriesValues.data();
    QVector<int> indices(chaves.size());
    std::iota(indices.begin(), indices.end(), 0);
    // blockingMap returns only after every index has run. Each task writes only its own slot of
    // saida, so the results need no lock; only erro is guarded, and it keeps the first message.
    QtConcurrent::blockingMap(&pool, indices, [&](int i) {
        try {
            saida[i] = FuncTAB_GERAL::ConsultaCustoMedio(
                chaves.at(i).first, QStringLiteral("DM.CalculaCustoMov"), chaves.at(i).second);
        } catch (const KelvadroError &e) {
            const QMutexLocker trava(&guarda);
            if (erro.isEmpty())
                erro = e.message();
        } catch (const std::exception &e) {
            const QMutexLocker trava(&guarda);
            if (erro.isEmpty())
                erro = QString::fromUtf8(e.what());
        }
    });
    // One failed lookup aborts the whole pass before any row is written.
    if (!erro.isEmpty())
        throw KelvadroError(erro);
    for (int i = 0; i < chaves.size(); ++i)
        custos[chaves[i]] = seriesValues[i];
    for (int r = 0; r < t.RecordCount(); ++r)
        t.setValueAt(r, cCusto,
                     precisaCusto(r) ? custos.value(chaveDe(r)) : numero(t.valueAt(r, cValor)));
    // Leaves the table's cursor on its first row.
    t.First();
    return int(chaves.size());
}
