/*
 * Checks how database rows become the named, typed values a report reads, and how the separate
 * item list keeps its keys. The record tests build a row, let LLDefinitions define it into
 * ReportNames as variables or as fields, and compare type and content name by name. The same
 * column can come out differently depending on the target, the name prefix and the flag that asks
 * for dates as day numbers.
 */
#include "core/db/SqliteConnection.h"
#include "core/util/AppError.h"
#include "reports/LLDefinitions.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportNames.h"
#include "testsupport/MemoryRecordset.h"
#include "testsupport/TestEnvironment.h"

using namespace ReportEngine;

namespace {

// One row whose values must follow the column order, ten in all. Each column stands for a rule of
// its own: some are recognised by their type, while text columns such as NotizRTF, PictLogo and
// EANCode differ only in name.
MemoryRecordset typedRow(const QVariantList& values) {
    return MemoryRecordset({{"KNR", AdoType::VarWChar},
                            {"Betrag", AdoType::Double},
                            {"Datum", AdoType::Date},
                            {"Aktiv", AdoType::Boolean},
                            {"Bemerkung", AdoType::LongVarWChar},
                            {"NotizRTF", AdoType::LongVarWChar},
                            {"PictLogo", AdoType::VarWChar},
                            {"EANCode", AdoType::VarWChar},
                            {"Zeit", AdoType(134)},
                            {"Kennung", AdoType::Empty}},
                           {values});
}

struct Expected {
    const char* name;
    int type;
    const char* content;
};

// Looks the names up among the fields or the variables and compares type and content. A missing
// name ends this helper only: the rest of its list goes unchecked, but the calling test carries
// on.
void expectNames(const ReportNames& names, bool fields, const QList<Expected>& expected) {
    for (const Expected& e : expected) {
        const ReportValue* v = fields ? names.field(e.name) : names.variable(e.name);
        ASSERT_NE(v, nullptr) << e.name;
        EXPECT_EQ(v->type, e.type) << e.name;
        EXPECT_EQ(v->content, QString::fromUtf8(e.content)) << e.name;
    }
}

} // namespace

TEST(LLDefinitionsTest, RecordValuesTypedByColumn) {
    MemoryRecordset row = typedRow({"0815", 12.5, QDate(2026, 12, 13), true, "a\r\nb\n\rc", "{\\rtf1 it''s}",
                                    "logo.png", "400638133393", QTime(7, 5), "x"});
    ReportNames variables, fields;
    // An empty prefix leaves the column names bare, and true asks for day numbers: 13.12.2026
    // becomes 46369, counted from 30.12.1899. Of a line break pair only the first character stays,
    // a doubled apostrophe in RTF becomes one, and the twelve-digit code is split into 2, 5 and 5
    // digits.
    LLDefinitions::DefiniereAusRecordset(variables, row, QString(), true, LLDefinitions::Target::Variables);
    // With false the date is formatted as text. As a field the picture also gets a _Bez companion
    // holding its file name as text, and the code stays an undivided text.
    LLDefinitions::DefiniereAusRecordset(fields, row, "Kunden", false, LLDefinitions::Target::Fields);
    expectNames(variables, false,
                {{"KNR", ValueType::Text, "0815"},
                 {"Betrag", ValueType::Number, "12.5"},
                 {"Datum", ValueType::DayNumber, "46369"},
                 {"Aktiv", ValueType::Boolean, "T"},
                 {"Bemerkung", ValueType::Text, "a\rb\nc"},
                 {"NotizRTF", ValueType::Rtf, "{\\rtf1 it's}"},
                 {"PictLogo", ValueType::Drawing, "logo.png"},
                 {"EANCode", ValueType::Barcode, "40|06381|33393"},
                 {"Zeit", ValueType::Text, "07:05"}});
    // A column of type Empty defines no name, even though the row holds "x" for it.
    EXPECT_EQ(variables.variable("Kennung"), nullptr);
    expectNames(fields, true,
                {{"Kunden.KNR", ValueType::Text, "0815"},
                 {"Kunden.Datum", ValueType::Text, "13.12.2026"},
                 {"Kunden.PictLogo", ValueType::Drawing, "logo.png"},
                 {"Kunden.PictLogo_Bez", ValueType::Text, "logo.png"},
                 {"Kunden.EANCode", ValueType::Text, "400638133393"}});
    // The prefix is part of the name; the bare column name is not defined beside it.
    EXPECT_EQ(fields.field("KNR"), nullptr);
}

