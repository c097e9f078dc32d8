/*
 * Builds the statements for the lists of installations due for a measurement, an inspection or a
 * tightness test, or that never had one, and the reduced statements for the upload. PrintStatement
 * and UploadStatement both turn the choice into a power range, a WHERE clause and a HAVING clause,
 * and dueStatement joins these with the shared columns in a fixed order. Date tests stand in
 * HAVING because they can depend on the newest measurement of a group. Unreadable power bounds
 * stop both before any SQL is built. AddVariables separately gives the report the same choice as
 * texts and values.
 */
#include "installations/InstallationListsDue.h"

#include "core/db/SqlLiterals.h"
#include "core/util/ValueReading.h"
#include "customers/CustomerRange.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

namespace InstallationDueLists {
namespace {

// Used in both SELECT and GROUP BY, since each selected column without an aggregate must also be
// grouped. The trailing comma means that something must always follow.
const QString kDueColumns =
    QStringLiteral("DS.STR, DS.PLZ, DS.ORT, DS.TEL, DS.FAX, DS.Tel2, DS.Tel3, DS.Email, "
                   "KDKesseldaten.Lag1, KDKesseldaten.Lag2, KDKesseldaten.Lag3, KDKesseldaten.OEFG, "
                   "KDKesseldaten.KeNr, KDKesseldaten.IntMess, KDKesseldaten.Prf, KDKesseldaten.PRDat, "
                   "KDKesseldaten.BType, KDKesseldaten.BKW, KDKesseldaten.KType, KDKesseldaten.KKw, "
                   "KDAnlagenarten.Anlagenartnummer, KDAnlagenarten.Anlagenbezeichnung, ");
const QString kDueNameColumns =
    QStringLiteral("DS.KNR, DS.Titel, DS.Vorname, DS.NAME1, DS.NAME2, DS.NAME3, ");

// The next measurement after the latest one.
const QString kDueMeasurementDate =
    QStringLiteral("DateSerial(Year(Max(KDMessdaten.MDDat)), Month(Max(KDMessdaten.MDDat)) + "
                   "KDKesseldaten.IntMess, day(Max(KDMessdaten.MDDat)))");
// An installation whose IntMess is Null drops out as well, because the comparison with 0 is then
// Null and so is its negation.
const QString kDueMeasured =
    QStringLiteral("(Max(KDMessdaten.MDDat) Is Not Null) AND NOT (KDKesseldaten.IntMess=0)");
// Opens two parentheses that the measurement join and its successor rely on: the first closes
// here, the second after the KDMessdaten condition. The pieces therefore only fit in the order
// from, measurement join, kind join.
const QString kDueFrom =
    QStringLiteral("FROM ((DS INNER JOIN KDKesseldaten ON DS.ID = KDKesseldaten.KundenID) ");
const QString kDueMeasurementJoin =
    QStringLiteral("INNER JOIN KDMessdaten ON KDKesseldaten.ID = KDMessdaten.KDID) INNER JOIN ");
// Keeps installations without a measurement, for which Max(MDDat) is Null. The "never measured"
// list depends on exactly these rows.
const QString kDueOptionalMeasurementJoin =
    QStringLiteral("LEFT JOIN KDMessdaten ON KDKesseldaten.ID = KDMessdaten.KDID) INNER JOIN ");
// Attached with an INNER JOIN, so an installation whose Art has no entry in KDAnlagenarten does
// not appear in the lists.
const QString kDueKindJoin =
    QStringLiteral("KDAnlagenarten ON KDKesseldaten.Art = KDAnlagenarten.Anlagenartnummer ");
const QString kDueOrder =
    QStringLiteral(" ORDER BY DS.KNR, KDKesseldaten.KeNr, Max(KDMessdaten.MDDat) DESC;");

// The parts of a list or upload statement that differ by kind.
struct DueStatementParts {
    // Follows the shared columns directly and stands directly before FROM, so it must not be
    // empty, must not end in a comma and must end with a blank.
    QString extraColumns;
    QString join;
    QString where;
    // Ends the GROUP BY list behind a comma, so it too must never be empty.
    QString extraGroups;
    QString having;
};

QString dueStatement(const DueStatementParts& parts) {
    return QStringLiteral("SELECT ") + kDueNameColumns + kDueColumns + parts.extraColumns + kDueFrom +
           parts.join + kDueKindJoin + parts.where + QStringLiteral(" GROUP BY ") + kDueNameColumns +
           kDueColumns + parts.extraGroups + QLatin1Char(' ') + parts.having + kDueOrder;
}

// The lower bound of the period (none with the overdue ones), the upper
// bound, and the period's own start.
struct DuePeriod {
    QString d1;
    QString d2;
    QString v;
};

// With the overdue ones included, the lower bound moves to 30 December 1899, day zero of Access
// dates, so whatever fell due up to the end of the period matches. The start v stays the chosen
// date, because the test "done in the period" must not reach back that far.
DuePeriod duePeriod(const Choice& choice) {
    return {choice.ueberfaellige ? Globales::SQLDate(QDate(1899, 12, 30)) : Globales::SQLDate(choice.von),
            Globales::SQLDate(choice.bis), Globales::SQLDate(choice.von)};
}

// The WHERE clause of a kind: the ranges and the criteria. The print puts
// each criterion in parentheses, the upload does not.
QString dueWhere(int kind, const QString& customers, const QString& power, const QStringList& criteria,
                 bool bracketed = true) {
    // The power range is always present, so the criteria, each starting with AND, have something
    // to follow even without a customer range.
    const QString ranges = customers.isEmpty() ? power : customers + QStringLiteral(" AND ") + power;
    QString joined;
    // In the print, a criterion such as "A OR B" becomes " AND (A OR B) ", so its OR stays
    // confined to the criterion.
    for (const QString& criterion : criteria)
        joined += bracketed ? QString(QStringLiteral(" AND (") + criterion + QStringLiteral(") "))
                            : QString(QStringLiteral(" AND ") + criterion + QLatin1Char(' '));
    switch (kind) {
    case Messung:
        return QStringLiteral(" WHERE (") + ranges + joined + QLatin1Char(')');
    case Pruefung:
    case Dichtheit:
        return QStringLiteral("WHERE ((") + ranges + QStringLiteral(") ") + joined + QStringLiteral(" )");
    default:
        return QStringLiteral("WHERE ") + ranges + joined;
    }
}

// The inspection or tightness test: due in the period, or done in it.
QString dueTestHaving(const char* interval, const char* date, const QString& d1, const QString& d2,
                      const QString& v) {
    const QString i = QString::fromLatin1(interval);
    const QString d = QString::fromLatin1(date);
    return QStringLiteral(
               "HAVING ((((KDKesseldaten.%1)<>0) AND (NOT (KDKesseldaten.%2) IS NULL) AND "
               "((DateSerial(Year([KDKesseldaten].[%2]),Month([KDKesseldaten].[%2])+IIf([KDKesseldaten]."
               "[%1] IS NULL,0,[KDKesseldaten].[%1]),day([KDKesseldaten].[%2]))) between ")
               .arg(i, d) +
           d1 + QStringLiteral(" AND ") + d2 +
           QStringLiteral(")) OR (((KDKesseldaten.%1)<>0) AND ((KDKesseldaten.%2) between ").arg(i, d) + v +
           QStringLiteral(" AND ") + d2 + QStringLiteral(")))");
}

// The three "not yet" kinds ignore the period: they ask for a missing date together with an
// interval that is set and not 0. The last of them is also the fallback for other kind numbers.
QString dueHaving(int kind, const QString& d1, const QString& d2, const QString& v) {
    switch (kind) {
    case Messung:
        return QStringLiteral(" HAVING (((") + kDueMeasurementDate + QStringLiteral(" between ") + d1 +
               QStringLiteral(" AND ") + d2 + QStringLiteral(")) AND ") + kDueMeasured + QLatin1Char(')');
    case Pruefung:
        return dueTestHaving("Prf", "PRDat", d1, d2, v);
    case Dichtheit:
        return dueTestHaving("Dicht", "DichtDatum", d1, d2, v);
    case NochNieGemessen:
        return QStringLiteral(
            "HAVING ((Max(KDMessdaten.MDDat) IS NULL) AND (KDKesseldaten.IntMess <> 0 AND NOT "
            "KDKesseldaten.IntMess IS NULL))");
    case NichtGeprueft:
        return QStringLiteral("HAVING (KDKesseldaten.PRDat IS NULL) AND (KDKesseldaten.Prf<>0 AND NOT "
                              "KDKesseldaten.Prf IS NULL)");
    default:
        return QStringLiteral("HAVING (KDKesseldaten.DichtDatum IS NULL) AND (KDKesseldaten.Dicht<>0 AND NOT "
                              "KDKesseldaten.Dicht IS NULL)");
    }
}

QString dueListKindName(int kind) {
    // The index is the kind number, so the order here is tied to those values. A number outside 0
    // to 5 gives an empty text.
    static const char* const names[] = {"Messung",
                                        "Prüfung",
                                        "Noch nicht gemessen",
                                        "Noch nicht geprüft",
                                        "Dichtheitsprüfung",
                                        "Noch nicht dichtheitsgeprüft"};
    return kind >= 0 && kind <= 5 ? QString::fromUtf8(names[kind]) : QString();
}

} // namespace

// Follows the DateSerial rule of the statements, so a date worked out here agrees with the one the
// database tests. An invalid date or an interval of 0 gives an invalid date, meaning nothing is
// due.
QDate NextDue(const QDate& last, int months) {
    if (!last.isValid() || months == 0)
        return {};
    // the same day number in the target month, days beyond its end carried over
    const QDate first = QDate(last.year(), last.month(), 1).addMonths(months);
    return first.addDays(last.day() - 1);
}

// Returns nothing if either bound cannot be read as a number, and the callers then build no
// statement.
std::optional<QString> PowerRange(bool kessel, const QString& from, const QString& to) {
    const std::optional<double> low = Globales::ReadNumberText(from);
    const std::optional<double> high = Globales::ReadNumberText(to);
    if (!low || !high)
        return std::nullopt;
    const QString column = kessel ? QStringLiteral("KKW") : QStringLiteral("BKW");
    // QString::number writes a decimal point whatever the locale, as SQL needs. Installations
    // without a power value stay in the list, and the outer parentheses keep that OR from
    // loosening the conditions joined with AND.
    return QStringLiteral(" ((KDKesseldaten.%1) between ").arg(column) + QString::number(*low, 'g', 15) +
           QStringLiteral(" AND ") + QString::number(*high, 'g', 15) +
           QStringLiteral(" or (KDKesseldaten.%1 IS NULL)) ").arg(column);
}

std::optional<QString> PrintStatement(const Choice& choice) {
    const std::optional<QString> power = PowerRange(choice.kessel, choice.kwVon, choice.kwBis);
    if (!power)
        return std::nullopt;
    const bool measurement = choice.kind == Messung;
    const DuePeriod period = duePeriod(choice);
    DueStatementParts parts;
    // Apart from the Max, the columns chosen here must reappear in extraGroups below. Since
    // KDMessdaten.OK is grouped for measurements, LetztesMDDat is the newest date per installation
    // and result, not per installation alone.
    parts.extraColumns =
        measurement
            ? QStringLiteral("Max(KDMessdaten.MDDat) AS [LetztesMDDat], KDMessdaten.KDID, KDMessdaten.OK as "
                             "Messergebnis,KDKesseldaten.Dicht,KDKesseldaten.DichtDatum ")
            : QStringLiteral("Max(KDMessdaten.MDDat) AS [LetztesMDDat],KDKesseldaten.Dicht,"
                             "KDKesseldaten.DichtDatum ");
    parts.extraGroups = measurement ? QStringLiteral("KDMessdaten.KDID, KDMessdaten.OK, KDKesseldaten.Dicht, "
                                                     "KDKesseldaten.DichtDatum")
                                    : QStringLiteral("KDKesseldaten.Dicht, KDKesseldaten.DichtDatum");
    // Only the measurement list requires a measurement; an inspection or tightness test may be due
    // on an installation that was never measured.
    parts.join = measurement ? kDueMeasurementJoin : kDueOptionalMeasurementJoin;
    parts.where = dueWhere(choice.kind,
                           CustomerRange::Comparison(choice.knrVon, choice.knrBis, QStringLiteral("DS.KNR")),
                           *power, choice.criteria);
    parts.having = dueHaving(choice.kind, period.d1, period.d2, period.v);
    return dueStatement(parts);
}

// The two tightness kinds have no upload, and UploadStatement returns nothing for them.
bool HasUpload(int kind) {
    return kind == Messung || kind == Pruefung || kind == NochNieGemessen || kind == NichtGeprueft;
}

std::optional<QString> UploadStatement(const Choice& choice) {
    const std::optional<QString> power = PowerRange(choice.kessel, choice.kwVon, choice.kwBis);
    if (!power || !HasUpload(choice.kind))
        return std::nullopt;
    const QString where = dueWhere(
        choice.kind, CustomerRange::Comparison(choice.knrVon, choice.knrBis, QStringLiteral("DS.KNR")),
        *power, choice.criteria, false);
    const DuePeriod period = duePeriod(choice);
    // The inspection upload needs six columns only and so does not go through dueStatement. The
    // join still yields one row per measurement, and the GROUP BY folds them together again.
    if (choice.kind == Pruefung)
        return QStringLiteral("SELECT DS.KNR, DS.NAME1, DS.STR, KDKesseldaten.KeNr, KDKesseldaten.Prf, "
                              "KDKesseldaten.PRDat ") +
               kDueFrom + kDueOptionalMeasurementJoin + kDueKindJoin + where +
               QStringLiteral(" GROUP BY DS.KNR, DS.NAME1, DS.STR, KDKesseldaten.KeNr, KDKesseldaten.Prf, "
                              "KDKesseldaten.PRDat ") +
               dueHaving(Pruefung, period.d1, period.d2, period.v) +
               QStringLiteral(" ORDER BY DS.KNR, KDKesseldaten.KeNr;");
    DueStatementParts parts;
    parts.where = where;
    // Both columns are already part of the shared list, so repeating them forms no new groups;
    // they give the list a last entry after its trailing comma.
    parts.extraGroups = QStringLiteral("KDAnlagenarten.Anlagenartnummer, KDAnlagenarten.Anlagenbezeichnung");
    if (choice.kind == Messung) {
        // due in the period, or measured in it
        parts.extraColumns =
            QStringLiteral("Max(KDMessdaten.MDDat) AS [LetztesMDDat], KDMessdaten.OK as Messergebnis ");
        parts.extraGroups += QStringLiteral(", KDMessdaten.OK");
        parts.join = kDueMeasurementJoin;
        // Differs from the printed list, which takes only measurements falling due. Here a newest
        // measurement inside the period counts too, tested from the period's own start even when
        // overdue ones are included. The interval condition applies to both cases.
        parts.having = QStringLiteral(" HAVING (((") + kDueMeasurementDate + QStringLiteral(" between ") +
                       period.d1 + QStringLiteral(" AND ") + period.d2 +
                       QStringLiteral(") OR (Max(KDMessdaten.MDDat) between ") + period.v +
                       QStringLiteral(" AND ") + period.d2 + QStringLiteral(")) AND ") + kDueMeasured +
                       QLatin1Char(')');
    } else {
        parts.extraColumns = QStringLiteral("Max(KDMessdaten.MDDat) AS [LetztesMDDat] ");
        parts.join = kDueOptionalMeasurementJoin;
        parts.having = dueHaving(choice.kind, period.d1, period.d2, period.v);
    }
    return dueStatement(parts);
}

void AddVariables(clsLLVariablen& variables, const Choice& choice) {
    using namespace ReportEngine::ValueType;
    const auto add = [&variables](const QString& name, const QVariant& value, int type) {
        variables.Add(name, value, type, name, true, true, name);
    };
    add(QStringLiteral("Einzeilig"), choice.einzeilig ? QStringLiteral("T") : QStringLiteral("F"), Boolean);
    // Nine variables are always defined, Selektion01 to Selektion09. Those without a criterion
    // hold a single blank, and texts beyond the ninth are left out.
    for (int i = 1; i <= 9; ++i)
        add(QStringLiteral("Selektion%1").arg(i, 2, 10, QLatin1Char('0')),
            i <= choice.criteriaTexts.size() ? choice.criteriaTexts[i - 1] : QStringLiteral(" "), Text);
    add(QStringLiteral("KundeVon"), choice.knrVon, Text);
    add(QStringLiteral("KundeBis"), choice.knrBis, Text);
    add(QStringLiteral("KWVon"), choice.kwVon, Text);
    add(QStringLiteral("KWBis"), choice.kwBis, Text);
    add(QStringLiteral("DatumVon"), choice.von, Date);
    add(QStringLiteral("DatumBis"), choice.bis, Date);
    add(QStringLiteral("KesselBrenner"), choice.kessel ? QStringLiteral("Kessel") : QStringLiteral("Brenner"),
        Text);
    add(QStringLiteral("Listenart"), dueListKindName(choice.kind), Text);
    add(QStringLiteral("ListenartNumerisch"), choice.kind, Number);
    static const char* const befunde[] = {"Entsprochen", "Nicht Entsprochen", "Beide"};
    // The chosen result counts only for the measurement list and only within 0 to 2; otherwise the
    // report gets "Beide".
    add(QStringLiteral("Entsprochen"),
        QString::fromLatin1(choice.kind == Messung && choice.befund >= 0 && choice.befund <= 2
                                ? befunde[choice.befund]
                                : "Beide"),
        Text);
    // Only the measurement statement selects a Messergebnis column. For the other kinds a variable
    // holding a fixed "T" is added under that name.
    if (choice.kind != Messung)
        add(QStringLiteral("Kessel.Messergebnis"), QStringLiteral("T"), Boolean);
}

} // namespace InstallationDueLists
