/*
 * Drives InvoiceOutputRun against a test database and a printer that only takes notes, then checks
 * both what was asked of the printer and what was written back to the invoices. A test inserts
 * rows with invoice(), starts one output kind with run(), and reads the recorded calls and the
 * short status text from marks(). The printer's queue of results plays cancelled and failed
 * prints, and a counter behind cancelRequested plays the user's stop. Both have to be set before
 * run(), and recorded calls pile up over several runs until a test clears them.
 */
#include "billing/InvoiceOutputKinds.h"
#include "billing/InvoiceOutputRun.h"
#include "billing/InvoicePrinter.h"
#include "core/db/clsDatabase.h"
#include "ledger/tests/support/LedgerFixture.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLVariablen.h"

#include <QFile>
#include <deque>

namespace {

using namespace InvoiceOutputKinds;

// Records what the run asks of its print job and answers each print with
// the next of the given results (0 when none is left).
class RecordingPrinter : public InvoicePrinter {
public:
    // dialog and preview are kept with the request as they stood at the moment of the call,
    // because they arrive through separate setters and may change between two prints.
    struct Call {
        QString what; // "list", "card", "design", "designCard"
        PrintRequest request;
        bool dialog;
        bool preview;
        QStringList switches; // name=value of the items handed over
    };
    // Taken from the front, one per recorded call, design calls included although their result is
    // dropped. With {0, -77} the first print returns 0, the second -77 and a third 0 again.
    std::deque<qint32> results;
    QList<Call> calls;
    bool optionenDialog = false, preview = false;
    // These are not part of a Call, so tests read them from the printer after the run, where they
    // show the last values handed over.
    bool pdf = false, upload = false, pdfOnly = false;

    void SetPreview(bool value) override { preview = value; }
    void SetOptionenDialog(bool show) override { optionenDialog = show; }
    void SetPdf(bool p, bool u, bool o) override {
        pdf = p;
        upload = u;
        pdfOnly = o;
    }
    qint32 DruckListe(PrintRequest& request) override { return record("list", request); }
    qint32 DruckCard(const PrintRequest& request) override { return record("card", request); }
    void StartDesign(const PrintRequest& request) override { record("design", request); }
    void StartDesignCard(const PrintRequest& request) override { record("designCard", request); }

    // The order of the calls is kept, so one comparison with a list such as "list:Zahlschein",
    // "list:Rechnung" checks the method used, the dataset, the order and the number of calls.
    QStringList datasets() const {
        QStringList names;
        for (const Call& c : calls)
            names << c.what + QLatin1Char(':') + c.request.dataset;
        return names;
    }

private:
    qint32 record(const char* what, const PrintRequest& request) {
        // The items become text at once, since the request only refers to its variables and a
        // later change to them would otherwise show up in calls already recorded. A request
        // without variables gives an empty list.
        QStringList switches;
        if (request.variables)
            for (const auto& item : request.variables->items())
                switches << item->Feldname + QLatin1Char('=') + item->Feldinhalt.toString();
        calls.append({QString::fromLatin1(what), request, optionenDialog, preview, switches});
        if (results.empty())
            return 0;
        const qint32 result = results.front();
        results.pop_front();
        return result;
    }
};

class OutputRun : public LedgerFixture {
protected:
    OutputRun() {
        // The empty file is written and closed before clsFormulare is constructed; the forms the
        // tests rely on are then added by hand.
        QFile seed(env.file("Formulare.txt"));
        EXPECT_TRUE(seed.open(QIODevice::WriteOnly));
        seed.close();
        forms = std::make_unique<clsFormulare>();
        // Each key also ends the project path, which is why a test can expect "/forms/Rechnung A4"
        // as the project of a request.
        for (const char* key : {"Zahlschein 2-teilig", "Rechnung A4", "Gruppierte Grossrechnung",
                                "Zahlschein Rechnung A4", "Barliste", "Zahlungsaufforderung"})
            forms->Add(QString::fromUtf8(key), QStringLiteral("/forms/") + QString::fromUtf8(key), true,
                       QString::fromUtf8(key));
        // Both customers below point to this row through ZahlBedRFK 1. Its 14 and 8 days are the
        // same as the defaults in invoice().
        exec("INSERT INTO ZB (ID, FaelligNetto, FaelligSkonto, Skonto) VALUES (1, 14, 8, 2)");
        // Rechnungsformular 1 and 2 are the form marks for slips and A4 invoices. They choose
        // nothing while run() keeps byFormMark off, so either customer's invoice can be printed as
        // either kind.
        slipCustomer = addCustomer("1001", "Anna", {{"Rechnungsformular", 1}, {"ZahlBedRFK", 1}});
        a4Customer = addCustomer("1002", "Berta", {{"Rechnungsformular", 2}, {"ZahlBedRFK", 1}});
    }

