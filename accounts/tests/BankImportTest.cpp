// Posting a credit-advice file: the allocation against open items, the error
// lines and missing sums, resuming a stopped run, and the window's refusal of
// a file posted already; and every writer's postings through a bank named
// "ST".
#include "accounts/BankFileCheck.h"
#include "accounts/BankFileRecords.h"
#include "accounts/BankImportRun.h"
#include "accounts/CashPayerPostingRun.h"
#include "accounts/CremulDatentraeger.h"
#include "accounts/clsBarzahlerStapel.h"
#include "accounts/frmAutomatischesAusbuchen.h"
#include "accounts/tests/AutomaticPostingFixture.h"
#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/db/Connection.h"
#include "core/db/SchemaUpgrade.h"
#include "core/util/LocalProcess.h"
#include "services/tests/support/RawSql.h"
#include "testsupport/SecondProcess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

namespace {

struct Payment {
    QString reference;
    QString amount; // as the file writes it
    QString currency = QStringLiteral("EUR");
    int payer = 0; // the payer's number (account AT<n>); 0: its place in the message
};

// A credit advice of one message per date; an empty date leaves the DTM out.
// A value date goes into each message's LIN group.
QByteArray creditAdvice(const QString& interchange, const QList<QPair<QString, QList<Payment>>>& messages,
                        const QByteArray& sender = "BANKAT22", const QString& valueDate = {}) {
    QByteArray text = "UNB+UNOC:3+" + sender + "+RUVOL+261201:0930+" + interchange.toLatin1() + "++REF" +
                      interchange.toLatin1() + "'\n";
    int number = 0;
    for (const auto& [date, payments] : messages) {
        ++number;
        QStringList body = {QStringLiteral("BGM+435+B%1").arg(number)};
        if (!date.isEmpty())
            body.append(QStringLiteral("DTM+137:%1:102").arg(date));
        body.append(QStringLiteral("LIN+1"));
        if (!valueDate.isEmpty())
            body.append(QStringLiteral("DTM+209:%1:102").arg(valueDate));
        int seq = 0;
        for (const Payment& p : payments) {
            body.append(QStringLiteral("SEQ++%1").arg(++seq));
            body.append(QStringLiteral("MOA+143:%1").arg(p.amount));
            body.append(QStringLiteral("CUX+2:%1:11").arg(p.currency));
            const int payer = p.payer == 0 ? seq : p.payer;
            body.append(QStringLiteral("FII+OR+AT%1+::::::Testbank").arg(payer));
            body.append(QStringLiteral("NAD+PL+++Zahler %1").arg(payer));
            body.append(QStringLiteral("RFF+AFO:%1").arg(p.reference));
        }
        text += "UNH+" + QByteArray::number(number) + "+CREMUL:D:96A:UN'\n";
        for (const QString& segment : body)
            text += segment.toLatin1() + "'\n";
        text += "UNT+" + QByteArray::number(body.size() + 2) + "+" + QByteArray::number(number) + "'\n";
    }
    return text + "UNZ+" + QByteArray::number(messages.size()) + "+" + interchange.toLatin1() + "'\n";
}

class BankImport : public AutomaticPostingFixture {
protected:
    ~BankImport() override { Globales::AktuelleSprache = 0; }

    // The firm's language, as its settings carry it (reading them sets the
    // language of the process).
    void firmLanguage(int language) {
        exec(QStringLiteral("UPDATE FS SET Code_Sprache = %1").arg(language));
        Globales::AktuelleSprache = language;
    }

    std::unique_ptr<CremulDatentraeger> read(const QByteArray& text) {
        auto file = std::make_unique<CremulDatentraeger>();
        EXPECT_TRUE(file->LadenAusDaten(text)) << file->Fehler().toStdString();
        return file;
    }

    // What the records say of a file.
    BankFileRecords::Standing standing(const CremulDatentraeger& file) {
        return BankFileRecords::Of(db->GetConnection(), file);
    }
    BankFileRecords::Standing standing(const QByteArray& text) { return standing(*read(text)); }
};

TEST_F(BankImport, SettlesExactMatchesThenOldestFirstAndCreditsTheRest) {
    struct Case {
        const char* what;
        QList<qint64> items; // open amounts in cents, oldest first; negative: a credit item
        qint64 payment;
        QList<Item> after;
        qint64 creditItem; // the new "EB" item's amount, 0 for none
        const char* reference;
        const char* error; // a part of the error text, "" for none
    };
    const Case cases[] = {
        {"exact match", {3000, 10000, 7000}, 10000, {{false, 0}, {true, 10000}, {false, 0}}, 0, "2", ""},
        {"partly paid", {3000, 4000}, 5000, {{true, 3000}, {false, 2000}}, 0, "2", "OP Differenz: 20,00"},
        {"overpaid", {3000, 4000}, 8000, {{true, 3000}, {true, 4000}}, -1000, "0", "Kein OP/Überzahlung: 1000 Anna"},
        {"no open item", {}, 2500, {}, -2500, "0", "Kein OP/Überzahlung: 1000 Anna   EUR -25,00"},
        {"credit item first", {-1000, 6000}, 5000, {{true, -1000}, {true, 6000}}, 0, "2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM OP");
        exec("DELETE FROM KT");
        exec("DELETE FROM Journal");
        exec("DELETE FROM CREMULZeileErledigt");
        exec("DELETE FROM CREMULErledigt");
        exec("UPDATE FS SET JournalSeite = 7");
        QList<qint64> ids;
        int number = 0;
        for (qint64 open : c.items) {
            ++number;
            ids.append(invoice(anna, open < 0 ? "Z" : "RR", number, open, kDay.addDays(-30 + number)));
        }
        // An older item with the collection agency is never touched.
        const qint64 collected = invoice(anna, "RR", 99, c.payment, kDay.addDays(-60));
        exec(QStringLiteral("UPDATE OP SET Inkasso = True WHERE ID = %1").arg(collected));
        const auto file = read(creditAdvice(
            "ICR1", {{"20261201", {{"1000", Cents::fromCents(c.payment).toPlainText()}}}}));
        BankImportRun run(*db, *file, 3);
        EXPECT_TRUE(run.Run());
        EXPECT_EQ(run.PostedLines(), 1);
        for (int i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(item(ids[i]).settled, c.after[i].settled) << i;
            EXPECT_EQ(item(ids[i]).paidCents, c.after[i].paidCents) << i;
        }
        EXPECT_FALSE(item(collected).settled);
        EXPECT_EQ(count("OP", QStringLiteral("BelegArt = 'EB' AND Betrag = %1").arg(c.creditItem / 100.0)),
                  c.creditItem != 0 ? 1 : 0);
        EXPECT_EQ(count("KT", QStringLiteral("BelegArt = 'EB' AND BK = '--' AND RechNr = '%1' AND Betrag = %2")
                                  .arg(c.reference)
                                  .arg(-c.payment / 100.0)),
                  1);
        EXPECT_EQ(count("Journal", QStringLiteral("JournalHerkunft = 'EB' AND JournalArt = 'RFK' AND BankNr = 3 AND "
                                                  "Bezugsnummern = '%1' AND JournalNummer = 8")
                                       .arg(c.reference)),
                  1);
        if (*c.error)
            EXPECT_TRUE(run.Fehlertext().contains(QString::fromUtf8(c.error))) << run.Fehlertext().toStdString();
        else
            EXPECT_TRUE(run.Fehlertext().isEmpty()) << run.Fehlertext().toStdString();
        EXPECT_TRUE(run.Fehlbetraege().isEmpty());
        expectConsistent();
    }
}

TEST_F(BankImport, JournalSplitsGrossIntoNetAndVatWithTheGrossSign) {
    const auto file = read(creditAdvice(
        "ICR1", {{"20261201", {{"1000", "120.00"}, {"1001", "1200,00", "ATS"}}}}));
    BankImportRun run(*db, *file, 1);
    ASSERT_TRUE(run.Run());
    struct Expected {
        long customer;
        double brutto, netto, mwst;
        const char* currency;
    };
    for (const Expected& e : {Expected{anna, -120, -100, -20, "EUR"}, Expected{bert, -1200, -1000, -200, "ATS"}}) {
        RecordsetPtr row = db->GetConnection().Execute(
            QStringLiteral("SELECT Brutto%1, Netto%1, MwSt%1, BuchungsText FROM Journal WHERE KundenNr = %2")
                .arg(e.currency)
                .arg(e.customer));
        ASSERT_FALSE(row->Eof());
        EXPECT_DOUBLE_EQ(row->Value(0).toDouble(), e.brutto);
        EXPECT_DOUBLE_EQ(row->Value(1).toDouble(), e.netto);
        EXPECT_DOUBLE_EQ(row->Value(2).toDouble(), e.mwst);
        EXPECT_LE(row->Value(3).toString().size(), 40);
        EXPECT_TRUE(row->Value(3).toString().startsWith(e.customer == anna ? "1000 Anna" : "1001 Bert"));
    }
    // The schilling payment becomes a credit item in both currencies.
    EXPECT_EQ(count("OP", "BelegArt = 'EB' AND BetragATS = -1200 AND Betrag = -87.21"), 1);
    expectConsistent();
}

TEST_F(BankImport, ListsWhatCannotBePostedWithTheMissingSumPerCurrency) {
    const auto file = read(creditAdvice(
        "ICR1", {{"20261201",
                  {{"4711", "10.00"}, {"4711", "100,00", "ATS"}, {"1000", "7.50", "CHF"}, {"1000", "5.00"}}},
                 {"", {{"1000", "2.00"}}}}));
    BankImportRun run(*db, *file, 1);
    ASSERT_TRUE(run.Run());
    const QStringList lines = run.Fehlertext().split("\r\n");
    const QStringList expected = {
        "01.12.2026: Unbekannt: 4711 Zahler 1   EUR 10,00  KontoNr: AT1  Bank: Testbank  Bezug: RFF+AFO:4711 – "
        "keine Kundennummer",
        "01.12.2026: Unbekannt: 4711 Zahler 2   ATS 100,00  KontoNr: AT2  Bank: Testbank  Bezug: RFF+AFO:4711 – "
        "keine Kundennummer",
        "01.12.2026: Unbekannte Währung: 1000 Zahler 3   CHF 7,50  KontoNr: AT3  Bank: Testbank",
        "Kein OP/Überzahlung: 1000 Anna   EUR -5,00  KontoNr: AT4  Bank: Testbank",
        "Kein Buchungsdatum! 1000 Zahler 1   EUR 2,00  KontoNr: AT1  Bank: Testbank",
    };
    EXPECT_EQ(lines, expected);
    const QMap<QString, Cents> missing = {{"ATS", Cents::fromCents(10000)},
                                          {"CHF", Cents::fromCents(750)},
                                          {"EUR", Cents::fromCents(1200)}};
    EXPECT_EQ(run.Fehlbetraege(), missing);
    EXPECT_EQ(run.PostedLines(), 1);
    EXPECT_EQ(count("KT"), 1);
    // Every line counts as handled, so the interchange is posted.
    EXPECT_EQ(standing(*file).handledLines, 5);
    EXPECT_TRUE(standing(*file).postedOn);
}

// Another bank's file: its own references of the line and of each credit
// entry come first, and they happen to equal Anna's customer number. Bert's
// payment is named by its payment text alone, and a payment named by bank
// references only is posted to nobody.
TEST_F(BankImport, ABanksOwnReferenceNeverPostsToTheCustomerOfThatNumber) {
    const qint64 annasItem = invoice(anna, "RR", 1, 3000, kDay.addDays(-20));
    const qint64 bertsItem = invoice(bert, "RR", 2, 3000, kDay.addDays(-20));
    const auto file = read("UNA:+.? '\n"
                           "UNB+UNOC:3+BKAUATWW:25+RUVOL+261201:0815+KA0001++KA0001REF'\n"
                           "UNH+1+CREMUL:D:96A:UN'\n"
                           "BGM+435+KA0001+9'\n"
                           "DTM+137:20261201:102'\n"
                           "LIN+1'\n"
                           "RFF+ACK:1000'\n"
                           "CUX+2:EUR:11'\n"
                           "MOA+60:60.00'\n"
                           "SEQ++1'\n"
                           "RFF+AIK:1000'\n"
                           "MOA+143:30.00'\n"
                           "NAD+PL+++Berger Karl'\n"
                           "FTX+PMD+++1001'\n"
                           "SEQ++2'\n"
                           "RFF+ACK:1000'\n"
                           "MOA+143:30.00'\n"
                           "NAD+PL+++Huber Maria'\n"
                           "UNT+17+1'\n"
                           "UNZ+1+KA0001'\n");
    BankImportRun run(*db, *file, 1);
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.PostedLines(), 1);
    EXPECT_TRUE(item(bertsItem).settled);
    EXPECT_FALSE(item(annasItem).settled);
    EXPECT_EQ(item(annasItem).paidCents, 0);
    EXPECT_EQ(count("KT", QStringLiteral("KundenNr = %1 AND BelegArt = 'EB'").arg(anna)), 0);
    EXPECT_EQ(count("OP", QStringLiteral("KundenNr = %1").arg(anna)), 1);
    EXPECT_TRUE(run.Fehlertext().startsWith("01.12.2026: Unbekannt:  Huber Maria   EUR 30,00"))
        << run.Fehlertext().toStdString();
    EXPECT_EQ(run.Fehlbetraege().value("EUR"), Cents::fromCents(3000));
    expectConsistent();
}

