// The quick invoice on the benchmark firm (20,000 customers with a year of
// performed services, ten lines each, done and not yet priced; 5,000 paying
// flat rates): the quick invoice of one detailed customer (pricing, the
// calculation display filled and confirmed at once, billing with bookings),
// with its billing part timed on its own beside the same customers billed
// through prepared statements of SQLite's C API; the flat-rate run of one customer
// two years behind with twelve instalments a year beside an anchor that
// writes the same lines and marks through prepared statements of SQLite's C
// API in one transaction; and the flat-rate contract list over all 5,000
// flat-rate customers to a PDF file beside the same rows painted with
// QPdfWriter, with the peak memory at 500 and 5,000 customers.
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/BillingAnchor.h"
#include "bench/firm/PeakMemory.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/services/BenchServices.h"
#include "billing/Install.h"
#include "billing/QuickInvoice.h"
#include "billing/frmSchnellFakturDisplay.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "reports/PrintOptionsDialog.h"
#include "reports/clsLLDesign.h"
#include "tariff/FlatRateBatch.h"
#include "tariff/FlatRateContractSheet.h"
#include "tariff/FlatRateRun.h"
#include "testsupport/TestEnvironment.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <sqlite3.h>

namespace {

// The settlement year for all the runs below. Invoices are dated 15 January of the year after, and
// the flat-rate customers are set back to December two years before, 2024, so a run up to November
// 2026 covers 23 months: twelve of 2025 and eleven of 2026.
constexpr int kYear = 2026;

BenchServices::DefaultFirm& fixture() {
    // The lambda runs on the first call alone, so billing::install() happens once, after the
    // shared firm is there. The result is a reference to the firm BenchServices holds; later
    // callers get the same one.
    static BenchServices::DefaultFirm& firm = [] () -> BenchServices::DefaultFirm& {
        BenchServices::DefaultFirm& shared = BenchServices::SharedDefaultFirm();
        billing::install();
        return shared;
    }();
    return firm;
}

// Installs the benchmark firm as the company and adds bank 1, the bank that request() names for
// the billing. Callers open their own connections on the returned path. The path is asked for
// after the install because it is that of the current company.
QString freshFirm() {
    BenchServices::InstallAsCompany(fixture().firm);
    const QString path = clsDatabase::CurrentCompanyDatabasePath();
    clsDatabase db(path);
    db.GetConnection().Execute(
        QStringLiteral("INSERT INTO Banken (BankLfdNr, BankKuerzel, BankText, BankBLZ) VALUES (1, 'SP', 'Bank', 1);"));
    return path;
}

// Returns ID and customer number in ID order, so two benchmarks that use the same condition on a
// fresh firm work on the same customers. Fewer than count come back if fewer match. At least one
// must match, since the callers pick with next++ % size() and an empty list would divide by zero.
QList<std::pair<qint64, QString>> customers(clsDatabase& db, const QString& where, int count) {
    QList<std::pair<qint64, QString>> found;
    RecordsetPtr rows = db.GetConnection().Execute(QStringLiteral("SELECT TOP %1 ID, KNR FROM DS WHERE ")
                                                       .arg(count) +
                                                   where + QStringLiteral(" ORDER BY ID;"));
    for (; !rows->Eof(); rows->MoveNext())
        found.append({rows->Value(0).toLongLong(), rows->Value(1).toString()});
    return found;
}

// Customers billed in detail, beyond the first (whom the other benchmarks of
// the firm change).
QString detailedCustomers() {
    // Nz counts a customer without an AbrechArt as 0, thus as billed in detail. With the limit at
    // 1000, the first customer taken has an ID of 1001 or more.
    return QStringLiteral("Nz(AbrechArt, 0) = 0 AND ID > %1").arg(BenchFirm::Scaled(1000));
}

// One request for both kinds of customer: the detailed benchmarks pass abrechArt 0 and month 12,
// the flat-rate one 1 and month 11. The rest is fixed, so runs differ by customer alone.
QuickInvoice::Request request(qint64 id, const QString& knr, int abrechArt, int monat) {
    return {.KundenID = id,
            .KundenNr = knr,
            .AbrechArt = abrechArt,
            .Jahr = kYear,
            .Monat = monat,
            .Geselle = 1,
            .Bundesland = 1,
            .Fakturierung = {.BankNr = 1, .Rechnungsdatum = QDate(kYear + 1, 1, 15), .Journalnummer = 77}};
}

// The display is filled and answered at once: no user's wait.
void answerDisplay(bool confirm) {
    // The answer has to be given before Starte(), which opens the display. The handler therefore
    // runs after this function has returned, which is why confirm is captured by value. It serves
    // one opening, so the benchmarks call this again in each iteration.
    fixture().env.interaction().answerDialog([confirm](QDialog& dialog) {
        // A cast to a reference throws std::bad_cast if some other dialog turns up, so an
        // unexpected question is not answered as if it were the display.
        auto& display = dynamic_cast<frmSchnellFakturDisplay&>(dialog);
        display.Laden();
        display.press(confirm ? QStringLiteral("ENTER") : QStringLiteral("ESC"));
        return display.result() ? 1 : 0;
    });
}

void QuickInvoiceDetailed(benchmark::State& state) {
    clsDatabase db(freshFirm());
    const auto detailed = customers(db, detailedCustomers(), 200);
    int next = 0;
    double billingMs = 0;
    for (auto _ : state) {
        // Billing changes the customer, so each iteration takes the next one. With up to 200
        // fetched and 100 iterations, nobody is billed twice as long as at least 100 were found.
        const auto& [id, knr] = detailed.at(next++ % detailed.size());
        answerDisplay(true);
        QuickInvoice invoice;
        QElapsedTimer billing;
        // The status texts serve as time marks: the clock starts at "Starte Fakturierung" and its
        // reading is added at "Fertig!". A "Fertig!" without a start before it adds nothing,
        // because the timer is not yet valid. Both texts must match what QuickInvoice sends; if
        // one is reworded there, billing_ms stays 0.
        QObject::connect(&invoice, &QuickInvoice::Status, [&billing, &billingMs](const QString& text) {
            if (text == QLatin1String("Starte Fakturierung"))
                billing.start();
            else if (text == QLatin1String("Fertig!") && billing.isValid())
                billingMs += double(billing.nsecsElapsed()) / 1e6;
        });
        invoice.Starte(request(id, knr, 0, 12));
        if (!invoice.RechnungVerbucht())
            state.SkipWithError("no invoice booked");
    }
    // The mean per invoice: 2,500 ms over 100 iterations gives 25. The lower bound of 1 avoids a
    // division by zero when no iteration ran.
    state.counters["billing_ms"] = billingMs / double(std::max<qint64>(1, state.iterations()));
    // Counts the whole RGDetail table after the loop and spreads it over the iterations. The
    // anchor reports the same figure, which shows whether both wrote the same number of invoice
    // lines.
    state.counters["lines"] =
        double(db.GetConnection().Execute(QStringLiteral("SELECT Count(*) FROM RGDetail"))->Value(0).toLongLong()) /
        double(std::max<qint64>(1, state.iterations()));
}
// The iteration count is fixed because each iteration uses up a customer; a count chosen by the
// library could go round the list and bill customers again.
BENCHMARK(QuickInvoiceDetailed)->Unit(benchmark::kMillisecond)->Iterations(100);

// The anchor of the billing part: the same customers priced as the quick
// invoice prices them (its display cancelled, so nothing is billed; not
// timed), then billed through prepared statements of SQLite's C API.
void AnchorQuickInvoiceBillingCApi(benchmark::State& state) {
    // The time of this benchmark compares with the billing_ms counter of QuickInvoiceDetailed, not
    // with its total time, which also holds the pricing and the display.
    const QString path = freshFirm();
    QList<std::pair<qint64, QString>> detailed;
    {
        clsDatabase db(path);
        detailed = customers(db, detailedCustomers(), 200);
    }
    // Declared before the anchor and the statement below, so it is destroyed after them: they work
    // on its raw handle and must be gone before it closes.
    SqliteConnection connection(path);
    sqlite3* db = connection.file().handle();
    BillingAnchor anchor(db);
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto& [id, knr] = detailed.at(next++ % detailed.size());
        // Cancelling ends the quick invoice after the pricing, which leaves the customer priced
        // but unbilled for anchor.bill(). Request and customer order are those of
        // QuickInvoiceDetailed.
        answerDisplay(false);
        QuickInvoice pricing;
        pricing.Starte(request(id, knr, 0, 12));
        state.ResumeTiming();
        anchor.bill(id);
    }
    PreparedStatement lines(db, "SELECT Count(*) FROM RGDetail");
    // The statement has to be stepped before its column can be read. Count(*) gives one row even
    // for an empty table.
    lines.row();
    state.counters["lines"] =
        double(sqlite3_column_int64(lines, 0)) / double(std::max<qint64>(1, state.iterations()));
}
BENCHMARK(AnchorQuickInvoiceBillingCApi)->Unit(benchmark::kMillisecond)->Iterations(100);