    // Inserts an unprinted invoice header and returns its ID. RGUnterKundenNr 0 makes it a header,
    // and the number must not be 0, or the selection leaves the row out.
    qint64 invoice(long customer, qint64 number, const QVariantMap& columns = {}) {
        QVariantMap values{{"RGRechNr", number},
                           {"RGRechDatum", QDate(2026, 3, 2)},
                           {"RGKundenNr", qint64(customer)},
                           {"RGUnterKundenNr", 0},
                           {"RGReihenfolge", 0},
                           {"RGAusgegeben", false},
                           {"RGBankbeleg", false},
                           {"RGBank", 1},
                           {"RGTageNetto", 14},
                           {"RGTageSkonto", 8},
                           {"RGBruttoEUR", 120.0},
                           {"RGLetztesDruckformat", 1}};
        // QVariantMap::insert replaces the value of an existing key, so a caller's column wins
        // over the default and a column without a default is added.
        for (auto it = columns.begin(); it != columns.end(); ++it)
            values.insert(it.key(), it.value());
        return addRow("RG", "ID", values).toLongLong();
    }

    // Starts one run with settings that pick invoices whatever form their customer is marked for.
    // adjust is called last, so a test can override each of these defaults.
    InvoiceOutputRun::Outcome run(int kind, const std::function<void(InvoiceOutputRun::Settings&)>& adjust = {}) {
        InvoiceOutputRun::Settings settings;
        settings.selection.kind = kind;
        settings.selection.byFormMark = false;
        settings.window.newInvoiceDate = QDate(2026, 3, 2);
        if (adjust)
            adjust(settings);
        InvoiceOutputRun outputRun(printer, db->GetConnection(), *forms);
        // Answers true at exactly one query, the one whose count equals cancelAfter. The count
        // starts at 0 and rises before the comparison, so the default -1 is never met and 1
        // cancels at the first query. It is not reset between runs of the same test.
        outputRun.cancelRequested = [this] { return ++invoicesDone == cancelAfter; };
        return outputRun.Start(settings);
    }

    // "printed/format/print date/bank document" of an invoice.
    QString marks(qint64 id) {
        // Read from the table after the run, so the text shows what was stored and not what the
        // run reports in its outcome. The id must belong to an existing row.
        const RecordsetPtr row = db->GetConnection().Execute(
            QStringLiteral("SELECT RGAusgegeben, RGLetztesDruckformat, RGDruckdatum, RGBankbeleg FROM RG "
                           "WHERE ID = %1").arg(id));
        // "A/2/D/-" stands for printed, last format 2, print date set, no bank document. Only the
        // presence of the date is shown, so the tests do not depend on the clock.
        return QStringLiteral("%1/%2/%3/%4")
            .arg(row->Value(0).toInt() != 0 ? "A" : "-")
            .arg(row->Value(1).toInt())
            .arg(row->Value(2).isNull() ? "-" : "D")
            .arg(row->Value(3).toInt() != 0 ? "B" : "-");
    }