// One payment as another bank's program writes it: the bank's own
// references at the line and in the credit entry, then what the payer and
// the firm wrote.
QByteArray otherBanksAdvice(const QString& interchange, const QStringList& references) {
    QStringList body = {"BGM+435+" + interchange + "+9",
                        "DTM+137:20261201:102",
                        "LIN+1",
                        "DTM+209:20261201:102",
                        "RFF+ACK:8551440",
                        "BUS++DO++ZZZ",
                        "CUX+2:EUR:11",
                        "MOA+60:30.00",
                        "FII+BF+AT611904300234573201+BKAUATWW",
                        "SEQ++1",
                        "DTM+203:20261201:102",
                        "RFF+AIK:99120",
                        "FII+OR+AT026000000001349870+OPSKATWW",
                        "MOA+143:30,00",
                        "NAD+PL+++Berger Karl"};
    body << references;
    QByteArray text = "UNA:+.? '\nUNB+UNOC:3+OPSKATWW:25+RUVOL+261201:0815+" + interchange.toLatin1() +
                      "'\n" + "UNH+1+CREMUL:D:96A:UN'\n";
    for (const QString& segment : body)
        text += segment.toLatin1() + "'\n";
    return text + "UNT+" + QByteArray::number(body.size() + 2) + "+1'\nUNZ+1+" + interchange.toLatin1() +
           "'\n";
}

// "DOC+380+<first>", ... : invoices of numbers the firm never gave.
QStringList numberedInvoices(int first, int count) {
    QStringList invoices;
    for (int number = first; number < first + count; ++number)
        invoices << QStringLiteral("DOC+380+%1").arg(number);
    return invoices;
}

