/*
 * Drives a billing run from the selection of customers to the final summary. The private run
 * method checks and loads the customers, reads the firm's data, looks up an invoice to repeat,
 * prepares the arrears and then sends the single and the collective invoices through runPass,
 * which gives each customer its own transaction. Progress goes out as signals, and the result
 * collects in summary_, which stays readable until the next run resets it. Settings have to be in
 * place before a run starts, and Cancel takes effect between two customers.
 */
#include "billing/clsFakturierung.h"

#include "billing/CollectiveInvoicePass.h"
#include "billing/InvoiceRows.h"
#include "billing/RepeatInvoice.h"
#include "billing/SingleInvoicePass.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "ledger/clsRueckstaende.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cmath>

namespace {

constexpr int kInformation = 64;
constexpr int kCritical = 16;
// Shortest time between two rounds of event handling, so that quick customers are not slowed down
// by the user interface.
constexpr qint64 kEventInterval = 25; // ms
const QString kTitle = QStringLiteral("Ruvol 7100");
const QString kReset = QStringLiteral("RESET");
// Up to this many customers, arrears are selected by ID; above it, by the range condition.
constexpr qsizetype kArrearsByIdUpTo = 200;
// Invoices per statement when the run's invoices are summed up.
constexpr qsizetype kSummaryIdsPerStatement = 500;

} // namespace

// db_ refers to *ownDb_, which works only because ownDb_ is declared before db_ in the class. Keep
// that order.
clsFakturierung::clsFakturierung()
    : registration_(QStringLiteral("clsFakturierung")), ownDb_(std::make_unique<clsDatabase>()), db_(*ownDb_) {}

// ownDb_ stays empty, so the caller's database must outlive this object.
clsFakturierung::clsFakturierung(clsDatabase& callersDatabase)
    : registration_(QStringLiteral("clsFakturierung")), db_(callersDatabase) {}

clsFakturierung::~clsFakturierung() = default;

// Fills both lists or returns false, having told the user why and sent the reset status. Nothing
// has been billed at that point, and summary_.NichtBegonnen remains set.
bool clsFakturierung::loadCustomers(BillingPass& singles, BillingPass& heads, QList<long>& singleIds,
                                    QList<long>& headIds) {
    try {
        const QString missingDates = SingleInvoicePass::DateCheckText(db_.GetConnection(), settings_);
        // A single line without a date stops the whole run, not just the customer it belongs to.
        if (!missingDates.isEmpty()) {
            Globales::ShowGermanMessage(
                QStringLiteral(
                    "Sie haben Kunden, die in den Stammdaten vermerkt haben, daß ein Datum der Leistung "
                    "zwingend erforderlich ist. Einige dieser Kunden haben IST-Leistungen, die Sie nun "
                    "fakturieren wollen, die aber kein Durchführungsdatum haben. Die Fakturierung wird "
                    "daher nicht fortgesetzt! Folgende Kunden/Leistungen sind davon betroffen: \n\n") +
                    missingDates,
                kInformation, kTitle);
            emit VorbereitungAufFakturierung(kReset);
            return false;
        }
        singleIds = singles.Customers();
        headIds = heads.Customers();
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        Globales::ShowGermanMessage(
            QStringLiteral("Beim Ermitteln der Kunden ist ein Fehler aufgetreten. Beenden Sie "
                           "Ruvol7100 und starten Sie die Fakturierung erneut!"),
            kCritical, kTitle);
        emit VorbereitungAufFakturierung(kReset);
        return false;
    }
}