// Flat-rate customers paying instalments only, two years behind, twelve a year.
QList<std::pair<qint64, QString>> behindTwoYears(clsDatabase& db) {
    // Marks December 2024 as the last priced month, so January 2025 is the first one due. The
    // update has to come before a run reads the marks.
    db.GetConnection().Execute(QStringLiteral("UPDATE DS SET AnzAkonto = 12, TarifberJahr = %1, TarifberMonat = 12 "
                                              "WHERE AbrechArt = 1;")
                                   .arg(kYear - 2));
    return customers(db, QStringLiteral("AbrechArt = 1 AND Nz(AbhaengigVon, '') = ''"), 200);
}

// Up to November: the December pricing of a settlement is not part of it.
void FlatRateRunTwoYearsBehind(benchmark::State& state) {
    clsDatabase db(freshFirm());
    const auto behind = behindTwoYears(db);
    int next = 0;
    int lines = 0;
    for (auto _ : state) {
        // A customer who has been run is no longer behind, so each iteration moves on to the next.
        // A second run of the same customer would find no months due and measure next to nothing.
        const qint64 id = behind.at(next++ % behind.size()).first;
        FlatRateRun run(db);
        const FlatRateRun::Result result =
            run.Run({.Kriterien = {QStringLiteral("ID = %1").arg(id)},
                     .BisMonat = QDate(kYear, 11, 1),
                     .Geselle = 1,
                     .UserCode60BillsDecemberOnly = false});
        // The counter keeps the figure of the last iteration, not a mean. An empty result counts
        // as 0 lines, since first() needs a list with an entry.
        lines = result.Kunden.isEmpty() ? 0 : result.Kunden.first().Zeilen;
    }
    state.counters["lines"] = lines;
}
BENCHMARK(FlatRateRunTwoYearsBehind)->Unit(benchmark::kMillisecond)->Iterations(100);