// Only what the firm gave (its reference, the customer detail of its
// slips) and what the payer wrote (his text, the invoices he quotes) name
// the customer, and only where they agree. A number the payer wrote is read
// both as a customer number and as an invoice number: customer and invoice
// numbers are small numbers of one range, so either reading alone settles
// the wrong customer's item.
TEST_F(BankImport, PostsOnlyWhereEveryReferenceNamingACustomerAgrees) {
    const long aigner = addCustomer("4711", "Aigner");
    const long berger = addCustomer("4712", "Berger");
    const long siebener = addCustomer("7000", "Siebener");
    const QMap<QString, long> customers = {
        {"Aigner", aigner},
        {"Berger", berger},
        {"Siebener", siebener},
        {"2", addCustomer("2", "Zwei")},
        {"5555", addCustomer("5555", "Fuenfer")},
        {"0815", addCustomer("0815", "Achter")},
    };
    // Aigner's fee invoice 4712 (Berger's customer number) and immediate
    // invoice 6002, Berger's fee invoices 6001 and 6003, and Siebener's fee
    // invoice 7000, his own customer number.
    addFeeInvoiceRow(aigner, 4712, kDay);
    addRow("AR", "ID", {{"BelegNr", 6002}, {"KundenID", qint64(aigner)}, {"Rechnungsart", 0}});
    addFeeInvoiceRow(berger, 6001, kDay);
    addFeeInvoiceRow(berger, 6003, kDay);
    addFeeInvoiceRow(siebener, 7000, kDay);

    const QString disagreeing =
        QString::fromUtf8("01.12.2026: Bezüge nennen verschiedene Kunden, nicht gebucht: ");
    const QString unknown = QStringLiteral("01.12.2026: Unbekannt: ");
    const QString tail = QStringLiteral("  KontoNr: AT026000000001349870  Bank: OPSKATWW");
    const struct {
        const char* what;
        QStringList references;
        const char* settles; // key of the customer paid; null: nobody
        QString listed;      // the start of the error line, empty for none
        int language = 0;    // 1: an Italian firm
        int onTheSheetOnly = 0; // the number of Aigner's item, whose document the clean-up deleted
    } cases[] = {
        {"the payer's text, only a customer number", {"FTX+PMD+++5555"}, "5555", {}},
        {"the payer's text, only an invoice number", {"FTX+PMD+++6001"}, "Berger", {}},
        {"the payer's text, an invoice of the customer of that number", {"FTX+PMD+++7000"}, "Siebener", {}},
        {"the payer's text, one customer's number and another's invoice",
         {"FTX+PMD+++4712"},
         nullptr,
         disagreeing + "FTX+PMD:4712 (Kunde 4712 Berger, Rechnung von 4711 Aigner) Berger Karl   EUR 30,00" +
             tail},
        {"an invoice document, only an invoice number", {"DOC+380+6002"}, "Aigner", {}},
        {"an invoice document, only a customer number", {"DOC+380+5555"}, "5555", {}},
        {"an invoice document, one customer's number and another's invoice",
         {"DOC+380+4712"},
         nullptr,
         disagreeing + "DOC+380:4712 (Kunde 4712 Berger, Rechnung von 4711 Aigner) "},
        {"the payer's order number beside his text", {"RFF+AEK:4711", "FTX+PMD+++5555"}, "5555", {}},
        {"the payer's reference beside his text", {"RFF+CR:2", "FTX+PMD+++6001"}, "Berger", {}},
        {"the payer's numbers alone",
         {"RFF+CR:2", "RFF+AEK:4711"},
         nullptr,
         unknown + "2 Berger Karl   EUR 30,00" + tail +
             QString::fromUtf8("  Bezüge: RFF+CR:2 – eigene Nummer des Zahlers; RFF+AEK:4711 – eigene Nummer "
                               "des Zahlers")},
        {"an invoice of the payer beside the firm's reference",
         {"RFF+AFO:4712", "DOC+380+6001"},
         "Berger",
         {}},
        {"two invoices of one customer",
         {"DOC+380+6001", "MOA+12:10.00", "DOC+380+6003", "MOA+12:20.00"},
         "Berger",
         {}},
        {"an immediate invoice beside the firm's reference", {"RFF+AFO:4711", "DOC+380+6002"}, "Aigner", {}},
        {"a number neither customer nor invoice, beside the payer's text",
         {"DOC+380+5556", "FTX+PMD+++5555"},
         "5555",
         {}},
        {"a number neither customer nor invoice, alone",
         {"DOC+380+5556"},
         nullptr,
         unknown + "5556 Berger Karl   EUR 30,00" + tail +
             QString::fromUtf8("  Bezug: DOC+380:5556 – weder Kunden- noch Rechnungsnummer")},
        {"the firm's reference of no customer",
         {"RFF+AFO:4799"},
         nullptr,
         unknown + "4799 Berger Karl   EUR 30,00" + tail +
             QString::fromUtf8("  Bezug: RFF+AFO:4799 – keine Kundennummer")},
        {"the firm's reference after the payer's", {"RFF+CR:RE815", "RFF+AFO:4712"}, "Berger", {}},
        {"the slip's customer detail as the payer's reference", {"RFF+CR:040000004712"}, "Berger", {}},
        {"the slip's customer detail in the payer's text", {"FTX+PMD+++040000004711"}, "Aigner", {}},
        {"the slip's customer detail of no customer",
         {"RFF+CR:040000004799"},
         nullptr,
         unknown + "040000004799 Berger Karl   EUR 30,00" + tail +
             QString::fromUtf8("  Bezug: RFF+CR:040000004799 – eigene Nummer des Zahlers; Kundenangabe eines "
                               "Zahlscheins, aber keinen Kunden 4799 gibt es nicht")},
        // Twelve digits are a slip's customer detail only where their length
        // digit gives the length of the number the customer's slip prints.
        {"the payer's reference of twelve digits no customer's slip prints",
         {"RFF+CR:000000004712"},
         nullptr,
         unknown + "000000004712 Berger Karl   EUR 30,00" + tail +
             QString::fromUtf8("  Bezug: RFF+CR:000000004712 – eigene Nummer des Zahlers")},
        {"an invoice document of twelve digits no customer's slip prints",
         {"DOC+380+000000004712"},
         nullptr,
         disagreeing + "DOC+380:000000004712 (Kunde 4712 Berger, Rechnung von 4711 Aigner) "},
        {"the slip's customer detail of a number kept with a zero", {"RFF+CR:040000000815"}, "0815", {}},
        {"the slip's customer detail agreeing with the firm's reference",
         {"RFF+AEK:040000004712", "RFF+AFO:4712"},
         "Berger",
         {}},
        {"an invoice of another customer beside the payer's text",
         {"FTX+PMD+++5555", "DOC+380+6002"},
         nullptr,
         disagreeing +
             "FTX+PMD:5555 (Kunde 5555 Fuenfer), DOC+380:6002 (Rechnung von 4711 Aigner) Berger Karl   "
             "EUR 30,00"},
        {"the firm's reference against the payer's text",
         {"RFF+AFO:4711", "FTX+PMD+++5555"},
         nullptr,
         disagreeing + "RFF+AFO:4711 (Kunde 4711 Aigner), FTX+PMD:5555 (Kunde 5555 Fuenfer) "},
        {"the slip's customer detail against the firm's reference",
         {"RFF+CR:040000004712", "RFF+AFO:4711"},
         nullptr,
         disagreeing + "RFF+CR:040000004712 (Kunde 4712 Berger), RFF+AFO:4711 (Kunde 4711 Aigner) "},
        {"invoices of two customers, for an Italian firm too",
         {"DOC+380+6001", "DOC+380+6002"},
         nullptr,
         disagreeing + "DOC+380:6001 (Rechnung von 4712 Berger), DOC+380:6002 (Rechnung von 4711 Aigner) ",
         1},
        {"one customer's number and another's invoice whose document the clean-up deleted",
         {"FTX+PMD+++5555"},
         nullptr,
         disagreeing + "FTX+PMD:5555 (Kunde 5555 Fuenfer, Rechnung von 4711 Aigner) ",
         0,
         5555},
        {"an invoice whose document the clean-up deleted, alone", {"DOC+380+6100"}, "Aigner", {}, 0, 6100},
        // A number of digits is read by its value both ways, whatever zeros
        // lead it in the file or in the customer number.
        {"the payer's text with leading zeros, one customer's number and another's invoice",
         {"FTX+PMD+++04712"},
         nullptr,
         disagreeing + "FTX+PMD:04712 (Kunde 4712 Berger, Rechnung von 4711 Aigner) "},
        {"an invoice document with leading zeros, one customer's number and another's invoice",
         {"DOC+380+004712"},
         nullptr,
         disagreeing + "DOC+380:004712 (Kunde 4712 Berger, Rechnung von 4711 Aigner) "},
        {"the payer's text with leading zeros, only a customer number", {"FTX+PMD+++05555"}, "5555", {}},
        {"the payer's text without the zero his customer number keeps", {"FTX+PMD+++815"}, "0815", {}},
        {"the firm's reference with more zeros than his customer number keeps",
         {"RFF+AFO:000815"},
         "0815",
         {}},
        // A list line shows control characters as marks and names a few of
        // a payment's references, counting the rest, with those naming
        // customers among the few.
        {"many references, some with control characters",
         QStringList{"DOC+380+47\r\n11", "FTX+PMD+++Zahlung\x07\x7f"} + numberedInvoices(90001, 30), nullptr,
         unknown + "47<CR><LF>11 Berger Karl   EUR 30,00" + tail +
             QString::fromUtf8(
                 "  Bezüge: DOC+380:47<CR><LF>11 – weder Kunden- noch Rechnungsnummer; "
                 "FTX+PMD:Zahlung<BEL><DEL> – weder Kunden- noch Rechnungsnummer; DOC+380:90001 – "
                 "weder Kunden- noch Rechnungsnummer; DOC+380:90002 – weder Kunden- noch "
                 "Rechnungsnummer; DOC+380:90003 – weder Kunden- noch Rechnungsnummer und 27 weitere "
                 "Bezüge")},
        {"many references, the two naming different customers last",
         numberedInvoices(90001, 10) + QStringList{"RFF+AFO:4712", "DOC+380+6002"}, nullptr,
         disagreeing +
             "DOC+380:90001, DOC+380:90002, DOC+380:90003, RFF+AFO:4712 (Kunde 4712 Berger), "
             "DOC+380:6002 (Rechnung von 4711 Aigner) und 7 weitere Bezüge Berger Karl   EUR 30,00" +
             tail},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM OP");
        exec("DELETE FROM KT");
        exec("DELETE FROM Journal");
        // Each case's file is a file of its own, though two cases' files may hold the same.
        exec("DELETE FROM CREMULZeileErledigt");
        exec("DELETE FROM CREMULErledigt");
        firmLanguage(c.language);
        QMap<QString, qint64> items;
        for (auto customer = customers.begin(); customer != customers.end(); ++customer)
            items[customer.key()] = invoice(customer.value(), "RR", 100, 3000, kDay.addDays(-20));
        if (c.onTheSheetOnly)
            for (const char* ledger : {"OP", "KT"})
                exec(QStringLiteral("UPDATE %1 SET BelegNr = %2 WHERE KundenNr = %3 AND BelegArt = 'RR'")
                         .arg(QLatin1String(ledger))
                         .arg(c.onTheSheetOnly)
                         .arg(aigner));
        const auto file = read(otherBanksAdvice(QStringLiteral("KA%1").arg(++number), c.references));
        BankImportRun run(*db, *file, 1);
        ASSERT_TRUE(run.Run());
        for (auto customer = customers.begin(); customer != customers.end(); ++customer) {
            const bool paid = c.settles && customer.key() == QLatin1String(c.settles);
            EXPECT_EQ(item(items[customer.key()]).settled, paid) << customer.key().toStdString();
            EXPECT_EQ(count("KT", QStringLiteral("KundenNr = %1 AND BelegArt = 'EB'").arg(customer.value())),
                      paid ? 1 : 0)
                << customer.key().toStdString();
        }
        EXPECT_EQ(run.PostedLines(), c.settles ? 1 : 0);
        if (c.listed.isEmpty()) {
            EXPECT_TRUE(run.Fehlertext().isEmpty()) << run.Fehlertext().toStdString();
        } else {
            EXPECT_TRUE(run.Fehlertext().startsWith(c.listed)) << run.Fehlertext().toStdString();
            EXPECT_EQ(run.Fehlbetraege().value("EUR"), Cents::fromCents(3000));
        }
        expectConsistent();
    }
}

TEST_F(BankImport, NothingPostedTakesNoJournalPage) {
    const auto file = read(creditAdvice("ICR1", {{"20261201", {{"4711", "10.00"}}}}));
    BankImportRun run(*db, *file, 1);
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(scalar("SELECT JournalSeite FROM FS").toInt(), 7);
}

// A bank whose short name is "ST" books like any other. The booking batch
// writes that name as the line's circle, the automatic postings their own
// "--"; "N" under "ST" is the cancellation's mark, and no other writer
// writes it.
class BankNamedST : public BankImport {
protected:
    static constexpr qint32 kBank = 5;

    BankNamedST() {
        exec("INSERT INTO Banken (BankID, BankLfdNr, BankKuerzel, BankText, BankBLZ) VALUES (5, 1, 'ST', "
             "'Steiermärkische', 20815)");
        journeyman = addRow("GS", "ID", {{"Geselle_Nummer", 7}, {"Geselle_Name", "Huber"}}).toLongLong();
    }

    // One line of the booking batch through the bank, posted.
    bool postThroughBank(int type, const char* code, qint64 cents) {
        BookingLine batchLine = line(type, eur(cents), code, anna);
        batchLine.BankNr = kBank;
        batchLine.BK = QStringLiteral("ST");
        clsBuchungen batch;
        batch.AddBuchung(batchLine);
        return batch.BuchungenAufloesen();
    }

    long journeyman = 0;
};

TEST_F(BankNamedST, EveryWriterPostsItsPayments) {
    struct Case {
        const char* what;
        std::function<bool()> post;
        const char* sheetLine;
    };
    const Case cases[] = {
        {"booking batch, payment", [&] { return postThroughBank(4, "Z", 2000); },
         "BelegArt = 'Z' AND BK = 'ST' AND Betrag = -20"},
        {"booking batch, cash receipt", [&] { return postThroughBank(5, "BZ", 1500); },
         "BelegArt = 'BZ' AND BK = 'ST' AND Betrag = -15"},
        {"booking batch, dunning fee", [&] { return postThroughBank(1, "M", 500); },
         "BelegArt = 'M' AND BK = 'ST' AND Betrag = 5"},
        {"booking batch, invoice", [&] { return postThroughBank(3, "R", 3000); },
         "BelegArt = 'R' AND BK = 'ST' AND Betrag = 30"},
        {"bank credit advice into the bank",
         [&] {
             const auto file = read(creditAdvice("ICR1", {{"20261201", {{"1000", "25.00"}}}}));
             BankImportRun run(*db, *file, kBank);
             return run.Run() && run.PostedLines() == 1;
         },
         "BelegArt = 'EB' AND BK = '--' AND Betrag = -25"},
        {"cash batch",
         [&] {
             clsBarzahlerStapel().Add("B1", anna, journeyman, QDateTime(kDay, QTime(9, 0)),
                                      Cents::fromCents(1200));
             CashPayerPostingRun run(*db);
             return run.Run() && run.PostedRows() == 1;
         },
         "BelegArt = 'B' AND BK = '--' AND Betrag = -12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.post());
        EXPECT_EQ(count("KT", c.sheetLine), 1);
    }
    EXPECT_EQ(count("Buchungsstapel") + count("BarzahlerStapel"), 0);
    EXPECT_TRUE(interaction().messageTexts().isEmpty())
        << interaction().messageTexts().join('\n').toStdString();
}

TEST_F(BankNamedST, AnAllowanceThroughItIsRefusedWithTheWayOut) {
    EXPECT_FALSE(postThroughBank(2, "N", 1000));
    EXPECT_EQ(count("KT") + count("Journal"), 0);
    EXPECT_EQ(count("Buchungsstapel"), 1);
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains("anderes Kürzel"))
        << interaction().messageTexts().first().toStdString();
}

