#include "client/reportengine/reportdefinition.h"

#include "client/data/formats.h"

namespace report {

namespace {

SqlPiece piece(SqlPiece::Kind kind, const QString &prefixo, const QString &sufixo = {})
{
    SqlPiece p;
    p.kind = kind;
    p.prefixo = prefixo;
    p.sufixo = sufixo;
    return p;
}

} // namespace

SqlPiece textSql(const QString &text)
{
    return piece(SqlPiece::Kind::Text, text);
}

SqlPiece sqlData1(const QString &prefixo, const QString &sufixo)
{
    return piece(SqlPiece::Kind::Date1, prefixo, sufixo);
}

SqlPiece sqlData2(const QString &prefixo, const QString &sufixo, int dias)
{
    SqlPiece p = piece(SqlPiece::Kind::Date2, prefixo, sufixo);
    p.dias = dias;
    return p;
}

SqlPiece sqlLookup(LookupList list, const QString &prefixo, const QString &sufixo)
{
    SqlPiece p = piece(SqlPiece::Kind::Lookup, prefixo, sufixo);
    p.list = list;
    return p;
}

SqlPiece sqlMaterial(const QString &prefixo, const QString &sufixo)
{
    return piece(SqlPiece::Kind::Material, prefixo, sufixo);
}

SqlPiece typedSql(const QString &controle, const QString &prefixo, const QString &sufixo)
{
    SqlPiece p = piece(SqlPiece::Kind::Typed, prefixo, sufixo);
    p.controle = controle;
    return p;
}

SqlPiece checkedSql(const QString &controle, const QString &texto)
{
    SqlPiece p = piece(SqlPiece::Kind::Checked, texto);
    p.controle = controle;
    return p;
}

SqlPiece prefixSql(const QString &controle, const QString &prefixo, const QString &sufixo)
{
    SqlPiece p = typedSql(controle, prefixo, sufixo);
    p.curinga = QStringLiteral("%");
    return p;
}

LookupDef optionalGroupFilter()
{
    return LookupDef{LookupList::Group, QLatin1String(OptionalFilterBox), QString(), false,
                     QStringLiteral("Grupo")};
}

QString sqlDate(const QDate &d)
{
    return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

QString sqlQuote(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString composeSql(const ReportDefinition &def, const Selection &sel)
{
    QString sql;
    for (const SqlPiece &p : def.sql) {
        switch (p.kind) {
        case SqlPiece::Kind::Text:
            sql += p.prefixo;
            break;
        case SqlPiece::Kind::Date1:
            sql += p.prefixo + sqlDate(sel.data1) + p.sufixo;
            break;
        case SqlPiece::Kind::Date2:
            sql += p.prefixo + sqlDate(sel.data2.addDays(p.dias)) + p.sufixo;
            break;
        case SqlPiece::Kind::Lookup: {
            const QString key = sel.chaves.value(p.list).trimmed();
            if (!key.isEmpty())
                sql += p.prefixo + key + p.sufixo;
            break;
        }
        case SqlPiece::Kind::Material:
            if (!sel.material.trimmed().isEmpty())
                sql += p.prefixo + sel.material.trimmed() + p.sufixo;
            break;
        case SqlPiece::Kind::Typed: {
            const QString text = sel.textos.value(p.controle);
            if (!text.trimmed().isEmpty())
                sql += p.prefixo +
                       sqlQuote(p.curinga.isEmpty() ? text : text.trimmed() + p.curinga) + p.sufixo;
            break;
        }
        case SqlPiece::Kind::Checked:
            if (sel.marcas.value(p.controle))
                sql += p.prefixo;
            break;
        }
    }
    return sql;
}

QString reportTitle(const ReportDefinition &def, const QDate &d1, const QDate &d2)
{
    if (def.periodo == Period::NoPeriod)
        return def.titulo;
    return def.titulo + formats::formatDate(d1) + QStringLiteral(" a ") + formats::formatDate(d2);
}

} // namespace report
