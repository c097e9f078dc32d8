/*
 * Turns the settings of an export into SQL statements with bound values. Build checks what was
 * typed once and keeps the period, the two number lists and the info range; the query methods are
 * const and only put text and values together from that state. Each statement grows from left to
 * right and its values are added in the order of its question marks, so a piece of text cannot be
 * moved without moving its values too. The customer query and the two counts share the period, due
 * and range conditions, so the counts speak of customers the query would otherwise take.
 */
#include "handheld/ExportSelection.h"

#include "customers/CustomerRange.h"
#include "customers/DueRule.h"

namespace {

// Empty text is not a number, which is what makes "-5" or "5-" fail as a range. Only 0 to 9 pass,
// whereas QChar::isDigit would also take the digits of other scripts.
bool allDigits(const QString& text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Nine digits are at most 999999999, which fits a 32-bit int, so toInt cannot overflow. An empty
// box, a sign or a decimal point gives nullopt.
std::optional<int> wholeNumber(const QString& typed) {
    const QString text = typed.trimmed();
    if (!allDigits(text) || text.size() > 9)
        return std::nullopt;
    return text.toInt();
}

// Text and values are added in one step, so the question marks and the list stay in step as long
// as the pieces are appended in reading order.
void append(BoundSql& to, const BoundSql& part) {
    to.text += part.text;
    to.values += part.values;
}

} // namespace

// SchreibeKunde asks for its fields by these names, and ExportCustomer::value answers an unknown
// name with an invalid value. A name dropped here therefore raises no error there; its field just
// stays empty.
const QStringList& ExportSelection::CustomerColumns() {
    static const QStringList columns = {
        QStringLiteral("AnzAkonto"),   QStringLiteral("JahresPauschale"), QStringLiteral("Barzahler"),
        QStringLiteral("HauptNeben"),  QStringLiteral("TEL"),             QStringLiteral("Tel2"),
        QStringLiteral("Tel3"),        QStringLiteral("Titel"),           QStringLiteral("NAME2"),
        QStringLiteral("AbrechArt"),   QStringLiteral("KNR"),             QStringLiteral("NAME1"),
        QStringLiteral("Vorname"),     QStringLiteral("ID"),              QStringLiteral("MATCHCODE"),
        QStringLiteral("PLZ"),         QStringLiteral("ORT"),             QStringLiteral("STR"),
        QStringLiteral("CODE2a"),      QStringLiteral("CODE2b"),          QStringLiteral("CODE2c"),
        QStringLiteral("CODE2d"),      QStringLiteral("CODE2e"),          QStringLiteral("TerminUhrzeitVon"),
        QStringLiteral("TerminUhrzeitBis"),       QStringLiteral("TerminWochentagMontag"),
        QStringLiteral("TerminWochentagDienstag"), QStringLiteral("TerminWochentagMittwoch"),
        QStringLiteral("TerminWochentagDonnerstag"), QStringLiteral("TerminWochentagFreitag"),
        QStringLiteral("TerminAnmerkung"),
    };
    return columns;
}

// Needs two values, both the year. A start in 2021 with interval 3 is due in 2024 (3 MOD 3 = 0)
// but not in 2023 (2 MOD 3 = 2). The comparison in front is needed because a year before the start
// can also leave no remainder, as 2018 does here.
QString ExportSelection::DueCondition() {
    return QStringLiteral("(DLSollDetail.Jahr <= ? AND ((? - DLSollDetail.Jahr) MOD %1) = 0)")
        .arg(DueRule::IntervalSql(QStringLiteral("Nz(DLSollDetail.Intervall, 0)")));
}

// The message is written to *error without a test for null, so the caller has to pass a string.
std::optional<ExportPeriod> ExportSelection::Period(const ExportSettings& settings, QString* error) {
    ExportPeriod period;
    period.datumsbereich = settings.Datumsbereich;
    if (!settings.Datumsbereich) {
        if (!settings.Monat.isValid()) {
            *error = QStringLiteral("Bitte wählen Sie den Monat des Exports.");
            return std::nullopt;
        }
        // D1 and D2 stay invalid in month mode; periodCondition reads them only when datumsbereich
        // is set.
        period.J = settings.Monat.year();
        period.M1 = period.M2 = settings.Monat.month();
        return period;
    }
    if (!settings.DatumVon.isValid() || !settings.DatumBis.isValid()) {
        *error = QStringLiteral("Bitte geben Sie den Zeitraum des Exports vollständig an.");
        return std::nullopt;
    }
    // Equal dates pass, so a range of a single day is allowed.
    if (settings.DatumBis < settings.DatumVon) {
        *error = QStringLiteral("Der Zeitraum endet am %1 vor seinem Beginn am %2. Bitte korrigieren Sie den "
                                "Zeitraum.")
                     .arg(settings.DatumBis.toString(QStringLiteral("dd.MM.yyyy")),
                          settings.DatumVon.toString(QStringLiteral("dd.MM.yyyy")));
        return std::nullopt;
    }
    // The first day alone decides the year. From 15.01.2024 to 10.12.2024 this gives J = 2024, M1
    // = 0 and M2 = 13. The planned rows are then chosen by D1 and D2, while M1 serves the tariff
    // comparison.
    period.J = settings.DatumVon.year();
    period.M1 = settings.DatumVon.month() - 1;
    period.M2 = settings.DatumBis.month() + 1;
    period.D1 = settings.DatumVon;
    period.D2 = settings.DatumBis;
    return period;
}

// "0100-0199; 0300" gives the pieces 0100 to 0199 and 0300 to 0300. The numbers remain text, so
// their leading zeros are kept for the comparison with LNR.
std::optional<QList<ServiceNumberPiece>> ExportSelection::LeistungsnummernBedingungen(const QString& text,
                                                                                   QString* badPiece) {
    QList<ServiceNumberPiece> pieces;
    for (const QString& raw : text.split(QLatin1Char(';'))) {
        const QString piece = raw.trimmed();
        // A box left empty or a closing ";" is no error; an empty box gives an empty list, and
        // that adds no condition later.
        if (piece.isEmpty())
            continue;
        // Without a dash the split gives one part, which is then both first and last, so von
        // equals bis. "1-2-3" gives three parts and is refused below.
        const QStringList ends = piece.split(QLatin1Char('-'));
        const QString von = ends.value(0).trimmed();
        const QString bis = ends.value(ends.size() - 1).trimmed();
        if (ends.size() > 2 || !allDigits(von) || !allDigits(bis)) {
            if (badPiece)
                *badPiece = piece;
            return std::nullopt;
        }
        pieces.append({von, bis});
    }
    return pieces;
}

// Stops at the first setting it refuses, so the user sees one message at a time and no half-filled
// selection leaves this method.
std::optional<ExportSelection> ExportSelection::Build(const ExportSettings& settings, QString* error) {
    ExportSelection selection;
    selection.settings_ = settings;
    const std::optional<ExportPeriod> period = Period(settings, error);
    if (!period)
        return std::nullopt;
    selection.period_ = *period;
    // Both members are references: assigning to pieces in the loop fills nicht_ or immer_ of the
    // selection itself.
    struct List {
        const QString& text;
        QList<ServiceNumberPiece>& pieces;
        const char* label;
    };
    for (const List& list : {List{settings.NichtDrucken, selection.nicht_, "nicht auszugebenden"},
                             List{settings.ImmerDrucken, selection.immer_, "immer auszugebenden"}}) {
        QString bad;
        const std::optional<QList<ServiceNumberPiece>> pieces = LeistungsnummernBedingungen(list.text, &bad);
        if (!pieces) {
            *error = QStringLiteral("Die Liste der %1 Leistungsnummern enthält den ungültigen Eintrag '%2'. "
                                    "Erlaubt sind Nummern und Bereiche wie 0100-0199, getrennt durch ';'.")
                         .arg(QLatin1String(list.label), bad);
            return std::nullopt;
        }
        list.pieces = *pieces;
    }
    const std::optional<int> infoVon = wholeNumber(settings.InfoVon);
    const std::optional<int> infoBis = wholeNumber(settings.InfoBis);
    if (!infoVon || !infoBis) {
        *error = QStringLiteral("Der Bereich der Infozeilen muss aus zwei ganzen Zahlen bestehen ('%1' bis '%2').")
                     .arg(settings.InfoVon, settings.InfoBis);
        return std::nullopt;
    }
    selection.infoVon_ = *infoVon;
    selection.infoBis_ = *infoBis;
    return selection;
}

// The text is empty when both ends are open and there are no criteria, so callers test it before
// they add their AND. KNR has no table name, which is why they place the condition outside the
// subquery on the services.
BoundSql ExportSelection::KundenbereichBedingung() const {
    BoundSql condition;
    const bool first = CustomerRange::IsFirst(settings_.KNRVon);
    const bool last = CustomerRange::IsLast(settings_.KNRBis);
    if (first && !last) {
        condition.text = QStringLiteral(" ( KNR <= ? )");
        condition.values = {settings_.KNRBis.trimmed()};
    } else if (!first && last) {
        condition.text = QStringLiteral(" ( KNR >= ? )");
        condition.values = {settings_.KNRVon.trimmed()};
    } else if (!first && !last) {
        condition.text = QStringLiteral(" ( KNR Between ? and ? )");
        condition.values = {settings_.KNRVon.trimmed(), settings_.KNRBis.trimmed()};
    }
    for (const QString& criterion : settings_.Kriterien) {
        if (!condition.text.isEmpty())
            condition.text += QStringLiteral(" AND ");
        // The brackets keep a criterion that contains an OR from taking the conditions next to it
        // apart.
        condition.text += QLatin1Char('(') + criterion + QLatin1Char(')');
    }
    return condition;
}

// The pieces 0100-0199 and 0300 with the prefix " OR" become " OR ((DLSoll.LNR between ? and ?) OR
// (DLSoll.LNR = ?))" with three values. An empty list gives no text at all, because a bare prefix
// would break the statement.
BoundSql ExportSelection::numberCondition(const QList<ServiceNumberPiece>& pieces, const QString& prefix) const {
    BoundSql condition;
    if (pieces.isEmpty())
        return condition;
    QStringList parts;
    for (const ServiceNumberPiece& piece : pieces) {
        if (piece.isRange()) {
            parts << QStringLiteral("(DLSoll.LNR between ? and ?)");
            condition.values << piece.von << piece.bis;
        } else {
            parts << QStringLiteral("(DLSoll.LNR = ?)");
            condition.values << piece.von;
        }
    }
    condition.text = prefix + QStringLiteral(" (") + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return condition;
}

BoundSql ExportSelection::NichtAuszugebendeBedingung() const {
    return numberCondition(nicht_, QStringLiteral(" NOT"));
}

BoundSql ExportSelection::ImmerAuszugebendeBedingung() const {
    return numberCondition(immer_, QStringLiteral(" OR"));
}

QString ExportSelection::SortierungDS() const {
    switch (settings_.Sortierung) {
    case 1: return QStringLiteral("ORDER BY DS.KNR ");
    case 2: return QStringLiteral("ORDER BY DS.MATCHCODE ");
    case 3: return QStringLiteral("ORDER BY DS.NAME1 ");
    case 4: return QStringLiteral("ORDER BY DS.PLZ ");
    case 5: return QStringLiteral("ORDER BY DS.STR ");
    case 6: return QStringLiteral("ORDER BY DS.Code2a, DS.Code2b, DS.Code2c, DS.Code2d, DS.Code2e ");
    default: return {};
    }
}

// Both modes bind exactly two values, so whatever follows in a statement is numbered the same in
// either mode.
BoundSql ExportSelection::periodCondition() const {
    if (period_.datumsbereich)
        return {QStringLiteral("(DLSollDetail.Datum BETWEEN ? AND ?)"), {period_.D1, period_.D2}};
    return {QStringLiteral("(DLSollDetail.Monat BETWEEN ? AND ?)"), {period_.M1, period_.M2}};
}

// The customers with at least one planned month in the period, not done and
// due in J. One row per customer as the grouping over the customer's columns
// gives it, found through EXISTS so that no customer row is repeated.
BoundSql ExportSelection::customerQuery() const {
    QStringList columns;
    for (const QString& column : CustomerColumns())
        columns << QStringLiteral("DS.") + column;
    BoundSql sql{QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                     QStringLiteral(" FROM DS WHERE EXISTS (SELECT DLSollDetail.ID_DLSOLL FROM DLSollDetail INNER "
                                    "JOIN DLSoll ON DLSollDetail.ID_DLSOLL = DLSoll.ID WHERE DLSoll.KundenNr = DS.ID "
                                    "AND "),
                 {}};
    append(sql, periodCondition());
    sql.text += QStringLiteral(" AND (DLSollDetail.ErledigtJahr Is Null OR DLSollDetail.ErledigtJahr < ?) AND ") +
                DueCondition() +
                QStringLiteral(") AND (DS.TarifberJahr < ? OR (DS.TarifberJahr = ? AND DS.TarifberMonat < ?))");
    // In order: the year for ErledigtJahr, two for DueCondition, then year, year and month for the
    // tariff comparison. With J = 2024 and M1 = 5, a customer calculated up to 2024/4 is taken and
    // one at 2024/5 is not.
    sql.values << period_.J << period_.J << period_.J << period_.J << period_.J << period_.M1;
    const BoundSql range = KundenbereichBedingung();
    if (!range.text.isEmpty()) {
        sql.text += QStringLiteral(" AND (");
        append(sql, range);
        sql.text += QLatin1Char(')');
    }
    sql.text += QLatin1Char(' ') + SortierungDS();
    return sql;
}

// The caller's condition stands first in the WHERE, so its values also come before those of the
// period.
BoundSql ExportSelection::dueCustomersCount(const BoundSql& customerCondition) const {
    BoundSql sql{QStringLiteral("SELECT Count(*) FROM DS WHERE "), {}};
    append(sql, customerCondition);
    sql.text +=
        QStringLiteral(" AND EXISTS (SELECT DLSollDetail.ID_DLSOLL FROM DLSollDetail INNER JOIN DLSoll ON "
                       "DLSollDetail.ID_DLSOLL = DLSoll.ID WHERE DLSoll.KundenNr = DS.ID AND ");
    append(sql, periodCondition());
    sql.text += QStringLiteral(" AND (DLSollDetail.ErledigtJahr Is Null OR DLSollDetail.ErledigtJahr < ?) AND ") +
                DueCondition() + QLatin1Char(')');
    sql.values << period_.J << period_.J << period_.J;
    const BoundSql range = KundenbereichBedingung();
    if (!range.text.isEmpty()) {
        sql.text += QStringLiteral(" AND (");
        append(sql, range);
        sql.text += QLatin1Char(')');
    }
    return sql;
}

// Null makes both year comparisons of customerQuery fail, so these customers would be missing
// without a trace if they were not counted here.
BoundSql ExportSelection::customersWithoutTariffYear() const {
    return dueCustomersCount({QStringLiteral("DS.TarifberJahr Is Null"), {}});
}

// The counterpart of the tariff comparison in customerQuery. A missing month in year J needs its
// own test, since Null is neither below nor above M1.
BoundSql ExportSelection::customersTariffCalculated() const {
    return dueCustomersCount(
        {QStringLiteral("(DS.TarifberJahr > ? OR (DS.TarifberJahr = ? AND (DS.TarifberMonat >= ? OR "
                        "DS.TarifberMonat Is Null)))"),
         {period_.J, period_.J, period_.M1}});
}

// SchreibeLeistung reads the first eleven columns by position, so a new column belongs at the end.
// The LEFT JOIN keeps services that have no row in BA.
BoundSql ExportSelection::servicesQuery() const {
    BoundSql sql{QStringLiteral("SELECT DLSoll.ID, DLSoll.KundenNr, DLSoll.Gruppe, DLSoll.LNR, DLSoll.lfdNr, "
                                "BA.BAKurztext, BA.BAText, DLSoll.Z1, DLSollDetail.Monat, DLSollDetail.SollVorgabe, "
                                "DLSollDetail.Datum, DLSollDetail.Intervall, DLSollDetail.Jahr FROM (DLSoll INNER "
                                "JOIN DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL) LEFT JOIN BA ON BA.ID = "
                                "DLSoll.Bauart WHERE ("),
                 {}};
    append(sql, periodCondition());
    // Added inside the bracket, the always-list replaces only the period condition; the tests for
    // the year done and the due year still apply to its numbers.
    append(sql, ImmerAuszugebendeBedingung());
    sql.text += QStringLiteral(") AND (DLSollDetail.ErledigtJahr < ? Or DLSollDetail.ErledigtJahr Is Null) AND ") +
                DueCondition();
    sql.values << period_.J << period_.J << period_.J;
    // Joined with AND outside that bracket, so a number on both lists is left out.
    const BoundSql nicht = NichtAuszugebendeBedingung();
    if (!nicht.text.isEmpty()) {
        sql.text += QStringLiteral(" AND");
        append(sql, nicht);
    }
    // The value of this question mark is not in the list yet. The caller appends the customer's
    // ID, so no further value may be added after this point.
    sql.text += QStringLiteral(" AND DLSoll.KundenNr = ? ORDER BY DLSoll.Gruppe, DLSoll.LNR, DLSoll.LfdNr;");
    return sql;
}
