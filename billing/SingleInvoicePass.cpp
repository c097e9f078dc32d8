/*
 * Bills one customer at a time into an invoice of its own: readCustomer loads the master data and
 * the period, rows_ delivers the lines to bill, these are written and summed in InvoiceTotals, and
 * book and advanceMarks follow unless the run is provisional. The shared BillingRunContext selects
 * between a new invoice, a repeat of an old one and a provisional one. BillCustomer runs inside
 * the transaction its caller holds and opens a level of its own, so an invoice can be dropped
 * without the customer counting as failed. Errors leave it as exceptions.
 */
#include "billing/SingleInvoicePass.h"

#include "billing/InvoiceTotals.h"
#include "billing/RepeatInvoice.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"
#include "ledger/clsRueckstaende.h"
#include "services/SqlValue.h"

#include <QStringList>

// The statements the pass runs for every customer.
struct SingleInvoicePass::Statements {
    // Placeholders are filled by position: year, month, then the key, which is an ID for marks but
    // a KNR for dependentMarks. The column order of the customer query is the index order
    // readCustomer uses, so a column added in the middle shifts the indexes after it.
    explicit Statements(Connection& connection)
        : customer(connection,
                   QStringLiteral(
                       "SELECT KNR, Name1, Name2, FaktJahr, FaktMonat, TarifberJahr, TarifberMonat, "
                       "HauptNeben, AbhaengigVon, Kundensprache, ZahlBedRFK, Barzahler, Rechnungsformular "
                       "FROM DS WHERE ID = ?")),
          dependents(connection,
                     QStringLiteral("SELECT ID FROM DS WHERE AbhaengigVon = ? AND Grossrechnung = False")),
          marks(connection, QStringLiteral("UPDATE DS SET FaktJahr = ?, FaktMonat = ? WHERE ID = ?")),
          dependentMarks(connection,
                         QStringLiteral("UPDATE DS SET FaktJahr = ?, FaktMonat = ? WHERE AbhaengigVon = ?")) {
    }
    BoundStatement customer;
    BoundStatement dependents;
    BoundStatement marks;
    BoundStatement dependentMarks;
};

// Keeps a reference to the run, which must outlive the pass. The caller sets run.repeat only after
// constructing the pass, so nothing here may read it yet.
SingleInvoicePass::SingleInvoicePass(BillingRunContext& run) : run_(run), rows_(run) {}

// Defined here because Statements is incomplete in the header, and unique_ptr needs the complete
// type to delete it.
SingleInvoicePass::~SingleInvoicePass() = default;

QList<long> SingleInvoicePass::Customers() {
    return InvoiceRows::Selection(connection(), run_.settings, false);
}

// Builds the text in two queries, a cheap one for a marked customer in the range and, only if
// there is one, the join over the service lines. CustomerCondition is appended straight after a
// WHERE term in both, so it has to bring its own leading AND.
QString SingleInvoicePass::DateCheckText(Connection& connection, const BillingSettings& settings) {
    // Most firms mark no customer at all: then the lines need no look.
    RecordsetPtr marked = connection.Execute(
        QStringLiteral("SELECT TOP 1 DS.ID FROM DS WHERE DS.IstDatumErforderlich = True") +
        settings.CustomerCondition());
    if (marked->Eof())
        return {};
    // A missing date can be Null or 30 December 1899, the day a stored date value of zero stands
    // for in Access, so both are tested.
    RecordsetPtr rows = connection.OpenForwardOnly(
        QStringLiteral("SELECT DS.KNR, DS.Vorname, DS.Name1, DS.Str, DS.PLZ, DS.Ort, DLIstDetail.Jahr, "
                       "DLIstDetail.Monat, DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr FROM (DS INNER JOIN DLIst ON "
                       "DS.ID = DLIst.KundenNr) INNER JOIN DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst "
                       "WHERE DS.IstDatumErforderlich = True AND") +
        InvoiceRows::UnbilledMonths() +
        QStringLiteral("AND (DLIstDetail.Datum Is Null OR DLIstDetail.Datum = #12/30/1899#)") +
        settings.CustomerCondition() +
        QStringLiteral(" ORDER BY DS.KNR, DLIstDetail.Jahr, DLIstDetail.Monat, DLIst.Gruppe, DLIst.LNRNr, "
                       "DLIst.lfdNr"));
    QString text;
    for (; !rows->Eof(); rows->MoveNext()) {
        auto v = [&rows](int column) { return rows->Value(column).toString(); };
        // Columns 6 to 10 holding 2024, 3, 2, 15 and 1 end the line as "2024/3: (2) 15/1".
        text += v(0) + QLatin1Char(' ') + v(1) + QLatin1Char(' ') + v(2) + QStringLiteral(", ") + v(3) +
                QStringLiteral(", ") + v(4) + QLatin1Char(' ') + v(5) + QStringLiteral(": ") + v(6) +
                QLatin1Char('/') + v(7) + QStringLiteral(": (") + v(8) + QStringLiteral(") ") + v(9) +
                QLatin1Char('/') + v(10) + QLatin1Char('\n');
    }
    return text;
}

