/*
 * Exercises the path a selection criterion takes from input to SQL. CriteriaFields supplies the
 * field table, CriterionBuilder::Validate checks a CriterionInput, and Build turns it into a
 * German sentence and a WHERE fragment, which Ergebnis joins with the others. The fixtures run
 * these fragments against a small customer table, so an expected result is both a text and a list
 * of customer numbers. The dialog tests then drive frmKriterienauswahl through its controls and
 * keys, where sentences and fragments sit in two collections sharing keys such as "#1". The last
 * tests send those collections through XML files and back, including files that must be refused.
 */
#include "core/base/AppPath.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/CriteriaField.h"
#include "core/lookup/CriterionBuilder.h"
#include "core/lookup/SelectCriteria.h"
#include "core/lookup/SelektionFile.h"
#include "core/lookup/frmKriterienauswahl.h"
#include "core/tests/DbTestSupport.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/XmlTextCases.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include "core/ui/DateInput.h"
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Three customers over which every fragment runs:
//   1001 Maier, 2003, Mahnen, 12 Akontos, Code2 "AB", eMail, journeyman 1,
//        service 0101 of construction type 12 in March with target "K"
//   1002 O'Brien, 2010, info line 5 due 2026-06-01
//   1003 50%_Rabatt, 1999, on the cash-payer batch
class CriteriaTest : public RuvolTest {
protected:
    // DS is emptied first, so the customer lists the tests expect can hold only these rows.
    // DLSoll, DI and BarzahlerStapel point at a customer by DS.ID, not by KNR: KundenNr 1 means
    // customer 1001. Likewise DLSoll.Bauart holds BA.ID 7, while the criterion asks for BANummer
    // '12'. Columns an INSERT leaves out matter too, because several expected results rest on a
    // null there.
    void SetUp() override {
        env.installCompanyDatabase();
        db_ = std::make_unique<clsDatabase>();
        DbTest::run(
            db_->GetConnection(),
            {
                "DELETE FROM DS",
                "INSERT INTO GS (ID, Geselle_Nummer, Geselle_Name) VALUES (1, 1, 'Huber')",
                "INSERT INTO GS (ID, Geselle_Nummer, Geselle_Name) VALUES (2, 2, 'Gruber')",
                "INSERT INTO DS (ID, KNR, Name1, FaktJahr, Mahnen, AnzAkonto, Code2a, Code2b, Code2c, "
                "Code2d, Code2e,"
                " EMail, StammGeselle, AbhaengigVon) VALUES (1, '1001', 'Maier', 2003, True, 12, 'A', 'B', "
                "'', '', '',"
                " 'a@b.at', 1, '')",
                "INSERT INTO DS (ID, KNR, Name1, FaktJahr, Mahnen, AnzAkonto, Code2a, EMail, StammGeselle)"
                " VALUES (2, '1002', 'O''Brien', 2010, False, 4, 'X', '', 2)",
                "INSERT INTO DS (ID, KNR, Name1, FaktJahr, Mahnen, AnzAkonto, StammGeselle)"
                " VALUES (3, '1003', '50%_Rabatt', 1999, False, 0, 2)",
                "INSERT INTO BA (ID, BANummer) VALUES (7, '12')",
                "INSERT INTO DLSoll (ID, KundenNr, LNR, Bauart) VALUES (1, 1, '0101', 7)",
                "INSERT INTO DLSollDetail (ID_DLSOLL, Monat, SollVorgabe) VALUES (1, 3, 'K')",
                "INSERT INTO DI (KundenNr, NR, [Text], Timestamp) VALUES (2, 5, 'Hund', #06/01/2026#)",
                "INSERT INTO BarzahlerStapel (KundenID) VALUES (3)",
            });
    }

    // The customer numbers the fragment selects, "1001,1003".
    QString selected(const QString& fragment) {
        // The fragment is the whole condition, so it has to be valid SQL by itself. ORDER BY makes
        // the joined list predictable, and a fragment that selects nobody gives an empty string.
        RecordsetPtr rs =
            db_->GetConnection().Execute("SELECT DS.KNR FROM DS WHERE " + fragment + " ORDER BY KNR");
        QStringList numbers;
        for (; !rs->Eof(); rs->MoveNext())
            numbers.append(rs->Value(0).toString());
        return numbers.join(u',');
    }

    // Created anew in SetUp for each test. The statements that fill the tables and the ones that
    // check them use its connection.
    std::unique_ptr<clsDatabase> db_;
};

// The index is the position in the field table, and the dialog tests use the same numbers for
// optFeld: 31 is the name, 1 the year, 34 Mahnen. Inserting a field in the middle of the table
// would shift the meaning of the numbers throughout these tests.
const CriteriaField& field(int index) {
    return CriteriaFields::All().at(index);
}

// Operators are 0 for equal, 1 for not equal, 2 for between and 3 for like. Only the tag, the
// operator and the two text values are set here; list entry, check box and dates keep their
// defaults, which the helpers further down override.
CriterionInput input(int index, int op, const QString& von = {}, const QString& bis = {}) {
    CriterionInput in;
    in.Feld = field(index).Tag;
    in.Operator = op;
    in.Von = von;
    in.Bis = bis;
    return in;
}

