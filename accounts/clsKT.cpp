/*
 * Loads one customer's rows of table KT into memory and acts on the one row that is selected.
 * KundeID fills lines_ and selects the first row; RechnungVon, RechnungsStorno and Preview then
 * start from SelectedLine and give up when it is null. The balances ignore the loaded lines and
 * are summed in the database at the time of the call, so KundeIDOhneInit is enough for them. One
 * connection is opened in the constructor and kept in db_; it may be null, so the methods that use
 * it test it first.
 */
#include "accounts/clsKT.h"

#include "accounts/InvoiceCancellation.h"
#include "accounts/InvoiceDisplay.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/settings/clsOption.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "services/SqlValue.h"

clsKT::clsKT() {
    try {
        // By the company's file: the customer window reads the balance of
        // every customer it shows, and the plain constructor stores the
        // company's path in the settings each time.
        db_ = std::make_unique<clsDatabase>(clsDatabase::CurrentCompanyDatabasePath());
    } catch (const AppError& error) {
        // The object stays usable without a connection: db_ remains null, KundeID then reports an
        // error, and the balances come out as zero.
        clsErrHandler::Report(error);
    }
}

// Defined here because the header merely declares clsDatabase, and unique_ptr needs the complete
// type to delete it.
clsKT::~clsKT() = default;

QString clsKT::Titel() const {
    return LangText{"Konto von '", "conti per '"}.text() + kundeText_ + QLatin1Char('\'');
}