// Two customers per line with the same open items: the file for the first
// set runs through, the one for the second set stops half way and runs
// again. Both sets must end alike, each line posted exactly once.
TEST_F(BankImport, AStoppedRunResumesAndPostsEachLineExactlyOnce) {
    constexpr int kLines = 40;
    QList<Payment> straight, stopped;
    for (int i = 0; i < kLines; ++i) {
        const long a = addCustomer(QString::number(2000 + i), "A");
        const long b = addCustomer(QString::number(3000 + i), "B");
        for (long customer : {a, b}) {
            invoice(customer, "RR", 100 + i, 3000, kDay.addDays(-20));
            invoice(customer, "RR", 200 + i, 4000, kDay.addDays(-10));
        }
        const QString amount = QStringLiteral("%1.00").arg(20 + i * 3); // partial, exact and over payments
        straight.append({QString::number(2000 + i), amount});
        stopped.append({QString::number(3000 + i), amount});
    }
    const auto first = read(creditAdvice("ICRA", {{"20261201", straight}}));
    ASSERT_TRUE(BankImportRun(*db, *first, 1).Run());

    const auto second = read(creditAdvice("ICRB", {{"20261201", stopped}}));
    {
        BankImportRun run(*db, *second, 1);
        EXPECT_FALSE(run.Run([](int handled, int) { return handled < kLines / 2; }));
        EXPECT_EQ(run.PostedLines(), kLines / 2);
    }
    EXPECT_EQ(standing(*second).handledLines, kLines / 2);
    EXPECT_FALSE(standing(*second).postedOn);
    {
        BankImportRun run(*db, *second, 1);
        EXPECT_TRUE(run.Run());
        EXPECT_EQ(run.SkippedLines(), kLines / 2);
        EXPECT_EQ(run.PostedLines(), kLines / 2);
    }
    EXPECT_TRUE(standing(*second).postedOn);
    // A further run finds nothing left to post.
    {
        BankImportRun run(*db, *second, 1);
        EXPECT_TRUE(run.Run());
        EXPECT_EQ(run.PostedLines(), 0);
    }
    const auto state = [this](const char* prefix) {
        QStringList rows;
        RecordsetPtr op = db->GetConnection().Execute(
            QStringLiteral("SELECT Mid(DS.KNR, 2), OP.BelegArt, OP.BelegNr, OP.Betrag, OP.Zahlungsbetrag, "
                           "OP.AusgleichsKZ FROM OP INNER JOIN DS ON DS.ID = OP.KundenNr WHERE Left(DS.KNR, 1) = '%1' "
                           "ORDER BY DS.KNR, OP.BelegDatum, OP.BelegNr")
                .arg(prefix));
        for (; !op->Eof(); op->MoveNext())
            rows.append(QStringLiteral("OP %1 %2 %3 %4 %5 %6")
                            .arg(op->Value(0).toString(), op->Value(1).toString(), op->Value(2).toString(),
                                 op->Value(3).toString(), op->Value(4).toString(), op->Value(5).toString()));
        RecordsetPtr kt = db->GetConnection().Execute(
            QStringLiteral("SELECT Mid(DS.KNR, 2), KT.Betrag, KT.RechNr, Journal.BruttoEUR, Journal.Bezugsnummern "
                           "FROM (KT INNER JOIN DS ON DS.ID = KT.KundenNr) INNER JOIN Journal ON "
                           "Journal.Journalzeile = KT.Journalzeile WHERE Left(DS.KNR, 1) = '%1' ORDER BY DS.KNR")
                .arg(prefix));
        for (; !kt->Eof(); kt->MoveNext())
            rows.append(QStringLiteral("KT %1 %2 %3 %4 %5")
                            .arg(kt->Value(0).toString(), kt->Value(1).toString(), kt->Value(2).toString(),
                                 kt->Value(3).toString(), kt->Value(4).toString()));
        return rows;
    };
    const QStringList expected = state("2");
    EXPECT_EQ(expected.filter(QRegularExpression("^KT ")).size(), kLines);
    EXPECT_EQ(state("3"), expected);
    expectConsistent();
}