// Created at the first customer and then reused for the rest of the pass, so a pass without
// customers prepares nothing.
SingleInvoicePass::Statements& SingleInvoicePass::statements() {
    if (!statements_)
        statements_ = std::make_unique<Statements>(connection());
    return *statements_;
}

// Takes the customer number, not the ID, since AbhaengigVon refers to the main customer by KNR.
// The rows are read to the end before returning because the statement is shared between calls.
QList<long> SingleInvoicePass::dependentsOf(const QString& knr) {
    QList<long> ids;
    BoundStatement& rows = statements().dependents;
    rows.query(knr);
    while (rows.next())
        ids.append(long(rows.integer(0)));
    return ids;
}

// Returns false and leaves customer untouched when the ID has no row.
bool SingleInvoicePass::readCustomer(long kundenId, Customer& customer) {
    BoundStatement& row = statements().customer;
    row.query(qint64(kundenId));
    if (!row.next())
        return false;
    // Columns 3 to 6 are the billed year and month, then the calculated year and month. A customer
    // counts as main only if its flag is set and it depends on nobody itself.
    customer = {.ID = kundenId,
                .KNR = row.text(0),
                .Name1 = row.text(1),
                .Name2 = row.text(2),
                .period = BillingPeriod::FromMarks(row.value(3), row.value(4), row.value(5), row.value(6),
                                                   run_.ohneVerbuchen),
                .mainWithDependents = row.flag(7) && row.text(8).isEmpty(),
                .Kundensprache = row.value(9),
                .ZahlBedRFK = row.value(10),
                .Barzahler = row.flag(11),
                .Rechnungsformular = row.value(12)};
    row.finish();
    if (customer.mainWithDependents)
        customer.dependents = dependentsOf(customer.KNR);
    return true;
}

// Sets the billed period to the calculated one: with 2024/3 billed and 2024/4 calculated, both
// read 2024/4 afterwards. It must stay in the same transaction as the invoice, or a rollback would
// leave a customer marked for an invoice that does not exist.
void SingleInvoicePass::advanceMarks(const Customer& customer) {
    const qint64 jahr = customer.period.TarifJahr;
    const qint64 monat = customer.period.TarifMonat;
    if (customer.mainWithDependents)
        statements().dependentMarks.execute(jahr, monat, customer.KNR);
    statements().marks.execute(jahr, monat, qint64(customer.ID));
}

InvoiceRows::Dates SingleInvoicePass::lineDates(const Customer& customer) const {
    // A main customer's dependents are listed per service date; its own
    // lines follow the run's setting. Provisional invoices list every line
    // per date.
    if (run_.settings.Termine != 0 || run_.ohneVerbuchen)
        return InvoiceRows::Dates::Each;
    // Relies on ids() putting the customer's own ID first, so that the others are exactly its
    // dependents.
    if (!customer.dependents.isEmpty())
        return InvoiceRows::Dates::OthersThanFirst;
    return InvoiceRows::Dates::None;
}

// Read before the lines are marked billed: the span is that of the
// services the invoice bills.
QString SingleInvoicePass::periodText(const Customer& customer) {
    if (!run_.settings.AbrechnungszeitraumLtVKZ) {
        // A span end is year times 100 plus month, so 202403 splits into 2024 and 3. Without a
        // span, or with both ends in the same month, the text set for the run is used.
        if (run_.settings.ZeitraumUeberMehrereMonate)
            if (const auto span = rows_.MonthSpan(customer.ids()); span && span->first != span->second)
                return BillingPeriod::SpanText(span->first / 100, span->first % 100, span->second / 100,
                                               span->second % 100, customer.Kundensprache);
        return run_.settings.AbrechnungszeitraumText;
    }
    return run_.ohneVerbuchen ? customer.period.RegionalText() : customer.period.Text(customer.Kundensprache);
}

