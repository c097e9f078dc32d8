#include "billing/DirDebWriter.h"
#include "billing/FeeInvoiceDirectDebit.h"
#include "billing/InvoiceOutputKinds.h"
#include "billing/InvoiceOutputRun.h"
#include "billing/RemotePrintExchange.h"
#include "billing/tests/BillingFixture.h"
#include "billing/tests/ShippedInvoiceOutput.h"
#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "reports/InvoiceDatasets.h"
#include "reports/PrintRequest.h"
#include "reports/RemotePrintInvoices.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"
#include "testsupport/PdfText.h"

#include <QFile>

namespace {

using namespace InvoiceOutputKinds;

// Customers billed by the program's own run, as an office has them: one who
// paid 25,00 in cash before his invoice (a credit), one who owes 30,00 from
// before (arrears), one who owes nothing from before, and one billed with a
// bonus of -3 %, each for 100,00; and two collective invoices billed with
// that bonus too, one of two building groups (members of 100,00 and 50,00),
// one whose head alone had services (40,00).
class AmountOwedOnPaper : public BillingFixture {
protected:
    AmountOwedOnPaper() {
        ShippedInvoiceOutput::CopyForms(env);
        setFirm({{"Firmenkopf1", "Rauchfang Huber"}, {"Steuernummer", "ATU12345678"}});
        exec("INSERT INTO Banken (BankID, BankKuerzel, BankText, BankBLZ, BankKontonummer) "
             "VALUES (1, 'SP', 'Sparkasse', 20111, '12345678')");

        exec("INSERT INTO ZB (ID, FaelligNetto, FaelligSkonto, Skonto) VALUES (1, 14, 0, 0)");
        for (const char* knr : {"1001", "1002", "1003", "1004"})
            service(customer(knr, {{"Rechnungsformular", 2}, {"ZahlBedRFK", 1}}), "1010",
                    {{2025, 2, 100.00}});
        const long credit = customerId("1001");
        addItem(credit, "Z", both(-2500, -34401), QDate(2026, 1, 10));
        addSheetLine(credit, "Z", both(-2500, -34401), QDate(2026, 1, 10));
        const long arrears = customerId("1002");
        addItem(arrears, "RR", both(3000, 41281), QDate(2026, 1, 10));
        addSheetLine(arrears, "RR", both(3000, 41281), QDate(2026, 1, 10));

        customer("2000", {{"Grossrechnung", true}});
        service(customer("2001", {{"AbhaengigVon", "2000"}, {"Reihenfolge", 1203}}), "1010",
                {{2025, 2, 100.00}});
        service(customer("2002", {{"AbhaengigVon", "2000"}, {"Reihenfolge", 2501}}), "1010",
                {{2025, 2, 50.00}});
        // In the first building group of the whole firm, beside the single invoices.
        service(customer("3000", {{"Grossrechnung", true}, {"Reihenfolge", 700}}), "1010",
                {{2025, 2, 40.00}});

        bill([](clsFakturierung& run) {
            run.KundeVon("1001");
            run.KundeBis("1003");
        });
        bill([](clsFakturierung& run) {
            run.KundeVon("1004");
            run.KundeBis("3000");
            run.BonusProzent(-3);
        });
    }

    long customerId(const QString& knr) {
        return long(scalar("SELECT ID FROM DS WHERE KNR = '" + knr + "'").toLongLong());
    }

    qint64 numberOf(const QString& knr) {
        return scalar(
                   "SELECT RGRechNr FROM RG INNER JOIN DS ON DS.ID = RG.RGKundenNr WHERE RGUnterKundenNr = 0 "
                   "AND DS.KNR = '" +
                   knr + "'")
            .toLongLong();
    }

    // The slip form the output prints: "3TeiligerZahlschein" and
    // "Druckform2teiligerZS" as two digits.
    static void chooseSlipForm(const char* slipForm) {
        Registry::setValue("Options\\CheckBox_Values", "3TeiligerZahlschein", QString(QChar(slipForm[0])));
        Registry::setValue("Options\\CheckBox_Values", "Druckform2teiligerZS", QString(QChar(slipForm[1])));
    }

    // The output run of the kind over one invoice (0: all of them), shown in
    // the preview and read back from it.
    QString output(int kind, qint64 number = 0) {
        return PdfText::text(outputFile(kind, number)).simplified();
    }

    // The same, page by page.
    QStringList outputPages(int kind, qint64 number) {
        return PdfText::text(outputFile(kind, number)).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    }

