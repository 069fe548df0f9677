#pragma once
// Shared by the register screen tests: the real server fixture, rows written straight through
// the remote calls, and the usual ways of driving a browse screen.
#include "tests/client/tst_apphelpers.h"

#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/registers/registerdeleteform.h"

#include <QHeaderView>
#include <QTableView>

namespace regtest {

// Opens `t` with the register's columns and one new row being typed.
inline void linhaNova(MemTable &t, const RegisterDef &def)
{
    for (const MemFieldDef &f : def.fields)
        t.AddField(f.name, f.type, f.size);
    t.Open();
    t.Append();
}

// The message `passo` refuses with; empty when it passes.
template <class F> QString refuse(F passo)
{
    try {
        passo();
    } catch (const KelvadroError &e) {
        return e.message();
    }
    return QString();
}

// Saves one row of a register (key 0: a new row) with the given columns; its number.
inline int grava(const RegisterDef &def, int chave, const QString &nome, bool desativado = false,
                 const QList<QPair<QString, QString>> &outros = {})
{
    MemTable t;
    linhaNova(t, def);
    if (chave > 0)
        t.FieldByName(def.key).setAsInteger(chave);
    t.FieldByName(def.name).setAsString(nome);
    t.FieldByName(def.disabledColumn).setAsBoolean(desativado);
    for (const auto &o : outros)
        t.FieldByName(o.first).setAsString(o.second);
    t.Post();
    QString numero;
    FuncTAB_GERAL::GravaTabela(&t, def.flag, QStringLiteral("teste"), numero);
    return numero.toInt();
}

// The names of a table's rows in view order.
inline QStringList coluna(MemTable *t, const QString &campo)
{
    QStringList out;
    if (!t->Active())
        return out;
    const int rec = t->RecNo();
    for (int i = 0; i < t->RecordCount(); ++i)
        out << t->displayTextAt(i, t->FindFieldIndex(campo));
    if (rec > 0)
        t->setRecNo(rec);
    return out;
}

inline void clica(QWidget *w)
{
    QVERIFY2(w->isVisible() && w->isEnabled(), qPrintable(w->objectName()));
    QTest::mouseClick(w, Qt::LeftButton);
}

inline void filtra(TModeloCadastro *tela, const QString &texto)
{
    tela->frFiltro->setText(texto);
    QTest::mouseClick(tela->BotaoFiltrar, Qt::LeftButton);
}

inline void clicaTitulo(TModeloCadastro *tela, int coluna)
{
    QHeaderView *h = tela->DBGrid1->horizontalHeader();
    QTest::mouseClick(
        h->viewport(), Qt::LeftButton, {},
        QPoint(h->sectionViewportPosition(coluna) + h->sectionSize(coluna) / 2, h->height() / 2));
}

// The insert or edit screen hosted in the slide-in panel.
template <class T> T *hosted(TModeloCadastro *tela)
{
    const auto all = tela->PanelBox->findChildren<T *>(QString(), Qt::FindDirectChildrenOnly);
    for (T *w : all)
        if (w->isVisible())
            return w;
    return nullptr;
}

} // namespace regtest
