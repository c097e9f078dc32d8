/*
 * Checks how raw bytes from the measuring device become measurement records and when a transfer
 * counts as finished, without a serial port. Translation takes the bytes and a reference date,
 * because a record carries day and month but no year, and the resulting fields are read back as
 * text. The receiver is driven by hand through start, received and tick, with Clock fixed to
 * chosen moments where elapsed time matters. The entries sent to the device are compared byte by
 * byte.
 */
#include "core/base/Clock.h"
#include "installations/MruReceiver.h"
#include "installations/MruRecords.h"
#include "installations/clsZIVMessdaten.h"
#include "installations/tests/MruTestRecords.h"
#include "testsupport/TestEnvironment.h"

namespace {

QDateTime mruMoment(int year, int month, int day, int secondsAfterTen = 0) {
    return Clock::wallClock(QDate(year, month, day), QTime(10, 0)).addSecs(secondsAfterTen);
}

} // namespace

class MruRecordTranslation : public RuvolTest {};

TEST_F(MruRecordTranslation, FixtureRecordBecomesAMeasurementRecord) {
    const auto records = MruRecords::translate(mruFixtureRecord() + '\r', QDate(2026, 12, 13));
    ASSERT_TRUE(records);
    ASSERT_EQ(records->Count(), 1);
    const auto r = records->Item(1);
    // Numbers come back with a blank where a minus sign would stand. Some columns hold scaled
    // integers: "  125" at column 25 gives 12.5 and "   12" at column 35 gives 0.12.
    const QList<std::pair<int, QString>> expected = {
        {22, "1430"},  {23, "20260315"}, {24, "MRUKUNDE"}, {25, "812/2"}, {26, " 1"},    {31, "Heizöl"},
        {32, " 1"},    {40, " 20.5"},    {41, " 180"},     {42, " 65.5"}, {51, " 12.5"}, {53, " 45"},
        {80, " 0.12"}, {81, " 1"},       {82, " 2"},       {83, " 0"},    {84, " 1"},
    };
    for (const auto& [field, text] : expected)
        EXPECT_EQ(r->text(field), text) << field;
    EXPECT_FALSE(r->isSet(52));
}

TEST_F(MruRecordTranslation, YearColumnsAndCutting) {
    // December's record read in January belongs to the previous year; the
    // current month is this year's.
    auto december = MruRecords::translate(mruRecord({{10, "24"}, {12, "12"}}) + '\r', QDate(2027, 1, 10));
    // Unlike December's, this record has no carriage return after it: the last record may go
    // without one.
    auto january = MruRecords::translate(mruRecord({{10, "05"}, {12, "01"}}), QDate(2027, 1, 10));
    ASSERT_TRUE(december && january);
    EXPECT_EQ(december->Item(1)->text(23), QStringLiteral("20261224"));
    EXPECT_EQ(january->Item(1)->text(23), QStringLiteral("20270105"));

    // A column that is not a number leaves its field unset, the others are taken.
    auto partial = MruRecords::translate(mruRecord({{14, "7"}, {25, "  x.y"}, {122, "  abc"}, {54, "  200"}}),
                                         QDate(2026, 12, 13));
    ASSERT_TRUE(partial);
    EXPECT_FALSE(partial->Item(1)->isSet(51));
    EXPECT_FALSE(partial->Item(1)->isSet(53));
    // Column 54 counts tenths, so 200 is 20.0 and is stored without decimals.
    EXPECT_EQ(partial->Item(1)->text(42), QStringLiteral(" 20"));
    EXPECT_EQ(partial->Item(1)->text(31), QStringLiteral("Kohle"));
    EXPECT_EQ(partial->Item(1)->text(32), QStringLiteral(" 7"));

    // An empty piece ends the cutting; two records before it are taken.
    auto two = MruRecords::translate(mruFixtureRecord() + '\r' + mruFixtureRecord() + "\r\r" + "rest",
                                     QDate(2026, 12, 13));
    // The four bytes of "rest" are far below the minimum length, yet they discard nothing because
    // the cutting has already stopped.
    ASSERT_TRUE(two);
    EXPECT_EQ(two->Count(), 2);
}