    // The PDF file the preview of the output run was printed to.
    QString outputFile(int kind, qint64 number) {
        const QString pdf = env.file(QStringLiteral("ausgabe%1.pdf").arg(++printed));
        answerPrintToPdf(pdf);
        InvoiceOutputRun::Settings settings = ShippedInvoiceOutput::Settings(kind, true);
        settings.selection.byNumber = number != 0;
        settings.selection.numberFrom = settings.selection.numberTo = QString::number(number);
        const qsizetype before = interaction().messageTexts().size();
        const InvoiceOutputRun::Outcome outcome = ShippedInvoiceOutput::Run(db->GetConnection(), settings);
        const QStringList told = interaction().messageTexts().mid(before);
        EXPECT_EQ(outcome.printed, 1) << kind << " " << number << ": " << qPrintable(told.join('\n'));
        // A name the layout reads that the print lacks is told on every invoice.
        EXPECT_FALSE(told.join('\n').contains("Fehler")) << qPrintable(told.join('\n'));
        return pdf;
    }

    // A member object in the head's building group "00" of collective
    // invoice 3000, whose head had services (40,00): 50,00 with a bonus of
    // 1,50 and one line; the header, the head's own row, sums both.
    void addObjectBesideTheHead() {
        const qint64 number = numberOf("3000");
        exec(QStringLiteral(
                 "UPDATE RG SET RGBruttoEUR = 90, RGNettoEUR = 75, RGMwStEUR = 15 WHERE RGRechNr = %1")
                 .arg(number));
        exec(QStringLiteral(
                 "INSERT INTO RG (RGRechNr, RGRechDatum, RGKundenNr, RGUnterKundenNr, RGReihenfolge, "
                 "RGBank, RGBruttoEUR, RGNettoEUR, RGMwStEUR, RGRueckGutEUR, RGBonusEUR) SELECT RGRechNr, "
                 "RGRechDatum, RGKundenNr, %1, 800, 1, 50, 41.67, 8.33, 0, -1.5 FROM RG WHERE RGRechNr = %2")
                 .arg(customerId("2001"))
                 .arg(number));
        exec(QStringLiteral(
                 "INSERT INTO RGDetail (IDRG, RGDET_Zeile, RGDET_LNR, RGDET_Preislistetext, RGDET_Betrag) "
                 "SELECT ID, 99, '1010', 'Kehrung Nebenhaus', 50 FROM RG WHERE RGRechNr = %1 AND "
                 "RGUnterKundenNr <> 0")
                 .arg(number));
    }