// Spot checks of what the accessors read for single fields, followed by a check over the whole
// table. The positions are fixed numbers, so a change to the table's order shows up here first.
TEST(CriteriaFieldTest, TheTableHoldsEveryFieldWithItsKindAndColumn) {
    const auto& all = CriteriaFields::All();
    ASSERT_EQ(all.size(), 46);
    // The file tests name a field by the tag "N;1900;9999;DS.FaktJahr", which carries the same
    // kind, limits and column as the four values expected here.
    EXPECT_EQ(all[1].Kind(), u'N');
    EXPECT_EQ(all[1].Minimum(), 1900);
    EXPECT_EQ(all[1].Maximum(), 9999);
    EXPECT_EQ(all[1].Column(), "DS.FaktJahr");
    EXPECT_EQ(all[11].Column(), "DS.Rechnungsformular");
    EXPECT_EQ(all[24].MasterList(), "Stammgeselle");
    EXPECT_EQ(all[41].MasterList(), QString::fromUtf8("Behörde"));
    EXPECT_EQ(all[39].Column(), "DS.Code2j");
    EXPECT_EQ(all[26].PlainCaption(), QString::fromUtf8("Abhängig von"));
    // Each entry pairs the text shown in the list with the value that goes into the SQL:
    // "2-Rechnung A4" stands for 2.
    const auto entries = all[11].TagEntries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[2].first, "2-Rechnung A4");
    EXPECT_EQ(entries[2].second.toInt(), 2);
    EXPECT_EQ(all[9].TagEntries().last().second.toInt(), 12);
    // Addresses are compared, so ByTag has to return the table's own element. If two fields shared
    // a tag, the lookup could match only one of them and the other would fail.
    for (const CriteriaField& f : all) // every tag is unique, so a file can name its field by it
        EXPECT_EQ(CriteriaFields::ByTag(f.Tag), &f) << f.Tag.toStdString();
}