// A file is known by its sender and what it holds besides its interchange
// number, which each bank counts for itself: another file of the number is
// posted as a file of its own, whatever the records of the first say, and
// only the same file is resumed or refused as posted, also under another
// number. A resend of the sender's file under its number with other content
// is asked for, No the default, and posts none of the payments alike one
// the first posted. Records kept before files were told apart still serve
// the same file. At the end no payment is booked twice.
TEST_F(BankImport, AFileIsKnownBySenderAndContentNotByItsNumberAlone) {
    constexpr int kLines = 4;
    QList<Payment> firstPayments, otherPayments;
    QList<long> firstPayers, otherPayers;
    for (int i = 0; i < kLines; ++i) {
        firstPayers.append(addCustomer(QString::number(2000 + i), "Erste"));
        otherPayers.append(addCustomer(QString::number(3000 + i), "Andere"));
        firstPayments.append({QString::number(2000 + i), QStringLiteral("1%1.00").arg(i)});
        otherPayments.append({QString::number(3000 + i), QStringLiteral("2%1.00").arg(i)});
    }
    const QByteArray first = creditAdvice("00001", {{"20261201", firstPayments}}, "BANKAT22");
    const QByteArray anotherBanks = creditAdvice("00001", {{"20261201", otherPayments}}, "OPSKATWW");
    const QByteArray countStartedAgain = creditAdvice("00001", {{"20261201", otherPayments}}, "BANKAT22");
    // The same file as a bank's program writes it otherwise.
    QByteArray rewritten = "UNA:+.? '\r\n" + first;
    rewritten.replace("'\n", "'\r\n\r\n");
    // The same file fetched again from e-banking under a new number.
    const QByteArray renumbered = creditAdvice("00002", {{"20261201", firstPayments}}, "BANKAT22");
    // Resent under its number: one amount corrected and a payment added, or
    // the same payments written again a day later.
    QList<Payment> correctedPayments = firstPayments;
    correctedPayments[1].amount = "111.00";
    correctedPayments.append(Payment{"3000", "20.00"});
    const QByteArray corrected = creditAdvice("00001", {{"20261201", correctedPayments}}, "BANKAT22");
    const QByteArray regenerated = creditAdvice("00001", {{"20261202", firstPayments}}, "BANKAT22");
    // The same payments generated again under a new number a day later, or
    // split into one message each; a standing order's next instalments a
    // month on.
    const QByteArray regeneratedRenumbered = creditAdvice("00023", {{"20261202", firstPayments}}, "BANKAT22");
    QList<QPair<QString, QList<Payment>>> oneMessageEach;
    for (qsizetype i = 0; i < firstPayments.size(); ++i) {
        Payment payment = firstPayments[i];
        payment.payer = int(i + 1);
        oneMessageEach.append({"20261201", {payment}});
    }
    const QByteArray split = creditAdvice("00021", oneMessageEach, "BANKAT22");
    const QByteArray nextMonth = creditAdvice("00024", {{"20270101", firstPayments}}, "BANKAT22");
    // Files that give each payment its value date: generated again two weeks
    // later it keeps them, a weekly instalment two days on has its own.
    const QByteArray valueDated = creditAdvice("00031", {{"20261201", firstPayments}}, "BANKAT22", "20261201");
    const QByteArray valueDatedAgain = creditAdvice("00032", {{"20261215", firstPayments}}, "BANKAT22", "20261201");
    const QByteArray nextWeek = creditAdvice("00033", {{"20261203", firstPayments}}, "BANKAT22", "20261203");

    constexpr int kPosted = -1; // the first file's run goes through
    enum Kept { kNow, kBeforeDigests, kBeforeLines }; // how the first file's records were kept
    const QString today = Clock::today().toString("dd.MM.yyyy");
    const QString otherFile = QString::fromUtf8("enthält andere Zahlungen und wird als eigener Datenträger");
    const QString resumed = QString::fromUtf8("wurde unterbrochen: 2 von 4 Zahlungen");
    const struct {
        const char* what;
        int firstStopsAfter; // lines; kPosted
        Kept kept;
        const QByteArray& second;
        int secondHandledBefore;
        bool secondPostedBefore;
        int otherFiles;
        QString message; // a part of what the office is told or asked first; empty for nothing
        int answer;      // to the question asked; 0 where none is
        bool defaultNo;
        bool mayPost;
        int secondPosts;
        int listed; // payments alike one the first file posted
        const char* booked; // per payer, the first's, then the others'
        const QByteArray* firstFile = nullptr; // the first file above where not given
        QString named{}; // a part of both the question and the run's list
    } cases[] = {
        {"another bank's file after one stopped midway", 2, kNow, anotherBanks, 0, false, 1, otherFile, 0, false,
         true, kLines, 0, "1111/1111"},
        {"another bank's file after one posted", kPosted, kNow, anotherBanks, 0, false, 1, otherFile, 0, false,
         true, kLines, 0, "1111/1111"},
        {"the same bank's count started again", 2, kNow, countStartedAgain, 0, false, 1,
         QString::fromUtf8("Keine der 4 Zahlungen dieses Datenträgers gleicht"), MsgResult::Yes, true, true,
         kLines, 0, "1111/1111"},
        {"the same file resumed", 2, kNow, first, 2, false, 0, resumed, MsgResult::Yes, false, true, kLines - 2,
         0, "1111/0000"},
        {"the same file written otherwise, resumed", 2, kNow, rewritten, 2, false, 0, resumed, MsgResult::Yes,
         false, true, kLines - 2, 0, "1111/0000"},
        {"the same file posted", kPosted, kNow, first, kLines, true, 0, "(00001) wurde bereits am " + today, 0,
         false, false, 0, 0, "1111/0000"},
        {"the same file under another number, resumed", 2, kNow, renumbered, 2, false, 0,
         "(00002), begonnen als Datenträger 00001", MsgResult::Yes, false, true, kLines - 2, 0, "1111/0000"},
        {"the same file under another number, posted", kPosted, kNow, renumbered, kLines, true, 0,
         QString::fromUtf8("(00002) enthält dieselben Zahlungen wie der Datenträger 00001 desselben "
                           "Absenders, der bereits am ") +
             today,
         0, false, false, 0, 0, "1111/0000"},
        {"a corrected resend", kPosted, kNow, corrected, 0, false, 1,
         QString::fromUtf8("(ausgebucht am %1, 4 Zahlungen gebucht). 3 der 5 Zahlungen dieses Datenträgers "
                           "gleichen")
             .arg(today),
         MsgResult::Yes, true, true, 2, 3, "1211/1000", nullptr,
         QString::fromUtf8("111,00 statt der am %1 gebuchten 11,00").arg(today)},
        {"a regenerated resend", kPosted, kNow, regenerated, 0, false, 1,
         QString::fromUtf8("Alle 4 Zahlungen dieses Datenträgers gleichen"), MsgResult::Yes, true, true, 0,
         kLines, "1111/0000"},
        {"a resend not wanted", kPosted, kNow, corrected, 0, false, 1, "3 der 5 Zahlungen", MsgResult::No, true,
         false, 0, 0, "1111/0000"},
        {"generated again under another number a day later", kPosted, kNow, regeneratedRenumbered, 0, false, 0,
         QString::fromUtf8("Von diesem Absender (BANKAT22) ist bereits ein anderer Datenträger verzeichnet "
                           "(Interchange-Nr. 00001, ausgebucht am %1, 4 Zahlungen gebucht). Alle 4 Zahlungen "
                           "dieses Datenträgers gleichen")
             .arg(today),
         MsgResult::Yes, true, true, 0, kLines, "1111/0000"},
        {"generated again under another number, not wanted", kPosted, kNow, regeneratedRenumbered, 0, false, 0,
         "Alle 4 Zahlungen", MsgResult::No, true, false, 0, 0, "1111/0000"},
        {"split into one message each under another number", kPosted, kNow, split, 0, false, 0,
         "(Interchange-Nr. 00001, ausgebucht am " + today, MsgResult::Yes, true, true, 0, kLines, "1111/0000"},
        {"a standing order's next month under another number", kPosted, kNow, nextMonth, 0, false, 0, "", 0,
         false, true, kLines, 0, "2222/0000"},
        {"value dates kept by a file generated again", kPosted, kNow, valueDatedAgain, 0, false, 0,
         "Alle 4 Zahlungen", MsgResult::Yes, true, true, 0, kLines, "1111/0000", &valueDated},
        {"a weekly instalment by its value date", kPosted, kNow, nextWeek, 0, false, 0, "", 0, false, true,
         kLines, 0, "2222/0000", &valueDated},
        {"records kept before: the same file resumed", 2, kBeforeDigests, first, 2, false, 0, resumed,
         MsgResult::Yes, false, true, kLines - 2, 0, "1111/0000"},
        {"records kept before: the same file posted", kPosted, kBeforeDigests, first, kLines, true, 0,
         "(00001) wurde bereits am " + today, 0, false, false, 0, 0, "1111/0000"},
        {"records kept before: another bank's file after one stopped", 2, kBeforeDigests, anotherBanks, 0, false,
         1, ") wird als eigener Datenträger ausgebucht", 0, false, true, kLines, 0, "1111/1111"},
        {"records kept before: another bank's file after one posted", kPosted, kBeforeDigests, anotherBanks, 0,
         false, 1, ") wird als eigener Datenträger ausgebucht", 0, false, true, kLines, 0, "1111/1111"},
        {"only the posting kept before: another bank's file", kPosted, kBeforeLines, anotherBanks, 0, false, 0,
         QString::fromUtf8("ausgebucht, verzeichnet ohne Absender und Inhalt"), MsgResult::Yes, true, true,
         kLines, 0, "1111/1111"},
        {"only the posting kept before: not wanted", kPosted, kBeforeLines, anotherBanks, 0, false, 0,
         QString::fromUtf8("ausgebucht, verzeichnet ohne Absender und Inhalt"), MsgResult::No, true, false, 0,
         0, "1111/0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table :
             {"OP", "KT", "Journal", "CREMULZeileErledigt", "CREMULZahlungErledigt", "CREMULErledigt"})
            exec(QStringLiteral("DELETE FROM %1").arg(table));
        const auto firstFile = read(c.firstFile ? *c.firstFile : first);
        EXPECT_EQ(BankImportRun(*db, *firstFile, 1).Run([&](int handled, int) {
            return c.firstStopsAfter == kPosted || handled < c.firstStopsAfter;
        }),
                  c.firstStopsAfter == kPosted);
        if (c.kept == kBeforeDigests)
            exec("INSERT INTO CREMULZahlungErledigt (InterchangeNr, Nachricht, Zeile, Gebucht, Datum, "
                 "Fehlertext) "
                 "SELECT InterchangeNr, Nachricht, Zeile, Gebucht, Datum, Fehlertext FROM "
                 "CREMULZeileErledigt");
        if (c.kept != kNow) {
            exec("DELETE FROM CREMULZeileErledigt");
            exec("UPDATE CREMULErledigt SET Absender = Null, Pruefsumme = Null");
        }

        const auto secondFile = read(c.second);
        const BankFileRecords::Standing before = standing(*secondFile);
        EXPECT_EQ(before.handledLines, c.secondHandledBefore);
        EXPECT_EQ(before.postedOn.has_value(), c.secondPostedBefore);
        EXPECT_EQ(before.otherFiles.size(), c.otherFiles);
        interaction().clear();
        if (c.answer)
            interaction().answerMessage(c.answer);
        EXPECT_EQ(BankFileCheck::MayPost(db->GetConnection(), *secondFile), c.mayPost);
        const QList<ScriptedInteraction::Request> asked = interaction().requests();
        EXPECT_EQ(asked.size(), c.message.isEmpty() ? 0 : 1);
        if (!asked.isEmpty() && !c.message.isEmpty()) {
            EXPECT_TRUE(asked.first().text.contains(c.message)) << asked.first().text.toStdString();
            EXPECT_EQ(bool(asked.first().style & MsgStyle::DefaultButton2), c.defaultNo);
            EXPECT_TRUE(asked.first().text.contains(c.named)) << asked.first().text.toStdString();
        }
        if (c.mayPost) {
            BankImportRun second(*db, *secondFile, 1);
            ASSERT_TRUE(second.Run());
            EXPECT_EQ(second.PostedLines(), c.secondPosts);
            EXPECT_EQ(second.NotPostedLines(), 0);
            EXPECT_EQ(second.PostedBeforeLines(), c.listed);
            const QStringList listed = second.Fehlertext().split("\r\n").filter(QRegularExpression(
                QString::fromUtf8("Nicht gebucht, bereits mit dem Datenträger 000[03]1 vom %1 gebucht: ").arg(today)));
            EXPECT_EQ(listed.size(), c.listed) << second.Fehlertext().toStdString();
            if (c.listed > 0 && !listed.isEmpty()) {
                EXPECT_TRUE(listed.first().endsWith("2000 Zahler 1   EUR 10,00  KontoNr: AT1  Bank: Testbank"))
                    << listed.first().toStdString();
            }
            EXPECT_TRUE(second.Fehlbetraege().isEmpty());
            EXPECT_TRUE(second.Fehlertext().contains(c.named)) << second.Fehlertext().toStdString();
        }
        EXPECT_EQ(standing(*secondFile).postedOn.has_value(), c.mayPost || c.secondPostedBefore);

        // The first file, stopped, is completed afterwards.
        if (c.firstStopsAfter != kPosted) {
            ASSERT_TRUE(BankImportRun(*db, *firstFile, 1).Run());
            EXPECT_TRUE(standing(*firstFile).postedOn);
        }
        QString booked;
        for (const QList<long>& payers : {firstPayers, otherPayers}) {
            if (!booked.isEmpty())
                booked += '/';
            for (const long payer : payers)
                booked += QString::number(count("KT", QStringLiteral("BelegArt = 'EB' AND KundenNr = %1").arg(payer)));
        }
        EXPECT_EQ(booked, c.booked);
        expectConsistent();
    }
    // The next version's upgrade runs its whole list again: the records of
    // two files of one number stand in its way nowhere.
    interaction().answerMessage(MsgResult::Yes);
    SchemaUpgrade upgrade;
    upgrade.run(nullptr);
    EXPECT_TRUE(upgrade.listRan());
    EXPECT_TRUE(upgrade.unexpectedFailures().isEmpty())
        << upgrade.unexpectedFailures().join('\n').toStdString();
}

