/*
 * Checks the texts, keys and values that the master tables hand to combo boxes, menus and grids,
 * using rows the tests write with plain SQL. Nearly all of the list checks go through itemsOf,
 * which folds an entry's text and key into one string. The display language is a global variable,
 * so the tests switch it through LanguageGuard. Two further tests cover rows that must survive
 * deletion while in use and the grid columns shown or hidden by the firm's country.
 */
#include "core/base/ProcessValues.h"
#include "reference/clsBA.h"
#include "reference/clsBanken.h"
#include "reference/clsBehoerde.h"
#include "reference/clsDLM.h"
#include "reference/clsGS.h"
#include "reference/clsKennungen.h"
#include "reference/clsZB.h"
#include "reference/tests/support/ReferenceFixture.h"

#include <QComboBox>
#include <QMenu>
#include <QTableView>
#include <functional>

namespace {

// Joins text and data with a bar, so one list comparison covers wording, key and order: "Karl
// Moser|5" is the entry for key 5. The combo is gone after the return, so a caller that fills
// again sets its own container first.
QStringList itemsOf(MasterTable& table) {
    QComboBox combo;
    table.SetContainer(&combo);
    table.FillContainer();
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i) + QLatin1Char('|') + combo.itemData(i).toString();
    return items;
}

// Sets the language until the end of the enclosing scope. The destructor restores the old value
// even when an ASSERT leaves the test early, so the next test does not inherit it.
struct LanguageGuard {
    explicit LanguageGuard(int language) : previous(Globales::AktuelleSprache) {
        Globales::AktuelleSprache = language;
    }
    ~LanguageGuard() { Globales::AktuelleSprache = previous; }
    int previous;
};

TEST_F(ReferenceFixture, ConstructionTypeTextsFollowTheLanguage) {
    // Row 9 has an empty second short text and a NULL second text, so both kinds of gap occur once
    // the language changes.
    exec("INSERT INTO BA (ID, BANummer, BAKurzText, BAText, BAKurzText2, BAText2) VALUES "
         "(4, '1', 'GS', 'Gasfeuerung', 'GA', 'gas'), (9, '2', 'OL', 'Öl', '', NULL)");
    clsBA types;
    EXPECT_EQ(types.BauartText(4), QStringLiteral("Gasfeuerung"));
    EXPECT_EQ(types.BauartNummer(9), QStringLiteral("2"));
    EXPECT_EQ(types.BauartText(77), QString());
    EXPECT_EQ(types.BauartNummer(77), QString());
    EXPECT_EQ(itemsOf(types), (QStringList{"1 - Gasfeuerung (GS)|4", "2 - Öl (OL)|9"}));
    // The object was built under the previous language and still answers in the new one, so the
    // language has to be read at each call.
    LanguageGuard italian(1);
    EXPECT_EQ(types.BauartText(4), QStringLiteral("gas"));
    EXPECT_EQ(types.BauartText(9), QString()); // no fallback to the German text
    // Unlike the optional brackets of other tables, these stay when the short text is empty.
    EXPECT_EQ(itemsOf(types), (QStringList{"1 - gas (GA)|4", "2 -  ()|9"}));
}

TEST_F(ReferenceFixture, PatternMarksByMonth) {
    exec("INSERT INTO DLM (ID, DLMNummer, DLMMustername, DLMJan, DLMJul) VALUES (3, 1, 'Halbj', 'X', 'k')");
    clsDLM patterns;
    // The month comes first, counted from 1, then the row's key.
    EXPECT_EQ(patterns.Muster(1, 3), QVariant(QStringLiteral("X")));
    EXPECT_EQ(patterns.Muster(7, 3), QVariant(QStringLiteral("k")));
    EXPECT_EQ(patterns.Muster(2, 3), QVariant(QString())); // empty month: the empty text
    // Months 0 and 13 lie just outside the range and key 99 has no row. They give an invalid
    // QVariant, which keeps them apart from an existing but empty month.
    for (const auto& [month, id] : {std::pair{0, 3}, std::pair{13, 3}, std::pair{1, 99}})
        EXPECT_FALSE(patterns.Muster(month, id).isValid()) << month << " " << id;
    EXPECT_EQ(itemsOf(patterns), QStringList{"1 - Halbj|3"});
}