// Every kind and operator, the eight special criteria and the master lists:
// sentence, fragment, and the customers the fragment selects.
TEST_F(CriteriaTest, EachCriterionGivesItsSentenceAndAFragmentThatRuns) {
    // The sentence and fragment are compared whole, blanks included. The customers are in KNR
    // order, and "" means that the fragment runs but selects nobody.
    struct Case {
        CriterionInput in;
        const char* sentence;
        const char* fragment;
        const char* customers;
    };
    // For list fields the value and the visible text go separate ways: with value 2 and text
    // "Gruber" the fragment becomes " DS.Stammgeselle = 2 " and the sentence "Kunde hat
    // Stammgeselle 'Gruber'".
    auto listed = [](int index, int op, int value, const char* text) {
        CriterionInput in = input(index, op);
        in.Wert = value;
        in.Listeneintrag = QString::fromUtf8(text);
        return in;
    };
    // The operator and the tick combine. For field 29, not equal with an empty box cancels out and
    // gives the IN fragment again, while field 34 keeps both parts, as in " DS.Mahnen <> TRUE ".
    auto checked = [](int index, int op, bool x) {
        CriterionInput in = input(index, op);
        in.Angehakt = x;
        return in;
    };
    // Field 40 takes its values from the date members. Operators 0 and 1 use only the first date,
    // and 2 uses both. The sentence shows 01.05.2026, but the SQL literal puts the month first:
    // #05/01/2026#.
    auto dated = [](int op, QDate from, QDate to) {
        CriterionInput in = input(40, op);
        in.DatumVon = from;
        in.DatumBis = to;
        return in;
    };
    const Case cases[] = {
        {input(31, 0, "Maier"), "'Name' ist gleich 'Maier'", " DS.NAME1 = 'Maier' ", "1001"},
        {input(31, 1, "Maier"), "'Name' ist nicht gleich 'Maier'", " DS.NAME1 <> 'Maier' ", "1002,1003"},
        {input(17, 2, "1001", "1002"), "'Kundennummer' zwischen '1001' und '1002'",
         " DS.KNR between '1001' and '1002'", "1001,1002"},
        {input(31, 3, "mai"), "'Name' wie '%mai%' ", " DS.NAME1 like '%mai%'", "1001"},
        {input(12, 0, "A"), "'Code2 1.Stelle' ist gleich 'A'", " DS.Code2a = 'A' ", "1001"},
        {input(12, 2, "A", "X"), "'Code2 1.Stelle' zwischen 'A' und 'X'", " DS.Code2a between 'A' and 'X'",
         "1001,1002"},
        {input(1, 0, "2003"), "'Fakturiert bis Jahr' ist gleich '2003'", " DS.FaktJahr = 2003 ", "1001"},
        {input(1, 1, "2003"), "'Fakturiert bis Jahr' ist nicht gleich '2003'", " DS.FaktJahr <> 2003 ",
         "1002,1003"},
        {input(1, 2, "2000", "2005"), "'Fakturiert bis Jahr' zwischen '2000' und '2005'",
         " DS.FaktJahr between 2000 and 2005", "1001"},
        {checked(34, 0, true), "'Mahnen' ist gleich 'Ja'", " DS.Mahnen = TRUE ", "1001"},
        {checked(34, 1, true), "'Mahnen' ist nicht gleich 'Ja'", " DS.Mahnen <> TRUE ", "1002,1003"},
        {checked(34, 0, false), "'Mahnen' ist gleich 'Nein'", " DS.Mahnen = FALSE ", "1002,1003"},
        {listed(9, 0, 12, "12"), "'Anzahl Akontos' ist gleich '12'", " DS.AnzAkonto = 12 ", "1001"},
        {listed(9, 1, 12, "12"), "'Anzahl Akontos' ist nicht gleich '12'", " DS.AnzAkonto <> 12 ",
         "1002,1003"},
        {listed(24, 0, 2, "Gruber"), "Kunde hat Stammgeselle 'Gruber'", " DS.Stammgeselle = 2 ", "1002,1003"},
        {listed(24, 1, 2, "Gruber"), "Kunde hat nicht Stammgeselle 'Gruber'", " DS.Stammgeselle <> 2 ",
         "1001"},
        {listed(25, 0, 4, "Nord"), "Kunde hat Kehrtour 'Nord'", " DS.KehrtourID = 4 ", ""},
        {listed(41, 1, 1, "[Keine]"), "Kunde gehört nicht zu Behörde '[Keine]'", " DS.BehoerdeID <> 1 ", ""},
        {input(23, 0, "AB"), "Code2 ist gleich 'AB'",
         " ((DS.code2a & DS.code2b & DS.code2c & DS.code2d & DS.code2e) = 'AB') ", "1001"},
        {input(23, 1, "AB"), "Code2 ist  nicht gleich 'AB'",
         " ((DS.code2a & DS.code2b & DS.code2c & DS.code2d & DS.code2e) <> 'AB') ", "1002"},
        {input(23, 2, "A", "AZ"), "Code2 zwischen 'A' und 'AZ'",
         " ((DS.code2a & DS.code2b & DS.code2c & DS.code2d & DS.code2e) between 'A' AND 'AZ') ", "1001"},
        {input(21, 0, "12"), "Kunde hat Bauart mit Nummer '12'",
         " DS.ID IN (SELECT DLSoll.KundenNr FROM BA INNER JOIN DLSoll ON BA.ID = DLSoll.Bauart WHERE "
         "(((BA.BANummer)= '12'))) ",
         "1001"},
        {input(21, 1, "12"), "Kunde hat keine Bauart mit Nummer '12'",
         " DS.ID NOT IN (SELECT DLSoll.KundenNr FROM BA INNER JOIN DLSoll ON BA.ID = DLSoll.Bauart WHERE "
         "(((BA.BANummer)= '12'))) ",
         "1002,1003"},
        {input(21, 2, "10", "20"), "Kunde hat Bauart mit Nummer zwischen '10' und '20'",
         " DS.ID IN (SELECT DLSoll.KundenNr FROM BA INNER JOIN DLSoll ON BA.ID = DLSoll.Bauart WHERE "
         "(((BA.BANummer) between '10' AND '20'))) ",
         "1001"},
        {input(18, 0, "0101"), "Kunde hat Leistung mit LNR '0101'",
         " DS.ID IN( SELECT KundenNr From DLSoll Where DLSoll.LNR = '0101') ", "1001"},
        {input(18, 1, "0101"), "Kunde hat keine Leistung mit LNR '0101'",
         " DS.ID NOT IN( SELECT KundenNr From DLSoll Where DLSoll.LNR = '0101') ", "1002,1003"},
        {input(18, 2, "0100", "0200"), "Kunde hat Leistung mit LNR zwischen '0100' und '0200'",
         " DS.ID IN( SELECT KundenNr From DLSoll Where DLSoll.LNR Between '0100' AND '0200') ", "1001"},
        {input(19, 0, "5"), "Kunde hat Infozeile mit Nr '5'",
         " DS.ID IN (SELECT KundenNr From DI Where DI.Nr = 5) ", "1002"},
        {input(19, 1, "5"), "Kunde hat keine Infozeile mit Nr '5'",
         " DS.ID NOT IN (SELECT KundenNr From DI Where DI.Nr = 5) ", "1001,1003"},
        {input(19, 2, "1", "4"), "Kunde hat Infozeile mit Nr zwischen '1' und '4'",
         " DS.ID IN (SELECT KundenNr From DI Where DI.Nr Between 1 AND 4) ", ""},
        {dated(0, QDate(2026, 5, 1), QDate(2026, 5, 1)), "Kunde hat Infozeile fällig ab '01.05.2026'",
         " DS.ID IN (SELECT KundenNr From DI Where DI.Timestamp >= #05/01/2026#) ", "1002"},
        {dated(1, QDate(2026, 5, 1), QDate(2026, 5, 1)),
         "Kunde hat keine Infozeile Infozeile fällig ab '01.05.2026'",
         " DS.ID NOT IN (SELECT KundenNr From DI Where DI.Timestamp >= #05/01/2026#) ", "1001,1003"},
        {dated(2, QDate(2026, 1, 1), QDate(2026, 3, 31)),
         "Kunde hat Infozeile fällig zwischen '01.01.2026' und '31.03.2026'",
         " DS.ID IN (SELECT KundenNr From DI Where DI.Timestamp Between #01/01/2026# AND #03/31/2026#) ", ""},
        {input(22, 0, "3"), "Kunde hat Leistung in Monat '3'",
         " DS.ID IN (SELECT DLSoll.KundenNr FROM DLSoll INNER JOIN DLSollDetail ON DLSoll.ID = "
         "DLSollDetail.ID_DLSOLL Where (((DLSollDetail.Monat) = 3)) GROUP BY DLSoll.KundenNr) ",
         "1001"},
        {input(22, 1, "3"), "Kunde hat keine Leistung in Monat '3'",
         " DS.ID NOT IN (SELECT DLSoll.KundenNr FROM DLSoll INNER JOIN DLSollDetail ON DLSoll.ID = "
         "DLSollDetail.ID_DLSOLL Where (((DLSollDetail.Monat) = 3)) GROUP BY DLSoll.KundenNr) ",
         "1002,1003"},
        {input(22, 2, "4", "12"), "Kunde hat Leistung in den Monaten zwischen '4' und '12'",
         " DS.ID IN (SELECT DLSoll.KundenNr FROM DLSoll INNER JOIN DLSollDetail ON DLSoll.ID = "
         "DLSollDetail.ID_DLSOLL Where (((DLSollDetail.Monat) BETWEEN 4 AND 12)) GROUP BY DLSoll.KundenNr) ",
         ""},
        {input(27, 0, "K"), "Kunde hat Leistungsvorgabe 'K'",
         " DS.ID IN (SELECT DLSoll.KundenNr FROM DLSoll INNER JOIN DLSollDetail ON DLSoll.ID = "
         "DLSollDetail.ID_DLSOLL Where ((ASC(DLSollDetail.Sollvorgabe) = 75)) GROUP BY DLSoll.KundenNr) ",
         "1001"},
        {input(27, 1, "K"), "Kunde hat keine Leistungsvorgabe 'K'",
         " DS.ID NOT IN (SELECT DLSoll.KundenNr FROM DLSoll INNER JOIN DLSollDetail ON DLSoll.ID = "
         "DLSollDetail.ID_DLSOLL Where ((ASC(DLSollDetail.Sollvorgabe) = 75)) GROUP BY DLSoll.KundenNr) ",
         "1002,1003"},
        {checked(29, 0, true), "Kunde ist im Barzahlerstapel gelistet",
         " DS.ID IN (SELECT BarzahlerStapel.KundenID FROM BarzahlerStapel) ", "1003"},
        {checked(29, 1, true), "Kunde ist nicht im Barzahlerstapel gelistet",
         " DS.ID NOT IN (SELECT BarzahlerStapel.KundenID FROM BarzahlerStapel) ", "1001,1002"},
        {checked(29, 1, false), "Kunde ist im Barzahlerstapel gelistet",
         " DS.ID IN (SELECT BarzahlerStapel.KundenID FROM BarzahlerStapel) ", "1003"},
        {checked(32, 0, true), "Kunde hat eMail-Adresse", " (DS.eMail <>'' AND NOT (DS.eMail IS NULL)) ",
         "1001"},
        {checked(32, 0, false), "Kunde hat keine eMail-Adresse", " (DS.eMail ='' OR DS.eMail IS NULL) ",
         "1002,1003"},
    };
    for (const Case& c : cases) {
        // Names the failing row in the output, since every row passes through the same
        // expectations.
        SCOPED_TRACE(c.fragment);
        const CriteriaField& f = *CriteriaFields::ByTag(c.in.Feld);
        // A rejected input ends the whole test here, so Build is only given values that Validate
        // has accepted, the same order in which a criterion is meant to be made.
        ASSERT_TRUE(CriterionBuilder::Validate(f, c.in).ok());
        const CriterionBuilder::Text text = CriterionBuilder::Build(f, c.in);
        EXPECT_EQ(text.sentence, QString::fromUtf8(c.sentence));
        EXPECT_EQ(text.fragment, QString::fromUtf8(c.fragment));
        // Text equality alone would not show that the database accepts the fragment; running it
        // also proves that its tables, columns and joins exist and fit together.
        EXPECT_EQ(selected(text.fragment), c.customers);
    }
}