// The same run through the quick invoice, its display cancelled at once.
void QuickInvoiceFlatRate(benchmark::State& state) {
    clsDatabase db(freshFirm());
    const auto behind = behindTwoYears(db);
    int next = 0;
    for (auto _ : state) {
        const auto& [id, knr] = behind.at(next++ % behind.size());
        answerDisplay(false);
        QuickInvoice invoice;
        // Month 11 gives the same span of 23 months as the direct run above, so the difference
        // between the two is what the quick invoice adds around it.
        invoice.Starte(request(id, knr, 1, 11));
    }
}
BENCHMARK(QuickInvoiceFlatRate)->Unit(benchmark::kMillisecond)->Iterations(100);

// The anchor: the instalment lines (header found or inserted, one month row
// each), the sum of instalments and the marks, in one transaction.
void AnchorFlatRateRunCApi(benchmark::State& state) {
    QList<qint64> ids;
    {
        clsDatabase db(freshFirm());
        for (const auto& customer : behindTwoYears(db))
            ids << customer.first;
    }
    // The path is asked for again because freshFirm()'s result was not kept; the firm it installed
    // is still the current company.
    SqliteConnection connection(clsDatabase::CurrentCompanyDatabasePath());
    sqlite3* db = connection.file().handle();
    // The statements are prepared once, outside the loop, so the timing holds binding and stepping
    // but no SQL parsing. BEGIN IMMEDIATE takes the write lock at the start, not at the first
    // write.
    PreparedStatement begin(db, "BEGIN IMMEDIATE");
    PreparedStatement commit(db, "COMMIT");
    PreparedStatement customer(db, "SELECT AnzAkonto, JahresPauschale, Akontosummebisher, TarifberJahr, "
                                   "TarifberMonat FROM DS WHERE ID = ?");
    PreparedStatement entry(db, "SELECT ID, Gruppe, SonderBauart FROM PL WHERE LNR = '9987'");
    // A header is found by customer, service number, running number 0 and group. All months of a
    // customer therefore hang on one header.
    PreparedStatement findHeader(db, "SELECT ID FROM DLIst WHERE KundenNr = ? AND LNRNr = '9987' AND lfdNr = 0 "
                                     "AND Gruppe = ?");
    PreparedStatement updateHeader(db, "UPDATE DLIst SET Z1 = 1, MEN = 1, Preis = ?, Betrag = ? WHERE ID = ?");
    PreparedStatement insertHeader(db, "INSERT INTO DLIst (PL_ID, KundenNr, LNRNr, lfdNr, Gruppe, Bauart, Z1, MEN, "
                                       "Preis, Betrag, ZuschlagProzent, Zuschlag, Rabatt) VALUES "
                                       "(?, ?, '9987', 0, ?, ?, 1, 1, ?, ?, 0, 0, 0)");
    // -1 is true in the manner of Access: the month is stored as performed and priced but, with 0,
    // as not yet invoiced.
    PreparedStatement insertMonth(db, "INSERT INTO DLIstDetail (ID_DLIst, Jahr, Monat, IstVorgabe, Durchgefuehrt, "
                                      "Tarifberechnet, Fakturiert, Z1, Preis, Betrag, Rabatt, Zuschlag, Geselle) "
                                      "VALUES (?, ?, ?, 'o', -1, -1, 0, 1, ?, ?, 0, 0, 1)");
    PreparedStatement marks(db, "UPDATE DS SET Akontosummebisher = ?, TarifberJahr = ?, TarifberMonat = ? "
                                "WHERE ID = ?");
    int next = 0;
    for (auto _ : state) {
        const qint64 id = ids.at(next++ % ids.size());
        begin.run(db);
        sqlite3_bind_int64(customer, 1, id);
        customer.row();
        // SQLite reads a null as 0, so a customer without a number of instalments is treated as
        // paying one, and the division below stays defined.
        const int count = std::max(1, sqlite3_column_int(customer, 0));
        // Amounts are reckoned in whole cents, so adding up many months brings no rounding drift.
        // A yearly 250.00 is 25,000 cents; divided by 12 it gives 2,083, thus 20.83 a month, and
        // the remaining 4 cents are dropped.
        const qint64 rate = qint64(std::llround(sqlite3_column_double(customer, 1) * 100)) / count;
        qint64 sum = qint64(std::llround(sqlite3_column_double(customer, 2) * 100));
        const int fromYear = sqlite3_column_int(customer, 3);
        const int fromMonth = sqlite3_column_int(customer, 4);
        sqlite3_reset(customer);
        // These values stand if the price list has no entry 9987; the lines are then written with
        // price-list ID 0 and group 1.
        qint64 plId = 0, bauart = 0;
        int gruppe = 1;
        if (entry.row()) {
            plId = sqlite3_column_int64(entry, 0);
            gruppe = sqlite3_column_int(entry, 1);
            bauart = sqlite3_column_int64(entry, 2);
        }
        sqlite3_reset(entry);
        for (int jahr = fromYear; jahr <= kYear; ++jahr) {
            // The first year starts after its marked month, the last one ends in November. From
            // December 2024, 2024 would start at month 13 and gives nothing, 2025 gives 12 months
            // and 2026 gives 11.
            for (int monat = jahr == fromYear ? fromMonth + 1 : 1; monat <= (jahr == kYear ? 11 : 12); ++monat) {
                const double amount = double(rate) / 100.0;
                sqlite3_bind_int64(findHeader, 1, id);
                sqlite3_bind_int(findHeader, 2, gruppe);
                // 0 means that no header was found. For a customer without one, the first month
                // inserts it and the 22 after it update it.
                qint64 header = 0;
                if (findHeader.row())
                    header = sqlite3_column_int64(findHeader, 0);
                // A statement that has been stepped must be reset before it can take new bindings,
                // as this one does for the next month.
                sqlite3_reset(findHeader);
                if (header) {
                    sqlite3_bind_double(updateHeader, 1, amount);
                    sqlite3_bind_double(updateHeader, 2, amount);
                    sqlite3_bind_int64(updateHeader, 3, header);
                    updateHeader.run(db);
                } else {
                    sqlite3_bind_int64(insertHeader, 1, plId);
                    sqlite3_bind_int64(insertHeader, 2, id);
                    sqlite3_bind_int(insertHeader, 3, gruppe);
                    sqlite3_bind_int64(insertHeader, 4, bauart);
                    sqlite3_bind_double(insertHeader, 5, amount);
                    sqlite3_bind_double(insertHeader, 6, amount);
                    insertHeader.run(db);
                    // Has to be read before insertMonth runs, which would replace it with the ID
                    // of the month row.
                    header = sqlite3_last_insert_rowid(db);
                }
                sqlite3_bind_int64(insertMonth, 1, header);
                sqlite3_bind_int(insertMonth, 2, jahr);
                sqlite3_bind_int(insertMonth, 3, monat);
                sqlite3_bind_double(insertMonth, 4, amount);
                sqlite3_bind_double(insertMonth, 5, amount);
                insertMonth.run(db);
                // The instalments add up within a year and start again at 0 after December.
                // Whatever the customer had before, 2025 ends at 0 and the eleven months of 2026
                // at 2,083 cents leave 22,913.
                sum = monat == 12 ? 0 : sum + rate;
            }
        }
        // Back from cents to an amount, 229.13 in that example. The mark goes to November 2026 in
        // the same transaction as the lines, so a customer is never stored with lines but without
        // the mark.
        sqlite3_bind_double(marks, 1, double(sum) / 100.0);
        sqlite3_bind_int(marks, 2, kYear);
        sqlite3_bind_int(marks, 3, 11);
        sqlite3_bind_int64(marks, 4, id);
        marks.run(db);
        commit.run(db);
    }
}
BENCHMARK(AnchorFlatRateRunCApi)->Unit(benchmark::kMillisecond)->Iterations(100);