TEST_F(ReferenceFixture, PaymentTermsLookUpAndDescribe) {
    // The five rows reach different wordings. 0 net days with 99 discount days reads as paid,
    // while 0 in both reads as immediate, even though row 5 carries 1 percent.
    exec("INSERT INTO ZB (ID, FaelligNetto, FaelligSkonto, Skonto) VALUES (1, 30, 8, 2), (2, 0, 8, 3), "
         "(3, 14, 0, 0), (4, 0, 99, 5), (5, 0, 0, 1)");
    clsZB terms;
    ASSERT_TRUE(terms.FindeZB(1));
    EXPECT_EQ(terms.FaelligNetto(), 30);
    EXPECT_EQ(terms.FaelligSkonto(), 8);
    EXPECT_FLOAT_EQ(terms.Skonto(), 2.0f);
    // A failed search also drops the row found before: the getters return 0 and no longer 30, 8
    // and 2.
    EXPECT_FALSE(terms.FindeZB(42));
    EXPECT_EQ(terms.FaelligNetto(), 0);
    EXPECT_EQ(terms.FaelligSkonto(), 0);
    EXPECT_FLOAT_EQ(terms.Skonto(), 0.0f);
    // ordered by net days, discount days, percent
    EXPECT_EQ(itemsOf(terms), (QStringList{"Sofort|5", "8 Tage mit 3,00% Skonto|2", "Bezahlt|4",
                                           "14 Tage Netto|3", "30 Tage Netto, 8 Tage mit 2,00% Skonto|1"}));
    LanguageGuard italian(1);
    EXPECT_EQ(itemsOf(terms), (QStringList{"pronto|5", "8 giorni 3,00% sconto|2", "pagato|4",
                                           "14 giorni netto|3", "30 giorni netto, 8 giorni 2,00% sconto|1"}));
}

TEST_F(ReferenceFixture, JourneymanListsNumbersAndMenu) {
    // Keys and numbers differ on purpose of the checks below: key 12 has number 3 and key 5 has
    // number 7, so mixing them up shows.
    exec("INSERT INTO GS (ID, Geselle_Nummer, Geselle_Name, Geselle_Rufname, EKKSpeicherort) VALUES "
         "(12, 3, 'Anna Berger', 'AB', 'SD Card'), (5, 7, 'Karl Moser', NULL, 'CF Karte')");
    clsGS journeymen;
    EXPECT_EQ(journeymen.EnumGesellenNummern(),
              (QList<QPair<QString, int>>{{QStringLiteral("#12"), 3}, {QStringLiteral("#5"), 7}}));
    EXPECT_EQ(itemsOf(journeymen), (QStringList{"Anna Berger (AB)|12", "Karl Moser|5"}));

    QComboBox list;
    QComboBox places;
    // Both switches are set before filling: the first puts the number in front of the name, the
    // second adds an entry with the data -1.
    journeymen.MitNummern = true;
    journeymen.LeerEintragErlauben = true;
    journeymen.SetContainer(&list);
    journeymen.SetEKKContainer(&places);
    journeymen.FillContainer();
    journeymen.FillContainer(); // the list is not cleared first
    // Each fill adds two journeymen and the empty entry, so two fills give 6 and index 2 is the
    // first fill's empty entry.
    ASSERT_EQ(list.count(), 6);
    EXPECT_EQ(list.itemText(0), QStringLiteral("3 - Anna Berger (AB)"));
    EXPECT_EQ(list.itemText(2), QStringLiteral("[Keiner]"));
    EXPECT_EQ(list.itemData(2).toInt(), -1);
    EXPECT_EQ(places.itemText(1), QStringLiteral("CF Karte"));

    QMenu menu;
    // The action's data is the base plus the journeyman's number, not the key: 3000 + 7 = 3007.
    // The text pads the number to three digits.
    journeymen.FillMenueNeu(&menu, 3000);
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions().at(1)->text(), QStringLiteral("Gesellendatenbank 007"));
    EXPECT_EQ(menu.actions().at(1)->data().toInt(), 3007);

    ASSERT_TRUE(journeymen.GotoID(5));
    EXPECT_EQ(journeymen.Nummer(), 7);
    EXPECT_EQ(journeymen.Rufname(), QString());
    // A failed jump leaves no current row behind, so the key falls back from 5 to 0.
    EXPECT_FALSE(journeymen.GotoID(99));
    EXPECT_EQ(journeymen.ID(), 0);
}