    int printed = 0;
};

// Each invoice form of the output says what is owed beside the invoice's
// gross amount, and one without credit, arrears or bonus says nothing of it.
TEST_F(AmountOwedOnPaper, EveryInvoiceFormSaysWhatIsOwed) {
    ASSERT_TRUE(PdfText::available());
    const struct {
        const char* knr;
        QStringList texts; // none: nothing of what is owed
    } customers[] = {{"1001", {"Guthaben bis 02.03.2026 25,00", "Zu zahlen EUR 75,00"}},
                     {"1002", {"Rückstand bis 02.03.2026 30,00", "Zu zahlen EUR 130,00"}},
                     {"1003", {}},
                     {"1004", {"Nachlaß 3,00", "Zu zahlen EUR 97,00"}}};
    const QStringList nothingOwed{"Guthaben", "Rückstand", "Zu zahlen", "Nachlaß", "Restguthaben"};
    const struct {
        int kind;
        const char* slipForm; // "3TeiligerZahlschein", "Druckform2teiligerZS"
    } layouts[] = {{A4Invoice, "00"}, {PaymentSlip, "00"}, {PaymentSlip, "10"}, {PaymentSlip, "11"}};
    for (const auto& layout : layouts) {
        chooseSlipForm(layout.slipForm);
        for (const auto& customer : customers) {
            SCOPED_TRACE(
                QStringLiteral("%1 %2 %3").arg(layout.kind).arg(layout.slipForm, customer.knr).toStdString());
            const QString text = output(layout.kind, numberOf(customer.knr));
            EXPECT_EQ(PdfText::Mismatches(text, customer.texts,
                                          customer.texts.isEmpty() ? nothingOwed : QStringList())
                          .join('\n')
                          .toStdString(),
                      "")
                << qPrintable(text);
        }
    }
}

// A credit that covers the invoice leaves nothing to pay: the invoice says
// so, names the credit left, and asks for no payment within a term.
TEST_F(AmountOwedOnPaper, AnInvoiceItsCreditCoversAsksNothing) {
    ASSERT_TRUE(PdfText::available());
    const QString term = "Zahlbar innerhalb von 14 Tagen netto.";
    const struct {
        double credit;
        QStringList texts, absent;
    } cases[] = {{-25, {"Zu zahlen EUR 75,00", term}, {"Restguthaben"}},
                 {-100, {"Guthaben bis 02.03.2026 100,00", "Zu zahlen EUR 0,00"}, {term}},
                 {-120, {"Guthaben bis 02.03.2026 120,00", "Restguthaben EUR 20,00"}, {term, "-20,00"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.credit);
        exec(QStringLiteral("UPDATE RG SET RGRueckGutEUR = %1 WHERE RGRechNr = %2")
                 .arg(c.credit)
                 .arg(numberOf("1001")));
        const QString text = output(A4Invoice, numberOf("1001"));
        EXPECT_EQ(PdfText::Mismatches(text, c.texts, c.absent).join('\n').toStdString(), "")
            << qPrintable(text);
    }
}

// A collective invoice sums its objects once, beneath them: each object
// shows its own sum, the invoice its total with the members' bonuses, and
// the grouped print the invoice's own totals, not a group's nor the firm's.
TEST_F(AmountOwedOnPaper, ACollectiveInvoiceShowsItsOwnTotalOnce) {
    ASSERT_TRUE(PdfText::available());
    const QString a4 = output(A4Invoice, numberOf("2000"));
    EXPECT_EQ(
        PdfText::Mismatches(a4,
                            {"Summe Objekt EUR 100,00", "Summe Objekt EUR 50,00", "Gesamtbetrag EUR 150,00",
                             "Netto 125,00", "Nachlaß 4,50", "Zu zahlen EUR 145,50"},
                            {"Gesamtbetrag EUR 100,00", "Gesamtbetrag EUR 50,00"})
            .join('\n')
            .toStdString(),
        "")
        << qPrintable(a4);
    EXPECT_EQ(a4.count("Gesamtbetrag"), 1) << qPrintable(a4);

    const struct {
        const char* knr;
        QStringList texts, absent;
    } grouped[] = {
        {"2000",
         {"01 83,33 16,67 100,00", "02 41,67 8,33 50,00", "Gesamt Brutto 150,00", "Netto 125,00",
          "Nachlass 4,50", "Zu zahlen EUR 145,50"},
         {"Gesamt Brutto 50,00"}},
        // Without member rows no group prints, and no other invoice's amounts.
        {"3000", {"Gesamt Brutto 40,00", "Nachlass 1,20", "Zu zahlen EUR 38,80"}, {"Gesamt Brutto 0,00"}},
    };
    for (const auto& c : grouped) {
        SCOPED_TRACE(c.knr);
        const QString text = output(GroupedCollective, numberOf(c.knr));
        EXPECT_EQ(PdfText::Mismatches(text, c.texts, c.absent).join('\n').toStdString(), "")
            << qPrintable(text);
    }
}

// The slip of a collective invoice lists every object's lines above the
// invoice's totals: of a separate head (2000, whose header row has none) and
// of a head with services of its own beside a member object (3000).
TEST_F(AmountOwedOnPaper, TheSlipOfACollectiveInvoiceListsEveryObject) {
    ASSERT_TRUE(PdfText::available());
    addObjectBesideTheHead();
    chooseSlipForm("00");
    const struct {
        const char* knr;
        QStringList texts;
    } invoices[] = {
        {"2000", {"MwSt. 100,00 50,00 Gesamtbetrag EUR 150,00", "Zu zahlen EUR 145,50"}},
        {"3000", {"MwSt. 40,00 Kehrung Nebenhaus 50,00 Gesamtbetrag EUR 90,00", "Zu zahlen EUR 87,30"}},
    };
    for (const auto& invoice : invoices) {
        SCOPED_TRACE(invoice.knr);
        const QString text = output(PaymentSlip, numberOf(invoice.knr));
        EXPECT_EQ(PdfText::Mismatches(text, invoice.texts, {}).join('\n').toStdString(), "")
            << qPrintable(text);
    }
}

// A collective invoice of two objects in one building group, the head's own
// with services (40,00) and a member's (50,00): the grouped print's row of
// the group sums both, and the A4 invoice gives each its header and sum.
TEST_F(AmountOwedOnPaper, EveryObjectOfABuildingGroupIsSummedAndShown) {
    ASSERT_TRUE(PdfText::available());
    addObjectBesideTheHead();
    const struct {
        int kind;
        QStringList texts, absent;
    } prints[] = {
        {GroupedCollective,
         {"00 75,00 15,00 90,00", "Gesamt Brutto 90,00", "Zu zahlen EUR 87,30"},
         {"00 41,67 8,33 50,00"}},
        {A4Invoice,
         {"Objekt: Kunde 3000", "Summe Objekt EUR 40,00", "Objekt: Kunde 2001", "Summe Objekt EUR 50,00",
          "Gesamtbetrag EUR 90,00", "Zu zahlen EUR 87,30"},
         {"Summe Objekt EUR 90,00"}},
    };
    for (const auto& print : prints) {
        SCOPED_TRACE(print.kind);
        const QString text = output(print.kind, numberOf("3000"));
        EXPECT_EQ(PdfText::Mismatches(text, print.texts, print.absent).join('\n').toStdString(), "")
            << qPrintable(text);
    }
}

// A collective invoice asks what its head's account was booked with: the
// header's gross and arrears or credit with the bonuses its members carry on
// their own rows (145,50 where the header alone would ask 150,00). Every
// slip's box and code line ask it; a single invoice and a collective one of
// the head alone ask their own.
TEST_F(AmountOwedOnPaper, EverySlipAsksACollectiveInvoiceWithItsMembersBonuses) {
    ASSERT_TRUE(PdfText::available());
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT Betrag FROM OP WHERE BelegNr = %1").arg(numberOf("2000"))).toDouble(),
        145.5);
    Registry::setValue("Options\\CheckBox_Values", "GutschriftTruncation", "1");
    // The slips for A4 invoices take printed ones, the payment requests those with payment terms.
    exec("UPDATE RG SET RGAusgegeben = True");
    exec("UPDATE DS SET ZahlBedRFK = 1 WHERE KNR IN ('2000', '3000')");
    const struct {
        const char* knr;
        QStringList texts; // the box and the end of the code line
    } invoices[] = {{"2000", {"********145,50", "0020111+14550"}},
                    {"1004", {"*********97,00", "0020111+9700"}},
                    {"3000", {"*********38,80", "0020111+3880"}}};
    const struct {
        int kind;
        const char* slipForm; // "3TeiligerZahlschein", "Druckform2teiligerZS"
    } slips[] = {{PaymentSlip, "00"},
                 {PaymentSlip, "10"},
                 {PaymentSlip, "11"},
                 {SlipForA4, "00"},
                 {ItalianPaymentRequest, "00"}};
    for (const auto& slip : slips) {
        chooseSlipForm(slip.slipForm);
        for (const auto& invoice : invoices) {
            SCOPED_TRACE(
                QStringLiteral("%1 %2 %3").arg(slip.kind).arg(slip.slipForm, invoice.knr).toStdString());
            const QString text = output(slip.kind, numberOf(invoice.knr));
            EXPECT_EQ(
                PdfText::Mismatches(text, invoice.texts, {"*****150,00", "+15000"}).join('\n').toStdString(),
                "")
                << qPrintable(text);
        }
    }
}

// An invoice whose lines run over several pages asks for its amount once:
// the slip with its box and code line stands on its last page alone, and
// each page before it names its page and that the invoice goes on.
TEST_F(AmountOwedOnPaper, ALongInvoiceCarriesOneSlipOnItsLastPage) {
    ASSERT_TRUE(PdfText::available());
    Registry::setValue("Options\\CheckBox_Values", "GutschriftTruncation", "1");
    const qint64 number = numberOf("1003");
    exec(QStringLiteral(
             "UPDATE RG SET RGBruttoEUR = 300, RGNettoEUR = 250, RGMwStEUR = 50 WHERE RGRechNr = %1")
             .arg(number));
    exec(QStringLiteral("UPDATE RGDetail SET RGDET_Betrag = 6.25 WHERE IDRG IN (SELECT ID FROM RG WHERE "
                        "RGRechNr = %1)")
             .arg(number));
    for (int line = 2; line <= 48; ++line)
        exec(QStringLiteral("INSERT INTO RGDetail (IDRG, RGDET_Zeile, RGDET_LNR, RGDET_Preislistetext, "
                            "RGDET_Betrag) SELECT ID, %1, '1010', 'Kehrung Zimmer %1', 6.25 FROM RG WHERE "
                            "RGRechNr = %2")
                 .arg(line)
                 .arg(number));
    const QString box = "*300,00", codeLine = "0020111+30000";
    for (const char* slipForm : {"00", "10", "11"}) {
        SCOPED_TRACE(slipForm);
        chooseSlipForm(slipForm);
        const QStringList pages = outputPages(PaymentSlip, number);
        ASSERT_GE(pages.size(), 3) << qPrintable(pages.join("\n---\n"));
        EXPECT_EQ(pages.join(QString()).count(codeLine), 1) << qPrintable(pages.join("\n---\n"));
        for (qsizetype page = 0; page < pages.size(); ++page) {
            SCOPED_TRACE(page + 1);
            const QString text = pages[page].simplified();
            const QStringList goesOn{
                QStringLiteral("Rechnung %1, Seite %2: Fortsetzung auf der nächsten Seite")
                    .arg(number)
                    .arg(page + 1)};
            const QStringList slip{box, codeLine, "Gesamtbetrag EUR 300,00"};
            const bool last = page == pages.size() - 1;
            EXPECT_EQ(
                PdfText::Mismatches(text, last ? slip : goesOn, last ? QStringList{"Fortsetzung"} : slip)
                    .join('\n')
                    .toStdString(),
                "")
                << qPrintable(text);
        }
    }
}

// The output's choice of what gets a slip asks the same: a credit of 148,00
// leaves the header alone asking 2,00, but with its members' bonuses the
// invoice asks nothing. It gets no slip and the run names it.
TEST_F(AmountOwedOnPaper, ACollectiveInvoiceItsMembersBonusesSettleGetsNoSlip) {
    ASSERT_TRUE(PdfText::available());
    Registry::setValue("Options\\CheckBox_Values", "GutschriftTruncation", "1");
    const qint64 number = numberOf("2000");
    exec(
        QStringLiteral("UPDATE RG SET RGRueckGutEUR = -148, RGRueckGutATS = -2036.52 WHERE RGRechNr = %1 AND "
                       "RGUnterKundenNr = 0")
            .arg(number));
    exec("UPDATE RG SET RGAusgegeben = True");
    exec("UPDATE DS SET ZahlBedRFK = 1 WHERE KNR = '2000'");
    for (const int kind : {PaymentSlip, SlipForA4, ItalianPaymentRequest}) {
        SCOPED_TRACE(kind);
        const QString pdf = env.file(QStringLiteral("keinZahlschein%1.pdf").arg(kind));
        answerPrintToPdf(pdf);
        InvoiceOutputRun::Settings settings = ShippedInvoiceOutput::Settings(kind, true);
        settings.selection.byNumber = true;
        settings.selection.numberFrom = settings.selection.numberTo = QString::number(number);
        const InvoiceOutputRun::Outcome outcome = ShippedInvoiceOutput::Run(db->GetConnection(), settings);
        EXPECT_EQ(outcome.withoutSlip, QList<qint64>{number});
        // The slip form prints the invoice without its slip; the others print nothing.
        EXPECT_EQ(outcome.printed, kind == PaymentSlip ? 1 : 0);
        if (kind == PaymentSlip) {
            EXPECT_EQ(PdfText::Mismatches(PdfText::text(pdf).simplified(), {"Restguthaben EUR 2,50"},
                                          {"*****", "0020111+"})
                          .join('\n')
                          .toStdString(),
                      "");
        }
    }
}

// The bank collection takes from a collective invoice what its head owes
// and was booked with, settles the item and says so in the debit's text; a
// single invoice as before.
TEST_F(AmountOwedOnPaper, TheBankCollectionTakesACollectiveInvoiceWithItsMembersBonuses) {
    exec("UPDATE DS SET BLZ = '32000', KTO = '111222' WHERE KNR IN ('1004', '2000')");
    clsOption().LetTextBoxRegistryValue(env.folder(), "DTADateiPfad");
    interaction().answerMessage(MsgResult::Yes); // write and book
    interaction().answerMessage(MsgResult::OK);
    interaction().answerMessage(MsgResult::No); // no protocol
    InvoiceOutputSelection selection;
    selection.kind = BankCollection;
    selection.byFormMark = false;
    selection.byNumber = true;
    selection.numberFrom = QString::number(numberOf("1004"));
    selection.numberTo = QString::number(numberOf("2000"));
    FeeInvoiceDirectDebit run(*db);
    bool designer = false;
    const FeeInvoiceDirectDebit::Outcome outcome = run.Run(selection, designer);
    EXPECT_EQ(outcome.debits, 2) << qPrintable(interaction().messageTexts().join('\n'));
    ASSERT_TRUE(run.writer());
    const DirDebLastschriften& debits = run.writer()->Auftraege().front().Lastschriften();
    const struct {
        const char* knr;
        qint64 cents;
        QString total;
    } expected[] = {{"1004", 9700, "Gesamtbetrag EUR        97,00"},
                    {"2000", 14550, "Gesamtbetrag EUR       145,50"}};
    ASSERT_EQ(debits.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].knr);
        const DirDebLastschrift& debit = debits.Item(i + 1);
        EXPECT_EQ(debit.Betrag(), Cents::fromCents(expected[i].cents));
        QStringList texts;
        for (const DirDebTextzeile& line : debit.Textzeilen())
            texts << line.text;
        // Taken as a whole: no word of a part paid meanwhile.
        EXPECT_EQ(texts.last(), expected[i].total) << qPrintable(texts.join('\n'));
        EXPECT_EQ(count("OP", QStringLiteral("BelegNr = %1 AND BelegArt = 'RR' AND AusgleichsKZ = True")
                                  .arg(numberOf(expected[i].knr))),
                  1);
    }
    expectLedgerConsistent();
}

