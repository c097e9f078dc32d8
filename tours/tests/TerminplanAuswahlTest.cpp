/*
 * Pins down how a screen of filter criteria becomes SQL and readable text, without touching a
 * database. Kriterium turns one field, operator, value and connector into an Eintrag holding an
 * SQL fragment and a display line, or into an error. Kriterienliste keeps such entries in order
 * and joins their fragments into a WHERE clause, while OrderBy builds the sorting separately from
 * up to three levels. The expected strings are exact, blanks included, because fragments are
 * joined as they stand.
 */
#include "tours/TerminplanAuswahl.h"

#include <gtest/gtest.h>

using namespace TerminplanAuswahl;

namespace {

// Sets only Text and leaves the other members at their defaults. Number criteria use it too, since
// their value also arrives as typed text.
Wert text(const QString& typed) {
    Wert wert;
    wert.Text = typed;
    return wert;
}

// One row of the table below: the arguments for Kriterium and the two strings it must give back.
struct Case {
    const char* name;
    // Must be an existing field number, because the loop dereferences the result of FeldNummer
    // without a check.
    int feld;
    int op;
    Wert wert;
    Knopf knopf;
    // True drops the connector: Und then yields " (DS.KNR = '100') " with no AND in front.
    bool erster;
    // The fragment for the query, followed by the line shown to the user. They differ on purpose:
    // 1,5 becomes 1.5 in SQL but stays 1,5 in the line.
    const char* sql;
    const char* line;
};

TEST(TerminplanKriterium, FragmentAndLineOfEachKindOfField) {
    Wert angehakt;
    angehakt.Angehakt = true;
    Wert leer; // a cleared date picker
    Wert tag;
    tag.Datum = QDate(2026, 3, 20);
    Wert tour;
    // The number goes into the SQL (KehrtourID <> 7), the label into the display line.
    tour.Listenwert = 7;
    tour.Listeneintrag = "T1: Nord";
    // A positive typed number has an extra blank where a minus would stand, hence ">  3" but "=
    // -2". The Klammer connectors leave one bracket open in both strings, to be closed by a later
    // ")" entry. A cleared date turns Gleich into IS NULL and Groesser into IS NOT NULL.
    const Case cases[] = {
        {"first text criterion", 0, Gleich, text("100"), Und, true, " (DS.KNR = '100') ",
         " (Kundennummer gleich '100') "},
        {"like with wildcard", 7, Wie, text("Wi*"), Oder, false, " OR (DS.Ort LIKE 'Wi%') ",
         " ODER (Ort wie 'Wi*') "},
        {"quote doubled", 2, Gleich, text("O'Neil"), Und, false, " AND (DS.Name1 = 'O''Neil') ",
         " UND (Name gleich 'O''Neil') "},
        {"opening bracket", 27, Groesser, text("3"), UndKlammer, false, " AND ((DLSollDetail.Monat >  3) ",
         " UND ((Leistungsmonat größer 3) "},
        {"number with decimal comma", 25, Kleiner, text("1,5"), OderKlammer, false,
         " OR ((DLSoll.Gruppe <  1.5) ", " ODER ((Leistungsgruppe kleiner 1,5) "},
        {"negative number", 31, Gleich, text("-2"), Und, true, " (DS.TarifberMonat = -2) ",
         " (Tarifberechnet Monat gleich -2) "},
        {"yes/no ticked", 30, Gleich, angehakt, Und, false, " AND (DS.NichtAbrechnen = TRUE) ",
         " UND (Nicht abrechnen gleich WAHR) "},
        {"yes/no cleared", 23, Ungleich, Wert{}, Und, true, " (DS.IstdatumErforderlich <> FALSE) ",
         " (IST-Datum erforderlich ungleich FALSCH) "},
        {"date", 29, GroesserGleich, tag, Und, true, " (DLSollDetail.Datum >= #03/20/2026#) ",
         " (Datum grössergleich 20.03.2026) "},
        {"cleared date equal", 29, Gleich, leer, Und, true, " (DLSollDetail.Datum IS NULL) ",
         " (Datum gleich 'NULL') "},
        {"cleared date greater", 29, Groesser, leer, Und, true, " (DLSollDetail.Datum IS NOT NULL) ",
         " (Datum größer 'NULL') "},
        {"choice", 20, Ungleich, tour, Und, true, " (DS.KehrtourID <> 7) ",
         " (Kehrtour Kurzbez. ungleich T1: Nord) "},
        {"due in year", 35, Gleich, text("2010"), Und, true,
         "  (((( 2010-[DLSOLLDetail].[Jahr]) Mod IIf([DLSollDetail].[Intervall] < 1, 1, "
         "[DLSollDetail].[Intervall]))=0) AND (( 2010)>=[DLSOLLDetail].[Jahr]))",
         " (Fällig im Jahr (Intervall) gleich 2010) "},
        {"not due in year", 35, Ungleich, text("2010"), UndKlammer, false,
         " AND (NOT (((( 2010-[DLSOLLDetail].[Jahr]) Mod IIf([DLSollDetail].[Intervall] < 1, 1, "
         "[DLSollDetail].[Intervall]))=0) AND (( 2010)>=[DLSOLLDetail].[Jahr]))",
         " UND ((Fällig im Jahr (Intervall) ungleich 2010) "},
    };
    for (const Case& c : cases) {
        const Ergebnis e = Kriterium(*FeldNummer(c.feld), c.op, c.wert, c.knopf, c.erster);
        EXPECT_TRUE(e.ok()) << c.name;
        // The expected strings contain umlauts, so they are decoded explicitly as UTF-8.
        EXPECT_EQ(e.eintrag.Sql, QString::fromUtf8(c.sql)) << c.name;
        EXPECT_EQ(e.eintrag.Text, QString::fromUtf8(c.line)) << c.name;
    }
}

TEST(TerminplanKriterium, RefusesANumberThatIsNoNumberAndAChoiceWithoutEntry) {
    // Covers plain letters, empty input, trailing characters after valid digits, and a value too
    // large for a double.
    for (const char* typed : {"abc", "", "12a", "1e999"}) {
        const Ergebnis e = Kriterium(*FeldNummer(25), Gleich, text(typed), Und, true);
        EXPECT_EQ(e.Fehler, "Geben Sie in dieses Feld bitte eine Zahl ein!") << typed;
    }
    // A default Wert has no chosen entry, which a choice field refuses, although the same value is
    // valid for a yes/no field, where it means FALSE.
    EXPECT_FALSE(Kriterium(*FeldNummer(20), Gleich, Wert{}, Und, true).ok());
}

TEST(TerminplanKriterium, OperatorsOfferedByType) {
    // The comparison includes the order of the operators. Wie is expected for text only; the date
    // field 29 shares the list of the number fields.
    const QList<int> text{Gleich, Ungleich, Wie, Groesser, Kleiner, GroesserGleich, KleinerGleich};
    const QList<int> zahl{Gleich, Ungleich, Groesser, Kleiner, GroesserGleich, KleinerGleich};
    const QList<int> zwei{Gleich, Ungleich};
    EXPECT_EQ(OperatorenFuer(*FeldNummer(0)), text);
    EXPECT_EQ(OperatorenFuer(*FeldNummer(27)), zahl);
    EXPECT_EQ(OperatorenFuer(*FeldNummer(29)), zahl);
    EXPECT_EQ(OperatorenFuer(*FeldNummer(9)), zwei);
    EXPECT_EQ(OperatorenFuer(*FeldNummer(23)), zwei);
    EXPECT_EQ(OperatorenFuer(*FeldNummer(35)), zwei);
    EXPECT_EQ(Felder().size(), 36);
    EXPECT_EQ(MaxLaenge(*FeldNummer(0)), 13);
    EXPECT_EQ(MaxLaenge(*FeldNummer(25)), 10);
    EXPECT_EQ(MaxLaenge(*FeldNummer(24)), 0); // no limit
}

// The leading blank imitates real fragments and is what separates the entries in the WHERE clause.
Eintrag eintrag(const char* name) {
    return {QStringLiteral(" ") + name, QStringLiteral(" ") + name};
}

// Writes each line as fragment#Nummer, so one string shows both the position and the number of
// every entry.
QString order(const Kriterienliste& liste) {
    QStringList names;
    for (const Kriterienliste::Zeile& zeile : liste.Zeilen())
        names << zeile.eintrag.Sql.trimmed() + '#' + QString::number(zeile.Nummer);
    return names.join(' ');
}

TEST(TerminplanKriterienliste, InsertsAfterTheSelectedLineAndRemovesByTheRules) {
    Kriterienliste liste;
    EXPECT_EQ(liste.Where(), "");
    // Without a selection entries go to the end and nothing is selected.
    EXPECT_EQ(liste.Hinzufuegen(eintrag("a"), -1), -1);
    EXPECT_EQ(liste.Hinzufuegen(eintrag("b"), -1), -1);
    EXPECT_EQ(liste.Hinzufuegen(eintrag("c"), -1), -1);
    // With line 1 ("b") selected both new entries go directly after it, the
    // later one first; the selection stays.
    EXPECT_EQ(liste.Hinzufuegen(eintrag("d"), 1), 1);
    EXPECT_EQ(liste.Hinzufuegen(eintrag("e"), 1), 1);
    // Nummer follows the order of adding, not the position: e was added fifth but stands third.
    EXPECT_EQ(order(liste), "a#1 b#2 e#5 d#4 c#3");
    // ")" needs a selected line.
    EXPECT_EQ(liste.KlammerZuHinzufuegen(-1), -1);
    EXPECT_EQ(liste.KlammerZuHinzufuegen(4), 4);
    EXPECT_EQ(order(liste), "a#1 b#2 e#5 d#4 c#3 )#6");
    // The closing bracket brings no blank of its own, so it directly follows c.
    EXPECT_EQ(liste.Where(), "WHERE a b e d c)");

    // The first of several lines stays; no selection removes nothing; the
    // last line removed selects the new last line.
    EXPECT_EQ(liste.Entfernen(0), 0);
    EXPECT_EQ(liste.Entfernen(-1), -1);
    EXPECT_EQ(liste.Zeilen().size(), 6);
    EXPECT_EQ(liste.Entfernen(5), 4);
    // Removing e from the middle keeps index 2 selected, which is now d. The remaining entries
    // keep their numbers, leaving gaps.
    EXPECT_EQ(liste.Entfernen(2), 2);
    EXPECT_EQ(order(liste), "a#1 b#2 d#4 c#3");
    liste.AlleEntfernen();
    liste.Hinzufuegen(eintrag("x"), -1);
    EXPECT_EQ(liste.Entfernen(0), -1); // the only line can go
    EXPECT_TRUE(liste.Leer());
}

TEST(TerminplanSortierung, OrderByOfTheThreeLevels) {
    // Follows the chosen levels in every case, so rows that tie on them still get a defined order.
    const QString tail = ", DLSoll.Gruppe, DLSoll.LNR, DLSoll.lfdNr";
    // All ten codes form a single sort key, so one direction applies to the whole. A null code
    // contributes a blank instead of dropping out, which keeps the later codes in their place.
    const QString code2 = "(iif(DS.Code2a is null,' ',DS.Code2a) & iif(DS.Code2b is null,' ',DS.Code2b) & "
                          "iif(DS.Code2c is null,' ',DS.Code2c) & iif(DS.Code2d is null,' ',DS.Code2d) & "
                          "iif(DS.Code2e is null,' ',DS.Code2e) & iif(DS.Code2f is null,' ',DS.Code2f) & "
                          "iif(DS.Code2g is null,' ',DS.Code2g) & iif(DS.Code2h is null,' ',DS.Code2h) & "
                          "iif(DS.Code2i is null,' ',DS.Code2i) & iif(DS.Code2j is null,' ',DS.Code2j))";
    const struct {
        // Each level is a sorting number and a flag for descending. Number 0 ends the list: {6,
        // true}, {0, false}, {1, false} sorts by date only and ignores the third level. With 0 in
        // the first level, KNR is used instead.
        QList<SortEbene> ebenen;
        QString order;
    } cases[] = {
        {{{0, false}, {3, false}, {0, false}}, "ORDER BY KNR" + tail},
        {{{8, false}, {11, true}, {3, false}}, "ORDER BY Kehrtour.KurzBez ASC, " + code2 + " DESC, DS.NAME1 ASC" + tail},
        {{{6, true}, {0, false}, {1, false}}, "ORDER BY DLSollDetail.Datum DESC" + tail},
        {{{9, false}, {7, true}, {0, false}}, "ORDER BY DLSollDetail.Monat ASC, GS.Geselle_Rufname DESC" + tail},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrderBy(c.ebenen), c.order);
    EXPECT_EQ(Sortierungen().size(), 12);
    EXPECT_EQ(SortierungText(0), "[Ohne]");
}

} // namespace