// A file stopped midway, then a corrected resend of it posted (13,00 became
// 133,00): going on with the stopped file, under its number or its content
// under another, is asked for naming the resend, No the default; the
// payment the resend posted is listed, not booked twice, and the
// uncorrected one is named beside the corrected.
TEST_F(BankImport, AStoppedFileGoneOnWithAfterItsResendBooksNothingTwice) {
    QList<long> payers;
    for (int i = 0; i < 4; ++i)
        payers.append(addCustomer(QString::number(2000 + i), "Zahler"));
    const QList<Payment> payments = {{"2000", "10.00"}, {"2001", "11.00"}, {"2002", "13.00"}, {"2003", "14.00"}};
    QList<Payment> correctedPayments = payments;
    correctedPayments[2].amount = "133.00";
    const QByteArray stopped = creditAdvice("00001", {{"20261201", payments}});
    const QByteArray renumbered = creditAdvice("00002", {{"20261201", payments}});
    const QByteArray corrected = creditAdvice("00001", {{"20261201", correctedPayments}});
    const QString today = Clock::today().toString("dd.MM.yyyy");
    const struct {
        const char* what;
        const QByteArray& goneOn;
        int answer;
        const char* booked; // per payer
    } cases[] = {
        {"the stopped file, not gone on with", stopped, MsgResult::No, "1111"},
        {"the stopped file gone on with", stopped, MsgResult::Yes, "1121"},
        {"its content under another number gone on with", renumbered, MsgResult::Yes, "1121"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"OP", "KT", "Journal", "CREMULZeileErledigt", "CREMULErledigt"})
            exec(QStringLiteral("DELETE FROM %1").arg(table));
        EXPECT_FALSE(BankImportRun(*db, *read(stopped), 1).Run([](int handled, int) { return handled < 2; }));
        const auto resend = read(corrected);
        interaction().clear();
        interaction().answerMessage(MsgResult::Yes);
        ASSERT_TRUE(BankFileCheck::MayPost(db->GetConnection(), *resend));
        ASSERT_TRUE(BankImportRun(*db, *resend, 1).Run());

        const auto file = read(c.goneOn);
        interaction().clear();
        interaction().answerMessage(c.answer);
        EXPECT_EQ(BankFileCheck::MayPost(db->GetConnection(), *file), c.answer == MsgResult::Yes);
        const QList<ScriptedInteraction::Request> asked = interaction().requests();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked.first().style & MsgStyle::DefaultButton2);
        for (const QString& part :
             {QString::fromUtf8("wurde unterbrochen: 2 von 4 Zahlungen sind bereits verarbeitet. Von diesem "
                                "Absender (BANKAT22) ist "),
              QString::fromUtf8("(Interchange-Nr. 00001, ausgebucht am %1, 2 Zahlungen gebucht). Von den übrigen 2 "
                                "Zahlungen gleicht 1 einer dort gebuchten")
                  .arg(today),
              QString::fromUtf8("13,00 statt der am %1 gebuchten 133,00 (2002 Zahler 3)").arg(today)})
            if (c.goneOn == renumbered || !part.startsWith("(Interchange"))
                EXPECT_TRUE(asked.first().text.contains(part)) << asked.first().text.toStdString();
        if (c.answer == MsgResult::Yes) {
            BankImportRun run(*db, *file, 1);
            ASSERT_TRUE(run.Run());
            EXPECT_EQ(run.PostedLines(), 1);
            EXPECT_EQ(run.PostedBeforeLines(), 1);
            EXPECT_TRUE(run.Fehlertext().contains(
                QString::fromUtf8("Nicht gebucht, bereits mit dem Datenträger 00001 vom %1 gebucht: 2003 ").arg(today)))
                << run.Fehlertext().toStdString();
            EXPECT_TRUE(run.Fehlertext().contains(QString::fromUtf8("13,00 statt der am %1 gebuchten 133,00").arg(today)))
                << run.Fehlertext().toStdString();
        }
        QString booked;
        for (const long payer : payers)
            booked += QString::number(count("KT", QStringLiteral("BelegArt = 'EB' AND KundenNr = %1").arg(payer)));
        EXPECT_EQ(booked, c.booked);
        expectConsistent();
    }
}

// The resend question reads as a sentence with several earlier files of the
// number and with one payment left to post, and names a corrected payment
// beside the one it replaces and a posted one the resend no longer holds.
TEST_F(BankImport, TheResendQuestionNamesSeveralEarlierFilesAndOnePaymentLeft) {
    for (int i = 0; i < 3; ++i)
        addCustomer(QString::number(2000 + i), "Zahler");
    const QList<Payment> first = {{"2000", "10.00"}, {"2001", "11.00"}};
    const QList<Payment> second = {{"2000", "10.00"}, {"2002", "12.00"}};
    const QList<Payment> third = {{"2000", "10.00"}, {"2002", "99.00"}};
    interaction().answerMessage(MsgResult::Yes);
    for (const QList<Payment>& payments : {first, second}) {
        const auto file = read(creditAdvice("00017", {{"20261201", payments}}));
        ASSERT_TRUE(BankFileCheck::MayPost(db->GetConnection(), *file));
        ASSERT_TRUE(BankImportRun(*db, *file, 1).Run());
    }
    const auto file = read(creditAdvice("00017", {{"20261201", third}}));
    interaction().clear();
    interaction().answerMessage(MsgResult::No);
    EXPECT_FALSE(BankFileCheck::MayPost(db->GetConnection(), *file));
    const QString today = Clock::today().toString("dd.MM.yyyy");
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{QString::fromUtf8(
                              "Von diesem Absender (BANKAT22) sind unter der Interchange-Nr. 00017 bereits "
                              "Datenträger mit anderem Inhalt verzeichnet (ausgebucht am %1, 2 Zahlungen gebucht; "
                              "ausgebucht am %1, 1 Zahlung gebucht). 1 der 2 Zahlungen dieses Datenträgers "
                              "gleicht einer dort gebuchten (gleicher Betrag, gleiche Währung, gleiches Konto und "
                              "gleiche Bank des Zahlers, gleiche Bezüge); sie wird nicht gebucht, sondern mit "
                              "dem Datenträger aufgelistet, der sie gebucht hat. Gebucht wird nur die übrige "
                              "Zahlung. Mit geändertem Betrag gebucht würde: 99,00 statt der am %1 gebuchten 12,00 "
                              "(2002 Zahler 2); der früher gebuchte Betrag bleibt gebucht. In diesem Datenträger "
                              "nicht mehr enthalten ist die dort gebuchte Zahlung 2001 Zahler 2   EUR 11,00  "
                              "KontoNr: AT2  Bank: Testbank (gebucht am %1); sie bleibt gebucht. Wollen Sie diesen "
                              "Datenträger ausbuchen?")
                              .arg(today)});
}

// A run that did not end (stopped here; killed or without power alike: its
// list was only in memory) and the file posted on: the lines the first run
// handled show again with their reasons, those it did not post count as not
// posted again, and the list is the one a run straight through shows.
TEST_F(BankImport, ARunPostedOnListsWhatTheStoppedRunDidNotPost) {
    invoice(anna, "RR", 1, 3000, kDay.addDays(-20));
    const QList<Payment> payments = {{"4711", "10.00"}, {"1000", "30.00"}, {"4799", "5.00"}, {"1001", "7.00"}};
    const auto file = read(creditAdvice("ICRK", {{"20261201", payments}}));
    const QStringList straightThrough = {
        QString::fromUtf8("01.12.2026: Unbekannt: 4711 Zahler 1   EUR 10,00  KontoNr: AT1  Bank: Testbank  Bezug: "
                          "RFF+AFO:4711 – keine Kundennummer"),
        QString::fromUtf8("01.12.2026: Unbekannt: 4799 Zahler 3   EUR 5,00  KontoNr: AT3  Bank: Testbank  Bezug: "
                          "RFF+AFO:4799 – keine Kundennummer"),
        QString::fromUtf8("Kein OP/Überzahlung: 1001 Bert   EUR -7,00  KontoNr: AT4  Bank: Testbank"),
    };
    {
        BankImportRun stopped(*db, *file, 1);
        EXPECT_FALSE(stopped.Run([](int handled, int) { return handled < 2; }));
        EXPECT_EQ(stopped.PostedLines(), 1);
    }
    BankImportRun posted(*db, *file, 1);
    ASSERT_TRUE(posted.Run());
    EXPECT_EQ(posted.Fehlertext().split("\r\n"), straightThrough);
    EXPECT_EQ(posted.Fehlbetraege().value("EUR"), Cents::fromCents(1500));
    EXPECT_EQ(posted.SkippedLines(), 2);
    EXPECT_EQ(posted.PostedLines(), 1);
    EXPECT_EQ(posted.NotPostedLines(), 2);
    EXPECT_EQ(posted.NotPostedBefore(), 1);
    EXPECT_EQ(count("KT", "BelegArt = 'EB'"), 2);

    // A line handled by a version that kept no reasons is still named with
    // its amount.
    exec("UPDATE CREMULZeileErledigt SET Fehlertext = Null WHERE Zeile = 1");
    BankImportRun again(*db, *file, 1);
    ASSERT_TRUE(again.Run());
    EXPECT_EQ(again.Fehlertext().split("\r\n").first(),
              QString::fromUtf8("01.12.2026: Nicht gebucht (früherer Lauf, Grund nicht bekannt): 4711 Zahler 1   "
                                "EUR 10,00  KontoNr: AT1  Bank: Testbank"));
    EXPECT_EQ(again.Fehlbetraege().value("EUR"), Cents::fromCents(1500));
    EXPECT_EQ(again.PostedLines(), 0);
    expectConsistent();
}

class BankImportWindow : public BankImport {
protected:
    BankImportWindow() {
        addRow("Banken", "BankID", {{"BankLfdNr", 1}, {"BankKuerzel", "RB"}, {"BankText", "Raiffeisen"},
                                    {"BankBLZ", "32000"}});
    }
    QString write(const QByteArray& data) { return scratch.write(data); }
    ScratchFile scratch;
};

TEST_F(BankImportWindow, PostsShowsTheReportAndRefusesTheFileTheSecondTime) {
    invoice(anna, "RR", 9, 3000, kDay);
    const QString path = write(creditAdvice("ICR7", {{"20261201", {{"1000", "50.00"}, {"4711", "5.00"}}}}));
    frmAutomatischesAusbuchen window;
    ASSERT_TRUE(window.DateiEinlesen(path));
    EXPECT_EQ(window.txtInterchange->text(), "ICR7");
    EXPECT_EQ(window.txtAnzahlZeilen->text(), "2");
    EXPECT_EQ(window.txtSumme->text(), "55,00");
    EXPECT_EQ(window.txtReferenz->text(), "REFICR7");
    interaction().clear();
    EXPECT_TRUE(window.Ausbuchen());
    ASSERT_EQ(interaction().requests().size(), 1);
    const auto& report = interaction().requests().first();
    EXPECT_TRUE(report.text.startsWith("Es sind Fehler beim Ausbuchen (")) << report.text.toStdString();
    EXPECT_TRUE(report.text.contains("Bank: RB - Raiffeisen (32000)")) << report.text.toStdString();
    EXPECT_TRUE(report.text.contains("Unbekannt: 4711"));
    EXPECT_TRUE(report.text.contains("Summe Fehlbetrag EUR: 5,00"));
    EXPECT_TRUE(report.text.contains("Zahlungen gebucht: 1\r\nSumme: 50,00 EUR\r\nNicht gebucht: 1"))
        << report.text.toStdString();
    EXPECT_EQ(report.style & 2048, 2048);

    interaction().clear();
    EXPECT_FALSE(window.Ausbuchen());
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().startsWith("Dieser Datenträger (ICR7) wurde bereits am "));
    EXPECT_EQ(count("KT", "BelegArt = 'EB'"), 1);
    expectConsistent();
}