// The cash list: the journeyman collects what each customer owes, the
// credit or arrears and the bonus beside it, and the list sums what he
// collects: each row and the total add up. A credit a cent larger than the
// invoice leaves a cent, which its row and the total show as left.
TEST_F(AmountOwedOnPaper, TheCashListAsksWhatIsOwed) {
    ASSERT_TRUE(PdfText::available());
    const QStringList others{"1002 Kunde 1002 100,00 30,00 Rückst. 130,00", "1003 Kunde 1003 100,00 100,00",
                             "1004 Kunde 1004 100,00 -3,00 97,00", "2000 Kunde 2000 150,00 -4,50 145,50",
                             "3000 Kunde 3000 40,00 -1,20 38,80"};
    const struct {
        double credit;
        QStringList texts;
    } cases[] = {{-25,
                  {"1001 Kunde 1001 100,00 25,00 Guth. 75,00", "Summe 590,00 30,00 Rückst. -8,70 586,30",
                   "25,00 Guth. Restguth. 0,00"}},
                 {-100.01,
                  {"1001 Kunde 1001 100,00 100,01 Guth. -0,01", "Summe 590,00 30,00 Rückst. -8,70 511,30",
                   "100,01 Guth. Restguth. -0,01"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.credit);
        exec(QStringLiteral("UPDATE RG SET RGRueckGutEUR = %1 WHERE RGRechNr = %2")
                 .arg(c.credit)
                 .arg(numberOf("1001")));
        const QString text = output(CashList);
        EXPECT_EQ(PdfText::Mismatches(text, others + c.texts, {}).join('\n').toStdString(), "")
            << qPrintable(text);
    }
}

// Beside another country's IBAN the payment request prints no bank code or
// account typed beside it, as the slips do not, and the run says so; an
// Italian firm's own sound Italian IBAN is no fault of its bank to name.
TEST_F(AmountOwedOnPaper, BesideAForeignIbanOnlyWhatTheIbanHoldsIsPrinted) {
    ASSERT_TRUE(PdfText::available());
    exec("UPDATE RG SET RGAusgegeben = True");
    const QString typed = QString::fromUtf8("„BLZ 20815, Konto 31415926“");
    const struct {
        int language;
        const char* iban;
        bool told; // the run names the bank and what it left out
    } cases[] = {{Globales::German, "DE89370400440532013000", true},
                 {Globales::Italian, "IT60X0542811101000000123456", false}};
    for (const auto& c : cases) {
        exec(QStringLiteral("UPDATE FS SET Code_Sprache = %1").arg(c.language));
        Globales::AktuelleSprache = c.language;
        exec(
            QStringLiteral("UPDATE Banken SET BankIBAN = '%1', BankBLZ = 20815, BankKontonummer = '31415926'")
                .arg(c.iban));
        for (const int kind : {PaymentSlip, ItalianPaymentRequest}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.iban).arg(kind).toStdString());
            const qsizetype before = interaction().messageTexts().size();
            const QString text = output(kind, numberOf("1004"));
            EXPECT_EQ(PdfText::Mismatches(text, {c.iban}, {"20815", "31415926"}).join('\n').toStdString(), "")
                << qPrintable(text);
            const QStringList told = interaction().messageTexts().mid(before);
            if (c.told)
                EXPECT_TRUE(told.size() == 1 && told.first().contains(typed)) << qPrintable(told.join('\n'));
            else
                EXPECT_EQ(told, QStringList());
        }
    }
    Globales::AktuelleSprache = Globales::German;
}

