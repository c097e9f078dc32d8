/*
 * Builds the selection of an appointment list as SQL text: criteria for the WHERE clause and sort
 * levels for ORDER BY. A field from the table, an operator and an entered value go through
 * Kriterium, which returns either a message or an entry holding a readable text and its SQL
 * fragment. Kriterienliste keeps the entries in order and joins their fragments in Where; OrderBy
 * works on its own from the chosen sort codes. The fragments name tables such as DS, DLSoll,
 * DLSollDetail and GS, so the statement they are added to must contain those.
 */
#include "tours/TerminplanAuswahl.h"

#include "core/base/LangText.h"
#include "core/db/SqlLiterals.h"
#include "core/util/ValueReading.h"
#include "customers/DueRule.h"

#include <cmath>

namespace TerminplanAuswahl {

const QList<Feld>& Felder() {
    // The first number of each row must equal its position, because FeldNummer uses the number as
    // the index. A new field therefore goes at the end. The type letter decides how Kriterium
    // reads the value: T text, N number, A list entry, B check box, D date. The list lives as long
    // as the program, so pointers to its rows stay valid.
    static const QList<Feld> felder = {
        {0, "Kundennummer", 'T', "DS.KNR", 13},
        {1, "Matchcode", 'T', "DS.Matchcode", 8},
        {2, "Name", 'T', "DS.Name1", 30},
        {3, "Zusatz", 'T', "DS.Name2", 30},
        {4, "Branche", 'T', "DS.Name3", 30},
        {5, "Straße", 'T', "DS.Str", 25},
        {6, "PLZ", 'T', "DS.PLZ", 8},
        {7, "Ort", 'T', "DS.Ort", 25},
        {8, "Telefon", 'T', "DS.Tel", 25},
        {9, "Ortsklasse", 'A', "DS.Ortsklasse", 0},
        {10, "Code2 A", 'T', "DS.Code2A", 1},
        {11, "Code2 B", 'T', "DS.Code2B", 1},
        {12, "Code2 C", 'T', "DS.Code2C", 1},
        {13, "Code2 D", 'T', "DS.Code2D", 1},
        {14, "Code2 E", 'T', "DS.Code2E", 1},
        {15, "Code2 F", 'T', "DS.Code2F", 1},
        {16, "Code2 G", 'T', "DS.Code2G", 1},
        {17, "Code2 H", 'T', "DS.Code2H", 1},
        {18, "Code2 I", 'T', "DS.Code2I", 1},
        {19, "Code2 J", 'T', "DS.Code2J", 1},
        {20, "Kehrtour Kurzbez.", 'A', "DS.KehrtourID", 0},
        {21, "Geselle", 'A', "DS.Stammgeselle", 0},
        {22, "Geselle Rufname", 'T', "GS.Geselle_Rufname", 8},
        {23, "IST-Datum erforderlich", 'B', "DS.IstdatumErforderlich", 0},
        {24, "Leistungsnummer", 'T', "DLSoll.LNR", 0},
        {25, "Leistungsgruppe", 'N', "DLSoll.Gruppe", 0},
        {26, "Bauart", 'A', "DLSoll.Bauart", 0},
        {27, "Leistungsmonat", 'N', "DLSollDetail.Monat", 0},
        {28, "Vorgabe-Buchstabe", 'T', "DLSollDetail.SollVorgabe", 1},
        {29, "Datum", 'D', "DLSollDetail.Datum", 0},
        {30, "Nicht abrechnen", 'B', "DS.NichtAbrechnen", 0},
        {31, "Tarifberechnet Monat", 'N', "DS.TarifberMonat", 0},
        {32, "Tarifberechnet Jahr", 'N', "DS.TarifberJahr", 0},
        {33, "Fakturiert Monat", 'N', "DS.FaktMonat", 0},
        {34, "Fakturiert Jahr", 'N', "DS.FaktJahr", 0},
        {35, "Fällig im Jahr (Intervall)", 'N', "", 0},
    };
    return felder;
}

const Feld* FeldNummer(int nummer) {
    const QList<Feld>& felder = Felder();
    // A number outside the table gives nullptr, which callers have to test for.
    return nummer >= 0 && nummer < felder.size() ? &felder[nummer] : nullptr;
}

int MaxLaenge(const Feld& feld) {
    return feld.Typ == 'N' ? 10 : feld.Laenge;
}

const Operator& OperatorMitCode(int code) {
    // Indexed by the operator code, so the rows must stand in the order of the enum values, with
    // KleinerGleich last. A code outside that range falls back to Gleich.
    static const Operator operatoren[] = {
        {Gleich, "Gleich =", "=", "gleich"},
        {Ungleich, "Ungleich <>", "<>", "ungleich"},
        {Groesser, "Größer >", ">", "größer"},
        {Kleiner, "Kleiner <", "<", "kleiner"},
        {Wie, "Wie =*", "LIKE", "wie"},
        {GroesserGleich, "Größergleich >=", ">=", "grössergleich"},
        {KleinerGleich, "Kleinergleich <=", "<=", "kleinergleich"},
    };
    return operatoren[code >= 0 && code <= KleinerGleich ? code : Gleich];
}

namespace {

// A field without a column has nothing to compare directly; Kriterium builds the due rule for it
// instead of a plain comparison.
bool istFaelligkeit(const Feld& feld) {
    return QLatin1String(feld.Spalte).isEmpty();
}

QString konjunktion(Knopf knopf, bool erster, bool sql) {
    // The first criterion follows WHERE directly, so it gets no conjunction whichever button was
    // pressed. Its opening bracket, from klammerAuf, is still written.
    if (erster)
        return {};
    const bool und = knopf == Und || knopf == UndKlammer;
    if (sql)
        return und ? QStringLiteral(" AND") : QStringLiteral(" OR");
    return und ? QStringLiteral(" UND") : QStringLiteral(" ODER");
}

QString klammerAuf(Knopf knopf) {
    return knopf == OderKlammer || knopf == UndKlammer ? QStringLiteral("(") : QString();
}

} // namespace

QList<int> OperatorenFuer(const Feld& feld) {
    // An entry is either due in a year or not, so ordering operators make no sense here. This must
    // be asked before the type, since a number type would offer them.
    if (istFaelligkeit(feld))
        return {Gleich, Ungleich};
    switch (feld.Typ) {
    case 'A':
    case 'B':
        return {Gleich, Ungleich};
    case 'T':
        return {Gleich, Ungleich, Wie, Groesser, Kleiner, GroesserGleich, KleinerGleich};
    // Numbers and dates: the ordering operators, but not Wie, which is kept for text.
    default:
        return {Gleich, Ungleich, Groesser, Kleiner, GroesserGleich, KleinerGleich};
    }
}

QString ZahlText(double zahl) {
    // Fixed notation avoids an exponent, and QString::number writes a point whatever the locale,
    // as SQL needs. 12.5 becomes "12.5000000000", is cut to "12.5" and returned as " 12.5"; 3 is
    // cut to "3." and then to "3".
    QString text = QString::number(zahl, 'f', 10);
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    // A tiny negative number rounds to "-0.0000000000" and is cut to "-0", which would read oddly
    // in the statement.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    // Numbers from zero up get a blank where a negative one has its minus sign.
    return zahl >= 0 ? ' ' + text : text;
}

// Turns one input into an entry. On unusable input the entry is empty and the message is set; on
// success the message is empty. sqlWert goes into the statement and wertText into the list, and
// they differ where the user should see the input as typed or a word instead of an ID.
Ergebnis Kriterium(const Feld& feld, int operatorCode, const Wert& wert, Knopf knopf, bool erster) {
    const Operator& op = OperatorMitCode(operatorCode);
    QString sqlOperator = QString::fromUtf8(op.Sql);
    QString sqlWert;
    QString wertText;
    if (feld.Typ == 'N') {
        const std::optional<double> zahl = Globales::ReadNumberText(wert.Text.trimmed());
        if (!zahl || !std::isfinite(*zahl))
            return {{}, QString::fromUtf8("Geben Sie in dieses Feld bitte eine Zahl ein!")};
        sqlWert = ZahlText(*zahl);
        wertText = wert.Text;
    } else if (feld.Typ == 'T') {
        wertText = Globales::SQLString(wert.Text);
        // The replacement works on a copy, because replace changes its string in place and the
        // list text should keep the asterisk. An input of Mei* is thus shown with * and searched
        // with %. With other operators an asterisk stays an ordinary character.
        sqlWert = operatorCode == Wie ? QString(wertText).replace('*', '%') : wertText;
    } else if (feld.Typ == 'A') {
        // Without a chosen list entry there is no ID to compare, and toLongLong would turn the
        // missing value into 0.
        if (!wert.Listenwert.isValid() || wert.Listenwert.isNull())
            return {{}, QString::fromUtf8("Wählen Sie bitte einen Eintrag aus der Liste!")};
        sqlWert = QString::number(wert.Listenwert.toLongLong());
        wertText = wert.Listeneintrag;
    } else if (feld.Typ == 'B') {
        sqlWert = wert.Angehakt ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        wertText = wert.Angehakt ? QStringLiteral("WAHR") : QStringLiteral("FALSCH");
    } else if (wert.Datum.isValid()) {
        sqlWert = Globales::SQLDate(wert.Datum);
        wertText = wert.Datum.toString(QStringLiteral("dd.MM.yyyy"));
    } else {
        // No valid date means a search for an empty one. SQL needs IS for that, as a comparison
        // with = NULL is never true. Every operator except Gleich becomes IS NOT NULL here.
        sqlOperator = operatorCode == Gleich ? QStringLiteral("IS") : QStringLiteral("IS NOT");
        sqlWert = QStringLiteral("NULL");
        wertText = QStringLiteral("'NULL'");
    }

    Eintrag eintrag;
    eintrag.Text = konjunktion(knopf, erster, false) + ' ' + klammerAuf(knopf) + '(' +
                   QString::fromUtf8(feld.Caption) + ' ' + QString::fromUtf8(op.Wort) + ' ' + wertText +
                   QStringLiteral(") ");
    // Both conditions are needed: for year 2024 and interval 2, a start in 2020 gives 4 Mod 2 = 0
    // and is due, while a start in 2026 gives -2 Mod 2 = 0 as well and is kept out only by the
    // second condition. NOT stands before the pair, so Ungleich also finds entries that start
    // after the year.
    if (istFaelligkeit(feld)) {
        // Due in year Y by the due rule: the years since the start year are
        // a multiple of the interval, and Y is not before the start year.
        eintrag.Sql = konjunktion(knopf, erster, true) + ' ' + klammerAuf(knopf) +
                      (operatorCode == Ungleich ? QStringLiteral("NOT") : QString()) +
                      QStringLiteral(" ((((") + sqlWert + QStringLiteral("-[DLSOLLDetail].[Jahr]) Mod ") +
                      DueRule::IntervalSql(QStringLiteral("[DLSollDetail].[Intervall]")) +
                      QStringLiteral(")=0) AND ((") + sqlWert + QStringLiteral(")>=[DLSOLLDetail].[Jahr]))");
    } else {
        // The leading blank lets fragments be joined without separators. A later criterion with
        // Und, month equal to 3, gives " AND (DLSollDetail.Monat =  3) ", the second blank before
        // the 3 coming from ZahlText.
        eintrag.Sql = konjunktion(knopf, erster, true) + ' ' + klammerAuf(knopf) + '(' +
                      QString::fromUtf8(feld.Spalte) + ' ' + sqlOperator + ' ' + sqlWert + QStringLiteral(") ");
    }
    return {eintrag, {}};
}

// --- The criteria list -------------------------------------------------------------------

int Kriterienliste::Hinzufuegen(const Eintrag& eintrag, int ausgewaehlt) {
    // New rows go below the selected one, never above it, so the first row, which carries no
    // conjunction, stays first. The selection stays where it was; without a valid one the row is
    // appended and -1 is returned.
    const bool nachZeile = ausgewaehlt >= 0 && ausgewaehlt < zeilen_.size();
    // The counter only goes up here, so a number is not given again after its row was removed.
    const Zeile zeile{++zaehler_, eintrag};
    if (nachZeile)
        zeilen_.insert(ausgewaehlt + 1, zeile);
    else
        zeilen_.append(zeile);
    return nachZeile ? ausgewaehlt : -1;
}

int Kriterienliste::KlammerZuHinzufuegen(int ausgewaehlt) {
    // A closing bracket needs a row to follow. Without a selection nothing is added, which also
    // keeps a bracket from becoming the first row.
    if (ausgewaehlt < 0 || ausgewaehlt >= zeilen_.size())
        return auswahlNach(ausgewaehlt);
    return Hinzufuegen({QStringLiteral(")"), QStringLiteral(")")}, ausgewaehlt);
}

int Kriterienliste::Entfernen(int ausgewaehlt) {
    // The first row can be removed only when it is the last one left. The row after it starts with
    // AND or OR, which would otherwise come directly after WHERE.
    if (ausgewaehlt >= 0 && ausgewaehlt < zeilen_.size() && (ausgewaehlt > 0 || zeilen_.size() == 1))
        zeilen_.removeAt(ausgewaehlt);
    return auswahlNach(ausgewaehlt);
}

int Kriterienliste::auswahlNach(int ausgewaehlt) const {
    if (ausgewaehlt < 0 || zeilen_.isEmpty())
        return -1;
    // After a removal the index points to the row that moved up, or to the new last row: removing
    // index 2 of three rows gives min(2, 1) = 1.
    return qMin(ausgewaehlt, int(zeilen_.size()) - 1);
}

QString Kriterienliste::Where() const {
    // An empty list gives an empty text, so the statement runs without a WHERE clause.
    if (zeilen_.isEmpty())
        return {};
    QString where = QStringLiteral("WHERE");
    for (const Zeile& zeile : zeilen_)
        where += zeile.eintrag.Sql;
    return where;
}

QStringList Kriterienliste::Texte() const {
    QStringList texte;
    for (const Zeile& zeile : zeilen_)
        texte.append(zeile.eintrag.Text);
    return texte;
}

// --- The sort order ------------------------------------------------------------------------

const QList<Sortierung>& Sortierungen() {
    // The order here is the display order, and the code is independent of it. Rows must be looked
    // up by code, as SortierungText does, and not by position.
    static const QList<Sortierung> sortierungen = {
        {0, "[Ohne]", "[senza]"},
        {6, "Datum", "data"},
        {7, "Geselle", "operaio"},
        {8, "Kehrtour", "giro di pulitura"},
        {1, "Kundennummer", "codice cliente"},
        {9, "Leistungsmonat", "mese prestazioni"},
        {2, "Matchcode", "matchcode"},
        {3, "Name", "nome"},
        {4, "Postleitzahl", "C.A.P"},
        {5, "Straße", "via"},
        {10, "Nicht Abrechnen", "non calculare"},
        {11, "Code2", "Codice2"},
    };
    return sortierungen;
}

QString SortierungText(int code) {
    for (const Sortierung& sortierung : Sortierungen())
        if (sortierung.Code == code)
            return LangText{sortierung.Deutsch, sortierung.Italienisch}.text();
    return {};
}

QString SortSchluessel(int code) {
    switch (code) {
    case 1:
        return QStringLiteral("DS.KNR");
    case 2:
        return QStringLiteral("DS.MATCHCODE");
    case 3:
        return QStringLiteral("DS.NAME1");
    case 4:
        return QStringLiteral("DS.PLZ");
    case 5:
        return QStringLiteral("DS.STR");
    case 6:
        return QStringLiteral("DLSollDetail.Datum");
    case 7:
        return QStringLiteral("GS.Geselle_Rufname");
    case 8:
        return QStringLiteral("Kehrtour.KurzBez");
    case 9:
        return QStringLiteral("DLSollDetail.Monat");
    case 10:
        return QStringLiteral("DS.NichtAbrechnen");
    case 11: {
        QStringList teile;
        // Joins the ten code positions into one sort key. A null position becomes a blank so that
        // later ones keep their place: with A null and B set to X the key starts " X" and does not
        // sort among the customers whose A is X.
        for (char c = 'a'; c <= 'j'; ++c)
            teile.append(QStringLiteral("iif(DS.Code2%1 is null,' ',DS.Code2%1)").arg(QLatin1Char(c)));
        return '(' + teile.join(QStringLiteral(" & ")) + ')';
    }
    default:
        return {};
    }
}

QString OrderBy(const QList<SortEbene>& ebenen) {
    // No level, or none chosen in the first, gives the default order by customer number; levels
    // after an empty first one are ignored.
    if (ebenen.isEmpty() || ebenen.first().Code == 0)
        return QStringLiteral("ORDER BY KNR, DLSoll.Gruppe, DLSoll.LNR, DLSoll.lfdNr");
    QString order = QStringLiteral("ORDER BY ");
    // Stops at the first level without a choice. Levels 6 descending, 1 ascending and 0 give
    // "ORDER BY DLSollDetail.Datum DESC, DS.KNR ASC", followed by the service columns, which
    // settle the order among equal rows.
    for (int i = 0; i < ebenen.size() && ebenen[i].Code != 0; ++i)
        order += (i ? QStringLiteral(", ") : QString()) + SortSchluessel(ebenen[i].Code) + ' ' +
                 (ebenen[i].Absteigend ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    return order + QStringLiteral(", DLSoll.Gruppe, DLSoll.LNR, DLSoll.lfdNr");
}

} // namespace TerminplanAuswahl