// --- The flat-rate contract list -------------------------------------------------

const QByteArray kContractProject = R"json({
  "format": "ruvol-report", "version": 1, "kind": "list", "title": "Pauschalvertrag",
  "page": {"width": 210, "height": 297, "margins": [10, 10, 10, 10]},
  "bands": [
    {"kind": "detail", "height": 6, "columns": [
      {"title": "Art", "expr": "ZeilenArt", "width": 10},
      {"title": "KNR", "expr": "Pauschal.KNR", "width": 25},
      {"title": "LNR", "expr": "Position.LNR", "width": 15},
      {"title": "Text", "expr": "Position.Preislistentext", "width": 70},
      {"title": "Anzahl", "expr": "Position.Kehrungen", "width": 20, "align": "right"},
      {"title": "Betrag", "expr": "Position.Betrag", "format": "#,##0.00", "width": 30, "align": "right"}]}
  ]})json";

// A fresh firm whose flat-rate customers have their store of priced lines.
QString pricedContractFirm() {
    const QString path = freshFirm();
    clsDatabase db(path);
    FlatRateBatch batch(db);
    // The criterion picks the same kinds of customer as contractSql() and the anchor's query, so
    // the customers that get printed have been priced before.
    batch.Price(FlatRateBatch::Selection(QStringLiteral("[Erster]"), QStringLiteral("[Letzter]"),
                                         {QStringLiteral("DS.AbrechArt IN (1, 2)")}),
                kYear);
    return path;
}

