#pragma once
// The analysis screens against the real server program on the small stock history of the
// report texts (built in-process, then served by the program from the same database file),
// with the configuration row loaded, two decimals, and the preview caught as page texts.
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "client/reportengine/reportpreview.h"
#include "client/reports/reportpieces.h"
#include "client/templates/reportscreen.h"
#include "tests/client/tst_apphelpers.h"
#include "tests/client/tst_readback.h"
#include "tests/server/reportsql_fixture.h"

#include <memory>

class AnalysesFixture {
public:
    AnalysesFixture()
    {
        fx.build(ts);
        app = std::make_unique<AppFixture>(QString::fromStdString(ts.dbPath()));
        registerAnalysisReports();
        DM->vCasasDecQtd = 2;
        DM->vCasasDecVal = 2;
        app->entraComoAdmin();
        MemTable *c = DM->MemConfig;
        c->AddField(QStringLiteral("T03_Rodape"), FieldType::String, 60);
        c->AddField(QStringLiteral("T03_MargemSup"), FieldType::Integer);
        c->Open();
        c->Append();
        c->FieldByName(QStringLiteral("T03_MargemSup")).setAsInteger(12);
        c->Post();
        TModeloRelatorio::hooks().hasPrinter = [] { return false; };
        TModeloRelatorio::hooks().preview = [this](ReportPreviewWindow *w) {
            QString all;
            for (int p = 0; p < w->document().pageCount(); ++p)
                all += w->document().pageText(p) + QLatin1Char('\n');
            previews << all;
            titles << w->windowTitle();
            documents << w->document();
        };
    }
    ~AnalysesFixture() { TModeloRelatorio::hooks() = {}; }

    void clear()
    {
        app->clear();
        previews.clear();
        titles.clear();
        documents.clear();
    }
    // The line of the last preview that holds `needle` ("" when none).
    QString lineWith(const QString &needle) const
    {
        const QStringList lines = previews.value(previews.size() - 1).split(QLatin1Char('\n'));
        for (const QString &l : lines) {
            if (l.simplified().contains(needle))
                return l.simplified();
        }
        return {};
    }

    // The screen's export button, read back against RelMemTable: "" when every cell holds its
    // value with its kind (readback::differsFromTable).
    QString exportMismatch(TModeloRelatorio &screen)
    {
        QTemporaryDir dir;
        const QString xlsx = dir.filePath(QStringLiteral("relatorio.xlsx"));
        TModeloRelatorio::hooks().file = [&](const QString &, const QString &) { return xlsx; };
        screen.BotaoExcel->click();
        TModeloRelatorio::hooks().file = nullptr;
        if (!QFile::exists(xlsx))
            return QStringLiteral("no file: ") + app->texts().join(QLatin1Char('|'));
        return readback::differsFromTable(readback::readSheet(xlsx), *DM->RelMemTable);
    }
    // Whether RelMemTable has a column of dates.
    static bool hasDateColumn()
    {
        for (const MemFieldDef &d : DM->RelMemTable->fieldDefs()) {
            if (d.type == FieldType::Date)
                return true;
        }
        return false;
    }

    TestServer ts;
    reportsql::ReportFixture fx;
    std::unique_ptr<AppFixture> app;
    QStringList previews;
    QStringList titles;
    QList<report::ReportDocument> documents;
};