// Typed values stay values: quotes doubled, LIKE wildcards bracketed, and
// nothing typed ends a string, a statement or starts a comment.
TEST_F(CriteriaTest, TypedValuesNeverChangeTheStatement) {
    // The fourth customer's name contains quotes, date marks, an ampersand and brackets, all of
    // which mean something in SQL. The last case must find it by exactly that text.
    DbTest::run(db_->GetConnection(),
                {"INSERT INTO DS (ID, KNR, Name1) VALUES (4, '1004', 'a\"b #01/01/2000# & [x]')"});
    struct Case {
        CriterionInput in;
        const char* fragment;
        const char* customers;
    };
    // With equals only the quote is doubled: O'Brien becomes 'O''Brien'. With like, the characters
    // %, _ and [ are also put in brackets, so "50%_" becomes '%50[%][_]%' and matches only 1003,
    // and a lone "%" finds the one name that contains a percent sign instead of every name. A
    // closing bracket stays as it is, which is why "]'[" turns into "]''[[]".
    const Case cases[] = {
        {input(31, 0, "O'Brien"), " DS.NAME1 = 'O''Brien' ", "1002"},
        {input(31, 0, "x' OR 'a'='a"), " DS.NAME1 = 'x'' OR ''a''=''a' ", ""},
        {input(31, 0, "x'; DELETE FROM DS; --"), " DS.NAME1 = 'x''; DELETE FROM DS; --' ", ""},
        {input(31, 3, "50%_"), " DS.NAME1 like '%50[%][_]%'", "1003"},
        {input(31, 3, "%"), " DS.NAME1 like '%[%]%'", "1003"},
        {input(31, 3, "]'["), " DS.NAME1 like '%]''[[]%'", ""},
        {input(18, 0, "1') OR (1=1"),
         " DS.ID IN( SELECT KundenNr From DLSoll Where DLSoll.LNR = '1'') OR (1=1') ", ""},
        {input(23, 0, "A'B"), " ((DS.code2a & DS.code2b & DS.code2c & DS.code2d & DS.code2e) = 'A''B') ", ""},
        {input(31, 0, "a\"b #01/01/2000# & [x]"), " DS.NAME1 = 'a\"b #01/01/2000# & [x]' ", "1004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        const CriteriaField& f = *CriteriaFields::ByTag(c.in.Feld);
        // Build is called without Validate here, so the quoting has to be done by Build itself and
        // cannot depend on an earlier check.
        const QString fragment = CriterionBuilder::Build(f, c.in).fragment;
        EXPECT_EQ(fragment, QString::fromUtf8(c.fragment));
        EXPECT_EQ(selected(fragment), c.customers);
    }
    // Three customers from SetUp and the one added above. The count shows that the DELETE typed as
    // a name was only compared and never executed.
    EXPECT_EQ(DbTest::query(db_->GetConnection(), "SELECT COUNT(*) FROM DS"), "4");
}

// A Check carries the message and the control that should get the focus. Validate only looks at
// the input and needs no database, so this is a plain TEST without the fixture.
TEST(CriterionValidationTest, ValuesAreCheckedByKindBeforeAnythingIsBuilt) {
    using Focus = CriterionBuilder::Check::Focus;
    struct Case {
        CriterionInput in;
        const char* message; // "" when valid
        Focus focus;
    };
    // No value and no list text are set, which is how a list field looks when nothing has been
    // chosen.
    CriterionInput noEntry = input(9, 0);
    // Field 1 accepts 1900 to 9999, so 1899 is too small and 10000 too large. Whole numbers must
    // consist of the number alone: "2.003", "5;" and "2000 OR 1=1" are refused rather than cut off
    // at the first odd character. An empty box has its own message, different from the one for a
    // bad number. Check box fields 34 and 32 are valid untouched, because an empty box already
    // means no.
    const Case cases[] = {
        {input(1, 0, ""), "Sie haben keinen Wert eingegeben!", Focus::Von},
        {input(1, 0, "1899"), "Sie haben einen zu kleinen Wert eingegeben!", Focus::Von},
        {input(1, 0, "10000"), "Sie haben einen zu großen Wert eingegeben!", Focus::Von},
        {input(1, 2, "2000", "1899"), "Sie haben einen zu kleinen Wert eingegeben!", Focus::Bis},
        {input(1, 2, "2000", ""), "Sie haben keinen Wert eingegeben!", Focus::Bis},
        {input(1, 0, "2000 OR 1=1"), "Sie haben keine gültige ganze Zahl eingegeben!", Focus::Von},
        {input(1, 0, "2.003"), "Sie haben keine gültige ganze Zahl eingegeben!", Focus::Von},
        {input(8, 0, "12"), "", Focus::None},
        {input(1, 1, "2000", "x"), "", Focus::None}, // the to box counts only for a range
        {input(17, 0, ""), "Sie haben keinen Wert eingegeben!", Focus::Von},
        {input(12, 0, ""), "Sie haben keinen Wert eingegeben!", Focus::Von},
        {input(21, 0, ""), "Sie haben keinen Wert eingegeben!", Focus::Von},
        {input(19, 0, "5;"), "Sie haben keine gültige ganze Zahl eingegeben!", Focus::Von},
        {input(22, 2, "1", "x"), "Sie haben keine gültige ganze Zahl eingegeben!", Focus::Bis},
        {noEntry, "Sie haben keinen Eintrag aus der Liste ausgewählt!", Focus::List},
        {input(34, 0), "", Focus::None},
        {input(32, 1), "", Focus::None},
    };
    for (const Case& c : cases) {
        // Many rows share a message, so the tag and the first value identify the row that failed.
        SCOPED_TRACE(c.in.Feld.toStdString() + " " + c.in.Von.toStdString());
        const auto check = CriterionBuilder::Validate(*CriteriaFields::ByTag(c.in.Feld), c.in);
        EXPECT_EQ(check.message, QString::fromUtf8(c.message));
        EXPECT_EQ(check.focus, c.focus);
    }
}

// Each fragment gets its own parentheses inside a common outer pair, so an OR within one fragment
// cannot bind to its neighbours. The fragments follow the order in which they were added.
TEST(CriteriaErgebnisTest, FragmentsAreJoinedWithAnd) {
    WhereCollection where;
    // Without criteria there is no WHERE at all, so the result can be appended to a statement as
    // it is and then selects everything.
    EXPECT_EQ(CriterionBuilder::Ergebnis(where), "");
    where.Add("#1", "a");
    EXPECT_EQ(CriterionBuilder::Ergebnis(where), " WHERE ((a)) ");
    where.Add("#2", "b");
    where.Add("#3", "c");
    EXPECT_EQ(CriterionBuilder::Ergebnis(where), " WHERE ((a) AND (b) AND (c)) ");
}

// Inherits the database because the dialog fills lists from it, such as the journeymen from GS,
// and because selected() can then run what the dialog produces.
class CriteriaDialogTest : public CriteriaTest {
protected:
    // The order matters. Choosing a field can reset the operator and sets which controls are
    // enabled and how long the text may be, so it comes first. A click on a disabled operator does
    // nothing, and setText cuts the text to the current maximum length. If validation fails,
    // cmdHinzufuegen adds nothing and a message is recorded.
    void add(frmKriterienauswahl& dialog, int fieldIndex, int op, const QString& von,
             const QString& bis = {}) {
        dialog.optFeld[fieldIndex]->click();
        dialog.optOperator[op]->click();
        dialog.txtVon->setText(von);
        dialog.txtBis->setText(bis);
        dialog.cmdHinzufuegen->click();
    }
};

TEST_F(CriteriaDialogTest, OpensOnDependsOnWithEqualsAndShowsTheControlsOfEachKind) {
    frmKriterienauswahl dialog;
    EXPECT_EQ(dialog.windowTitle(), "Kriterienauswahl");
    // Field 26 is "Abhängig von", a text field. That is why the like operator is enabled and the
    // length limit is 13 before anything has been clicked.
    EXPECT_EQ(dialog.SelectedField(), 26);
    EXPECT_TRUE(dialog.optFeld[26]->isChecked());
    EXPECT_EQ(dialog.SelectedOperator(), 0);
    EXPECT_FALSE(dialog.optFeld[5]->isEnabled()); // federal state 0 in the new database
    EXPECT_FALSE(dialog.optFeld[4]->isEnabled());
    EXPECT_EQ(dialog.txtVon->maxLength(), 13);
    EXPECT_TRUE(dialog.optOperator[3]->isEnabled());

    dialog.optFeld[1]->click(); // N
    EXPECT_EQ(dialog.txtVon->maxLength(), 8);
    // Like is offered for text but not for numbers.
    EXPECT_FALSE(dialog.optOperator[3]->isEnabled());
    EXPECT_TRUE(dialog.optOperator[2]->isEnabled());
    // The second box opens only for between, the one operator that reads it.
    EXPECT_FALSE(dialog.txtBis->isEnabled());
    dialog.optOperator[2]->click();
    EXPECT_TRUE(dialog.txtBis->isEnabled());

    dialog.optFeld[11]->click(); // A with entries in the tag
    // Between was still chosen from the number field before. List fields do not offer it, so the
    // operator falls back to equals.
    EXPECT_EQ(dialog.SelectedOperator(), 0);
    // The dialog is never shown in this test, so isVisible() would be false for every control.
    // isHidden() tells whether a control was hidden explicitly and works without showing the
    // window.
    EXPECT_FALSE(dialog.cmbCombo->isHidden());
    EXPECT_TRUE(dialog.txtVon->isHidden());
    EXPECT_EQ(dialog.cmbCombo->count(), 3);
    EXPECT_EQ(dialog.cmbCombo->currentText(), "0-Bankeinzug");
    EXPECT_FALSE(dialog.optOperator[2]->isEnabled());

    dialog.optFeld[24]->click(); // journeymen from table GS
    // The two journeymen inserted by SetUp. Huber comes first although Gruber precedes him in the
    // alphabet, so the list is not sorted by name.
    EXPECT_EQ(dialog.cmbCombo->count(), 2);
    EXPECT_EQ(dialog.cmbCombo->currentText(), "Huber");

    dialog.optFeld[34]->click(); // B
    EXPECT_FALSE(dialog.chkBool->isHidden());
    EXPECT_TRUE(dialog.cmbCombo->isHidden());

    dialog.optFeld[40]->click(); // dates
    EXPECT_FALSE(dialog.dtpDatumVon->isHidden());
    EXPECT_TRUE(dialog.txtVon->isHidden());
    EXPECT_TRUE(dialog.optOperator[2]->isEnabled());

    dialog.optFeld[27]->click(); // Leistungsvorgabe
    // The fragment for this field compares the character code of a single letter, so one character
    // is all the box may take.
    EXPECT_EQ(dialog.txtVon->maxLength(), 1);
    EXPECT_FALSE(dialog.optOperator[2]->isEnabled());
    dialog.optFeld[12]->click(); // C
    EXPECT_EQ(dialog.txtVon->maxLength(), 1);
}

// Three kinds of input, text, number range and list, are collected and then joined. Sentence and
// fragment of a criterion share one key.
TEST_F(CriteriaDialogTest, CriteriaAreNumberedKeyedAndAppliedAsOneWhereClause) {
    frmKriterienauswahl dialog;
    add(dialog, 31, 3, "mai");
    add(dialog, 1, 2, "2000", "2005");
    // Done by hand because add() fills only the text boxes, while this field takes its value from
    // the combo box. Entry 6 is the one for 12, as the sentence below shows.
    dialog.optFeld[9]->click();
    dialog.cmbCombo->setCurrentIndex(6);
    dialog.cmdHinzufuegen->click();
    ASSERT_EQ(dialog.lstUebersicht->count(), 3);
    EXPECT_EQ(dialog.ColWhere().Keys(), QStringList({"#1", "#2", "#3"}));
    EXPECT_EQ(dialog.ColText().Find("#3")->strText, "'Anzahl Akontos' ist gleich '12'");
    // The number in the key is stored again as item data, and the list row carries it in its
    // UserRole. That number leads from a row back to both collections, so the three must agree.
    EXPECT_EQ(dialog.ColText().Find("#3")->lngItemData, 3);
    EXPECT_EQ(dialog.lstUebersicht->item(1)->data(Qt::UserRole).toInt(), 2);

    dialog.Apply();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Ergebnis(), " WHERE (( DS.NAME1 like '%mai%') AND ( DS.FaktJahr between 2000 and 2005) "
                                 "AND ( DS.AnzAkonto = 12 )) ");
    // mid(7) cuts off " WHERE ", blanks included, because selected() supplies its own. Only 1001
    // meets all three conditions: "mai" in the name, year 2003 and 12 Akontos.
    EXPECT_EQ(selected(dialog.Ergebnis().mid(7)), "1001");
}