// An immediate invoice asks its end amount less the credit the customer had.
TEST_F(AmountOwedOnPaper, TheImmediateInvoiceAsksWhatIsOwed) {
    ASSERT_TRUE(PdfText::available());
    exec("INSERT INTO ZB (ID, FaelligNetto) VALUES (5, 14)");
    exec("UPDATE DS SET ZahlBedArtikel = 5");
    const struct {
        const char* knr;
        double rueckGut;
        QStringList texts, absent;
    } cases[] = {
        {"1001", -25, {"Guthaben 25,00", "Zu zahlen EUR 75,00", "Zahlbar netto innerhalb von 14 Tagen"}, {}},
        {"1002", 30, {"Rückstand 30,00", "Zu zahlen EUR 130,00"}, {}},
        {"1003", 0, {"Gesamt EUR 100,00"}, {"Zu zahlen", "Guthaben"}},
        // A credit larger than the invoice: nothing to pay, the credit left.
        {"1004", -120, {"Guthaben 120,00", "Restguthaben EUR 20,00"}, {"Zu zahlen", "Zahlbar"}},
    };
    int belegNr = 500;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.knr);
        const qint64 id = addRow("AR", "ID",
                                 {{"BelegNr", ++belegNr},
                                  {"Datum", QDate(2026, 3, 2)},
                                  {"KundenID", qint64(customerId(c.knr))},
                                  {"BankID", 1},
                                  {"Rechnungsart", 0},
                                  {"WarenwertEUR", 83.33},
                                  {"EndBetragEUR", 100.0},
                                  {"RueckGutEUR", c.rueckGut}})
                              .toLongLong();
        clsLLVariablen variables;
        const struct {
            const char* name;
            const char* value;
            int type;
        } items[] = {{"Formularart", "Rechnung", ReportEngine::ValueType::Text},
                     {"KopfDrucken", "F", ReportEngine::ValueType::Boolean},
                     {"OhneSeite", "F", ReportEngine::ValueType::Boolean},
                     {"KopieDruck", "F", ReportEngine::ValueType::Boolean}};
        for (const auto& item : items)
            variables.Add(item.name, item.value, item.type, QString(), true, true);
        PrintRequest request{.project = env.file("SofortfakturaRechnung.lst"),
                             .sql =
                                 QStringLiteral("SELECT AR.*, DS.*, Banken.*, ZB.* FROM ZB INNER JOIN ((AR "
                                                "INNER JOIN DS ON AR.KundenID = DS.ID) INNER JOIN Banken ON "
                                                "AR.BankID = Banken.BankID) ON ZB.ID = DS.ZahlBedArtikel "
                                                "WHERE AR.ID = %1")
                                     .arg(id),
                             .dataset = QStringLiteral("Sofortfaktura"),
                             .variables = &variables};
        const QString pdf = env.file(QStringLiteral("sofort%1.pdf").arg(c.knr));
        answerPrintToPdf(pdf);
        clsLLDesign print;
        print.SetPreview(true);
        EXPECT_EQ(print.DruckListe(request), 0) << qPrintable(interaction().messageTexts().join('\n'));
        const QString text = PdfText::text(pdf).simplified();
        EXPECT_EQ(PdfText::Mismatches(text, c.texts, c.absent).join('\n').toStdString(), "")
            << qPrintable(text);
    }
}