// Returns the ID of the RG row the lines hang on. A repeat reuses the old row, so its ID survives;
// the other two cases add one. An invalid arrears date is stored as Null.
qint64 SingleInvoicePass::invoiceRow(long kundenId) {
    const QDate& rueckstand = run_.settings.RueckstandDatum;
    const QVariant rueckstandBis = rueckstand.isValid() ? QVariant(rueckstand) : QVariant();
    if (run_.repeat) {
        const std::optional<qint64> old = run_.repeat->Row(0);
        // Key 0 is the single invoice itself. Throwing here undoes the deletion of the old lines,
        // which has already happened by now.
        if (!old)
            throw AppError(5, RepeatInvoice::kNotFound, InvoiceRows::kSource);
        connection().Execute(QStringLiteral("UPDATE RG SET RueckstandBisDatum = ") +
                             (rueckstandBis.isNull() ? QStringLiteral("Null") : Globales::SQLDate(rueckstand)) +
                             QStringLiteral(", ") + InvoiceRows::OutputFlags(false).join(QStringLiteral(", ")) +
                             QStringLiteral(" WHERE ID = ") + SqlValue::Whole(*old));
        return *old;
    }
    // A provisional row gets neither an arrears date nor output flags, as no arrears are read for
    // it.
    if (run_.ohneVerbuchen)
        return rows_.AddRow({{QStringLiteral("RGKundenNr"), qint64(kundenId)},
                             {QStringLiteral("RGHauptueberpruefungAusweisen"), false},
                             {QStringLiteral("Storniert"), false}});
    return rows_.AddRow({{QStringLiteral("RGKundenNr"), qint64(kundenId)},
                         {QStringLiteral("RueckstandBisDatum"), rueckstandBis},
                         {QStringLiteral("RGAusgegeben"), false},
                         {QStringLiteral("RGBankbeleg"), false},
                         {QStringLiteral("RGHauptueberpruefungAusweisen"), false},
                         {QStringLiteral("Storniert"), false}});
}

// Expects totals to be final, with rounding, bonus and VAT step applied, because the amounts are
// taken over as they stand. Each pair holds euros first, then schillings.
void SingleInvoicePass::book(const Invoice& invoice, const Customer& customer, const InvoiceTotals& totals) {
    const BillingSettings& s = run_.settings;
    const BookingAmounts stored{{totals.EUR().Brutto, totals.ATS().Brutto},
                                {totals.EUR().Netto, totals.ATS().Netto},
                                {totals.EUR().MwSt, totals.ATS().MwSt}};
    const InvoiceBooking booking{.KundenID = customer.ID,
                                 .KNR = customer.KNR,
                                 .Name1 = customer.Name1,
                                 .RechNr = invoice.rechNr,
                                 .Rechnungsdatum = s.Rechnungsdatum,
                                 .Betrag = BookingAmounts::Of(run_.firm, stored, totals.Bonus()),
                                 .RueckstandGuthaben = invoice.arrears,
                                 .Zahlungsbedingung = invoice.term,
                                 .BankNr = s.BankNr};
    // The old date is handed over as well because the repeated invoice may carry a new one, while
    // its existing bookings were made under the old.
    if (run_.repeat)
        booking.Rewrite(rows_.Posting(), run_.repeat->AltesDatum());
    else
        booking.Post(rows_.Posting());
}