// A row still in use stays, and the message says where it is used.
TEST_F(ReferenceFixture, DeleteGuardsNameTheUse) {
    // The setup of a case runs before its factory, so the table object is built when the rows and
    // their uses already exist.
    const struct {
        const char* table;
        std::function<std::shared_ptr<MasterTable>()> make;
        QList<const char*> setup;
        const char* message;
    } cases[] = {
        {"GS",
         [] { return std::make_shared<clsGS>(); },
         {"INSERT INTO GS (ID, Geselle_Nummer, Geselle_Name) VALUES (1, 1, 'A'), (2, 2, 'B')",
          "INSERT INTO Leistungsnachweis (GeselleID) VALUES (1), (1)"},
         "Sie können den Gesellen nicht löschen, er ist als Geselle bei 2 Leistungen im Leistungsnachweis "
         "eingetragen!"},
        {"BA",
         [] { return std::make_shared<clsBA>(); },
         {"INSERT INTO BA (ID, BANummer) VALUES (1, '1'), (2, '2')", "INSERT INTO DLSoll (Bauart) VALUES (1)",
          "INSERT INTO DLIst (Bauart) VALUES (1)", "INSERT INTO PL (SonderBauart) VALUES (1)"},
         "Diese Bauart wird noch verwendet und kann nicht gelöscht werden!\r\nDiese Bauart ist noch in "
         "Verwendung "
         "in: \r\n- SOLL-Leistungen\r\n- IST-Leistungen\r\n- Preisliste (Sonderleistung)\r\n"},
    };
    for (const auto& c : cases) {
        // Drops the messages of the previous case, so that index 0 below is the message of this
        // one.
        interaction().clear();
        for (const char* statement : c.setup)
            exec(QString::fromUtf8(statement));
        std::shared_ptr<MasterTable> table = c.make();
        QTableView grid;
        table->SetContainer(&grid);
        table->FillContainer();
        // Grid row 0 holds key 1, the row that the setup put in use.
        table->DeleteRow(0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM ") + QString::fromUtf8(c.table)).toInt(), 2);
        EXPECT_EQ(grid.model()->rowCount(), 2);
        EXPECT_EQ(interaction().messageTexts().value(0), QString::fromUtf8(c.message)) << c.table;
    }
}

TEST_F(ReferenceFixture, AuthoritiesAndCodedListsStartAsTheCallersRead) {
    // Short codes are padded to two characters before the separator, so a NULL code still takes
    // two blanks and the texts line up.
    exec("INSERT INTO Kennungen (KennungID, KennungLfdNr, KennungKuerzel, KennungText) VALUES "
         "(1, 1, 'B', 'Bar'), (2, 2, NULL, 'Ohne'), (3, 3, 'AB', 'Lang')");
    exec("INSERT INTO Banken (BankID, BankLfdNr, BankKuerzel, BankText, BankBLZ) VALUES (8, 1, 'S', 'Spk', "
         "NULL), (9, 2, 'RB', 'Raika', 0), (10, 3, 'BA', 'Bank Austria', 12000)");
    clsKennungen codes;
    clsBanken banks;
    clsBehoerde authorities;
    EXPECT_EQ(itemsOf(codes), (QStringList{"B  - Bar|1", "   - Ohne|2", "AB - Lang|3"}));
    // no bank code (an entry by IBAN and BIC holds 0): no brackets at all
    EXPECT_EQ(itemsOf(banks), (QStringList{"S  - Spk|8", "RB - Raika|9", "BA - Bank Austria (12000)|10"}));
    EXPECT_EQ(itemsOf(authorities), QStringList{"1 - [Keine]|1"}); // no empty brackets
    EXPECT_EQ(authorities.BauartNummer(1), QStringLiteral("1"));
    EXPECT_EQ(authorities.BauartNummer(2), QString());
    exec("INSERT INTO Behoerde (BehoerdeNummer, BehoerdeName, Ansprechpartner) VALUES (2, 'BH Linz', 'Hr. "
         "Berger')");
    // The row was inserted by SQL past the open object, so the object reads its rows again before
    // the list is compared.
    authorities.Requery();
    EXPECT_EQ(itemsOf(authorities), (QStringList{"1 - [Keine]|1", "2 - BH Linz (Hr. Berger)|2"}));
}

TEST_F(ReferenceFixture, ItalianFirmShowsTheItalianColumns) {
    exec("UPDATE FS SET Code_Land = 1");
    clsBA types;
    EXPECT_TRUE(types.ShowsItalian());
    QTableView grid;
    types.SetContainer(&grid);
    EXPECT_FALSE(grid.isColumnHidden(4));
    exec("UPDATE FS SET Code_Land = 0");
    // A new object takes over the same grid after the country changed, so column 4 has to go from
    // visible to hidden.
    clsBA austrian;
    austrian.SetContainer(&grid);
    EXPECT_TRUE(grid.isColumnHidden(4));
    EXPECT_TRUE(grid.isColumnHidden(0)); // the key
}

} // namespace