    std::unique_ptr<clsFormulare> forms;
    RecordingPrinter printer;
    long slipCustomer = 0, a4Customer = 0;
    int invoicesDone = 0, cancelAfter = -1;
};

// Each invoice of the loop is marked after its print went out; a cancelled
// or failed print stops the run with that invoice and the rest unmarked,
// a preview shows the first and marks nothing.
TEST_F(OutputRun, InvoiceLoopMarksOnlyWhatWentOut) {
    struct Case {
        const char* name;
        int kind;
        std::deque<qint32> results;
        bool preview;
        int prints;
        QStringList marks; // of the invoices 10 and 11
    };
    // Both invoices start with format 1, so a change to 2 proves that the A4 kinds wrote it. In
    // "second failed" invoice 10 gets 0 and ends as A/2/D/-, then 11 gets -77 and stays at
    // -/1/-/-.
    const QList<Case> cases = {
        {"slips printed", PaymentSlip, {}, false, 2, {"A/1/D/-", "A/1/D/-"}},
        {"A4 printed", A4Invoice, {}, false, 2, {"A/2/D/-", "A/2/D/-"}},
        {"final invoice", FinalInvoice, {}, false, 2, {"A/2/D/-", "A/2/D/-"}},
        {"first cancelled", PaymentSlip, {-99}, false, 1, {"-/1/-/-", "-/1/-/-"}},
        {"second failed", A4Invoice, {0, -77}, false, 2, {"A/2/D/-", "-/1/-/-"}},
        {"preview", A4Invoice, {}, true, 1, {"-/1/-/-", "-/1/-/-"}},
    };
    for (const Case& c : cases) {
        // A cancelled case leaves its invoices unprinted; without this they would be picked up
        // again by the next case and raise its number of prints.
        exec("DELETE FROM RG");
        const qint64 first = invoice(slipCustomer, 10);
        const qint64 second = invoice(a4Customer, 11);
        printer.calls.clear();
        // Assigning the queue also drops results the previous case did not use up.
        printer.results = c.results;
        run(c.kind, [&](auto& s) { s.window.preview = c.preview; });
        EXPECT_EQ(printer.calls.size(), c.prints) << c.name;
        EXPECT_EQ((QStringList{marks(first), marks(second)}), c.marks) << c.name;
    }
}

TEST_F(OutputRun, FinalInvoiceAndPreviewReachTheA4Switches) {
    invoice(a4Customer, 10);
    run(FinalInvoice, [](auto& s) { s.window.preview = true; });
    // An ASSERT, because the checks below index the first call and must not be reached when there
    // is none.
    ASSERT_EQ(printer.calls.size(), 1);
    EXPECT_TRUE(printer.calls[0].switches.contains("Endabrechnung=T"));
    EXPECT_TRUE(printer.calls[0].switches.contains("Probedruck=T"));
    EXPECT_EQ(printer.calls[0].request.mailSubject, "Rauchfangkehrer-Rechnung");
    EXPECT_EQ(printer.calls[0].request.project, "/forms/Rechnung A4");
}

// The run has to switch the options dialog on for the first print and off before the second, so
// that the user answers it once for the whole loop.
TEST_F(OutputRun, LaterInvoicesGoWithoutThePrintOptions) {
    for (qint64 nr : {10, 11, 12})
        invoice(slipCustomer, nr);
    run(PaymentSlip);
    ASSERT_EQ(printer.calls.size(), 3);
    EXPECT_EQ((QList<bool>{printer.calls[0].dialog, printer.calls[1].dialog, printer.calls[2].dialog}),
              (QList<bool>{true, false, false}));
    EXPECT_EQ(printer.calls[0].request.dataset, "Zahlschein");
    EXPECT_TRUE(printer.calls[0].switches.contains("KehrtermineDrucken=F"));
}

// The single "design" entry also proves that no print follows the designer, and the ID in its SQL
// ties it to invoice 10. Nothing went out, so the invoice stays unmarked.
TEST_F(OutputRun, DesignerOpensOnTheFirstInvoiceOnly) {
    const qint64 first = invoice(slipCustomer, 10);
    invoice(slipCustomer, 11);
    const InvoiceOutputRun::Outcome outcome = run(PaymentSlip, [](auto& s) { s.designer = true; });
    EXPECT_TRUE(outcome.designerOpened);
    EXPECT_EQ(printer.datasets(), QStringList{"design:Zahlschein"});
    EXPECT_TRUE(printer.calls[0].request.sql.contains(QStringLiteral("RG.ID = %1").arg(first)));
    EXPECT_EQ(marks(first), "-/1/-/-");
}

// Kind 0 prints each invoice in its last format; one waiting for its bank
// collection (format 0) is left as it is.
TEST_F(OutputRun, AsCustomerReadsTheLastFormat) {
    // The three invoices differ in their last format, 0, 1 and 2. The first yields no call at all,
    // the second goes through the slip dataset and the third through the A4 one, in the order of
    // their numbers.
    const qint64 collection = invoice(slipCustomer, 10, {{"RGLetztesDruckformat", 0}});
    const qint64 slip = invoice(slipCustomer, 11, {{"RGLetztesDruckformat", 1}});
    const qint64 a4 = invoice(a4Customer, 12, {{"RGLetztesDruckformat", 2}});
    run(AsCustomer);
    EXPECT_EQ(printer.datasets(), (QStringList{"list:Zahlschein", "list:Rechnung"}));
    EXPECT_EQ((QStringList{marks(collection), marks(slip), marks(a4)}),
              (QStringList{"-/0/-/-", "A/1/D/-", "A/2/D/-"}));
}

// The paper copy must not use up the collection: the printed flag stays off and the format stays
// 0, so a later bank collection that looks for unprinted invoices still finds this one.
TEST_F(OutputRun, InvoiceBesideBankCollectionGetsOnlyItsPrintDate) {
    const long payer = addCustomer("1003", "Clara", {{"Rechnungsformular", 0}, {"RechnungBeiAbbucher", true}});
    const qint64 id = invoice(payer, 10, {{"RGLetztesDruckformat", 0}});
    const InvoiceOutputRun::Outcome outcome = run(A4Invoice);
    EXPECT_EQ(marks(id), "-/0/D/-");
    EXPECT_TRUE(outcome.marked.isEmpty());
}

TEST_F(OutputRun, CollectiveInvoicePrintsItsMemberRows) {
    const long member = addCustomer("1004", "Dora");
    // Header and member rows share number, customer and date. The members are inserted in reverse,
    // Dora with order 2 before Anna with order 1, so the expected list can only come from sorting
    // by RGReihenfolge.
    const qint64 header = invoice(a4Customer, 10, {{"RGReihenfolge", 0}});
    invoice(a4Customer, 10, {{"RGUnterKundenNr", qint64(member)}, {"RGReihenfolge", 2}});
    invoice(a4Customer, 10, {{"RGUnterKundenNr", qint64(slipCustomer)}, {"RGReihenfolge", 1}});
    // Same number and customer, another date: another invoice.
    invoice(a4Customer, 10, {{"RGUnterKundenNr", qint64(member)}, {"RGRechDatum", QDate(2025, 3, 2)}});
    run(A4Invoice);
    ASSERT_EQ(printer.calls.size(), 1);
    QStringList rows;
    // Executes the SQL handed to the printer to see the rows a form would receive. The header has
    // no member customer and gives the empty name; a second "Dora" would mean that the 2025 row
    // was mixed in.
    for (RecordsetPtr r = db->GetConnection().Execute(printer.calls[0].request.sql); !r->Eof(); r->MoveNext())
        rows << r->Value("DSUnter.Name1").toString();
    EXPECT_EQ(rows, (QStringList{"", "Anna", "Dora"}));
    EXPECT_EQ(marks(header), "A/2/D/-");
}

// A grouped collective invoice marks itself, not the other invoices of the
// window's selection.
TEST_F(OutputRun, GroupedCollectiveInvoiceMarksItself) {
    // Only this customer is flagged. Invoice 11 also lies inside the open selection, so it would
    // change if marking went by the selection. Unlike a plain A4 print, this kind sets the bank
    // document mark too.
    exec(QStringLiteral("UPDATE DS SET Grossrechnung = True WHERE ID = %1").arg(a4Customer));
    const qint64 grouped = invoice(a4Customer, 10);
    const qint64 other = invoice(slipCustomer, 11);
    run(GroupedCollective);
    EXPECT_EQ(printer.datasets(), QStringList{"list:GruppGross"});
    EXPECT_TRUE(printer.calls[0].request.msDate);
    EXPECT_EQ((QStringList{marks(grouped), marks(other)}), (QStringList{"A/2/D/B", "-/1/-/-"}));
}

TEST_F(OutputRun, CancelEndsAfterTheCurrentInvoiceWhichStaysMarked) {
    const qint64 first = invoice(slipCustomer, 10);
    const qint64 second = invoice(slipCustomer, 11);
    // The first query for a cancel comes after invoice 10 has been printed and marked, so the run
    // ends before 11 is touched.
    cancelAfter = 1;
    EXPECT_TRUE(run(PaymentSlip).stopped);
    EXPECT_EQ((QStringList{marks(first), marks(second)}), (QStringList{"A/1/D/-", "-/1/-/-"}));
}

TEST_F(OutputRun, MissingFormEndsTheRunWithItsMessage) {
    forms->Remove("Barliste");
    invoice(slipCustomer, 10, {{"RGAusgegeben", true}});
    // The invoice is already printed, so the filter for unprinted ones is turned off to keep it in
    // the selection.
    EXPECT_TRUE(run(CashList, [](auto& s) { s.selection.onlyUnprinted = false; }).stopped);
    EXPECT_TRUE(printer.calls.isEmpty());
    EXPECT_EQ(interaction().messageTexts(), QStringList{clsFormulare::NoFormText("Barliste")});
}

// The prints over the whole selection mark exactly the invoices they
// printed, and only after the print went out.
TEST_F(OutputRun, SelectionPrintsMarkTheirInvoicesAfterSuccess) {
    struct Case {
        const char* name;
        int kind;
        qint32 result;
        bool preview;
        QString printed; // marks of a selected invoice afterwards
        const char* call;
    };
    // The selected invoice starts as A/2/D/-, so the last letter alone tells the cases apart: B
    // appears after a result of 0 and is missing after a cancel, a failure or a preview.
    const QList<Case> cases = {
        {"slips for A4", SlipForA4, 0, false, "A/2/D/B", "card:ZSRechnungA4"},
        {"slips for A4 cancelled", SlipForA4, -99, false, "A/2/D/-", "card:ZSRechnungA4"},
        {"slips for A4 preview", SlipForA4, 0, true, "A/2/D/-", "card:ZSRechnungA4"},
        {"cash list", CashList, 0, false, "A/2/D/B", "list:Barliste"},
        {"cash list failed", CashList, -77, false, "A/2/D/-", "list:Barliste"},
        {"payment request", ItalianPaymentRequest, 0, false, "A/2/D/B", "card:ZSRechnungA4"},
        {"payment request cancelled", ItalianPaymentRequest, -99, false, "A/2/D/-", "card:ZSRechnungA4"},
    };
    for (const Case& c : cases) {
        exec("DELETE FROM RG");
        const qint64 selected = invoice(a4Customer, 10,
                                        {{"RGAusgegeben", true}, {"RGLetztesDruckformat", 2},
                                         {"RGDruckdatum", QDateTime(QDate(2026, 3, 3), QTime(9, 0))}});
        // Outside the selection: another customer number.
        const qint64 outside = invoice(slipCustomer, 11, {{"RGAusgegeben", true}, {"RGLetztesDruckformat", 2},
                                       {"RGDruckdatum", QDateTime(QDate(2026, 3, 3), QTime(9, 0))}});
        printer.calls.clear();
        printer.results = {c.result};
        run(c.kind, [&](auto& s) {
            s.window.preview = c.preview;
            s.selection.onlyUnprinted = false;
            // Customer 1002 is the lower end and the upper end stays open, which leaves out 1001
            // and with it the second invoice.
            s.selection.knrFrom = "1002";
            // Matches the RGBank 1 that invoice() writes by default; the payment request selects
            // by bank.
            s.selection.bankId = 1;
        });
        EXPECT_EQ(printer.datasets(), QStringList{c.call}) << c.name;
        EXPECT_EQ((QStringList{marks(selected), marks(outside)}), (QStringList{c.printed, "A/2/D/-"})) << c.name;
    }
}

TEST_F(OutputRun, PaymentRequestHandsTheNewDateAsDate) {
    invoice(a4Customer, 10, {{"RGAusgegeben", true}});
    run(ItalianPaymentRequest, [](auto& s) { s.selection.bankId = 1; });
    ASSERT_EQ(printer.calls.size(), 1);
    EXPECT_TRUE(printer.calls[0].request.msDate);
    // QVariant writes a QDate as 2026-03-02, so a date handed over as text in the form 02.03.2026
    // would not match.
    EXPECT_TRUE(printer.calls[0].switches.contains("NeuesRechDatum=2026-03-02"));
}

TEST_F(OutputRun, RefusedInputAndMissingKindsPrintNothing) {
    const qint64 id = invoice(slipCustomer, 10, {{"RGBruttoEUR", QVariant()}});
    run(PaymentSlip, [](auto& s) {
        s.selection.byNumber = true;
        s.selection.numberFrom = "1 OR 1=1";
    });
    run(RemotePrint);
    EXPECT_TRUE(printer.calls.isEmpty());
    // Fetched before the bank collection starts, so the two messages belong to the refused number
    // and the unavailable kind, in that order.
    const QStringList messages = interaction().messageTexts();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], "Die Rechnungsnummern von und bis müssen ganze Zahlen sein.");
    EXPECT_TRUE(messages[1].contains("noch nicht verfügbar"));
    // The bank collection writes no print: an invoice without an amount is
    // marked collected with nothing to debit.
    EXPECT_FALSE(run(BankCollection).stopped);
    EXPECT_TRUE(printer.calls.isEmpty());
    // The collection sets the format from 1 to 0 along with the printed flag, the print date and
    // the bank document mark.
    EXPECT_EQ(marks(id), "A/0/D/B");
}

// Upload and PDF-only count only together with the PDF box itself. No invoice is added, so the
// options must reach the printer even when there is nothing to print.
TEST_F(OutputRun, PdfOptionsFollowThePdfBox) {
    run(PaymentSlip, [](auto& s) {
        s.pdfUpload = true;
        s.pdfOnly = true;
    });
    EXPECT_FALSE(printer.upload || printer.pdfOnly);
    run(PaymentSlip, [](auto& s) {
        s.pdf = true;
        s.pdfOnly = true;
    });
    EXPECT_TRUE(printer.pdf && printer.pdfOnly);
    EXPECT_FALSE(printer.upload);
}

} // namespace
