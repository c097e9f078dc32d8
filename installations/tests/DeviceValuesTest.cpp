/*
 * Checks how values are worked out from a device's measurement record, which register slot a
 * measurement moves, and how a refused record is written to the log. Records are built in memory
 * by deviceRecord from field numbers and texts, then handed to the function under test. The value
 * tests run through tables of cases, the slot test uses plain lists of text and date, and the log
 * test compares one complete entry before it looks at the encoded bytes.
 */
#include "installations/DeviceRecordValues.h"
#include "installations/DeviceRegisterImport.h"
#include "installations/DeviceRejectLog.h"
#include "installations/clsZIVMessung.h"
#include "testsupport/TestEnvironment.h"

namespace {

// A measurement record with the given fields set from texts, as the reader
// sets them from a file.
std::unique_ptr<clsZIVMessung> deviceRecord(const QList<std::pair<int, QString>>& fields) {
    // Fields that are not listed are never set, and several cases below rely on that to test a
    // missing field.
    auto record = std::make_unique<clsZIVMessung>();
    for (const auto& [field, text] : fields)
        record->SetFeldByEnum(field, text);
    return record;
}

} // namespace

TEST(DeviceRecordValues, IdentifierAndDate) {
    struct IdCase {
        QList<std::pair<int, QString>> fields;
        QString customer;
        std::optional<long> line;
    };
    // A slash splits field 25 before a hyphen does, so "A-12/ 4" keeps "A-12" as the customer and
    // reads 4 despite the blank. A third part is ignored. Field 26 gives the line number when
    // field 25 has no second part, and a fraction or a value too large for a long leaves it empty.
    const IdCase ids[] = {
        {{{25, "812/2"}}, "812", 2},
        {{{25, "812-2"}}, "812", 2},
        {{{25, "812"}, {26, "3"}}, "812", 3},
        {{{25, "812/2/5"}}, "812", 2},
        {{{25, "812/x"}}, "812", std::nullopt},
        {{{25, "A-12/ 4"}}, "A-12", 4},
        {{{25, "812"}, {26, "2.5"}}, "812", std::nullopt},
        {{{25, "812"}, {26, "1e300"}}, "812", std::nullopt},
    };
    for (const IdCase& c : ids) {
        const DeviceRecordValues::Identifier id = DeviceRecordValues::identifier(*deviceRecord(c.fields));
        // The first field's text labels a failure, so each case must list field 25 first.
        EXPECT_EQ(id.customerNumber, c.customer) << c.fields.first().second.toStdString();
        EXPECT_EQ(id.lineNumber, c.line) << c.fields.first().second.toStdString();
    }

    struct DateCase {
        QString field23;
        std::optional<QDate> date;
    };
    const DateCase dates[] = {
        {"20040315", QDate(2004, 3, 15)}, {"20240229", QDate(2024, 2, 29)},
        {"20041315", std::nullopt}, // no month 13: refused, not carried into the next year
        {"20241345", std::nullopt},       {"20040230", std::nullopt},
        {"20040015", std::nullopt},       {"2004031x", std::nullopt}, // stored as the empty date
        {"18993012", std::nullopt},       {"", std::nullopt},         // field 23 never set
    };
    for (const DateCase& c : dates) {
        // An empty text builds a record without field 23, which is not the same as setting the
        // field to "".
        auto record = c.field23.isEmpty() ? deviceRecord({}) : deviceRecord({{23, c.field23}});
        EXPECT_EQ(DeviceRecordValues::measurementDate(*record), c.date) << c.field23.toStdString();
    }
}

TEST(DeviceRecordValues, SootCoAndAirRatio) {
    struct SootCase {
        QString r1, r2, r3;
        int soot;
    };
    // The results match the mean of the readings that are not 0, with halves rounded to the even
    // number: 1 and 2 give 1.5 and so 2, while 2 and 3 give 2.5 and also 2.
    const SootCase soots[] = {{"1", "2", "0", 2}, {"2", "3", "0", 2}, {"1", "0", "4", 2},
                              {"3", "3", "4", 3}, {"4", "0", "0", 4}, {"2", "3", "4", 3}};
    for (const SootCase& c : soots)
        EXPECT_EQ(DeviceRecordValues::sootNumber(*deviceRecord({{81, c.r1}, {82, c.r2}, {83, c.r3}})), c.soot)
            << c.r1.toStdString() << c.r2.toStdString() << c.r3.toStdString();

    // Field 53 wins unless it is 0; then field 69 is taken.
    EXPECT_DOUBLE_EQ(DeviceRecordValues::coValue(*deviceRecord({{53, "0"}, {69, "120"}})), 120);
    EXPECT_DOUBLE_EQ(DeviceRecordValues::coValue(*deviceRecord({{53, "45"}, {69, "120"}})), 45);

    struct RatioCase {
        QList<std::pair<int, QString>> fields;
        double ratio;
    };
    // A ratio in field 92 is used as it stands unless it is 0 or unset. Otherwise it is (21 -
    // field 36) / (21 - field 51), with field 50 standing in when field 51 is 0, rounded to two
    // places: 18 / 11 = 1.636 gives 1.64. A field 36 of 0 gives 0, not 21 / 9.
    const RatioCase ratios[] = {
        {{{92, "0"}, {36, "3"}, {51, "0"}, {50, "10"}}, 1.64}, // 18 / 11
        {{{36, "3"}, {51, "12"}, {50, "10"}}, 2.0},            // field 51 before 50
        {{{92, "1.3"}, {36, "3"}, {51, "12"}}, 1.3},
        {{{36, "0"}, {51, "12"}}, 0},
        {{{36, "3"}, {51, "21"}}, 0}, // would divide by zero
    };
    for (const RatioCase& c : ratios)
        EXPECT_DOUBLE_EQ(DeviceRecordValues::airRatio(*deviceRecord(c.fields)), c.ratio);
}