// Returns true only when the list was worked through to its end, which includes an empty list.
// False after an error or a cancel keeps the caller from starting the next pass.
bool clsFakturierung::runPass(BillingPass& pass, const QList<long>& customers, bool ohneVerbuchen,
                              QList<qint64>& kept) {
    Connection& connection = db_.GetConnection();
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    const qsizetype total = customers.size();
    for (qsizetype n = 0; n < total; ++n) {
        // Remembered so that an ID added by a customer that fails afterwards can be cut off again.
        const qsizetype keptBefore = kept.size();
        try {
            TransactionScope transaction(connection);
            const BillingPass::Outcome outcome = pass.BillCustomer(customers.at(n));
            // Each customer overwrites the flag, so after the run it speaks for the last one
            // tried: billed followed by skipped leaves false.
            if (!ohneVerbuchen)
                rechnungVerbucht_ = outcome == BillingPass::Outcome::Billed;
            // Counts within this pass only: 3 customers give 33, 67 and 100, and the next pass
            // starts low again.
            emit BearbeiteProzent(qint16(std::lround(double(n + 1) * 100.0 / double(total))));
            // Commits for skipped and dropped customers too; a dropped invoice has already been
            // rolled back at its own inner level.
            transaction.commit();
            if (outcome == BillingPass::Outcome::Skipped)
                ++summary_.NichtFaellig;
            else if (outcome == BillingPass::Outcome::NothingToBill)
                ++summary_.OhneLeistungen;
            else if (outcome == BillingPass::Outcome::Dropped)
                ++summary_.Entfallen;
        } catch (const AppError& error) {
            // The customer is rolled back with its numbers; those before it
            // stay billed.
            kept.resize(keptBefore);
            // The transaction was declared inside the try block, so it has been rolled back by the
            // time this handler runs.
            if (!ohneVerbuchen)
                rechnungVerbucht_ = false;
            summary_.Fehler = true;
            clsErrHandler::Report(error);
            return false;
        }
        // Events are handled after the customer's transaction has closed, so a slot that calls
        // Cancel or reads the database does not run inside it from here.
        if (sinceEvents.elapsed() >= kEventInterval) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        if (cancelled_) {
            summary_.Abgebrochen = true;
            return false;
        }
    }
    return true;
}