// The print service's invoices say what is owed in each firm's layout, and
// its overview sums what the customers are asked to pay. A collective
// invoice whose head's own row is its header asks with the bonus its member
// carries; a file of a sender that did not yet send what each invoice asks
// prints what each row's own amounts ask.
TEST_F(AmountOwedOnPaper, RemotePrintedInvoicesAndTheirOverviewAskWhatIsOwed) {
    ASSERT_TRUE(PdfText::available());
    const qint64 group = numberOf("3000");
    exec(QStringLiteral("UPDATE RG SET RGBruttoEUR = 90 WHERE RGRechNr = %1").arg(group));
    exec(QStringLiteral(
             "INSERT INTO RG (RGRechNr, RGRechDatum, RGKundenNr, RGUnterKundenNr, RGReihenfolge, "
             "RGBruttoEUR, RGRueckGutEUR, RGBonusEUR) SELECT RGRechNr, RGRechDatum, RGKundenNr, %1, "
             "2501, 50, 0, -1.5 FROM RG WHERE RGRechNr = %2")
             .arg(customerId("2001"))
             .arg(group));
    const QString where = QStringLiteral(" WHERE RG.RGRechNr IN (%1, %2, %3, %4)")
                              .arg(numberOf("1001"))
                              .arg(numberOf("1002"))
                              .arg(numberOf("1004"))
                              .arg(group);
    QString olderSender = RemotePrintExchange::InvoiceStatement(where);
    olderSender.remove(InvoiceDatasets::AmountToPaySelect() + QStringLiteral(", "));
    const QStringList singles{
        "Guthaben bis 02.03.2026 25,00", "Zu zahlen EUR 75,00", "Rückstand bis 02.03.2026 30,00",
        "Zu zahlen EUR 130,00",          "Nachlass 3,00",       "Zu zahlen EUR 97,00"};
    struct Print {
        const char* firm;
        QString statement;
        QStringList texts;
        QString total; // what the customers are asked, as the overview sums it
        QString bonus; // the bonuses it sums, as it names them
        QString group; // the collective invoice's line: gross, arrears, credit, bonus, to pay
    };
    QList<Print> prints;
    for (const char* firm : {"Quendel", "Tesra", "Bintu", "Korvas", "Dorwick", "Tavrin"})
        prints.append({firm, RemotePrintExchange::InvoiceStatement(where),
                       singles + QStringList{"Nachlass 2,70", "Zu zahlen EUR 87,30"}, "389,30", "-5,70",
                       ";90,00;0;0;-2,70;87,30\r\n"});
    prints.append({"Quendel", olderSender, singles + QStringList{"Nachlass 1,20", "Zu zahlen EUR 88,80"},
                   "390,80", "-4,20", ";90,00;0;0;-1,20;88,80\r\n"});
    for (const auto& print : prints) {
        SCOPED_TRACE(print.firm);
        exec(QStringLiteral("UPDATE FS SET Firmenkopf1 = 'Rauchfangkehrer %1'").arg(print.firm));
        RecordsetPtr invoices = db->GetConnection().OpenRecordset(print.statement);
        RecordsetPtr firmRow = db->GetConnection().OpenRecordset("SELECT * FROM FS");
        const QString pdf = env.file(QStringLiteral("ferndruck_%1.pdf").arg(print.firm));
        answerPrintToPdf(pdf);
        clsLLVariablen items;
        RemotePrintExchange::AddPrintSwitches(items);
        clsLLDesign job;
        bool design = false, preview = true;
        const qsizetype before = interaction().messageTexts().size();
        ASSERT_EQ(job.DruckRechnungFTP(*invoices, *firmRow, design, preview, &items), 0)
            << qPrintable(interaction().messageTexts().join('\n'));
        EXPECT_EQ(interaction().messageTexts().mid(before), QStringList());
        const QString text = PdfText::text(pdf).simplified();
        EXPECT_EQ(PdfText::Mismatches(text, print.texts, {"-25,00"}).join('\n').toStdString(), "")
            << qPrintable(text);
        QFile overview(
            env.file(RemotePrintInvoices::Overview::FileNameFor(TestEnvironment::defaultMoment())));
        ASSERT_TRUE(overview.open(QIODevice::ReadOnly));
        const QString written = QString::fromLatin1(overview.readAll());
        // Every line and the totals add up: gross + arrears - credit + bonus =
        // what is asked; a credit stands as a credit, not as negative arrears.
        const QString expected[] = {
            QString::fromUtf8("KNR;Name;Positionen;Betrag Brutto;Rückstand;Guthaben;Nachlass;Zu zahlen\r\n"),
            ";100,00;0;25,00;0;75,00\r\n",
            ";100,00;30,00;0;0;130,00\r\n",
            ";100,00;0;0;-3,00;97,00\r\n",
            print.group,
            QString::fromUtf8("Gesamtsumme EUR Brutto: 390,00\r\nGesamtsumme EUR Rückstände: 30,00\r\n"
                              "Gesamtsumme EUR Guthaben: 25,00\r\nGesamtsumme EUR Nachlass: ") +
                print.bonus + QString::fromUtf8("\r\nGesamtsumme EUR inkl. Rückstände: ") + print.total +
                QStringLiteral("\r\n")};
        for (const QString& line : expected)
            EXPECT_TRUE(written.contains(line)) << qPrintable(line) << "\n" << qPrintable(written);
    }
}

} // namespace
