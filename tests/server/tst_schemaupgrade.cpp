// "AtualizaDatabase" on the database of an older version.
#include "server/tables/families.h"
#include "tests/common/testmain.h"
#include "tests/server/tst_documents_fixture.h"
#include <set>

using namespace proto;

class TestSchemaUpgrade : public QObject {
    Q_OBJECT

private slots:
    // The older database lacks a table, columns and an index; "AtualizaDatabase" adds them
    // (twice is the same as once) and keeps the rows it had.
    void olderDatabaseIsBroughtUpToDate()
    {
        docfix::StockRoom r;
        long long m = r.material("PARAFUSO");
        {
            auto c = r.ts.server().database().connect();
            c->exec("drop table T21_EMPRE2");
            c->exec("drop index IX_T12_NumPedido");
            c->exec("alter table T12_ENTRA1 drop column T12_NumPedido");
            c->exec("alter table T04_MATERI drop column T04_Desativado");
        }
        for (int i = 0; i < 2; ++i)
            QCOMPARE(r.ts.call(GroupFerramentas, EvAtualizaDatabase, {})["Resposta"].toString(),
                     std::string("OK"));

        auto c = r.ts.server().database().connect();
        for (const srv::TableDef &t : srv::fullSchema()) {
            std::set<std::string> want, have;
            for (const srv::ColumnDef &col : t.columns)
                want.insert(col.name);
            for (const auto &row : c->query("select name from pragma_table_info(?)", {t.name}).rows)
                have.insert(row[0].toString());
            QVERIFY2(have == want, t.name.c_str());
            for (const srv::IndexDef &ix : t.indexes)
                QVERIFY2(c->scalar("select count(*) from sqlite_schema"
                                   " where type = 'index' and name = ?",
                                   {ix.name})
                                 .toInt() == 1,
                         ix.name.c_str());
        }
        // The material kept its row, and the flag it gained reads false: it stays in every
        // report of active materials.
        QCOMPARE(
            r.ts.sql("Select T04_Material From T04_MATERI Where not T04_Desativado").rows.size(),
            std::size_t(1));
        // The tables that were missing or changed take documents again.
        QCOMPARE(r.entry({{m, 5, 2.0}}), std::string("1"));
        QCOMPARE(r.loan({{m, 2}}), std::string("1"));
        CHECK_STOCK(r, m, 5, 0, 2, 2.0, 2.0);
    }
};

KTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