// The return value, not the number of lines, tells whether the read succeeded: true with an empty
// list is a customer without lines, while a failure halfway leaves the lines read so far.
bool clsKT::KundeID(long customerId) {
    customerId_ = customerId;
    lines_.clear();
    bool read = false;
    try {
        // Thrown instead of returned, so that a missing connection is reported in the same place
        // as a failed query.
        if (!db_)
            throw AppError(3704, QStringLiteral("Keine Verbindung zur Datenbank."), QStringLiteral("clsKT"));
        // The indexes 0 to 10 below follow the order of this column list, so change both together.
        // LfdNr settles the order of lines with the same date, the higher number first.
        BoundStatement rows(
            db_->GetConnection(),
            QStringLiteral("SELECT ID, BelegDatum, BK, BelegNr, BelegArt, RechNr, Betrag, BetragATS, "
                           "Journalzeile, Storniert, StornoGrund FROM KT WHERE KundenNr = ? ORDER BY "
                           "BelegDatum DESC, LfdNr DESC"));
        rows.query(customerId);
        while (rows.next())
            lines_.append({.ID = rows.integer(0),
                           .BelegDatum = rows.date(1),
                           .BK = rows.text(2),
                           .BelegNr = rows.value(3),
                           .BelegArt = rows.text(4),
                           .RechNr = rows.text(5),
                           .Betrag = rows.amount(6),
                           .BetragATS = rows.amount(7),
                           .Journalzeile = rows.value(8),
                           .Storniert = rows.flag(9),
                           .StornoGrund = rows.text(10)});
        read = true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    // Also runs after a failure: row 0 clears the selection, which would otherwise still belong to
    // the previous customer.
    SelectRow(lines_.isEmpty() ? 0 : 1);
    return read;
}

void clsKT::KundeIDOhneInit(long customerId) {
    customerId_ = customerId;
}

// Case does not matter for the type, and a number made of blanks counts as missing: "r" with 17
// passes, "R" with "  " and "BZ" with 17 do not.
bool clsKT::InvoiceActionsAllowed(const QString& belegArt, const QVariant& belegNr) {
    return belegArt.toUpper().startsWith(QLatin1Char('R')) && !belegNr.isNull() &&
           !belegNr.toString().trimmed().isEmpty();
}

bool clsKT::SelectRow(int row) {
    // With three lines, 1 to 3 are kept, while -1, 0 and 4 become 0. In that case belegart_ keeps
    // the type of the line selected before.
    row_ = row >= 1 && row <= lines_.size() ? row : 0;
    const AccountSheetLine* line = SelectedLine();
    if (!line)
        return false;
    belegart_ = line->BelegArt;
    return InvoiceActionsAllowed(line->BelegArt, line->BelegNr);
}

// Row 1 is index 0 of lines_. The pointer leads into that list, so it must not be kept across a
// call of KundeID, which refills it.
const AccountSheetLine* clsKT::SelectedLine() const {
    return row_ >= 1 && row_ <= lines_.size() ? &lines_.at(row_ - 1) : nullptr;
}

clsKT::Balances clsKT::Salden() {
    if (!db_)
        return {};
    return SaldenOf(db_->GetConnection(), customerId_);
}

clsKT::Balances clsKT::SaldenOf(Connection& connection, long customerId) {
    // Errors yield no balance rather than a message: the customer window
    // reads it on every customer it shows.
    try {
        BoundStatement sums(connection,
                            QStringLiteral("SELECT Sum(Betrag), Sum(BetragATS) FROM KT WHERE KundenNr = ?"));
        sums.query(customerId);
        // A Sum without GROUP BY gives one row even when no line matches; the sums in it are then
        // null.
        if (!sums.next())
            return {};
        return {sums.amount(0), sums.amount(1)};
    } catch (const AppError&) {
        return {};
    }
}

// Runs the full query for both currencies; whoever needs both should call Salden once.
Cents clsKT::Saldo() {
    return Salden().euro;
}

Cents clsKT::SaldoATS() {
    return Salden().schilling;
}

void clsKT::RechnungVon(long& monat, long& jahr) {
    const AccountSheetLine* line = SelectedLine();
    if (!line || !db_)
        return;
    try {
        const QString number = SqlValue::Whole(line->BelegNr.toLongLong());
        const QString customer = SqlValue::Whole(customerId_);
        // The line's number must match both the open item and the invoice, and the date must match
        // too. Because of the inner joins, an invoice without a row in OP is not found and gives
        // -1 for both values.
        RecordsetPtr period = db_->GetConnection().Execute(
            QStringLiteral(
                "SELECT RG.MonatVon, RG.JahrVon FROM (DS INNER JOIN OP ON DS.ID = OP.KundenNr) INNER JOIN RG "
                "ON DS.ID = RG.RGKundenNr WHERE OP.BelegNr = ") +
            number + QStringLiteral(" AND DS.ID = ") + customer + QStringLiteral(" AND RGRechNr = ") +
            number + QStringLiteral(" AND RGKundenNr = ") + customer + QStringLiteral(" AND RGRechDatum = ") +
            Globales::SQLDate(line->BelegDatum));
        if (period->Eof()) {
            monat = -1;
            jahr = -1;
            return;
        }
        // Both values are read before either result is assigned, so an error here cannot leave a
        // new month beside an old year.
        const QVariant month = period->Value(0);
        const QVariant year = period->Value(1);
        monat = month.isNull() ? -1 : month.toInt();
        jahr = year.isNull() ? -1 : year.toInt();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

bool clsKT::RechnungsStorno(JournalPage& page, const QString& begruendung) {
    const AccountSheetLine* line = SelectedLine();
    // Checks the line again itself, so it does not depend on the caller having heeded the result
    // of SelectRow.
    if (!line || !db_ || !InvoiceActionsAllowed(line->BelegArt, line->BelegNr))
        return false;
    const InvoiceCancellation::Result result =
        InvoiceCancellation::Cancel(*db_, page,
                                    {.KundenNr = customerId_,
                                     .KTID = line->ID,
                                     .BelegNr = line->BelegNr.toLongLong(),
                                     .BelegArt = line->BelegArt.toUpper(),
                                     .Begruendung = begruendung,
                                     .Datum = Clock::today()});
    return result.outcome == InvoiceCancellation::Outcome::Cancelled;
}

bool clsKT::Preview(bool& design, bool eMail, int year) {
    const AccountSheetLine* line = SelectedLine();
    if (!line || !db_)
        return false;
    const qint64 number = line->BelegNr.toLongLong();
    InvoiceDisplay::Document document;
    try {
        document = InvoiceDisplay::Find(db_->GetConnection(), customerId_, number, line->BelegDatum);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    clsOption options;
    // Only fee invoices go on below the switch; an immediate invoice needs no layout and ignores
    // the year.
    switch (document.kind) {
    case InvoiceDisplay::Document::Kind::None:
        return false;
    case InvoiceDisplay::Document::Kind::Immediate:
        return InvoiceDisplay::Run(InvoiceDisplay::ImmediateJob(document, options), design, eMail);
    case InvoiceDisplay::Document::Kind::FeeInvoice:
        break;
    }
    const InvoiceDisplay::Layout layout = InvoiceDisplay::LayoutFor(document.lastLayout, eMail);
    if (layout == InvoiceDisplay::Layout::None)
        return false;
    const bool sweepDates = clsFS(*db_).IsUserCode(clsKT::SweepDatesUserCode);
    return InvoiceDisplay::Run(InvoiceDisplay::FeeInvoiceJob(document, layout, customerId_, number,
                                                             line->BelegDatum, options, sweepDates, year),
                               design, eMail);
}