// A date column's day number carries the value its text reads as: a day,
// a day with its time, the base day (an empty date) and a day before it.
TEST(LLDefinitionsTest, DayNumbersCarryTheValueOfTheirText) {
    // As day numbers these lie at 46369, at 46369 plus 18.5 / 24, at 0 and at -1, so a fraction,
    // zero and a negative number are all covered.
    const QDateTime moments[] = {QDateTime(QDate(2026, 12, 13), QTime(0, 0), Qt::UTC),
                                 QDateTime(QDate(2026, 12, 13), QTime(18, 30), Qt::UTC),
                                 QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC),
                                 QDateTime(QDate(1899, 12, 29), QTime(0, 0), Qt::UTC)};
    for (const QDateTime& moment : moments) {
        MemoryRecordset row({{"Datum", AdoType::Date}}, {QVariantList{moment}});
        ReportNames fields;
        LLDefinitions::DefiniereAusRecordset(fields, row, "K", true, LLDefinitions::Target::Fields);
        const ReportValue* defined = fields.field("K.Datum");
        ASSERT_NE(defined, nullptr);
        // Reads the content back the way a stored text would be read; the value defined straight
        // from the column must agree with it.
        const ReportValue read = ReportValue::fromContent(defined->content, ValueType::DayNumber);
        EXPECT_EQ(defined->type, ValueType::DayNumber);
        EXPECT_EQ(defined->value, read.value) << moment.toString(Qt::ISODate).toStdString();
        // Compared separately because QVariants can be equal across numeric types: an integer 0
        // equals a double 0.
        EXPECT_EQ(defined->value.typeId(), read.value.typeId()) << defined->content.toStdString();
    }
}

class JoinedDatasetTest : public RuvolTest {};

// The row of a member customer of a collective invoice: the report reads the
// main customer as Rechnung.DS.Name1 and the member as Rechnung.DSUnter.Name1.
TEST_F(JoinedDatasetTest, ColumnsOfAJoinKeepTheNamesOfTheirSources) {
    SqliteConnection connection(env.file("rechnung.db"), true);
    for (const char* sql : {"CREATE TABLE DS (ID COUNTER PRIMARY KEY, Name1 TEXT(50))",
                            "CREATE TABLE RG (ID COUNTER PRIMARY KEY, RGKundenNr LONG, RGUnterKundenNr LONG, "
                            "RGBruttoEUR DOUBLE)",
                            "INSERT INTO DS (Name1) VALUES ('Huber'), ('Gruber')",
                            "INSERT INTO RG (RGKundenNr, RGUnterKundenNr, RGBruttoEUR) VALUES (1, 2, 40)"})
        connection.Execute(sql);
    // Both customers deliver a column called Name1, so only the source or its alias tells them
    // apart. Invoice 1 points to customer 1, Huber, and to member 2, Gruber. The RIGHT JOIN would
    // keep an invoice that has no member.
    RecordsetPtr row = connection.OpenRecordset(
        "SELECT RG.*, DS.Name1, DSUnter.Name1 FROM DS AS DSUnter RIGHT JOIN (DS INNER JOIN RG ON DS.ID = "
        "RG.RGKundenNr) ON DSUnter.ID = RG.RGUnterKundenNr");
    ReportNames fields;
    LLDefinitions::DefiniereAusRecordset(fields, *row, "Rechnung", false, LLDefinitions::Target::Fields);
    expectNames(fields, true,
                {{"Rechnung.ID", ValueType::Number, "1"},
                 {"Rechnung.RGBruttoEUR", ValueType::Number, "40"},
                 {"Rechnung.DS.Name1", ValueType::Text, "Huber"},
                 {"Rechnung.DSUnter.Name1", ValueType::Text, "Gruber"}});
    // A bare Name1 would not say which of the two customers it means, so it must not exist.
    // Columns whose name occurs once, such as ID, need no source in theirs.
    EXPECT_EQ(fields.field("Rechnung.Name1"), nullptr);
}