TEST(DeviceRecordValues, FuelNamesOilAndRegisterCodes) {
    struct FuelCase {
        QList<std::pair<int, QString>> fields;
        QString name;
        int registerCode;
    };
    // Field 31 supplies the name just for code 12; with code 7 its text is ignored. Fuels without
    // a register code give 0.
    const FuelCase fuels[] = {
        {{{32, "1"}}, "Heizöl EL", 1},
        {{{32, "3"}}, "Stadtgas", 4},
        {{{32, "6"}}, "Flüssiggas Butan", 5},
        {{{32, "7"}, {31, "Kohle"}}, "Heizöl S", 2},
        {{{32, "10"}}, "Anthrazit", 0},
        {{{32, "12"}, {31, "Pellets"}}, "Pellets", 0},
        {{{32, "12"}}, "Unbekannter Brennstoff", 0},
    };
    for (const FuelCase& c : fuels) {
        auto record = deviceRecord(c.fields);
        EXPECT_EQ(DeviceRecordValues::fuelName(*record), c.name);
        EXPECT_EQ(DeviceRecordValues::registerFuelCode(*record), c.registerCode) << c.name.toStdString();
    }
    // The flag is inverted: 0 means oil was found, and a field that was never set reads the same
    // way.
    EXPECT_FALSE(DeviceRecordValues::oilFound(*deviceRecord({{84, "1"}})));
    EXPECT_TRUE(DeviceRecordValues::oilFound(*deviceRecord({{84, "0"}})));
    EXPECT_TRUE(DeviceRecordValues::oilFound(*deviceRecord({})));
}

TEST(DeviceRegisterSlots, FirstMeasurementSlotAmongTheFirstSix) {
    const QDate measured(2026, 12, 1);
    using Slots = QList<DeviceRegisterImport::Slot>;
    // The result counts from 1. The matching slot must be older than the measurement or have no
    // date; an equal date moves nothing. Upper and lower case are alike, and further text after
    // the word is allowed.
    const Slots older = {{"Feuerstätte", QDate(2026, 1, 1)}, {"Messung Öl", QDate(2026, 1, 10)}};
    const Slots same = {{QVariant(), QVariant()}, {"MESSUNGEN", measured}};
    const Slots empty = {{"messung", QVariant()}};
    // The seventh slot would match by text and empty date, so its position alone rules it out.
    const Slots lateSlot = {{"A", {}}, {"B", {}}, {"C", {}},      {"D", {}},
                            {"E", {}}, {"F", {}}, {"Messung", {}}};
    const Slots none = {{"Kehrung", QDate(2026, 1, 1)}};
    EXPECT_EQ(DeviceRegisterImport::slotToMove(older, measured), 2);
    EXPECT_EQ(DeviceRegisterImport::slotToMove(same, measured), std::nullopt);
    EXPECT_EQ(DeviceRegisterImport::slotToMove(empty, measured), 1);
    EXPECT_EQ(DeviceRegisterImport::slotToMove(lateSlot, measured), std::nullopt);
    EXPECT_EQ(DeviceRegisterImport::slotToMove(none, measured), std::nullopt);
}

class DeviceRejectLogLayout : public RuvolTest {};

TEST_F(DeviceRejectLogLayout, LabelledLinesWithRegionalNumbers) {
    // Field 53 is 0, so the CO line has to show the 120 of field 69, and the readings 1 and 2 have
    // to come out as soot number 2.
    auto record = deviceRecord({{25, "999/1"},
                                {24, "Gruber"},
                                {26, "1"},
                                {23, "20261201"},
                                {22, "0930"},
                                {40, "20.5"},
                                {41, "180.5"},
                                {42, "65"},
                                {52, "11.2"},
                                {53, "0"},
                                {69, "120"},
                                {80, "0.12"},
                                {92, "1.3"},
                                {63, "80"},
                                {67, "3"},
                                {81, "1"},
                                {82, "2"},
                                {29, "Ölgeruch"},
                                {32, "1"}});
    EXPECT_EQ(DeviceRejectLog::entryOf(*record, QStringLiteral("Keine Anlage 1 beim Kunden '999'")),
              QStringLiteral(" \r\n"
                             "KNR       : 999/1\r\n"
                             "Name      : Gruber\r\n"
                             "Anlage    :  1\r\n"
                             "Datum     : 20261201\r\n"
                             "Zeit      : 0930\r\n"
                             "RaumTemp  : 20,5\r\n"
                             "AbgasTemp : 180,5\r\n"
                             "KessTemp  : 65\r\n"
                             "CO2       : 11,2\r\n"
                             "CO        : 120\r\n"
                             "Kaminzug  : 0,12\r\n"
                             "Lambda    : 1,3\r\n"
                             "NO2       : 80\r\n"
                             "SO2       : 3\r\n"
                             "Russzahl  : 2\r\n"
                             "Kommentar : Ölgeruch\r\n"
                             "Brennstoff: Heizöl EL\r\n"
                             "Grund     : Keine Anlage 1 beim Kunden '999'\r\n"));

    // The file is 8-bit text in the workstation's page.
    DeviceRejectLog log(env.file(QStringLiteral("NOK.txt")));
    log.add(*record, QStringLiteral("Kein Messdatum"));
    // One byte d6 is the Ö in the Windows Western page, where UTF-8 would need two. The escape
    // ends there because "l" is no hex digit.
    EXPECT_TRUE(log.bytes().contains("Kommentar : \xd6lgeruch\r\n"));
}