TEST_F(BankImportWindow, WaitsForAPendingBookingBatch) {
    exec("INSERT INTO Buchungsstapel (KundenNr, Journalart) VALUES (1, 'Z')");
    const QByteArray advice = creditAdvice("ICR8", {{"20261201", {{"1000", "50.00"}}}});
    const QString path = write(advice);
    frmAutomatischesAusbuchen window;
    ASSERT_TRUE(window.DateiEinlesen(path));
    interaction().clear();
    interaction().answerMessage(MsgResult::No);
    EXPECT_FALSE(window.Ausbuchen());
    ASSERT_EQ(interaction().messageTexts().size(), 2);
    EXPECT_TRUE(interaction().messageTexts().at(1).startsWith("Sie können NICHT mit dem Ausbuchen fortfahren"));
    EXPECT_EQ(count("KT"), 0);
    EXPECT_EQ(standing(advice).handledLines, 0);
}

TEST_F(BankImportWindow, RefusesAnUnreadableFileAndKeepsTheDisplay) {
    frmAutomatischesAusbuchen window;
    ASSERT_TRUE(window.DateiEinlesen(write(creditAdvice("ICR9", {{"20261201", {{"1000", "50.00"}}}}))));
    interaction().clear();
    EXPECT_FALSE(window.DateiEinlesen(write("UNB+UNOC:3+X+Y+261301:0930+Z'")));
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains("(UNB)"));
    EXPECT_EQ(window.txtInterchange->text(), "ICR9");
}

// A path typed into the box is read when the box is left, and the run
// posts the file the box names, read at its start when it was typed last.
TEST_F(BankImportWindow, ReadsATypedPathWhenTheBoxIsLeftOrTheRunStarts) {
    invoice(anna, "RR", 9, 3000, kDay);
    ScratchFile other;
    const QByteArray firstAdvice = creditAdvice("ICT1", {{"20261201", {{"1000", "30.00"}}}});
    const QByteArray secondAdvice = creditAdvice("ICT2", {{"20261201", {{"1001", "5.00"}}}});
    const QString first = write(firstAdvice);
    const QString second = other.write(secondAdvice);
    QMainWindow host;
    auto* window = new frmAutomatischesAusbuchen;
    host.setCentralWidget(window);
    host.show();
    QApplication::setActiveWindow(&host);

    window->txtDateiname->setFocus();
    QTest::keyClicks(window->txtDateiname, first);
    window->cmbBank->setFocus(Qt::TabFocusReason); // the user leaves the box
    QApplication::processEvents();
    EXPECT_EQ(window->txtInterchange->text(), "ICT1");

    // Typed and started at once: the typed file is posted, not the one read.
    window->txtDateiname->selectAll();
    window->txtDateiname->setFocus();
    QTest::keyClicks(window->txtDateiname, second);
    interaction().clear();
    EXPECT_TRUE(window->Ausbuchen());
    EXPECT_EQ(window->txtInterchange->text(), "ICT2");
    EXPECT_TRUE(standing(secondAdvice).postedOn);
    EXPECT_FALSE(standing(firstAdvice).postedOn);
    EXPECT_EQ(count("KT", QStringLiteral("BelegArt = 'EB' AND KundenNr = %1").arg(bert)), 1);

    // A typed path of no file is refused by name and posts nothing.
    window->txtDateiname->setText(first + ".fehlt");
    interaction().clear();
    EXPECT_FALSE(window->Ausbuchen());
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains(".fehlt\" kann nicht geöffnet werden"))
        << interaction().messageTexts().first().toStdString();
    EXPECT_EQ(count("KT", QStringLiteral("BelegArt = 'EB' AND KundenNr = %1").arg(anna)), 0);
}

// Posting on after a run that did not end, the result tells this run's
// postings from what the stopped run handled, whose unposted payments are
// counted again.
TEST_F(BankImportWindow, TheResultOfARunPostedOnTellsWhatTheStoppedRunHandled) {
    invoice(anna, "RR", 1, 3000, kDay.addDays(-20));
    const QByteArray advice =
        creditAdvice("ICRW", {{"20261201", {{"4711", "10.00"}, {"1000", "30.00"}, {"4799", "5.00"}}}});
    {
        const std::unique_ptr<CremulDatentraeger> stopped = read(advice);
        EXPECT_FALSE(BankImportRun(*db, *stopped, 1).Run([](int handled, int) { return handled < 2; }));
    }
    frmAutomatischesAusbuchen window;
    ASSERT_TRUE(window.DateiEinlesen(write(advice)));
    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_TRUE(window.Ausbuchen());
    const QStringList messages = interaction().messageTexts();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.last().contains(
        QString::fromUtf8("Zahlungen gebucht: 0\r\nNicht gebucht: 2\r\nBeim früheren, nicht beendeten Ausbuchen "
                          "verarbeitet: 2 Zahlungen, davon 1 nicht gebucht (oben unter „Nicht gebucht“ "
                          "mitgezählt)")))
        << messages.last().toStdString();
}

// Two banks' files of one interchange number, the first stopped midway:
// the window posts the second as a file of its own, saying so instead of
// offering to go on with the first, and goes on with the first when it is
// read again.
TEST_F(BankImportWindow, PostsAnotherBanksFileOfTheNumberOfOneStoppedMidway) {
    QList<Payment> firstPayments, otherPayments;
    for (int i = 0; i < 4; ++i) {
        firstPayments.append({QString::number(2000 + i), QStringLiteral("1%1.00").arg(i)});
        otherPayments.append({QString::number(3000 + i), QStringLiteral("2%1.00").arg(i)});
        addCustomer(QString::number(2000 + i), "Erste");
        addCustomer(QString::number(3000 + i), "Andere");
    }
    const QByteArray first = creditAdvice("00001", {{"20261201", firstPayments}}, "BANKAT22");
    {
        const auto stopped = read(first);
        EXPECT_FALSE(BankImportRun(*db, *stopped, 1).Run([](int handled, int) { return handled < 2; }));
    }
    frmAutomatischesAusbuchen window;
    ASSERT_TRUE(
        window.DateiEinlesen(write(creditAdvice("00001", {{"20261201", otherPayments}}, "OPSKATWW"))));
    interaction().clear();
    EXPECT_TRUE(window.Ausbuchen());
    QStringList messages = interaction().messageTexts();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(
        messages.first(),
        QString::fromUtf8("Unter der Interchange-Nr. 00001 ist bereits ein anderer Datenträger verzeichnet "
                          "(Absender BANKAT22, begonnen am %1 und nicht beendet, 2 Zahlungen verarbeitet). "
                          "Dieser Datenträger (Absender OPSKATWW) enthält andere Zahlungen und wird als "
                          "eigener Datenträger ausgebucht; die Zahlungen des anderen bleiben davon "
                          "unberührt.")
            .arg(Clock::today().toString("dd.MM.yyyy")));
    EXPECT_TRUE(messages.last().contains("Zahlungen gebucht: 4\r\nSumme: 86,00 EUR"))
        << messages.last().toStdString();
    EXPECT_EQ(count("KT", "BelegArt = 'EB' AND KundenNr IN (SELECT ID FROM DS WHERE Name1 = 'Andere')"), 4);

    ASSERT_TRUE(window.DateiEinlesen(write(first)));
    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_TRUE(window.Ausbuchen());
    messages = interaction().messageTexts();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.first().startsWith(
        QString::fromUtf8("Das Ausbuchen dieses Datenträgers (00001) wurde unterbrochen: 2 von 4 Zahlungen")))
        << messages.first().toStdString();
    EXPECT_EQ(count("KT", "BelegArt = 'EB' AND KundenNr IN (SELECT ID FROM DS WHERE Name1 = 'Erste')"), 4);
    expectConsistent();
}

constexpr char kBankPostingWorkstation[] = "RUVOL_BANK_FILE_POSTED_ELSEWHERE";

// Runs only as the other workstation of the test below: goes on with a
// stopped file through the window, holding still at its question whether to
// post the rest; by the time it is let go the file was posted elsewhere.
TEST_F(BankImportWindow, OtherWorkstationGoesOnWithTheStoppedFile) {
    const QStringList arguments = qEnvironmentVariable(kBankPostingWorkstation).split('|');
    if (arguments.size() != 3)
        GTEST_SKIP()
            << "runs only as the other workstation of AQuestionLeftOpenHoldsNobodyUpAndAPostingNamesItself";
    postAsOtherWorkstation(arguments.at(0), arguments.at(2));
    frmAutomatischesAusbuchen window;
    ASSERT_TRUE(window.DateiEinlesen(arguments.at(1)));
    EXPECT_FALSE(window.Ausbuchen());
    const QStringList messages = interaction().messageTexts();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.last(),
              QString::fromUtf8("Dieser Datenträger (ICR20) wurde inzwischen an einem anderen "
                                "Arbeitsplatz ausgebucht. Es wurde nichts gebucht."));
}

