/*
 * Builds the SQL for the installation and measurement lists and passes it on to the form print.
 * There are two ways to a statement: ListPrintQuery takes the condition and order out of a list
 * window's existing SQL and puts them behind one of the two base queries, while MakeRange,
 * RangeCondition and RangeOrder build those clauses from dialog choices. The splitting rests on a
 * small scanner that skips quoted text, so search texts cannot be mistaken for keywords. Nothing
 * here keeps state between calls; report variables are added to an object the caller owns and
 * hands to Print.
 */
#include "installations/InstallationLists.h"

#include "core/db/SqlLiterals.h"
#include "customers/CustomerListPrints.h"
#include "customers/CustomerRangeQuery.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

namespace InstallationLists {
namespace {

const QString kDefaultListOrder = QStringLiteral("ORDER BY KNR, KENR");

bool isListWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Walks the statement's characters outside quoted text, square brackets and
// date literals; visit returns true to stop. Returns where it stopped or -1.
template <typename Visit> int scanListSql(const QString& sql, Visit visit) {
    // Holds the character that ends the current quoted part, or null outside one. A doubled quote
    // needs no special case: in 'a''b' the second quote closes the text and the third opens it
    // again at once, so nothing in between is visited. An unclosed quote hides the rest of the
    // statement.
    QChar closing;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'#')
            closing = c;
        else if (c == u'[')
            closing = u']';
        else if (visit(i))
            return i;
    }
    return -1;
}

// The first whole word (without regard to case) outside quoted text.
int findListKeyword(const QString& sql, const QString& word) {
    return scanListSql(sql, [&sql, &word](int i) {
        // A letter, digit or underscore on either side means the match is only part of a longer
        // name, so ORDER is not found in ORDER_NO or REORDER.
        if (i > 0 && isListWordCharacter(sql[i - 1]))
            return false;
        const int end = i + int(word.size());
        return end <= sql.size() && sql.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0 &&
               (end == sql.size() || !isListWordCharacter(sql[end]));
    });
}

// Drops the statement separators; a ";" inside a search text stays.
QString withoutSemicolons(const QString& text) {
    QString result = text;
    QList<int> separators;
    scanListSql(text, [&text, &separators](int i) {
        if (text[i] == u';')
            separators.prepend(i);
        // Returning false keeps the scan going to the end, so all separators are collected instead
        // of just the first.
        return false;
    });
    // The positions were prepended and so run from back to front. For "a;b;" position 3 goes
    // first, then 1; the other way round the first removal would shift the second position.
    for (int i : separators)
        result.remove(i, 1);
    return result.trimmed();
}

} // namespace

// The town is renamed to DSOrt because KDKesseldaten has an Ort of its own, used below for the
// Situierung join. The lookup tables hang on LEFT JOINs so that an unknown number does not drop
// the installation. The text ends with a blank, so a clause can be appended directly.
QString InstallationQuery() {
    return QStringLiteral(
        "SELECT KDKesseldaten.* , DS.KNR, DS.Name1, DS.Name2, DS.Name3, DS.Vorname, "
        "DS.PLZ, DS.Ort as DSOrt, DS.Titel, DS.Str, DS.TEL, KDAnlagenarten.Anlagenbezeichnung, "
        "KDBrennerarten.Brennerart, KDBrennstoffarten.Brennstoffname, KDTankarten.Tankbezeichnung, "
        "KDKesselbauarten.Kesselbauart, KDSituierung.Situierungsbezeichung, "
        "KDZusHeizungen.HeizngenZusatzBezeichnung "
        "FROM (((((((DS INNER JOIN KDKesseldaten "
        "ON DS.ID = KDKesseldaten.KundenID) LEFT JOIN KDAnlagenarten ON "
        "KDKesseldaten.Art = KDAnlagenarten.Anlagenartnummer) LEFT JOIN "
        "KDTankarten ON KDKesseldaten.Tar = KDTankarten.Tankartennummer) LEFT JOIN "
        "KDSituierung ON KDKesseldaten.Ort = KDSituierung.Situierungsnummer) "
        "LEFT JOIN KDZusHeizungen ON KDKesseldaten.SON = KDZusHeizungen.HeizungenZusatz) "
        "LEFT JOIN KDBrennerarten ON KDKesseldaten.BAR = KDBrennerarten.Brennernummer) "
        "LEFT JOIN KDKesselbauarten ON KDKesseldaten.Kar = KDKesselbauarten.Kesselartnummer) "
        "LEFT JOIN KDBrennstoffarten ON KDKesseldaten.HAR = KDBrennstoffarten.Brennstoffnummer ");
}