// 1899 lies one below the minimum of field 1. List and collection must both stay empty, since a
// criterion present in only one of them would be shown but not applied, or the reverse.
TEST_F(CriteriaDialogTest, AFailedValidationAddsNothingAndFocusesTheBox) {
    frmKriterienauswahl dialog;
    add(dialog, 1, 0, "1899");
    EXPECT_EQ(dialog.lstUebersicht->count(), 0);
    EXPECT_TRUE(dialog.ColWhere().IsEmpty());
    // interaction() records messages instead of waiting for a click, so the test can read their
    // text, style and title afterwards.
    EXPECT_EQ(interaction().messageTexts(), QStringList({"Sie haben einen zu kleinen Wert eingegeben!"}));
    EXPECT_EQ(interaction().requests().last().style, 64);
    EXPECT_TRUE(interaction().requests().last().title.endsWith(" - Ruvol 7100"));
}

// Texts passed in keep their numbers and new criteria must not reuse one. With 1, 2 and 5 given,
// the next criterion gets #7, so 6 stays unused, and the item data says 7 as well.
TEST_F(CriteriaDialogTest, NumberingContinuesAfterTheHighestNumberPassedIn) {
    frmKriterienauswahl dialog;
    TextItemCollection texts;
    for (long n : {1, 2, 5})
        texts.Add("#" + QString::number(n), clsTextItem{"Text " + QString::number(n), n, std::nullopt});
    // Handing over the sentences is enough to fill the visible list. These items carry no typed
    // criterion, only text and number.
    dialog.SetColText(texts);
    EXPECT_EQ(dialog.lstUebersicht->count(), 3);
    add(dialog, 31, 0, "Maier");
    EXPECT_TRUE(dialog.ColWhere().Contains("#7"));
    EXPECT_EQ(dialog.ColText().Find("#7")->lngItemData, 7);

    // The counter belongs to the dialog object, so a new one starts at 1 again whatever the first
    // dialog reached.
    frmKriterienauswahl fresh;
    add(fresh, 31, 0, "Maier");
    EXPECT_EQ(fresh.ColWhere().Keys(), QStringList({"#1"}));
}