TEST_F(MruRecordTranslation, ARecordShorterThan167DiscardsTheWholeTransfer) {
    // The first record is complete, so the failure shows that one short record costs the valid
    // ones before it too.
    EXPECT_FALSE(
        MruRecords::translate(mruFixtureRecord() + '\r' + mruFixtureRecord(166) + '\r', QDate(2026, 12, 13)));
    EXPECT_TRUE(MruRecords::translate(mruFixtureRecord(167) + '\r', QDate(2026, 12, 13)));
    // A line feed after the carriage return starts the next record and
    // shifts its columns by one.
    auto shifted =
        MruRecords::translate(mruFixtureRecord() + "\r\n" + mruFixtureRecord(), QDate(2026, 12, 13));
    ASSERT_TRUE(shifted);
    // The hour is now read from columns 6 and 7 as " 1" and the minutes from 8 and 9 as "43",
    // which gives 0143 instead of 1430.
    EXPECT_EQ(shifted->Item(2)->text(22), QStringLiteral("0143"));
}

TEST(MruCustomerEntries, SixtyBytesWithTheIdentifierAndAClosingEntry) {
    const QByteArray entry = MruRecords::customerEntry(QStringLiteral("812"), 2);
    ASSERT_EQ(entry.size(), 60);
    // The length is passed explicitly because a zero byte would otherwise end the literal.
    EXPECT_EQ(entry.left(2), QByteArray("\x00\x01", 2));
    EXPECT_EQ(entry.mid(2, 40), QByteArray(40, ' '));
    EXPECT_EQ(entry.mid(42, 15), QByteArray("812/2          "));
    EXPECT_EQ(entry.right(3), QByteArray("\x00\x80\x00", 3));
    // Thirteen digits, the slash and 45 make 16 characters; the identifier has 15 places, so the
    // last digit is cut.
    EXPECT_EQ(MruRecords::customerEntry(QStringLiteral("1234567890123"), 45).mid(42, 15),
              QByteArray("1234567890123/4"));
    EXPECT_EQ(MruRecords::closingEntry(), QByteArray(60, '\0'));
}

class MruReceiverTicks : public RuvolTest {};

TEST_F(MruReceiverTicks, ThirtyEmptyTicksWaitTheThirtyFirstGivesUp) {
    MruReceiver receiver;
    receiver.start();
    // Giving up is counted in ticks, not in elapsed time, so the clock is left alone here.
    for (int tick = 1; tick <= 30; ++tick)
        ASSERT_EQ(receiver.tick(), MruReceiver::TickResult::None) << tick;
    EXPECT_EQ(receiver.state(), MruReceiver::State::Waiting);
    EXPECT_EQ(receiver.tick(), MruReceiver::TickResult::Abandoned);
    EXPECT_EQ(receiver.state(), MruReceiver::State::Closed);
    EXPECT_EQ(receiver.emptyTicks(), 0);
    receiver.received("late"); // a closed link takes nothing
    EXPECT_TRUE(receiver.buffer().isEmpty());

    receiver.start(); // a new start works at once
    receiver.received("x");
    EXPECT_EQ(receiver.state(), MruReceiver::State::Receiving);
}

TEST_F(MruReceiverTicks, TransferCompletesAfterMoreThanTheQuietTime) {
    // The clock has to be fixed before the first bytes arrive, because the quiet time is measured
    // against it.
    Clock::fix(mruMoment(2026, 12, 13));
    MruReceiver receiver;
    receiver.start();
    receiver.received("ab");
    // Bytes every few seconds keep the transfer running.
    for (int second : {5, 10, 15}) {
        Clock::fix(mruMoment(2026, 12, 13, second));
        EXPECT_EQ(receiver.tick(), MruReceiver::TickResult::Running);
        receiver.received("c");
    }
    // The last byte came at second 15. Exactly 8640 ms later the transfer still runs; one
    // millisecond more completes it.
    Clock::fix(mruMoment(2026, 12, 13, 15).addMSecs(8640));
    EXPECT_EQ(receiver.tick(), MruReceiver::TickResult::Running);
    Clock::fix(mruMoment(2026, 12, 13, 15).addMSecs(8641));
    EXPECT_EQ(receiver.tick(), MruReceiver::TickResult::Complete);
    EXPECT_EQ(receiver.state(), MruReceiver::State::Processing);
    EXPECT_EQ(receiver.buffer(), QByteArray("abccc"));
}