// Read as UTF-8 because two column names contain umlauts. The RIGHT JOINs keep a measurement whose
// occasion or instrument number finds no match, while the INNER JOINs require its installation and
// customer.
QString MeasurementQuery() {
    return QString::fromUtf8("SELECT DS.KNR, DS.MATCHCODE, DS.Titel, DS.Vorname, DS.NAME1, DS.NAME2, "
                             "DS.NAME3, DS.STR, DS.PLZ, DS.ORT, DS.TEL, KDKesseldaten.*, KDMessdaten.* "
                             ", KDAnlass.*, KDMessgeraete.* "
                             "FROM KDAnlass RIGHT JOIN (KDMessgeraete RIGHT JOIN "
                             "(KDMessdaten INNER JOIN (KDKesseldaten INNER JOIN DS ON "
                             "KDKesseldaten.KundenID = DS.ID) ON KDMessdaten.KDID = KDKesseldaten.ID) "
                             "ON KDMessgeraete.Messgerätenummer = KDMessdaten.Gerät) ON "
                             "KDAnlass.AnlassNummer = KDMessdaten.Mes ");
}

// "SELECT * FROM DS WHERE KNR = '5' ORDER BY KNR;" gives the condition "WHERE KNR = '5'" and the
// order "ORDER BY KNR". The default order is filled in only when both keywords are absent; with a
// WHERE alone the order stays empty and the caller must deal with that.
Clauses SplitListSql(const QString& sql) {
    const int where = findListKeyword(sql, QStringLiteral("WHERE"));
    const int order = findListKeyword(sql, QStringLiteral("ORDER"));
    Clauses clauses;
    if (where >= 0)
        clauses.condition = withoutSemicolons(order > where ? sql.mid(where, order - where) : sql.mid(where));
    if (order >= 0)
        clauses.order = withoutSemicolons(sql.mid(order));
    else if (where < 0)
        clauses.order = kDefaultListOrder;
    return clauses;
}

QString ListPrintQuery(const QString& formKey, const QString& listSql) {
    const Clauses clauses = SplitListSql(listSql);
    // "Messliste" appends another sort key with a comma, which is valid SQL only behind an
    // existing ORDER BY, hence the default for an empty order.
    const QString order = clauses.order.isEmpty() ? kDefaultListOrder : clauses.order;
    if (formKey == QLatin1String("Kesselliste"))
        return InstallationQuery() + clauses.condition + QLatin1Char(' ') + clauses.order + QLatin1Char(';');
    if (formKey == QLatin1String("Messliste"))
        return MeasurementQuery() + clauses.condition + QLatin1Char(' ') + order +
               QStringLiteral(", MDDat DESC;");
    if (formKey != QLatin1String("LetzteMessung"))
        return QString();
    // The list's condition goes in parentheses: a search's "... OR ... IS NULL"
    // must not take the latest-date test apart.
    QString sql = MeasurementQuery();
    // A filled condition starts with WHERE, because SplitListSql cuts it there; mid(5) takes off
    // that word so the rest fits inside the parentheses.
    if (clauses.condition.isEmpty())
        sql += QStringLiteral(" WHERE ");
    else
        sql += QStringLiteral("WHERE (") + clauses.condition.mid(5).trimmed() + QStringLiteral(") AND ");
    // The subquery runs for the installation of the outer row and finds its newest measurement
    // date. The alias KDKess is needed so that KDKesseldaten.ID inside still means the outer row.
    // Two measurements sharing the newest date both stay in the list.
    return sql +
           QStringLiteral("KDMessdaten.MDDat = (SELECT Max(KDMessdaten.MDDat) AS MaxvonMDDat "
                          "FROM KDKesseldaten KDKess INNER JOIN KDMessdaten ON KDKess.ID = KDMessdaten.KDID "
                          "Where KDKess.ID = KDKesseldaten.ID "
                          "GROUP BY KDKesseldaten.ID) ") +
           order;
}