QString contractSql(int count) {
    // The first count flat-rate customers by customer number; if the firm has fewer, all of them.
    return QStringLiteral("SELECT TOP %1 * FROM DS WHERE AbrechArt IN (1, 2) ORDER BY KNR;").arg(count);
}

void ContractListToPdf(benchmark::State& state) {
    const int count = int(state.range(0));
    // Installing, pricing and writing the report project happen before the loop and stay out of
    // the time. They are repeated for each size, so both sizes start from a fresh firm.
    pricedContractFirm();
    const QString project = fixture().env.file(QStringLiteral("pauschal.lst"));
    QFile file(project);
    if (file.open(QIODevice::WriteOnly))
        file.write(kContractProject);
    // Closing writes out what is still buffered; the print reads the project by its path and needs
    // it complete.
    file.close();
    const QString pdf = fixture().env.file(QStringLiteral("pauschal.pdf"));
    for (auto _ : state) {
        // The print options answered with a PDF file, as the office chooses it.
        fixture().env.interaction().answerDialog([](QDialog& dialog) {
            // A dialog of another kind is accepted unchanged, because the cast gives null for it.
            if (auto* options = qobject_cast<PrintOptionsDialog*>(&dialog))
                options->setMedium(QStringLiteral("PDF"));
            return int(QDialog::Accepted);
        });
        fixture().env.interaction().answerFile(pdf);
        clsLLDesign print;
        print.SetOptionenDialog(true);
        print.SetPreview(false);
        // The order matters: the peak is reset first, then the present memory is read, then the
        // list is printed. The growth is the peak afterwards less that reading: 204,800 kB before
        // and a peak of 256,000 kB give 50 MB.
        PeakMemory::resetPeak();
        const long before = PeakMemory::readKb("VmRSS:");
        const qint32 result =
            FlatRateContractSheet::DruckPauschalvertrag(print, project, contractSql(count), "Pauschal", nullptr);
        if (result != 0) {
            // The messages the program would have shown are joined into the error text, so a
            // failed print tells its cause in the benchmark output.
            const QStringList messages = fixture().env.interaction().messageTexts();
            const std::string why = QString(QStringLiteral("print failed: ") + messages.join(QStringLiteral(" / "))).toStdString();
            state.SkipWithError(why.c_str());
        }
        state.counters["peak_growth_MB"] = double(PeakMemory::readKb("VmHWM:") - before) / 1024.0;
        state.counters["pdf_kB"] = double(QFileInfo(pdf).size()) / 1024.0;
    }
}
BENCHMARK(ContractListToPdf)->Apply(BenchFirm::Sizes<500, 5000>)->Unit(benchmark::kSecond)->Iterations(1);