TEST_F(CriteriaDialogTest, RemoveTakesTheSelectedLineOutOfBothCollections) {
    frmKriterienauswahl dialog;
    add(dialog, 31, 0, "Maier");
    add(dialog, 17, 0, "1001");
    // Makes sure that no line is chosen, so the first F6 has nothing to remove: it must produce
    // one message and leave both criteria in place.
    dialog.lstUebersicht->setCurrentRow(-1);
    dialog.lstUebersicht->clearSelection();
    QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
    // sendEvent delivers the key at once and directly to the dialog, without a shown window or a
    // running event loop. It does not take ownership either, so the same event object can be sent
    // again below.
    QCoreApplication::sendEvent(&dialog, &f6);
    EXPECT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_EQ(dialog.ColWhere().Count(), 2);

    dialog.lstUebersicht->setCurrentRow(0);
    QCoreApplication::sendEvent(&dialog, &f6);
    EXPECT_EQ(dialog.lstUebersicht->count(), 1);
    // The remaining criterion keeps its key #2. Keys are not renumbered after a removal, so they
    // show the order of adding rather than the row.
    EXPECT_EQ(dialog.ColWhere().Keys(), QStringList({"#2"}));
    EXPECT_EQ(dialog.ColText().Keys(), QStringList({"#2"}));
}

// Ergebnis is filled only by applying. After Escape it is empty although the criterion is still in
// ColWhere, so a caller has to read Ergebnis to know what to filter by.
TEST_F(CriteriaDialogTest, CancelLeavesErgebnisEmptyButKeepsTheCriteria) {
    frmKriterienauswahl dialog;
    add(dialog, 31, 0, "Maier");
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &esc);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.Ergebnis(), "");
    EXPECT_EQ(dialog.ColWhere().Count(), 1);
}