// The text describes the range for the reader, the condition goes into the SQL. The markers must
// match exactly, including their case; a differently written one is taken as a customer number.
// Bounds are included in the condition: "100" to "[Letzter]" gives KNR >= '100'.
std::optional<Range> MakeRange(const QString& from, const QString& to) {
    const bool first = from == QLatin1String("[Erster]");
    const bool last = to == QLatin1String("[Letzter]");
    if (first && last)
        return std::nullopt;
    const QString f = Globales::SQLString(from);
    const QString t = Globales::SQLString(to);
    if (!first && !last)
        return Range{QStringLiteral("Kundennummer zwischen '") + from + QStringLiteral("' und '") + to +
                         QLatin1Char('\''),
                     QStringLiteral("KNR between ") + f + QStringLiteral(" AND ") + t};
    if (!first)
        return Range{QString::fromUtf8("Kundennummer grösser als '") + from + QLatin1Char('\''),
                     QStringLiteral("KNR >= ") + f};
    return Range{QStringLiteral("Kundennummer kleiner als '") + to + QLatin1Char('\''),
                 QStringLiteral("KNR <= ") + t};
}

QString RangeCondition(const QStringList& criteria, const QStringList& ranges) {
    // The installation lists join their conditions as the customer lists do.
    return CustomerRangeQuery::Condition(criteria, ranges);
}

QStringList SortChoices() {
    return {QStringLiteral("[Ohne]"), QStringLiteral("Kunden-Nr."),   QStringLiteral("Matchcode"),
            QStringLiteral("Name"),   QStringLiteral("Postleitzahl"), QString::fromUtf8("Straße")};
}

// Name ascending, then "[Ohne]", then postcode gives "ORDER BY DS.NAME1 ASC, KENR": the postcode
// is dropped because it stands behind the end mark.
QString RangeOrder(const QList<SortLevel>& levels, bool measurements) {
    // The index is the position in SortChoices, so both lists must be changed together. Entry 0 is
    // never read, as the loop stops at a choice below 1.
    static const char* const columns[] = {nullptr, "DS.KNR", "DS.MATCHCODE", "DS.NAME1", "DS.PLZ", "DS.STR"};
    QStringList parts;
    for (const SortLevel& level : levels) {
        if (level.choice < 1 || level.choice > 5)
            break; // "[Ohne]" ends the sort
        parts << QString::fromLatin1(columns[level.choice]) + QLatin1Char(' ') +
                     (level.ascending ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    }
    const QString keys = measurements ? QStringLiteral(", KENR, MDDat DESC") : QStringLiteral(", KENR");
    if (parts.isEmpty())
        return QStringLiteral("ORDER BY KNR") + keys;
    return QStringLiteral("ORDER BY ") + parts.join(QStringLiteral(", ")) + keys;
}

void AddSwitchVariables(clsLLVariablen& variables) {
    for (const char* name : {"Infozeilen", "Leistungen"}) {
        const QString key = QString::fromLatin1(name);
        variables.Add(key, QStringLiteral("F"), ReportEngine::ValueType::Boolean, key, true, true, key);
    }
}

void AddSelectionVariables(clsLLVariablen& variables, const QStringList& criteria) {
    // The number is padded to two digits, giving "Selektion01". value() returns an empty text
    // beyond the end of the list, so fewer than nine criteria are fine and further ones are
    // ignored.
    for (int i = 1; i <= 9; ++i)
        variables.Add(QStringLiteral("Selektion%1").arg(i, 2, 10, QLatin1Char('0')), criteria.value(i - 1),
                      ReportEngine::ValueType::Text);
}

// Collects the arguments into one FormPrint and leaves the work to the customer list print. The
// variables are passed as a pointer and stay with the caller.
bool Print(const QString& formKey, const QString& sql, const QString& dataset, clsLLVariablen& variables,
           bool designer) {
    CustomerListPrints::FormPrint print;
    print.formKey = formKey;
    print.sql = sql;
    print.dataset = dataset;
    print.variables = &variables;
    print.designer = designer;
    print.year = 2003;
    print.missingMessage = QStringLiteral("Es wurde noch kein Formular für den Druck der Liste '") + formKey +
                           QStringLiteral("' hinterlegt!");
    return CustomerListPrints::PrintForm(print);
}

} // namespace InstallationLists
