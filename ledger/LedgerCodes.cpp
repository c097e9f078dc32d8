/*
 * Holds the table of what each ledger writer may write and answers from it whether a code fits an
 * open item, a sheet line or a journal line. The MayWrite tests reach the table through CodesOf.
 * The functions for sign, account-sheet side and booking type use lists of their own and do not
 * consult the table, so a new code has to be entered in each place that should know it. The tables
 * are static locals, built on the first call and shared afterwards.
 */
#include "ledger/LedgerCodes.h"

#include <QHash>

namespace Ledger {
namespace {

using namespace LedgerCode;

const QHash<Writer, WriterCodes>& allWriterCodes() {
    // A list left out is empty and allows nothing: Reconciliation may write MA items, but neither
    // sheet lines nor journal lines.
    static const QHash<Writer, WriterCodes> codes = {
        {Writer::FeeBilling, {.itemCodes = {RR}, .sheetCodes = {RR}, .journalOrigin = OriginBilling, .journalKinds = {KindFee}}},
        {Writer::DirectDebit,
         {.itemCodes = {EB}, .sheetCodes = {EB}, .journalOrigin = OriginDirectDebit, .journalKinds = {KindFee, KindArticle}}},
        {Writer::ImmediateInvoice,
         {.itemCodes = {RA}, .sheetCodes = {RA}, .journalOrigin = OriginBilling, .journalKinds = {KindArticle}}},
        {Writer::BookingBatch,
         {.itemCodes = {M, R, BZ, Z, N},
          .sheetCodes = {BZ, Z, N, S, M, R},
          .journalOrigin = OriginBooking,
          .journalKinds = {BZ, Z, N, S, M, R},
          .journalKindIsSheetCode = true}},
        {Writer::BankImport,
         {.itemCodes = {EB}, .sheetCodes = {EB}, .requiredCircle = CircleAutomatic, .journalOrigin = OriginDirectDebit,
          .journalKinds = {KindFee}}},
        {Writer::CashPayer,
         {.itemCodes = {Z}, .sheetCodes = {B}, .requiredCircle = CircleAutomatic, .journalOrigin = OriginCashPayer,
          .journalKinds = {KindFee}}},
        {Writer::Dunning, {.itemCodes = {M}, .sheetCodes = {M}, .journalOrigin = OriginDunning, .journalKinds = {KindFee}}},
        {Writer::Cancellation,
         {.sheetCodes = {N}, .requiredCircle = CircleCancellation, .journalOrigin = OriginBooking, .journalKinds = {N}}},
        {Writer::Reconciliation, {.itemCodes = {MA}}},
        {Writer::Purge, {.sheetCodes = {SD}}},
    };
    return codes;
}

} // namespace

QString WriterName(Writer writer) {
    // Without a default label a compiler can warn when a new writer has no name here.
    switch (writer) {
    case Writer::FeeBilling:
        return QStringLiteral("Fakturierung");
    case Writer::DirectDebit:
        return QStringLiteral("Abbuchung");
    case Writer::ImmediateInvoice:
        return QStringLiteral("Sofortfaktura");
    case Writer::BookingBatch:
        return QStringLiteral("Buchungsstapel");
    case Writer::BankImport:
        return QStringLiteral("Automatisches Ausbuchen");
    case Writer::CashPayer:
        return QStringLiteral("Barzahlerstapel");
    case Writer::Dunning:
        return QStringLiteral("Mahnlauf");
    case Writer::Cancellation:
        return QStringLiteral("Storno");
    case Writer::Reconciliation:
        return QStringLiteral("KT-OP Ausgleich");
    case Writer::Purge:
        return QStringLiteral("Kontenbereinigung");
    }
    return QString();
}

const WriterCodes& CodesOf(Writer writer) {
    // The lookup result is used without a test, so each value of Writer needs an entry in the
    // table; all ten have one.
    return allWriterCodes().find(writer).value();
}

bool MayWriteItem(Writer writer, const QString& code) {
    return CodesOf(writer).itemCodes.contains(code);
}

bool MayWriteSheetLine(Writer writer, const QString& code, const QString& circle) {
    const WriterCodes& codes = CodesOf(writer);
    if (!codes.sheetCodes.contains(code))
        return false;
    // A fixed circle decides alone, and has to match in case too. Cancellation with "N" and "ST"
    // is accepted here, before the test below, which would refuse that pair.
    if (!codes.requiredCircle.isEmpty())
        return circle == codes.requiredCircle;
    // Only the cancellation writes what reads as a cancellation.
    return !IsCancellationLine(code, circle);
}

bool IsCancellationLine(const QString& code, const QString& circle) {
    return code == N && circle.compare(CircleCancellation, Qt::CaseInsensitive) == 0;
}

QString CancellationLineCondition(const QString& table) {
    // Nz makes a Null circle an empty text. Without it the comparison would yield Null, and a
    // negated condition would lose those rows as well.
    return QStringLiteral("(%1.BelegArt = '%2' AND Nz(%1.BK, '') = '%3')").arg(table, N, CircleCancellation);
}

bool MayWriteJournal(Writer writer, const QString& origin, const QString& kind, const QString& sheetCode) {
    const WriterCodes& codes = CodesOf(writer);
    if (codes.journalOrigin.isEmpty() || origin != codes.journalOrigin || !codes.journalKinds.contains(kind))
        return false;
    // For BookingBatch, kind "Z" beside a sheet line "S" is refused although both codes are in its
    // lists.
    return !codes.journalKindIsSheetCode || kind == sheetCode;
}

Sign SheetSignOf(const QString& code) {
    if (code == M || code == R)
        return Sign::Charge;
    if (code == BZ || code == Z || code == N || code == S || code == B || code == EB)
        return Sign::Credit;
    return Sign::Either; // RR and RA (credit notes, credit invoices), SD, MA
}

QStringList DebitCodes() {
    // Also names codes that no writer in the table produces, such as RZ and GA, so that lines
    // carrying them still count as debit.
    static const QStringList codes = {R, M, QStringLiteral("RZ"), QStringLiteral("RB"), QStringLiteral("RD"),
                                      QStringLiteral("RG"), RA, QStringLiteral("GA"), RR};
    return codes;
}

QStringList CreditCodes() {
    static const QStringList codes = {Z,  QStringLiteral("ZB"), BZ, QStringLiteral("ZD"), QStringLiteral("ZA"), EB,
                                      N,  QStringLiteral("I"),  S,  SD,                   B};
    return codes;
}

Side SideOf(const QString& code) {
    if (DebitCodes().contains(code))
        return Side::Debit;
    if (CreditCodes().contains(code))
        return Side::Credit;
    return Side::Neither;
}

const QList<BookingType>& BookingTypes() {
    // Types 0 and 4 both keep the letter Z, so the letter does not lead back to the type. The
    // negated flag follows the sheet signs: M and R are charges and stay as typed, while a payment
    // typed as 50.00 is stored as -50.00.
    static const QList<BookingType> types = {
        {0, QStringLiteral("B -Barinkasso"), Z, true},
        {1, QStringLiteral("M -Mahnspesen"), M, false},
        {2, QStringLiteral("N -Nachla\u00DF"), N, true},
        {3, QStringLiteral("R -Rechnung"), R, false},
        {4, QStringLiteral("Z -Zahlung"), Z, true},
        {5, QStringLiteral("K -Barzahlung zu Rechnung"), Z, true},
        {6, QStringLiteral("S -Skonto"), Z, true},
    };
    return types;
}

std::optional<BookingType> BookingTypeOf(int type) {
    // Searches by the type field, so the order of the list does not matter; an unknown number
    // gives an empty result.
    for (const BookingType& bookingType : BookingTypes())
        if (bookingType.type == type)
            return bookingType;
    return std::nullopt;
}

} // namespace Ledger