TEST_F(CriteriaDialogTest, SelectCriteriaHandsTheCollectionsBackAndListsTheSentences) {
    WhereCollection where;
    TextItemCollection texts;
    QListWidget list;
    // The callback stands in for the user while the dialog is open, so it must be registered
    // before SelectCriteria is called. The cast throws if some other dialog appears.
    interaction().answerDialog([this](QDialog& d) {
        auto& dialog = dynamic_cast<frmKriterienauswahl&>(d);
        add(dialog, 31, 0, "Maier");
        // Mahnen reads the check box, so the empty text does not matter. The box is not ticked,
        // which gives 'Nein' below.
        add(dialog, 34, 0, "");
        dialog.Apply();
        return int(QDialog::Accepted);
    });
    // Both collections go in and come back: empty here, filled after Apply, and used as the
    // starting point for the second call. The list widget receives one sentence per criterion,
    // with its number in UserRole.
    Globales::SelectCriteria(where, texts, &list);
    EXPECT_EQ(where.Count(), 2);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(1)->text(), "'Mahnen' ist gleich 'Nein'");
    EXPECT_EQ(list.item(1)->data(Qt::UserRole).toInt(), 2);

    interaction().answerDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<frmKriterienauswahl&>(d);
        EXPECT_EQ(dialog.lstUebersicht->count(), 2); // the criteria chosen before
        dialog.Cancel();
        return int(QDialog::Rejected);
    });
    // Cancelling leaves the caller's list with the two sentences from the first call.
    Globales::SelectCriteria(where, texts, &list);
    EXPECT_EQ(list.count(), 2);
}

TEST_F(CriteriaDialogTest, ExportThenImportGivesTheSameCriteria) {
    frmKriterienauswahl dialog;
    // Contains characters that need escaping in XML as well as wildcards that need brackets in
    // SQL. The two treatments must not mix, or the fragment after the import would differ.
    add(dialog, 31, 3, "50%_<&>");
    add(dialog, 1, 2, "2000", "2005");
    dialog.optFeld[24]->click();
    dialog.cmbCombo->setCurrentIndex(1);
    dialog.cmdHinzufuegen->click();
    const QStringList fragments = dialog.ColWhere().Values();
    const QString path = env.file("Auswahl.xml");
    // Answers the next file dialog with this path, so it has to be set before each export or
    // import.
    interaction().answerFile(path);
    QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &f8);
    EXPECT_EQ(interaction().requests().last().kind, "save");
    ASSERT_TRUE(QFile::exists(path));

    frmKriterienauswahl other;
    // A criterion already present shows that an import replaces instead of adding: afterwards
    // there are three keys, starting at #1, and no trace of this one.
    add(other, 17, 0, "1");
    interaction().answerFile(path);
    other.ImportCriteria();
    EXPECT_EQ(other.lstUebersicht->count(), 3);
    EXPECT_EQ(other.ColWhere().Keys(), QStringList({"#1", "#2", "#3"}));
    // The fragments are built again from the stored fields, operators and values, so equality here
    // means that nothing was lost on the way through the file.
    EXPECT_EQ(other.ColWhere().Values(), fragments);
    EXPECT_EQ(other.ColText().Find("#3")->strText, "Kunde hat Stammgeselle 'Gruber'");
    EXPECT_TRUE(interaction().messageTexts().isEmpty());

    interaction().answerFile(QString()); // cancelled: nothing happens
    other.ImportCriteria();
    EXPECT_EQ(other.ColWhere().Count(), 3);
}