// Reads the figures back from the stored rows in blocks, so 1200 invoices take three statements of
// 500, 500 and 200 IDs. An error is reported and leaves the sums of the blocks read so far.
void clsFakturierung::summarise(const QList<qint64>& kept) {
    QStringList ids;
    for (qint64 id : kept)
        ids << QString::number(id);
    try {
        for (qsizetype at = 0; at < ids.size(); at += kSummaryIdsPerStatement) {
            const RecordsetPtr row = db_.GetConnection().Execute(
                QStringLiteral("SELECT Count(*), Min(RGRechNr), Max(RGRechNr), Sum(RGBruttoEUR) FROM RG WHERE ID IN (") +
                ids.mid(at, kSummaryIdsPerStatement).join(QLatin1Char(',')) + QStringLiteral(");"));
            if (row->Eof() || row->Value(0).toInt() == 0)
                continue;
            summary_.Rechnungen += row->Value(0).toInt();
            const qint64 von = row->Value(1).toLongLong();
            const qint64 bis = row->Value(2).toLongLong();
            // 0 stands for "no number yet"; without this case the minimum would stay 0 for good.
            summary_.NummerVon = summary_.NummerVon == 0 ? von : std::min(summary_.NummerVon, von);
            summary_.NummerBis = std::max(summary_.NummerBis, bis);
            summary_.Brutto += Cents::fromValueOrZero(row->Value(3));
        }
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

void clsFakturierung::StarteFakturierung(bool ImmerFakturieren) {
    run(ImmerFakturieren, false);
}

void clsFakturierung::StarteFakturierungOhneVerbuchen() {
    run(false, true);
}

void clsFakturierung::run(bool immerFakturieren, bool ohneVerbuchen) {
    // A provisional run leaves the flag as the last booking run set it.
    if (!ohneVerbuchen)
        rechnungVerbucht_ = false;
    cancelled_ = false;
    summary_ = {};
    // Stays true on each early return below and is cleared just before the first customer.
    summary_.NichtBegonnen = true;
    emit VorbereitungAufFakturierung(QStringLiteral("Lade Kunden ..."));
    clsRueckstaende arrears(db_.GetConnection());
    BillingRunContext run{.db = db_,
                          .settings = settings_,
                          .firm = firm_,
                          .arrears = arrears,
                          .immerFakturieren = immerFakturieren,
                          .bearbeiteKunde = [this](const QString& knr, const QString& name) {
                              emit BearbeiteKunde(knr, name);
                          },
                          .ohneVerbuchen = ohneVerbuchen};
    SingleInvoicePass singleInvoices(run);
    CollectiveInvoicePass collectiveInvoices(run);
    QList<long> singles;
    QList<long> heads;
    // Comes before the repeat lookup and the arrears, so a run refused for missing dates does no
    // further work.
    if (!loadCustomers(singleInvoices, collectiveInvoices, singles, heads))
        return;
    {
        const clsFS firm(db_);
        firm_ = BillingFirm::Load(firm);
    }

    std::optional<RepeatInvoice> repeat;
    // A provisional run ignores the repeat setting. A failed lookup and an invoice that does not
    // exist both end the run with the same message.
    if (settings_.WiederholungsRechnung && !ohneVerbuchen) {
        try {
            repeat = RepeatInvoice::Find(db_.GetConnection(), settings_.Rechnungsnummer,
                                         settings_.WiederholungsRechnungsDatum);
        } catch (const AppError& error) {
            clsErrHandler::Report(error);
        }
        if (!repeat) {
            emit WiederholungsrechnungFehler(RepeatInvoice::kNotFound);
            return;
        }
        repeat->fehler = [this](const QString& text) { emit WiederholungsrechnungFehler(text); };
        // Points into the local optional, which therefore must not be reassigned while the passes
        // run.
        run.repeat = &*repeat;
    }

    // The arrears of every customer in the range, once, before the run books
    // anything. Only the billed customers' entries are ever looked at, so a
    // short run (a quick invoice) reads just theirs.
    emit VorbereitungAufFakturierung(QStringLiteral("Berechne Rückstände ..."));
    if (!ohneVerbuchen) {
        const QList<long> billed = singles + heads;
        // 200 customers are still looked up by ID, 201 by the condition. Selection and date are
        // both set before Initialize.
        if (billed.size() <= kArrearsByIdUpTo)
            arrears.KundenselektionIDs(billed);
        else
            arrears.Kundenselektion(settings_.ArrearsCondition());
        arrears.Datum(settings_.RueckstandDatum);
        arrears.Initialize();
    }

    emit VorbereitungAufFakturierung(QStringLiteral("Starte Fakturierung ..."));
    summary_.NichtBegonnen = false;
    summary_.Kunden = int(singles.size() + heads.size());
    // Collective invoices follow only if the singles ran to the end. The summary is made in either
    // case, because customers finished before a stop stay billed.
    if (runPass(singleInvoices, singles, ohneVerbuchen, run.keptInvoices) && !heads.isEmpty())
        runPass(collectiveInvoices, heads, ohneVerbuchen, run.keptInvoices);
    summarise(run.keptInvoices);
    emit VorbereitungAufFakturierung(QStringLiteral("Fakturierung Beendet!"));
}

// Returns false on a database error as well, without reporting it.
bool clsFakturierung::NichtAusgegebenFakturen(long& lngFakturen, long& lngZahlscheine) {
    try {
        RecordsetPtr row = db_.GetConnection().Execute(
            QStringLiteral("SELECT Sum(RG.RGAusgegeben), Sum(RG.RGBankbeleg), Count(RG.ID) FROM RG "
                           "WHERE RG.RGUnterKundenNr = 0 AND RG.RGRechNr <> 0"));
        // Tested before the sums are used, because Sum over no rows yields Null.
        if (row->Eof() || row->Value(2).toLongLong() == 0)
            return false;
        // Yes is stored as -1, so a sum of flags is minus their count.
        const long anzahl = long(row->Value(2).toLongLong());
        // With 10 invoices and a flag sum of -7, 7 have been output and 10 - 7 = 3 are left.
        lngFakturen = anzahl + long(row->Value(0).toLongLong());
        lngZahlscheine = anzahl + long(row->Value(1).toLongLong());
        return lngFakturen > 0;
    } catch (const AppError&) {
        return false;
    }
}

// Uses the same settings as a run. An error is reported and also gives 0, so 0 alone does not
// prove that nobody is selected.
long clsFakturierung::countCustomers(bool grossrechnung) {
    try {
        RecordsetPtr row = db_.GetConnection().Execute(QStringLiteral("SELECT Count(*) FROM DS WHERE ") +
                                                       InvoiceRows::SelectionCondition(settings_, grossrechnung));
        return row->Eof() ? 0 : long(row->Value(0).toLongLong());
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return 0;
    }
}

long clsFakturierung::AnzahlKunden() {
    return countCustomers(false);
}

long clsFakturierung::AnzahlKundenGrossrechnung() {
    return countCustomers(true);
}
