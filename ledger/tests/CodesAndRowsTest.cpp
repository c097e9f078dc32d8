/*
 * Pins down the fixed rules that ledger postings rest on: which writer may write which code, which
 * side a code belongs to, and how a booking type maps to a letter and a sign. These tests call
 * plain functions and need no rows. The table tests then query the created database for the
 * columns, widths and index that the ledger uses. The last tests add cash-payer rows, once with
 * success and once with an insert made to fail.
 */
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "ledger/CashPayerRow.h"
#include "ledger/LedgerCodes.h"
#include "ledger/tests/support/LedgerFixture.h"
#include "services/tests/support/RawSql.h"

namespace {

using namespace Ledger;

// --- Code tables ----------------------------------------------------------------

struct ItemCodeCase {
    Writer writer;
    const char* code;
    bool allowed;
};

// The permission belongs to the pair of writer and code, not to the code alone: "RA" is refused to
// FeeBilling but allowed to ImmediateInvoice. Codes are compared with their case, so "rr" is
// refused where "RR" is allowed.
TEST(LedgerCodes, OpenItemCodesByWriter) {
    const ItemCodeCase cases[] = {
        {Writer::FeeBilling, "RR", true},      {Writer::FeeBilling, "RA", false},
        {Writer::ImmediateInvoice, "RA", true}, {Writer::Dunning, "M", true},
        {Writer::BookingBatch, "M", true},     {Writer::BookingBatch, "R", true},
        {Writer::BookingBatch, "BZ", true},    {Writer::BookingBatch, "Z", true},
        {Writer::BookingBatch, "N", true},     {Writer::BookingBatch, "S", false},
        {Writer::CashPayer, "Z", true},        {Writer::BankImport, "EB", true},
        {Writer::DirectDebit, "EB", true},     {Writer::Reconciliation, "MA", true},
        {Writer::Cancellation, "N", false},    {Writer::Purge, "SD", false},
        {Writer::FeeBilling, "rr", false},
    };
    // The writer and code are added to the message because all cases share this one line.
    for (const ItemCodeCase& c : cases)
        EXPECT_EQ(MayWriteItem(c.writer, c.code), c.allowed) << WriterName(c.writer).toStdString() << " " << c.code;
}

// A sheet line is judged by three values together; the circle can decide when writer and code are
// the same.
struct SheetCodeCase {
    Writer writer;
    const char* code;
    const char* circle;
    bool allowed;
};

// "N" shows the part of the circle: the cancellation may write it with "ST" but not with "BA", and
// the booking batch may not write it with "ST" or "St". An empty circle differs from "--":
// BankImport needs "--" for "EB", while DirectDebit writes "EB" with an empty one. Item rights do
// not carry over either, since Reconciliation may write "MA" as an item but not as a sheet line,
// and Purge has "SD" the other way round.
TEST(LedgerCodes, AccountSheetCodesByWriter) {
    const SheetCodeCase cases[] = {
        {Writer::BookingBatch, "S", "BA", true},    {Writer::BookingBatch, "N", "ST", false},
        {Writer::BookingBatch, "Z", "ST", true},    {Writer::BookingBatch, "BZ", "ST", true},
        {Writer::BookingBatch, "M", "ST", true},    {Writer::BookingBatch, "N", "St", false},
        {Writer::Cancellation, "N", "ST", true},    {Writer::Cancellation, "N", "BA", false},
        {Writer::CashPayer, "B", "--", true},       {Writer::CashPayer, "Z", "--", false},
        {Writer::BankImport, "EB", "--", true},     {Writer::BankImport, "EB", "", false},
        {Writer::DirectDebit, "EB", "", true},      {Writer::Purge, "SD", "", true},
        {Writer::Dunning, "M", "", true},           {Writer::Reconciliation, "MA", "", false},
        {Writer::ImmediateInvoice, "RA", "", true},
    };
    for (const SheetCodeCase& c : cases)
        EXPECT_EQ(MayWriteSheetLine(c.writer, c.code, c.circle), c.allowed)
            << WriterName(c.writer).toStdString() << " " << c.code << " " << c.circle;
}

// A code outside both lists gives Neither instead of an error. That holds for "MA" and "ST" as
// well as for the unknown "XY", so a caller that adds up sides must handle the third result.
TEST(LedgerCodes, DebitAndCreditLists) {
    const std::pair<const char*, Side> cases[] = {
        {"R", Side::Debit},   {"RA", Side::Debit},  {"RR", Side::Debit},   {"GA", Side::Debit},
        {"Z", Side::Credit},  {"EB", Side::Credit}, {"SD", Side::Credit},  {"B", Side::Credit},
        {"I", Side::Credit},  {"MA", Side::Neither}, {"ST", Side::Neither}, {"XY", Side::Neither},
    };
    for (const auto& [code, side] : cases)
        EXPECT_EQ(SideOf(code), side) << code;
}

// Several types share a letter: 0, 4, 5 and 6 all give "Z", so the type cannot be found again from
// the letter. The letters "Z" and "N" go with a negated amount, "M" and "R" with an unchanged one.
TEST(LedgerCodes, BookingTypesWithLetterAndSign) {
    const std::tuple<int, const char*, bool> cases[] = {
        {0, "Z", true}, {1, "M", false}, {2, "N", true}, {3, "R", false},
        {4, "Z", true}, {5, "Z", true},  {6, "Z", true},
    };
    for (const auto& [type, letter, negated] : cases) {
        const auto bookingType = BookingTypeOf(type);
        // Stops the test before the result is dereferenced, since a type without an entry gives an
        // empty result, as 7 does below.
        ASSERT_TRUE(bookingType) << type;
        EXPECT_EQ(bookingType->batchLetter, letter);
        EXPECT_EQ(bookingType->negated, negated);
    }
    EXPECT_EQ(BookingTypeOf(2)->comboEntry, QString::fromUtf8("N -Nachlaß"));
    EXPECT_FALSE(BookingTypeOf(7));
}

// --- The tables as created -------------------------------------------------------

class LedgerTables : public LedgerFixture {};

// Naming the columns in a SELECT makes the database itself check them: a missing or renamed column
// fails the statement even when the table has no rows. When a writer starts to use another column,
// it belongs in this list.
TEST_F(LedgerTables, HoldEveryColumnTheLedgerWritesAndReads) {
    const std::pair<const char*, const char*> tables[] = {
        {"OP", "ID, KundenNr, BelegDatum, LfdNr, BelegNr, BelegArt, Betrag, Zahlungsbetrag, BetragATS, ZahlungATS, "
               "Mahnstufe, AusgleichsKZ, ZahlDatum, FaelligDatumnetto, FaelligDatumSkto, Skonto, Konto_Forderungen, "
               "Inkasso"},
        {"KT", "ID, KundenNr, BelegDatum, lfdNr, BelegNr, BelegArt, Betrag, BetragATS, BK, RechNr, Journalzeile, "
               "Storniert, StornoGrund"},
        {"Journal", "JournalNummer, Journalzeile, JournalHerkunft, JournalArt, BankNr, KundenNr, Belegnummer, "
                    "Belegdatum, Bezugsnummern, BruttoATS, NettoATS, MwStATS, RueckstandGuthabenATS, SkontoATS, "
                    "BruttoEUR, NettoEUR, MwStEUR, RueckstandGuthabenEUR, SkontoEUR, BuchungsText, Buchungsdatum, "
                    "Konto_Forderungen, Konto_Erloese, Konto_Mehrwertsteuer, JournalGedruckt"},
        {"BuchungsOP", "IDBOP, ID, KundenNr, BelegDatum, LfdNr, BelegNr, BelegArt, Betrag, Zahlungsbetrag, "
                       "BetragATS, ZahlungATS, Mahnstufe, AusgleichsKZ, ZahlDatum, FaelligDatumnetto, "
                       "FaelligDatumSkto, Skonto, Konto_Forderungen, Inkasso, Bebucht"},
        {"Buchungsstapel", "ID, KundenNr, BuchungsDatum, BelegDatum, BelegNr, BelegArt, BuchungsText, "
                           "BuchungstextKNR, BankNr, BK, StapelOPIDs, RechNr, BruttoATS, BruttoEUR, JournalHerkunft, "
                           "Journalart, Konto_Forderungen, Konto_Erloese, Konto_Mehrwertsteuer, NettoATS, MwStATS, "
                           "RueckstandGuthabenATS, SkontoATS, NettoEUR, MwStEUR, RueckstandGuthabenEUR, SkontoEUR"},
    };
    for (const auto& [table, columns] : tables)
        EXPECT_NO_FATAL_FAILURE(exec(QString("SELECT %1 FROM %2").arg(columns, table))) << table;
    // The widths the writers rely on.
    RecordsetPtr journal = db->GetConnection().Execute("SELECT BuchungsText FROM Journal");
    // The size is asked of the field, not of a value, so the result needs no row.
    EXPECT_EQ(journal->FieldAt(0).DefinedSize, 80);
    RecordsetPtr sheet = db->GetConnection().Execute("SELECT StornoGrund FROM KT");
    EXPECT_EQ(sheet->FieldAt(0).DefinedSize, 100);
    // The batch's journal amounts default to 0.
    exec("INSERT INTO Buchungsstapel (KundenNr) VALUES (1)");
    EXPECT_EQ(scalar("SELECT NettoEUR + MwStATS + SkontoEUR + RueckstandGuthabenATS FROM Buchungsstapel").toDouble(), 0.0);
    // The running number is found through its index.
    EXPECT_EQ(scalar("SELECT sql FROM sqlite_master WHERE name = 'KT$BelegDatumLfdNr'").toString(),
              "CREATE INDEX \"KT$BelegDatumLfdNr\" ON \"KT\" (\"BelegDatum\" ASC, \"lfdNr\" ASC)");
}

// --- The cash-payer row -----------------------------------------------------------

class CashPayer : public LedgerFixture {};

// The receipt number has 17 characters and is stored with its first 15, so "QR-2026-000012345"
// loses its last two digits. The amount goes in as 12345 cents and is stored as 123.45.
TEST_F(CashPayer, AddsTheRowWithItsTimeAndACutReceiptNumber) {
    const QDateTime moment(QDate(2026, 12, 13), QTime(14, 35, 10), Qt::UTC);
    const qint64 id = CashPayerRow::Add("QR-2026-000012345", 17, 3, moment, Cents::fromCents(12345));
    ASSERT_GT(id, 0);
    EXPECT_EQ(scalar(QString("SELECT Belegnr FROM BarzahlerStapel WHERE ID = %1").arg(id)).toString(),
              "QR-2026-0000123");
    // Compares date and time together, so a row that kept only the day would fail.
    EXPECT_EQ(scalar(QString("SELECT Datum FROM BarzahlerStapel WHERE ID = %1").arg(id)).toDateTime(), moment);
    EXPECT_EQ(count("BarzahlerStapel", "KundenID = 17 AND GeselleID = 3 AND BetragEUR = 123.45"), 1);
    // The overload that takes a connection writes to the same table, which the next ID shows.
    EXPECT_EQ(CashPayerRow::Add(db->GetConnection(), "2", 17, 3, moment, Cents::fromCents(100)), id + 1);
}

TEST_F(CashPayer, AFailedRowGivesZeroAndIsReported) {
    // The trigger aborts each insert into the table, which gives a database error without damaging
    // the table itself.
    RunRawSql("CREATE TRIGGER FailRow BEFORE INSERT ON BarzahlerStapel BEGIN SELECT RAISE(ABORT, 'Schreibfehler'); END;");
    // A failure comes back as 0 and not as an exception, so callers have to check the returned ID.
    EXPECT_EQ(CashPayerRow::Add("1", 17, 3, QDateTime(), Cents::fromCents(100)), 0);
    EXPECT_EQ(count("BarzahlerStapel"), 0);
    EXPECT_FALSE(interaction().messageTexts().isEmpty());
}

} // namespace