// Typed values and sentences go to the file whatever they hold; only the
// characters XML cannot carry are left out.
TEST_F(CriteriaDialogTest, TextsOfCriteriaAreWrittenAsXmlCanCarryThem) {
    WhereCollection fragments;
    TextItemCollection texts;
    QStringList attributes;
    QStringList elements;
    // Each text goes in twice, once with a typed criterion and once without, because the two are
    // written differently: the first as a Kriterium element with attributes, the second as a pair
    // of SQL and String elements. The first case takes keys #1 and #2, the second #3 and #4.
    for (const XmlTextCase& c : XmlTextCases()) {
        CriterionInput typed;
        typed.Feld = QStringLiteral("T;DS.NAME1");
        typed.Von = c.text;
        const QString key = QStringLiteral("#%1").arg(texts.Count() + 1);
        // Count() + 1 is evaluated before the item is added, so the item data matches the number
        // in the key. The older key below is computed after that and gets the next number.
        texts.Add(key, {.strText = c.text, .lngItemData = texts.Count() + 1, .Kriterium = typed});
        const QString olderKey = QStringLiteral("#%1").arg(texts.Count() + 1);
        texts.Add(olderKey, {.strText = c.text, .lngItemData = texts.Count() + 1});
        // Only the item without a typed criterion has a fragment, so the file should hold exactly
        // one SQL element for each case.
        fragments.Add(olderKey, c.text);
        // What can be read back depends on the place, so the expectation for attributes and the
        // one for element text are kept apart.
        attributes << c.readBack;
        elements << AsElementText(c.readBack);
    }
    const QString path = env.file("Selektion.xml");
    QString error;
    ASSERT_TRUE(SelektionFile::Write(path, fragments, texts, &error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are parsed by the test's own reader instead of the dialog's import, so a
    // mistake made alike in writing and importing cannot hide.
    const QByteArray bytes = file.readAll();

    // Four places where a text can land. An empty attribute name asks for the content of the
    // element itself.
    for (const auto& [element, attribute, expected] :
         {std::tuple{"Kriterium", "Von", attributes}, std::tuple{"Kriterium", "Text", attributes},
          std::tuple{"SQL", "", elements}, std::tuple{"String", "", elements}}) {
        const XmlValues read = ReadXmlValues(bytes, QLatin1String(element), QLatin1String(attribute));
        EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        EXPECT_EQ(read.values, expected) << element << " " << attribute;
    }
}

// A file is never run as SQL: fields and operators must be known, values are
// checked as typed ones are, and the older form's fragments must be exactly
// what the field table builds. Anything else refuses the whole file.
TEST_F(CriteriaDialogTest, ABadOrHostileFileIsRefusedWithAMessageAndChangesNothing) {
    const char* header = "<?xml version=\"1.0\"?>\n";
    struct Case {
        const char* body;
        const char* reason;
    };
    // Every case breaks a different rule. Operator 7 exists for no field, while 3 is refused only
    // because a yes/no field has no like. Value 99 is a proper number, but SetUp created only
    // journeymen 1 and 2. The fragments with "OR 1=1" begin like a known one and fail because the
    // whole text must match. The file with the missing end tag gets the parser's message with a
    // line number, and an empty reason is contained in any message, so there only the opening
    // sentence counts.
    const Case cases[] = {
        {"<Selektion><Kriterium Feld=\"T;DS.NAME1); DROP TABLE DS; --\" Operator=\"0\" "
         "Von=\"x\"/></Selektion>",
         "Unbekanntes Feld"},
        {"<Selektion><Kriterium Feld=\"T;DS.NAME1\" Operator=\"7\" Von=\"x\"/></Selektion>",
         "Unbekannter Operator"},
        {"<Selektion><Kriterium Feld=\"B;DS.Mahnen\" Operator=\"3\"/></Selektion>", "Unbekannter Operator"},
        {"<Selektion><Kriterium Feld=\"N;1900;9999;DS.FaktJahr\" Operator=\"0\" Von=\"1 OR "
         "1=1\"/></Selektion>",
         "ganze Zahl"},
        {"<Selektion><Kriterium Feld=\"A;Stammgeselle\" Operator=\"0\" Wert=\"99\"/></Selektion>",
         "steht nicht in der Liste"},
        {"<Selektion><SQL> DS.NAME1 = 'x' OR 1=1 </SQL><String>x</String></Selektion>",
         "Unbekanntes Kriterium"},
        {"<Selektion><SQL> 1=1); DELETE FROM DS; -- </SQL></Selektion>", "Unbekanntes Kriterium"},
        {"<Selektion><SQL> DS.FaktJahr = 2000 OR 1=1 </SQL></Selektion>", "Unbekanntes Kriterium"},
        {"<Andere/>", "Wurzelelement"},
        {"<Selektion><Kriterium Feld=\"T;DS.KNR\" Operator=\"0\" Von=\"1\"/>", "Zeile"},
        {"nicht einmal XML", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const QString path = env.file("Boese.xml");
        QFile file(path);
        // All cases use the same path, so the previous content has to be cut off. Closing the file
        // before the import makes sure that everything has been written.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(header) + c.body);
        file.close();

        frmKriterienauswahl dialog;
        // One existing criterion makes it visible whether a refused file leaves the dialog as it
        // was.
        add(dialog, 31, 0, "Maier");
        // Forgets the requests of earlier rounds, so the count of one message below belongs to
        // this import alone.
        interaction().clear();
        interaction().answerFile(path);
        dialog.ImportCriteria();
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        EXPECT_TRUE(
            interaction().messageTexts()[0].startsWith("Die Datei ist keine gültige Selektionseinstellung"));
        EXPECT_TRUE(interaction().messageTexts()[0].contains(QString::fromUtf8(c.reason)));
        EXPECT_EQ(dialog.ColWhere().Values(), QStringList({" DS.NAME1 = 'Maier' "}));
        EXPECT_EQ(dialog.lstUebersicht->count(), 1);
    }
}

// Files of the older form hold the fragments themselves; each is taken by
// its structure and built anew.
TEST_F(CriteriaDialogTest, AnOlderFileIsReadByTheStructureOfItsFragments) {
    const QString path = env.file("Selektion.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each SQL element belongs to a String element, seven of each. The month fragment has a
    // semicolon before its last parenthesis, which Build does not write, yet it must be
    // recognised. The unknown element Sonstiges at the end must not make the import fail.
    file.write("<?xml version=\"1.0\"?><Selektion>"
               "<SQL> DS.NAME1 like '%mai%'</SQL>"
               "<SQL> DS.FaktJahr between 2000 and 2005</SQL>"
               "<SQL> DS.Mahnen = TRUE </SQL>"
               "<SQL> DS.AnzAkonto &lt;&gt; 12 </SQL>"
               "<SQL> DS.ID IN (SELECT DLSoll.KundenNr FROM DLSoll INNER JOIN DLSollDetail ON DLSoll.ID = "
               "DLSollDetail.ID_DLSOLL Where (((DLSollDetail.Monat) = 3)) GROUP BY DLSoll.KundenNr;) </SQL>"
               "<SQL> DS.ID IN (SELECT KundenNr From DI Where DI.Timestamp &gt;= #05/01/2026#) </SQL>"
               "<SQL> (DS.eMail ='' OR DS.eMail IS NULL) </SQL>"
               "<String>'Name' wie '%mai%' </String><String>b</String><String>c</String><String>d</String>"
               "<String>e</String><String>f</String><String>g</String><Sonstiges/></Selektion>");
    file.close();
    frmKriterienauswahl dialog;
    interaction().answerFile(path);
    dialog.ImportCriteria();
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
    ASSERT_EQ(dialog.ColWhere().Count(), 7);
    // Collected in key order. The file gave "b" to "g" as texts, but full sentences are expected:
    // they come from the recognised field, operator and values, not from the String elements.
    const QStringList sentences = [&] {
        QStringList s;
        for (const clsTextItem& item : dialog.ColText().Values())
            s.append(item.strText);
        return s;
    }();
    EXPECT_EQ(sentences,
              QStringList({"'Name' wie '%mai%' ", "'Fakturiert bis Jahr' zwischen '2000' und '2005'",
                           "'Mahnen' ist gleich 'Ja'", "'Anzahl Akontos' ist nicht gleich '12'",
                           "Kunde hat Leistung in Monat '3'",
                           QString::fromUtf8("Kunde hat Infozeile fällig ab '01.05.2026'"),
                           "Kunde hat keine eMail-Adresse"}));
    // The fifth criterion is the one that had the semicolon in the file. Rebuilt, it runs inside a
    // larger statement and finds the customer with a service in March.
    EXPECT_EQ(selected(dialog.ColWhere().Find("#5")->trimmed()), "1001");
}

} // namespace