// Everything that can refuse the customer comes before invoiceLevel, except the check for a
// trivial amount, which needs the finished sums.
BillingPass::Outcome SingleInvoicePass::BillCustomer(long kundenId) {
    rows_.StartCustomer();
    Customer customer;
    // An ID that no longer has a row is reported like a customer that is not due.
    if (!readCustomer(kundenId, customer))
        return Outcome::Skipped;
    // An invoice billed again keeps its number for its own customer only.
    if (run_.repeat && run_.repeat->KundenID() != kundenId)
        return Outcome::Skipped;
    // Being a repeat does not lift this test: a customer whose period is not due is billed again
    // only with immerFakturieren or user code 60. Provisional runs ignore immerFakturieren but
    // still honour the code.
    const bool always = run_.immerFakturieren && !run_.ohneVerbuchen;
    if (!customer.period.Due() && !always && !run_.firm.UserCode60)
        return Outcome::Skipped;

    // Stands before invoiceLevel, so dropping the invoice does not undo what this changes in the
    // database; only a rollback of the caller's transaction does.
    rows_.SetTirolFees(customer.ids());
    const QList<InvoiceLine> lines = rows_.Lines(customer.ids(), lineDates(customer));
    if (lines.isEmpty()) {
        // Refused before the old lines are touched: there is nothing to
        // rebuild the invoice from.
        if (run_.repeat && run_.repeat->fehler)
            run_.repeat->fehler(RepeatInvoice::kNothingToBill);
        return Outcome::NothingToBill;
    }

    Invoice invoice;
    const BillingSettings& s = run_.settings;
    if (!run_.ohneVerbuchen) {
        // A customer without an entry keeps arrears of zero.
        if (const clsRueckstand* arrears = run_.arrears.ItemByKundenID(kundenId))
            invoice.arrears = {arrears->SummeEUR(), arrears->SummeATS()};
    }
    // A negative setting means each customer's own term; 0 is already a choice for the whole run.
    const bool ownTerms = s.Zahlungsbedingung < 0 || run_.ohneVerbuchen;
    invoice.term = rows_.Term(ownTerms ? customer.ZahlBedRFK : QVariant(s.Zahlungsbedingung));
    invoice.monate = rows_.Months(customer.ids(), customer.Kundensprache, run_.ohneVerbuchen);
    const QString zeitraum = periodText(customer);

    // Everything from the number on is one level: a dropped invoice gives
    // back its number, row, lines and every month it marked.
    TransactionScope invoiceLevel(connection());
    // The old lines go first so that the new ones can take their place under the same number. A
    // provisional invoice enters neither branch and keeps number 0.
    if (run_.repeat) {
        run_.repeat->DeleteLines(connection());
        invoice.rechNr = run_.repeat->RechNr();
    } else if (!run_.ohneVerbuchen) {
        invoice.rechNr = rows_.DrawInvoiceNumber();
    }
    invoice.rgId = invoiceRow(kundenId);

    InvoiceTotals totals(run_.firm);
    const QString name = customer.Name1 + QLatin1Char(' ') + customer.Name2;
    int zeile = 0;
    for (const InvoiceLine& line : lines) {
        // Called for each line, not once per customer, so a customer with 40 lines reports itself
        // 40 times.
        if (run_.bearbeiteKunde)
            run_.bearbeiteKunde(customer.KNR, name);
        ++zeile;
        totals.AddLine(line.sums());
        rows_.WriteLine(invoice.rgId, customer.Kundensprache, line, zeile, false);
        rows_.MarkBilled(line.DLIstID);
    }
    run_.lastLine = zeile;

    if (run_.ohneVerbuchen) {
        // Kept whatever its amount; Burgenland raises it to whole units.
        if (run_.firm.Bundesland == 7)
            totals.RoundUpToWholeUnits();
    } else {
        // Tested on the unrounded sums. A repeat is never dropped, since its number and bookings
        // already exist.
        if (!run_.repeat && totals.Dropped(customer.period.TarifMonat, invoice.arrears))
            return Outcome::Dropped; // the level rolls back
        totals.ApplyRounding();
    }
    totals.ComputeBonus(s.BonusProzent);
    totals.ApplyVatStep();
    // Receives pointers to the local period and totals, which live until this function returns. A
    // null period tells it that the invoice is provisional.
    rows_.Complete(invoice.rgId, {.RechNr = invoice.rechNr,
                                  .placeAsHeader = true,
                                  .Monate = invoice.monate,
                                  .Zeitraum = zeitraum,
                                  .period = run_.ohneVerbuchen ? nullptr : &customer.period,
                                  .totals = &totals,
                                  .arrears = invoice.arrears,
                                  .term = invoice.term,
                                  .Barzahler = customer.Barzahler,
                                  .Rechnungsformular = customer.Rechnungsformular});
    if (!run_.ohneVerbuchen) {
        book(invoice, customer, totals);
        advanceMarks(customer);
    }
    invoiceLevel.commit();
    // Recorded only after the level is committed, so a dropped invoice never gets into the list.
    // If the caller's own commit then fails, runPass cuts the entry off again.
    run_.keptInvoices.append(invoice.rgId);
    return Outcome::Billed;
}