TEST(LLDefinitionsTest, NullValuesAndPlaceholders) {
    // Every column is null except the code. Its first twelve digits give a weighted sum of 89 and
    // so the check digit 1, but it ends in 2.
    MemoryRecordset row = typedRow({{}, {}, {}, {}, {}, {}, {}, "4006381333932", {}, {}});
    ReportNames dayNumbers, texts, fields, design;
    // A null date has three forms: 1E+100 as a day-number variable, "-" as text and 0 as a
    // day-number field. A number becomes 0, a Boolean F and the time column 12:45.
    LLDefinitions::DefiniereAusRecordset(dayNumbers, row, QString(), true, LLDefinitions::Target::Variables);
    LLDefinitions::DefiniereAusRecordset(texts, row, QString(), false, LLDefinitions::Target::Variables);
    LLDefinitions::DefiniereAusRecordset(fields, row, "K", true, LLDefinitions::Target::Fields);
    // The design call puts a sample code in place of the row's unusable one, so the name exists
    // for the designer although printing would not define it.
    LLDefinitions::DefiniereDesign(design, row, QString(), false, LLDefinitions::Target::Variables);
    expectNames(dayNumbers, false,
                {{"Betrag", ValueType::Number, "0"},
                 {"Datum", ValueType::DayNumber, "1E+100"},
                 {"Aktiv", ValueType::Boolean, "F"},
                 {"Zeit", ValueType::Text, "12:45"},
                 {"Bemerkung", ValueType::Text, ""}});
    // A thirteen-digit code whose check digit is wrong defines nothing.
    EXPECT_EQ(dayNumbers.variable("EANCode"), nullptr);
    expectNames(texts, false, {{"Datum", ValueType::Text, "-"}});
    expectNames(fields, true, {{"K.Datum", ValueType::DayNumber, "0"}});
    expectNames(design, false,
                {{"EANCode", ValueType::Barcode, "4399148405508"}, {"Zeit", ValueType::Text, "12:45"}});
}

TEST(clsLLVariablenTest, TypesKeysAndSwitches) {
    TestEnvironment env;
    clsLLVariablen items;
    // The two items added here with different type numbers must both be stored as 0x10000000.
    items.Add("Unterschrift", "x", 0x20000004, "k1");
    items.Add("Datum", "13.12.2026", 0x04000003);
    items.Add("Kopf", "T", 0x02000000, "", true, false, "GutschriftTruncation");
    // Keys ignore case, so this one is already taken: the item is returned to the caller but not
    // stored, and the count stays at 3.
    const auto second = items.Add("Kopf2", "F", 0x02000000, "", true, false, "gutschrifttruncation");
    EXPECT_EQ(items.Count(), 3);
    // Positions start at 1.
    EXPECT_EQ(items.Item(1)->FeldArt, 0x10000000);
    EXPECT_EQ(items.Item(2)->FeldArt, 0x10000000);
    EXPECT_EQ(second->Feldname, "Kopf2"); // returned, but the first item keeps the key
    EXPECT_EQ(items.Item("GUTSCHRIFTTRUNCATION")->Feldname, "Kopf");
    EXPECT_TRUE(items.IsSet("GutschriftTruncation"));
    // Looking up an unknown key or position gives null, whereas removing an unknown key throws.
    EXPECT_EQ(items.Item("fehlt"), nullptr);
    EXPECT_EQ(items.Item(9), nullptr);
    EXPECT_THROW(items.Remove("fehlt"), AppError);
    items.Remove("GutschriftTruncation");
    // A key that is gone reads as not set. Kopf2 does not move up into its place, as it was never
    // stored.
    EXPECT_FALSE(items.IsSet("GutschriftTruncation"));
}