// The anchor: the same rows (customer rows and the store's summed lines with
// their price-list text) painted straight onto a QPdfWriter.
void AnchorContractListQPdfWriter(benchmark::State& state) {
    const QString path = pricedContractFirm();
    for (auto _ : state) {
        SqliteConnection connection(path);
        sqlite3* db = connection.file().handle();
        // Takes all flat-rate customers without a limit, so this anchor stands beside the larger
        // size of ContractListToPdf and not the smaller.
        PreparedStatement rows(db, "SELECT DS.ID, DS.KNR FROM DS WHERE AbrechArt IN (1, 2) ORDER BY KNR");
        PreparedStatement positions(
            db, "SELECT p.LNR, Sum(p.Anzahl), Sum(p.Betrag), (SELECT BEZEICHNUNG FROM PL WHERE PL.LNR = p.LNR) "
                "FROM DLSollPauschal p WHERE p.KundenNr = ? GROUP BY p.DLSoll_ID, p.Gruppe, p.LNR, p.lfdNr, "
                "p.Bauart, p.Geselle ORDER BY p.Gruppe, p.LNR, p.lfdNr");
        // In the program folder of the benchmark's environment, which goes
        // with it.
        QPdfWriter writer(fixture().env.file(QStringLiteral("anker-pauschal.pdf")));
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        // Together with the check in line(), a 45th of the height gives 44 lines a page: the first
        // stands one line height down, and a 45th would reach past the lower edge.
        const int lineHeight = writer.height() / 45;
        // drawText() takes the baseline of the text, so a first line at 0 would lie above the
        // page.
        int y = lineHeight;
        auto line = [&](const QStringList& cells) {
            if (y + lineHeight > writer.height()) {
                writer.newPage();
                y = lineHeight;
            }
            int x = 0;
            for (const QString& cell : cells) {
                painter.drawText(x, y, cell);
                // Six columns of equal width, of which a position line fills five and a customer
                // line two. Texts are not cut at the column edge.
                x += writer.width() / 6;
            }
            y += lineHeight;
        };
        while (rows.row()) {
            line({QStringLiteral("K"), QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, 1)))});
            sqlite3_bind_int64(positions, 1, sqlite3_column_int64(rows, 0));
            while (positions.row())
                line({QStringLiteral("T"), QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(positions, 0))),
                      QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(positions, 3))),
                      QString::number(sqlite3_column_double(positions, 1)),
                      QString::number(sqlite3_column_double(positions, 2), 'f', 2)});
            // Without the reset, the next customer's ID could not be bound and the query would not
            // start anew.
            sqlite3_reset(positions);
        }
        // Ends the document inside the timed loop while the writer still exists, so finishing the
        // PDF counts as part of the work.
        painter.end();
    }
}
BENCHMARK(AnchorContractListQPdfWriter)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

// The BENCHMARK lines have registered their functions before main() starts. The firm itself is set
// up when the first benchmark that needs it runs.
int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
