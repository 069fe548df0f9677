#pragma once
// One report screen as data: caption, selection, the pieces of its query, the "not found"
// message and the layout. ReportScreen runs any of them.
#include "client/reportengine/reportlayout.h"

#include <QDate>
#include <QMap>
#include <QSize>
#include <QString>
#include <QVector>

namespace report {

// The period the screen offers and its default on show.
enum class Period {
    NoPeriod,   // register lists, printouts, analyses of the current stock
    Last30Days, // today minus 30 days to today
    Last90Days, // the log report
};
enum class PeriodCheck { ValidaPeriodo2, ValidaPeriodo1 };

// The cached look-up lists a combo can offer.
enum class LookupList { Group, Supplier, CostCentre, User, Employee };

struct LookupDef {
    LookupList list = LookupList::Group;
    QString box;             // group box caption, such as " Informe o grupo (opcional) "
    QString requiredMsg;     // non-empty: the choice is required and this is its message
    bool loggedUser = false; // starts on the logged-in user (log report)
    QString label = {};      // non-empty: a label naming the combo inside its box
};

// A free text the user types (a location prefix, a table label).
struct TextDef {
    QString control; // objectName of the edit
    QString box;
    int maxLength = 0;
    QString label = {}; // non-empty: a label naming the edit inside its box
};

// A check box of the selection (such as "only the items not returned").
struct CheckDef {
    QString control; // objectName of the check box
    QString text;
    bool checked = false; // its state when the screen opens
};

struct SqlPiece {
    enum class Kind {
        Text,     // fixed text
        Date1,    // prefix + the initial date quoted + suffix
        Date2,    // prefix + the final date (plus `days`) quoted + suffix
        Lookup,   // only when the combo has a value: prefix + its key + suffix
        Material, // only when the strip's code is not blank: prefix + the material number + suffix
        Typed,    // only when the edit is not blank: prefix + the text quoted + suffix
        Checked,  // only when the check box is ticked: prefix
    };
    Kind kind = Kind::Text;
    QString prefix;
    QString suffix;
    LookupList list = LookupList::Group;
    QString control;
    int days = 0;
    // Typed: non-empty makes the trimmed text followed by it a pattern (a prefix match).
    QString wildcard;
};

SqlPiece textSql(const QString &text);
SqlPiece sqlData1(const QString &prefix, const QString &suffix = QStringLiteral("\r"));
SqlPiece sqlData2(const QString &prefix, const QString &suffix = QStringLiteral("\r"),
                  int days = 0);
SqlPiece sqlLookup(LookupList list, const QString &prefix,
                   const QString &suffix = QStringLiteral("\r"));
SqlPiece sqlMaterial(const QString &prefix = QStringLiteral(" and T04_NumMaterial = "),
                     const QString &suffix = QStringLiteral("\r"));
SqlPiece typedSql(const QString &control, const QString &prefix,
                  const QString &suffix = QStringLiteral("\r"));
SqlPiece checkedSql(const QString &control, const QString &text);
// The trimmed text followed by "%", quoted: the rows whose column begins with it.
SqlPiece prefixSql(const QString &control, const QString &prefix,
                   const QString &suffix = QStringLiteral("\r"));

// The selection as the controls stand.
struct Selection {
    QDate data1;
    QDate data2;
    QMap<LookupList, QString> keys; // combo key as text; absent or empty = no choice
    QString material;               // the strip's material number; empty = none
    QMap<QString, QString> texts;   // typed texts by control name
    QMap<QString, bool> checks;     // check boxes by control name
};

struct ReportDefinition {
    QString className; // "TFormT06_GRUP_Relat1"; the routine is the name without its "T"
    QString caption;   // window caption
    QString text;      // a line shown in the selection area
    QString title;     // fixed title, or the text before the dates on screens with a period
    Period period = Period::NoPeriod;
    PeriodCheck check = PeriodCheck::ValidaPeriodo2;
    QVector<LookupDef> lookups;
    QVector<TextDef> texts;
    QVector<CheckDef> checks;
    // The material entry strip, with its box caption; empty: the screen has none.
    QString materialBox;
    bool focusOnMaterial = false; // a failed Validacao focuses the strip's code field
    QString materialRequiredMsg;  // non-empty: the strip's code is required, this its message
    // Table code 99 runs the composed SELECT; a register's own code runs with an empty filter.
    int flag = 99;
    bool includeDisabled = false; // a register's own code: deactivated rows listed too
    QVector<SqlPiece> sql;
    QString notFoundText;
    ReportLayout layout;
    QSize size; // the screen's size; empty keeps the template's
};

// The box of an optional filter of the material lists.
inline constexpr char OptionalFilterBox[] = " Filtro Opcional ";
// The group combo of the material lists that may be narrowed to one group: in the box of an
// optional filter, with the label "Grupo".
LookupDef optionalGroupFilter();

// 'yyyy-mm-dd' in single quotes.
QString sqlDate(const QDate &d);
// Between single quotes, any single quote inside doubled.
QString sqlQuote(const QString &text);
// The SELECT text of a definition for a selection.
QString composeSql(const ReportDefinition &def, const Selection &sel);
// "titulo" + dd/mm/yyyy + " a " + dd/mm/yyyy on screens with a period; the fixed title else.
QString reportTitle(const ReportDefinition &def, const QDate &d1, const QDate &d2);

} // namespace report