// A workstation at its question whether to go on with a stopped file holds
// nobody up: another posts the rest meanwhile, and the first, answered,
// reads the file's records again and posts nothing. While one posts,
// another is refused and told which workstation posts. Each payment is
// booked once.
TEST_F(BankImportWindow, AQuestionLeftOpenHoldsNobodyUpAndAPostingNamesItself) {
    constexpr int kLines = 40;
    QList<Payment> payments;
    for (int i = 0; i < kLines; ++i) {
        invoice(addCustomer(QString::number(2000 + i), "Zahler"), "RR", 100 + i, 1000 + i, kDay);
        payments.append({QString::number(2000 + i), Cents::fromCents(1000 + i).toPlainText()});
    }
    const QByteArray advice = creditAdvice("ICR20", {{"20261201", payments}});
    const QString path = write(advice);
    EXPECT_FALSE(BankImportRun(*db, *read(advice), 1).Run([](int handled, int) { return handled < kLines / 2; }));
    QTemporaryDir folder;
    const QString report = folder.filePath(QStringLiteral("bericht"));
    ASSERT_TRUE(QDir().mkpath(report));
    SecondProcess::letGo(report);
    QProcess other;
    SecondProcess::start(other, kBankPostingWorkstation, db->FileName() + '|' + path + '|' + folder.path(),
                         "BankImportWindow.OtherWorkstationGoesOnWithTheStoppedFile");
    ASSERT_TRUE(SecondProcess::waitUntilHeld(folder.path())) << SecondProcess::passed(other).message();

    frmAutomatischesAusbuchen window;
    ASSERT_TRUE(window.DateiEinlesen(path));
    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_TRUE(window.Ausbuchen());
    EXPECT_EQ(count("KT", "BelegArt = 'EB'"), kLines);
    SecondProcess::letGo(folder.path());
    ASSERT_TRUE(SecondProcess::passed(other));
    EXPECT_EQ(count("KT", "BelegArt = 'EB'"), kLines);

    // A file stopped midway, read while another workstation posts: the
    // office is told who posts at once, not asked whether to go on.
    invoice(anna, "RR", 9, 3000, kDay);
    invoice(bert, "RR", 10, 500, kDay);
    const QByteArray stopped = creditAdvice("ICR21", {{"20261202", {{"1001", "5.00"}, {"1000", "30.00"}}}});
    EXPECT_FALSE(BankImportRun(*db, *read(stopped), 1).Run([](int handled, int) { return handled < 1; }));
    const QString next = write(stopped);
    QTemporaryDir posting;
    QProcess holder;
    holdPostingLockElsewhere(holder, "bankdatentraeger", posting.path());
    ASSERT_TRUE(window.DateiEinlesen(next));
    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_FALSE(window.Ausbuchen());
    EXPECT_EQ(
        interaction().messageTexts(),
        QStringList{QString::fromUtf8("Ein anderer Arbeitsplatz (%1 (Admin)) bucht gerade einen "
                                      "Bankdatenträger aus. Bitte starten Sie das Ausbuchen erneut, wenn "
                                      "er fertig ist. Es wurde nichts gebucht.")
                        .arg(LocalProcess::workstationName())});
    SecondProcess::letGo(posting.path());
    ASSERT_TRUE(SecondProcess::passed(holder));
    EXPECT_EQ(count("KT", "BelegArt = 'EB'"), kLines + 1);
    EXPECT_EQ(count("OP", "BelegArt = 'RR' AND AusgleichsKZ = False"), 1);
    EXPECT_TRUE(standing(advice).postedOn);

    // A second start while the window's own run goes (a second click, Enter
    // under its progress) is passed over: the run posts the file once and
    // nothing holds it up.
    ASSERT_TRUE(window.DateiEinlesen(next));
    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    std::optional<bool> secondStart;
    QTimer::singleShot(0, &window, [&] { secondStart = window.Ausbuchen(); });
    EXPECT_TRUE(window.Ausbuchen());
    ASSERT_TRUE(secondStart.has_value());
    EXPECT_FALSE(*secondStart);
    const QStringList said = interaction().messageTexts();
    ASSERT_EQ(said.size(), 2) << said.join("\n---\n").toStdString();
    EXPECT_TRUE(said.first().contains("wurde unterbrochen: 1 von 2")) << said.first().toStdString();
    EXPECT_TRUE(said.last().contains("Zahlungen gebucht: 1")) << said.last().toStdString();
    EXPECT_EQ(count("KT", "BelegArt = 'EB'"), kLines + 2);
    EXPECT_EQ(count("OP", "BelegArt = 'RR' AND AusgleichsKZ = False"), 0);
    expectConsistent();
}

// The window speaks German only, for an Italian firm too: the lines the
// program adds to its messages follow it, the interchange date shows as a
// date, and no message carries a statement of the database.
TEST_F(BankImportWindow, ItsMessagesAreGermanOnlyAndCarryNoStatement) {
    const long carl = addCustomer("1002", "Carl");
    const long dora = addCustomer("1003", "Dora");
    RunRawSql(QStringLiteral("CREATE TRIGGER FailKT BEFORE INSERT ON KT WHEN NEW.KundenNr = %1 BEGIN "
                             "SELECT RAISE(ABORT, 'Schreibfehler'); END;")
                  .arg(carl));
    addFeeInvoiceRow(bert, 777, kDay);
    // Every kind of line the list can show: posted, partly paid, overpaid,
    // unknown, references that disagree, another currency, a failed write,
    // no booking date.
    const auto errorFile = [](const QString& interchange) -> QByteArray {
        const QStringList groups[] = {
            {"MOA+143:30.00", "RFF+AFO:1000"},
            {"MOA+143:50.00", "RFF+AFO:1001"},
            {"MOA+143:5.00", "RFF+AFO:1003"},
            {"MOA+143:10.00", "RFF+AFO:4711"},
            {"MOA+143:10.00", "FTX+PMD+++1000", "DOC+380+777"},
            {"MOA+143:10.00", "CUX+2:CHF:11", "RFF+AFO:1000"},
            {"MOA+143:10.00", "RFF+AFO:1002"},
        };
        QStringList body{"BGM+435+B1", "DTM+137:20261201:102", "LIN+1", "CUX+2:EUR:11"};
        int seq = 0;
        for (const QStringList& group : groups)
            body << QStringLiteral("SEQ++%1").arg(++seq) << group << "NAD+PL+++Zahler";
        QByteArray text = "UNB+UNOC:3+BANKAT22+RUVOL+261201:0930+" + interchange.toLatin1() + "++REF'\n" +
                          "UNH+1+CREMUL:D:96A:UN'\n";
        for (const QString& segment : body)
            text += segment.toLatin1() + "'\n";
        text += "UNT+" + QByteArray::number(body.size() + 2) + "+1'\n";
        const QStringList undated{"BGM+435+B2", "LIN+1", "SEQ++1", "MOA+143:2.00", "CUX+2:EUR:11", "RFF+AFO:1000"};
        text += "UNH+2+CREMUL:D:96A:UN'\n";
        for (const QString& segment : undated)
            text += segment.toLatin1() + "'\n";
        return text + "UNT+" + QByteArray::number(undated.size() + 2) + "+2'\nUNZ+2+" + interchange.toLatin1() +
               "'\n";
    };
    const QStringList italian = {"Pagament", "registrat", "client", "riferiment", "Totale", "supporto",
                                 "niente",   "nessun",    "errore", " non ",      "della",  "sconosciut"};
    const QStringList statement = {"SELECT", "INSERT", "UPDATE", "DELETE", "WHERE", " FROM "};
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language == 0 ? "a German firm" : "an Italian firm");
        firmLanguage(language);
        exec("DELETE FROM OP");
        // The files of each language are files of their own, though they hold what the other's held.
        exec("DELETE FROM CREMULZeileErledigt");
        exec("DELETE FROM CREMULErledigt");
        invoice(anna, "RR", 9, 3000, kDay.addDays(-9));
        invoice(bert, "RR", 777, 8000, kDay.addDays(-9));
        invoice(dora, "RR", 10, 200, kDay.addDays(-9));
        const QString suffix = QString::number(language);
        QStringList messages;
        frmAutomatischesAusbuchen window;
        interaction().clear();
        // No file yet, then one that cannot be read.
        EXPECT_FALSE(window.Ausbuchen());
        EXPECT_FALSE(window.DateiEinlesen(write("UNB+UNOC:3+X+Y+261301:0930+Z'")));
        // A file posted half way elsewhere: the question whether to go on.
        ScratchFile stoppedFile;
        const QString stoppedPath =
            stoppedFile.write(creditAdvice("ICS" + suffix, {{"20261201", {{"4711", "1.00"}, {"4712", "2.00"}}}}));
        {
            const std::unique_ptr<CremulDatentraeger> stopped = read(creditAdvice(
                "ICS" + suffix, {{"20261201", {{"4711", "1.00"}, {"4712", "2.00"}}}}));
            EXPECT_FALSE(BankImportRun(*db, *stopped, 1).Run([](int handled, int) { return handled < 1; }));
        }
        ASSERT_TRUE(window.DateiEinlesen(stoppedPath));
        interaction().answerMessage(MsgResult::No);
        EXPECT_FALSE(window.Ausbuchen());
        // Every kind of error line, then the same file again.
        ASSERT_TRUE(window.DateiEinlesen(write(errorFile("ICE" + suffix))));
        EXPECT_TRUE(window.Ausbuchen());
        EXPECT_FALSE(window.Ausbuchen());
        // A file without errors.
        exec("DELETE FROM OP");
        invoice(anna, "RR", 9, 3000, kDay.addDays(-9));
        ASSERT_TRUE(window.DateiEinlesen(write(creditAdvice("ICG" + suffix, {{"20261201", {{"1000", "30.00"}}}}))));
        EXPECT_TRUE(window.Ausbuchen());
        messages = interaction().messageTexts();
        ASSERT_EQ(messages.size(), 6) << messages.join("\n---\n").toStdString();
        const QString report = messages.at(3);
        for (const char* expected :
             {"Es sind Fehler beim Ausbuchen (", "Datum: 01.12.2026", "Zahlungen gebucht: 3",
              "Nicht gebucht: 5", "OP Differenz: 30,00", "Kein OP/Überzahlung: 1003 Dora",
              "Unbekannt: 4711", "Bezüge nennen verschiedene Kunden, nicht gebucht: FTX+PMD:1000 (Kunde 1000 Anna)",
              "Unbekannte Währung", "Fehler beim Buchen: 1002", "Kein Buchungsdatum!", "Summe Fehlbetrag CHF: 10,00",
              "Summe Fehlbetrag EUR: 32,00"})
            EXPECT_TRUE(report.contains(QString::fromUtf8(expected))) << expected << "\n" << report.toStdString();
        EXPECT_FALSE(report.contains("261201")) << report.toStdString();
        EXPECT_TRUE(messages.last().contains("Es sind KEINE Fehler beim Ausbuchen aufgetreten"));
        for (const ScriptedInteraction::Request& request : interaction().requests())
            EXPECT_EQ(request.textLanguage, 0) << "buttons in German for\n" << request.text.toStdString();
        for (const QString& message : std::as_const(messages)) {
            for (const QString& word : italian)
                EXPECT_FALSE(message.contains(word)) << word.toStdString() << " in\n" << message.toStdString();
            for (const QString& word : statement)
                EXPECT_FALSE(message.contains(word)) << word.toStdString() << " in\n" << message.toStdString();
        }
    }
    RunRawSql("DROP TRIGGER FailKT;");
}

} // namespace
