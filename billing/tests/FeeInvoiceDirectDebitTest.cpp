/*
 * Checks the collection of fee invoices by direct debit, from the text lines of one debit to the
 * booked run and its bank file. FeeInvoiceRemittance::Lines is compared case by case without a
 * database. The fixtures then create customers, invoices and ledger entries, queue the answers to
 * the dialogs, call Run and look at the writer, the messages, the tables and the folder. The last
 * tests start a second process as another workstation, which shares the database and the bank
 * folder and is held still or killed at a chosen point.
 */
#include "billing/FeeInvoiceDirectDebit.h"

#include "billing/DirDebMessage.h"
#include "billing/DirDebWriter.h"
#include "billing/DirectDebitFile.h"
#include "billing/InvoiceOutputKinds.h"
#include "core/base/Clock.h"
#include "core/base/Registry.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "ledger/tests/support/LedgerCheck.h"
#include "ledger/tests/support/LedgerFixture.h"
#include "testsupport/SecondProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <unistd.h>

namespace {

using Remittance = FeeInvoiceRemittance::Invoice;
using RemittanceLine = FeeInvoiceRemittance::Line;

Cents feeCents(qint64 cents) {
    return Cents::fromCents(cents);
}

// The fixed-width blanks of a detail line: 25 places for the text and 7 for the date, six digits
// and a blank. They keep the amounts in one column when a field is empty.
const QString kPadding25 = QString(25, QLatin1Char(' '));
const QString kNoDate = QString(7, QLatin1Char(' '));

// Net 83,33 and tax 16,67 make the gross of 100,00. The fields not named keep their defaults, and
// a case changes just the ones it is about.
Remittance hundredEuros() {
    return {.knr = "1001",
            .abrechZeitraum = "2026",
            .rechNr = 10,
            .netto = feeCents(8333),
            .mwst = feeCents(1667),
            .brutto = feeCents(10000)};
}

TEST(FeeInvoiceRemittance, LinesPerCase) {
    // Has two texts, so the text order decides which is shown. Its amount is 30,00 plus 5,00 for
    // the main inspection: the line shows 35,00, or 30,00 when that fee is listed apart.
    const RemittanceLine fang{.gruppe = 1,
                              .lnr = "12",
                              .bauarttext = "Fang",
                              .preislistetext = "Kehrung Fang",
                              .menge = 2,
                              .betrag = feeCents(3000),
                              .hauptueberpruefung = feeCents(500)};
    // Has a Tarif text alone, which is shown under the default text order as well as order 1, and
    // a date that appears as 260305 when the invoice is listed by date.
    const RemittanceLine tarif{.gruppe = 2,
                               .lnr = "5",
                               .tariftext = "Tarif X",
                               .datum = QDate(2026, 3, 5),
                               .menge = 1,
                               .betrag = feeCents(5000)};
    const RemittanceLine textless{.gruppe = 3, .lnr = "7", .menge = 1, .betrag = feeCents(1000)};
    // 48 + 2 + 20 gives exactly 70 characters. The + and the : each become a blank, and the text
    // is divided after 50 characters, so the first line ends in those two blanks and the second
    // holds the 20 letters b.
    const QString seventy = QString(48, 'a') + "+:" + QString(20, 'b');

    struct Case {
        const char* what;
        Remittance invoice;
        QList<RemittanceLine> lines;
        FeeInvoiceRemittance::Options options;
        QStringList expected;
    };
    // Takes the invoice by value and returns the changed copy, so a case can alter fields inside
    // its initializer.
    const auto with = [](Remittance r, const std::function<void(Remittance&)>& change) {
        change(r);
        return r;
    };
    // A detail line is made of group and number, text, date, count and amount. Fang in group 1
    // with number 12 thus starts with 1/12. Without detail the heading, the sum line and the total
    // remain. The schilling case adds up as 1376,03 - 50,00 - 20,00 = 1306,03.
    const Case cases[] = {
        {"detail lines off",
         hundredEuros(),
         {fang},
         {.detail = false},
         {"Rfk.-Rechnung KNR 1001 2026", "NTO EUR 83,33 MWS EUR 16,67 BTO EUR 100,00",
          "Gesamtbetrag EUR       100,00"}},
        {"by group, the main-inspection fee inside the line amount",
         hundredEuros(),
         {fang, tarif},
         {.detail = true},
         {"Rfk.-Rechnung KNR 1001 2026", "LNR  Bezeichnung      RNr 10            Anz.Kehr.Betrag",
          "1/12 " + QString("Fang").leftJustified(25) + kNoDate + "    2      35,00",
          "2/5 " + QString("Tarif X").leftJustified(25) + kNoDate + "    1      50,00",
          "NTO EUR 83,33 MWS EUR 16,67 BTO EUR 100,00", "Gesamtbetrag EUR       100,00"}},
        {"by date, text order 1, a long invoice number cut",
         with(hundredEuros(),
              [](Remittance& r) {
                  // Value 1 fills the date column, and the heading then names it; a line without a
                  // date, such as Fang, keeps seven blanks there.
                  r.druckIstTermine = 1;
                  // Order 1 takes the price list text, Kehrung Fang, in place of Fang. Tarif X has
                  // no such text and falls back to its own.
                  r.textierung = 1;
                  // The heading has room for six digits of the number, so 123456 is left.
                  r.rechNr = 123456789;
              }),
         {fang, tarif},
         {.detail = true},
         {"Rfk.-Rechnung KNR 1001 2026", "LNR  Bezeichnung      RNr 123456 Datum  Anz.Kehr.Betrag",
          "1/12 " + QString("Kehrung Fang").leftJustified(25) + kNoDate + "    2      35,00",
          "2/5 " + QString("Tarif X").leftJustified(25) + "260305     1      50,00",
          "NTO EUR 83,33 MWS EUR 16,67 BTO EUR 100,00", "Gesamtbetrag EUR       100,00"}},
        {"with service months, text order 2, a line without any text",
         with(hundredEuros(),
              [](Remittance& r) {
                  r.druckIstTermine = 2;
                  r.textierung = 2;
                  r.monate = "1-6";
              }),
         {fang, textless},
         {.detail = true},
         {"Rfk.-Rechnung KNR 1001 2026", "LNR  Bezeichnung      RNr 10            Anz.Kehr.Betrag",
          "Leistungsmonate 1-6",
          "1/12 " + QString("Kehrung Fang").leftJustified(25) + kNoDate + "    2      35,00",
          "3/7 " + kPadding25 + kNoDate + "    1      10,00", "NTO EUR 83,33 MWS EUR 16,67 BTO EUR 100,00",
          "Gesamtbetrag EUR       100,00"}},
        {"an unknown text order leaves the text out",
         with(hundredEuros(), [](Remittance& r) { r.textierung = 5; }),
         {fang},
         {.detail = true},
         {"Rfk.-Rechnung KNR 1001 2026", "LNR  Bezeichnung      RNr 10            Anz.Kehr.Betrag",
          "1/12 " + kNoDate + "    2      35,00", "NTO EUR 83,33 MWS EUR 16,67 BTO EUR 100,00",
          "Gesamtbetrag EUR       100,00"}},
        {"euro bonus above 0, main-inspection fee shown apart, arrears",
         with(hundredEuros(),
              [](Remittance& r) {
                  r.bonus = feeCents(500);
                  // Takes the fee of 5,00 out of the detail line, which drops to 30,00, and prints
                  // the invoice's own sum of 12,50 in a line called Hauptgeb.
                  r.hauptueberpruefungAusweisen = true;
                  r.hauptueberpruefung = feeCents(1250);
                  r.rueckGut = feeCents(1200);
              }),
         {fang},
         {.detail = true, .nachlassText = "Treuerabatt bis 2027"},
         {"Rfk.-Rechnung KNR 1001 2026", "LNR  Bezeichnung      RNr 10            Anz.Kehr.Betrag",
          "1/12 " + QString("Fang").leftJustified(25) + kNoDate + "    2      30,00",
          "NTO EUR 83,33 MWS EUR 16,67 BTO EUR 100,00", "Treuerabat EUR      -5,00",
          "Hauptgeb.  EUR      12,50", "Rueckstand EUR      12,00", "Gesamtbetrag EUR       117,00"}},
        {"euro bonus below 0 gives no discount line",
         with(hundredEuros(), [](Remittance& r) { r.bonus = feeCents(-500); }),
         {},
         {},
         {"Rfk.-Rechnung KNR 1001 2026", "NTO EUR 83,33 MWS EUR 16,67 BTO EUR 100,00",
          "Gesamtbetrag EUR        95,00"}},
        {"schillings: a negative bonus is the discount, a credit",
         {.knr = "1002",
          .rechNr = 11,
          .netto = feeCents(114669),
          .mwst = feeCents(22934),
          .brutto = feeCents(137603),
          .bonus = feeCents(-5000),
          .rueckGut = feeCents(-2000)},
         {},
         {.euro = false},
         {"Rfk.-Rechnung KNR 1002 ", "NTO ATS 1146,69 MWS ATS 229,34 BTO ATS 1376,03",
          QString::fromUtf8("Nachlaß    ATS      50,00"), "Guthaben   ATS      20,00",
          "Gesamtbetrag ATS    1306,03"}},
        {"additional texts: 70 characters with '+' in two lines, a short one",
         with(hundredEuros(),
              [&seventy](Remittance& r) {
                  r.zusatztext1 = seventy;
                  r.zusatztext2 = "Danke: bis bald";
              }),
         {},
         {},
         {"Rfk.-Rechnung KNR 1001 2026", "NTO EUR 83,33 MWS EUR 16,67 BTO EUR 100,00",
          "Gesamtbetrag EUR       100,00", QString(48, 'a') + "  ", QString(20, 'b'), "Danke  bis bald"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FeeInvoiceRemittance::Lines(c.invoice, c.lines, c.options), c.expected) << c.what;
}

const QDate kDebitDay(2026, 12, 14);
const QDate kBilledDay(2026, 11, 2);

// Undoes each case's arrangements: a transaction begun by hand around the
// case, outside the run's own write scopes, so the run asks and says what it
// would ask and say without one.
class UndoAfterCase {
public:
    // The connection is held by reference and must outlive this object, whose destructor rolls
    // back at the end of the scope, also when an assertion returns early.
    explicit UndoAfterCase(Connection& connection) : connection_(connection) { connection_.BeginTrans(); }
    ~UndoAfterCase() { connection_.RollbackTrans(); }
    UndoAfterCase(const UndoAfterCase&) = delete;
    UndoAfterCase& operator=(const UndoAfterCase&) = delete;

private:
    Connection& connection_;
};

class FeeInvoiceDirectDebitTest : public LedgerFixture {
protected:
    FeeInvoiceDirectDebitTest() {
        // A fixed day and time make the payment date 14.12.2026 and the times named in messages
        // predictable. The setting is static, so the destructor has to release it for later tests.
        Clock::fix(Clock::wallClock(kDebitDay, QTime(9, 30)));
        exec("UPDATE FS SET JournalSeite = 7, JournalZeile = 100, AngezeigteWaehrung = 1, Firmenkopf1 = "
             "'Rauchfangkehrer Muster', Firmenkopf2 = 'Hauptplatz 1'");
        exec("INSERT INTO Banken (BankID, BankText, BankKontoNummer, BankBLZ) VALUES (1, 'Hausbank', "
             "'700100', "
             "'20111')");
        huber = addCustomer("1001", "Huber",
                            {{"Vorname", "Anna"},
                             {"Str", "Hauptplatz 1"},
                             {"KTO", "111222"},
                             {"BLZ", "32000"},
                             {"Rechnungsformular", 0}});
        // Has an account number but no bank code, so the invoices of this customer are left off
        // the file and the customer is named in a message.
        berger = addCustomer("1002", "Berger", {{"KTO", "333444"}, {"Rechnungsformular", 0}});
        // The invoices go to a manager: the debit's second protocol column begins with this name
        // instead of Moser.
        moser = addCustomer("1003", "Moser",
                            {{"KTO", "555666"},
                             {"BLZ", "15000"},
                             {"Rechnungsformular", 0},
                             {"RechName1", "Hausverwaltung Alpenblick GmbH"}});
        QDir(env.folder()).mkpath("bank");
        // The run reads its folder from this option. The file name is left at its default, which
        // bankFile expects to be DTAus.txt.
        clsOption().LetTextBoxRegistryValue(bankFolder(), "DTADateiPfad");
    }
    ~FeeInvoiceDirectDebitTest() override { Clock::release(); }

    QString bankFolder() const { return env.folder() + "/bank"; }
    QString bankFile() const { return bankFolder() + "/DTAus.txt"; }

    // An unprinted fee invoice with its booked open item and sheet line.
    qint64 invoice(long customer, qint64 number, qint64 bruttoCents, qint64 rueckGutCents = 0, int bank = 1,
                   const QVariantMap& columns = {}) {
        // Default values for a row in RG, derived from the gross in cents. With 10000 the net is
        // 10000 / 120 = 83.33 and the tax 10000 / 600 = 16.67, which is 20 percent on the net; the
        // schilling gross is 100 x 13.7603 = 1376.03.
        QVariantMap values{{"RGRechNr", number},
                           {"RGRechDatum", kBilledDay},
                           {"RGKundenNr", qint64(customer)},
                           {"RGUnterKundenNr", 0},
                           {"RGReihenfolge", 0},
                           {"RGAbrechZeitraum", "11/2026"},
                           {"RGAusgegeben", false},
                           {"RGBankbeleg", false},
                           {"RGBank", bank},
                           {"RGLetztesDruckformat", 0},
                           {"RGBruttoEUR", double(bruttoCents) / 100},
                           {"RGNettoEUR", double(bruttoCents) / 120},
                           {"RGMwStEUR", double(bruttoCents) / 600},
                           {"RGRueckGutEUR", double(rueckGutCents) / 100},
                           {"RGBonusEUR", 0},
                           {"RGBruttoATS", double(bruttoCents) * 13.7603 / 100},
                           {"RGRueckGutATS", double(rueckGutCents) * 13.7603 / 100},
                           {"RGBonusATS", 0}};
        // The caller's columns come last and replace a default of the same name.
        for (auto it = columns.begin(); it != columns.end(); ++it)
            values.insert(it.key(), it.value());
        const qint64 id = addRow("RG", "ID", values).toLongLong();
        const LedgerAmount gross = both(bruttoCents, qRound64(double(bruttoCents) * 13.7603));
        // An amount of 0 gets no open item and no sheet line, as there is nothing to claim.
        // Otherwise both are written with the same amount, which keeps the ledger consistent for
        // the check at the end of a test.
        if (bruttoCents != 0) {
            addItem(customer, LedgerCode::RR, gross, kBilledDay, {{"BelegNr", number}});
            addSheetLine(customer, LedgerCode::RR, gross, kBilledDay);
        }
        return id;
    }
    // An older invoice still open: the arrears a new invoice carries.
    void arrears(long customer, qint64 cents) {
        // The item gets the fixed number 900, by which a test can later pay it. The invoice does
        // not pick the arrears up by itself: the same amount has to be given to it as
        // rueckGutCents.
        const LedgerAmount amount = both(cents, qRound64(double(cents) * 13.7603));
        addItem(customer, LedgerCode::RR, amount, QDate(2026, 5, 1), {{"BelegNr", 900}});
        addSheetLine(customer, LedgerCode::RR, amount, QDate(2026, 5, 1));
    }

    FeeInvoiceDirectDebit::Outcome runDebit(FeeInvoiceDirectDebit& run) {
        InvoiceOutputSelection selection;
        selection.kind = InvoiceOutputKinds::BankCollection;
        bool designer = false;
        return run.Run(selection, designer);
    }
    // Yes to the question before the file, the success message, then No to
    // the protocol print.
    void answerWrittenWithoutProtocol() {
        // Answers are used up in the order they were queued, so this order has to follow the
        // dialogs of a successful run. The messages after the protocol question get no queued
        // answer here.
        interaction().answerMessage(MsgResult::Yes);
        interaction().answerMessage(MsgResult::OK);
        interaction().answerMessage(MsgResult::No);
    }
    // "printed/format/bank document/bank date" of an invoice.
    QString marks(qint64 id) {
        const RecordsetPtr row = db->GetConnection().Execute(
            QString(
                "SELECT RGAusgegeben, RGLetztesDruckformat, RGBankbeleg, RGBankDatum FROM RG WHERE ID = %1")
                .arg(id));
        // A collected invoice reads A/0/B/D, an untouched one -/0/-/-.
        return QString("%1/%2/%3/%4")
            .arg(row->Value(0).toInt() != 0 ? "A" : "-")
            .arg(row->Value(1).toInt())
            .arg(row->Value(2).toInt() != 0 ? "B" : "-")
            .arg(row->Value(3).isNull() ? "-" : "D");
    }
    // What a run may change: bookings, marks, the journal counter.
    QString ledgerState() {
        // Joined into one string so that a test can take it before and after a run and compare
        // once. The counts are of items, settled items, sheet lines, journal lines and marked
        // invoices, followed by the page.
        return QString("%1/%2/%3/%4/%5/%6")
            .arg(count("OP"))
            .arg(count("OP", "AusgleichsKZ = True"))
            .arg(count("KT"))
            .arg(count("Journal"))
            .arg(count("RG", "RGBankbeleg = True OR RGAusgegeben = True"))
            .arg(scalar("SELECT JournalSeite FROM FS").toInt());
    }

    long huber = 0, berger = 0, moser = 0;
};

TEST_F(FeeInvoiceDirectDebitTest, BooksWritesAndMarksTheCollectedInvoices) {
    exec("UPDATE FS SET Code_Detailpositionen = 1");
    // The arrears of 12,00 are really open and also stand on invoice 10, so its debit is 100,00 +
    // 12,00 = 112,00. With the 25,00 of invoice 13 the run comes to 137,00.
    arrears(huber, 1200);
    const qint64 collected = invoice(huber, 10, 10000, 1200, 1, {{"RGDruckIstTermine", 1}});
    // Two rows of one line on different days stay apart when listed by date.
    for (const auto& [zeile, datum, betrag] :
         {std::tuple{2, QDate(2026, 10, 7), 40.0}, std::tuple{1, QDate(2026, 3, 5), 60.0}})
        addRow("RGDetail", "ID_RGDetail",
               {{"IDRG", collected},
                {"RGDET_Zeile", zeile},
                {"RGDET_Gruppe", 1},
                {"RGDET_LNR", "12"},
                {"RGDET_Bauarttext", "Fang"},
                {"RGDet_Datum", datum},
                {"RGDET_Menge", 1},
                {"RGDET_Betrag", betrag},
                {"RGDET_Haupueberpruefung", 0}});
    // One invoice for each other outcome: no bank code, so left out and unmarked; nothing to pay,
    // so marked without a debit; and one debited under the manager's name.
    const qint64 withoutBlz = invoice(berger, 11, 4000);
    const qint64 nothingDue = invoice(moser, 12, 0);
    const qint64 forTheManager = invoice(moser, 13, 2500);
    answerWrittenWithoutProtocol();

    FeeInvoiceDirectDebit run(*db);
    const FeeInvoiceDirectDebit::Outcome outcome = runDebit(run);
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.debits, 2);
    ASSERT_TRUE(run.writer());
    const DirDebAuftrag& group = run.writer()->Auftraege().front();
    EXPECT_EQ(group.Kontonummer(), "700100");
    EXPECT_EQ(group.kopf().adresszeile1, "Rauchfangkehrer Muster");
    ASSERT_EQ(group.Lastschriften().Count(), 2);
    const DirDebLastschrift& debit = group.Lastschriften().Item(1);
    EXPECT_EQ(debit.Betrag(), feeCents(11200));
    EXPECT_EQ(debit.angaben().referenz, "#0");
    EXPECT_EQ(debit.angaben().zweck, "11/2026");
    EXPECT_EQ(debit.Protokollspalte2(), "Huber Anna, Hauptplatz 1");
    QStringList texts;
    for (const DirDebTextzeile& line : debit.Textzeilen())
        texts << line.schluessel + "=" + line.text;
    // The rows were stored with October first, and the March one leads here because invoice 10 is
    // listed by date. The keys count the lines from #1, and the arrears get a line between the
    // sums and the total.
    EXPECT_EQ(texts, (QStringList{"#1=Rfk.-Rechnung KNR 1001 11/2026",
                                  "#2=LNR  Bezeichnung      RNr 10     Datum  Anz.Kehr.Betrag",
                                  "#3=1/12 " + QString("Fang").leftJustified(25) + "260305     1      60,00",
                                  "#4=1/12 " + QString("Fang").leftJustified(25) + "261007     1      40,00",
                                  "#5=NTO EUR 83,33 MWS EUR 16,67 BTO EUR 100,00",
                                  "#6=Rueckstand EUR      12,00", "#7=Gesamtbetrag EUR       112,00"}));
    const DirDebLastschrift& second = group.Lastschriften().Item(2);
    EXPECT_EQ(second.angaben().referenz, "#1");
    // The column ends after 35 characters: 30 for the company name, two blanks and the first three
    // of the bracket that follows.
    EXPECT_EQ(second.Protokollspalte2(), QString::fromUtf8("Hausverwaltung Alpenblick GmbH  (fü"));

    QFile file(bankFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("MOA+9:112.00"));
    EXPECT_FALSE(QFile::exists(bankFile() + ".neu"));

    EXPECT_EQ(marks(collected), "A/0/B/D");
    EXPECT_EQ(marks(nothingDue), "A/0/B/D");
    EXPECT_EQ(marks(forTheManager), "A/0/B/D");
    EXPECT_EQ(marks(withoutBlz), "-/0/-/-");
    // Invoice 12 is among the marked ones although it brought no debit, and the order here is that
    // of the invoice numbers.
    EXPECT_EQ(outcome.marked, (QList<qint64>{collected, nothingDue, forTheManager}));
    // The debit of 112,00 is booked in two parts: 100,00 settles the item of invoice 10 and 12,00
    // goes into an item of kind EB under the same number. Invoice 13 carries no arrears, so one EB
    // item is all there is.
    EXPECT_EQ(
        count("OP", QString("KundenNr = %1 AND BelegNr = 10 AND BelegArt = 'RR' AND AusgleichsKZ = True AND "
                            "Zahlungsbetrag = 100 AND ZahlDatum = #12/14/2026#")
                        .arg(huber)),
        1);
    EXPECT_EQ(
        count(
            "OP",
            QString("KundenNr = %1 AND BelegArt = 'EB' AND BelegNr = 10 AND Zahlungsbetrag = 12").arg(huber)),
        1);
    EXPECT_EQ(count("OP", "BelegArt = 'EB'"), 1);
    // The journal and the account sheet take the full 112,00 as one negative amount. The page is
    // 8, the one after 7, and lfdNr counts the debits of the run as 1 and 2.
    EXPECT_EQ(count("Journal",
                    "JournalHerkunft = 'EB' AND JournalArt = 'RFK' AND BruttoEUR = -112 AND BankNr = 1 "
                    "AND Belegnummer = 10 AND JournalNummer = 8"),
              1);
    EXPECT_EQ(count("KT", "BelegArt = 'EB' AND Betrag = -112 AND RechNr = '10' AND lfdNr = 1"), 1);
    EXPECT_EQ(count("KT", "BelegArt = 'EB' AND Betrag = -25 AND RechNr = '13' AND lfdNr = 2"), 1);
    EXPECT_EQ(scalar("SELECT BuchungsText FROM Journal WHERE Belegnummer = 10").toString(),
              QString::fromUtf8("Datenträger Ref.") + group.Referenz());
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));

    const QStringList messages = interaction().messageTexts();
    // Five in this order: the question before writing, the success message, the protocol question,
    // the customers without bank details and the number of customers with credit or arrears. The
    // three answers queued above belong to the first three.
    ASSERT_EQ(messages.size(), 5);
    // Before anything is written or booked: what is left out for asking
    // nothing, how many, how much, where.
    EXPECT_EQ(messages[0], "Ohne Lastschrift, da nichts zu zahlen ist (Rechnungsnummern): 12\r\n"
                           "2 Lastschriften über 137,00 EUR werden in die Datei '" +
                               QDir::toNativeSeparators(bankFolder()) +
                               "/DTAus.txt' geschrieben und als bezahlt gebucht (Ordner und Name der Datei: "
                               "Extras - Optionen, Bankeinzug). Fortfahren?");
    EXPECT_TRUE(messages[1].startsWith("Die DTA Datei wurde erfolgreich geschrieben. '" +
                                       QDir::toNativeSeparators(bankFolder()) + "/DTAus.txt'"));
    EXPECT_TRUE(messages[1].contains("Lastschriften geschrieben und als bezahlt gebucht: 2\r\nSumme: 137,00 EUR"));
    EXPECT_TRUE(messages[1].contains("Ohne Lastschrift, da nichts zu zahlen ist (Rechnungsnummern): 12"))
        << qPrintable(messages[1]);
    EXPECT_EQ(outcome.withoutDebit, QList<qint64>{12});
    EXPECT_TRUE(messages[2].startsWith(QString::fromUtf8("Wollen Sie eine Übersicht")));
    EXPECT_EQ(messages[3],
              QString::fromUtf8("Bei folgenden Kunden war entweder die Bankleitzahl oder die Kontonummer "
                                "nicht ausgefüllt. Diese Rechnungen wurden NICHT auf den Datenträger "
                                "überspielt!\r\n\r\n1002 Berger"));
    EXPECT_EQ(messages[4], QString::fromUtf8("Bei 1 Kunden wurden Guthaben/Rückstände berücksichtigt."));
}

TEST_F(FeeInvoiceDirectDebitTest, StopsBeforeAnythingIsBuiltOrBooked) {
    invoice(huber, 10, 10000);
    const struct {
        const char* what;
        // Runs inside the transaction of its case. The options changed by the last two cases are
        // not part of the database and are set back by hand at the end of the loop.
        std::function<void()> arrange;
        QString message;
        // True where the stop comes late enough that the writer already exists, as with a bad
        // folder or file name.
        bool writerSetUp;
    } cases[] = {
        {"a booking batch pending",
         [this] { exec("INSERT INTO Buchungsstapel (KundenNr, BruttoEUR) VALUES (1, 5)"); },
         QString::fromUtf8("Sie können NICHT mit dem Ausbuchen fortfahren, bitte wechseln Sie in die "
                           "Kundenbuchhaltung und lösen Sie den Stapel dort auf!"),
         false},
        {"two banks", [this] { invoice(moser, 50, 3000, 0, 2); },
         QString::fromUtf8(
             "Sie können immer nur Rechnungen für eine Ihrer Banken auf einmal ausgeben. Sie haben "
             "versucht, Rechnungen von 2 Banken auszugeben."),
         false},
        {"nothing selected", [this] { exec("UPDATE RG SET RGAusgegeben = True"); },
         "Die ausgewählten Ausgabekriterien ergeben KEINE Fakturen.\r\n"
         "Keine Rechnung erfüllt \"Nur bisher ungedruckte ausgeben\".",
         false},
        {"a missing folder", [] { clsOption().LetTextBoxRegistryValue("/nicht/da", "DTADateiPfad"); },
         QString::fromUtf8(
             "Der Ordner für die DTA-Datei ist nicht vorhanden oder kann nicht beschrieben werden: "
             "'/nicht/da'"),
         true},
        {"a file name with a folder",
         [] { clsOption().LetTextBoxRegistryValue("../DTAus.txt", "DTADateiname"); },
         "Der Dateiname der DTA-Datei darf keinen Ordner enthalten: '../DTAus.txt'", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UndoAfterCase restore(db->GetConnection());
        c.arrange();
        // The arrangement itself may change the counted tables, so the state is taken after it.
        const QString before = ledgerState();
        interaction().clear();
        FeeInvoiceDirectDebit run(*db);
        const FeeInvoiceDirectDebit::Outcome outcome = runDebit(run);
        EXPECT_TRUE(outcome.stopped);
        EXPECT_EQ(run.writer() != nullptr, c.writerSetUp);
        EXPECT_EQ(interaction().messageTexts(), QStringList{c.message});
        EXPECT_EQ(ledgerState(), before);
        EXPECT_FALSE(QFile::exists(bankFile()));
        clsOption().LetTextBoxRegistryValue(bankFolder(), "DTADateiPfad");
        clsOption().LetTextBoxRegistryValue("DTAus.txt", "DTADateiname");
    }
}

// Nothing to collect: the invoice without amount is marked, no journal page
// is drawn and no file written.
TEST_F(FeeInvoiceDirectDebitTest, WithoutDebitsNoFileAndNoJournalPage) {
    const qint64 nothingDue = invoice(moser, 12, 0);
    const qint64 withoutBlz = invoice(berger, 11, 4000);
    // No answer is queued, because without a debit the question before writing is not asked; the
    // two messages below are all that appears.
    FeeInvoiceDirectDebit run(*db);
    const FeeInvoiceDirectDebit::Outcome outcome = runDebit(run);
    EXPECT_EQ(outcome.debits, 0);
    EXPECT_FALSE(QFile::exists(bankFile()));
    EXPECT_EQ(scalar("SELECT JournalSeite FROM FS").toInt(), 7);
    EXPECT_EQ(count("Journal"), 0);
    EXPECT_EQ(marks(nothingDue), "A/0/B/D");
    EXPECT_EQ(marks(withoutBlz), "-/0/-/-");
    // The invoice marked without a debit is named, as the customer without bank details is.
    const QStringList messages = interaction().messageTexts();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], "Lastschriften geschrieben und als bezahlt gebucht: 0\r\n"
                           "Rechnungen als gedruckt mit Bankbeleg markiert: 1\r\n"
                           "Ohne Lastschrift, da nichts zu zahlen ist (Rechnungsnummern): 12");
    EXPECT_TRUE(messages[1].endsWith("\r\n1002 Berger")) << qPrintable(messages[1]);
}

TEST_F(FeeInvoiceDirectDebitTest, AFailureAtTheSecondBookingLeavesNoBookingNoMarkAndNoFile) {
    invoice(huber, 10, 10000, 1200);
    invoice(moser, 11, 5000);
    invoice(moser, 12, 3000);
    // The journal line of the second debit cannot be written.
    const int secondLine = scalar("SELECT JournalZeile FROM FS").toInt() + 2;
    exec(QString(
             "INSERT INTO Journal (JournalNummer, Journalzeile, BruttoEUR, BruttoATS) VALUES (1, %1, 0, 0)")
             .arg(secondLine));
    exec("CREATE UNIQUE INDEX OneLine ON Journal (Journalzeile)");
    const QString before = ledgerState();
    FeeInvoiceDirectDebit run(*db);
    interaction().answerMessage(MsgResult::Yes); // write and book
    EXPECT_TRUE(runDebit(run).stopped);
    // The first debit was booked before the failure, so equality here shows that it was rolled
    // back too, along with the drawn page.
    EXPECT_EQ(ledgerState(), before);
    EXPECT_FALSE(QFile::exists(bankFile()));
    EXPECT_FALSE(QFile::exists(bankFile() + ".neu"));
    EXPECT_EQ(interaction().messageTexts().size(), 2);

    // With the row gone the same run object is used again, which shows that a failed run leaves
    // nothing in it that hinders the next. The three invoices are still unmarked and are collected
    // on page 8.
    exec(QString("DELETE FROM Journal WHERE Journalzeile = %1").arg(secondLine));
    answerWrittenWithoutProtocol();
    interaction().answerMessage(MsgResult::OK); // the arrears message
    EXPECT_EQ(runDebit(run).debits, 3);
    EXPECT_EQ(count("RG", "RGBankbeleg = True AND RGAusgegeben = True"), 3);
    EXPECT_EQ(count("Journal", "JournalHerkunft = 'EB' AND JournalNummer = 8"), 3);
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));
}

// No to the question before the file: nothing is written, booked or marked.
TEST_F(FeeInvoiceDirectDebitTest, NoToTheQuestionWritesAndBooksNothing) {
    invoice(huber, 10, 10000);
    const QString before = ledgerState();
    interaction().answerMessage(MsgResult::No);
    FeeInvoiceDirectDebit run(*db);
    EXPECT_TRUE(runDebit(run).stopped);
    EXPECT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_EQ(ledgerState(), before);
    EXPECT_FALSE(QFile::exists(bankFile()));
}

TEST_F(FeeInvoiceDirectDebitTest, AWriteRefusedChangesNothing) {
    invoice(huber, 10, 10000);
    // A folder at the temporary name keeps the file from being created there. The answers are Yes
    // to writing, OK to the error and No to trying again, in that order.
    ASSERT_TRUE(QDir(bankFolder()).mkdir("DTAus.txt.neu"));
    const QString before = ledgerState();
    interaction().answerMessage(MsgResult::Yes);
    interaction().answerMessage(MsgResult::OK);
    interaction().answerMessage(MsgResult::No);
    FeeInvoiceDirectDebit run(*db);
    EXPECT_TRUE(runDebit(run).stopped);
    const QStringList messages = interaction().messageTexts();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[1].startsWith("Es ist ein Fehler aufgetreten: \r\n"));
    EXPECT_EQ(messages[2], "Soll die Ausgabe erneut versucht werden?");
    EXPECT_EQ(ledgerState(), before);
    EXPECT_FALSE(QFile::exists(bankFile()));
}

// A link standing at the bank file's name, also one to a file that is not
// there, is neither replaced nor written through: the file of booked debits
// goes under a name beside it, as a file of its own.
TEST_F(FeeInvoiceDirectDebitTest, ALinkAtTheBankFileIsNeitherReplacedNorFollowed) {
    invoice(huber, 10, 10000);
    ASSERT_TRUE(QDir().mkpath(env.file("fremd")));
    const QString elsewhere = env.file("fremd/DTAus.txt");
    // The link's target does not exist yet, so a write through the link would create it; the check
    // on elsewhere below looks for exactly that.
    ASSERT_TRUE(QFile::link(elsewhere, bankFile()));
    answerWrittenWithoutProtocol();
    FeeInvoiceDirectDebit run(*db);
    EXPECT_EQ(runDebit(run).debits, 1);
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
    EXPECT_TRUE(QFileInfo(bankFile()).isSymLink());
    // The name beside has the form DTAus_ and a suffix, and the pattern finds it without knowing
    // the suffix. The link is not matched, as its name lacks the underscore.
    const QStringList written = QDir(bankFolder()).entryList({"DTAus_*.txt"}, QDir::Files);
    ASSERT_EQ(written.size(), 1) << QDir(bankFolder()).entryList().join(", ").toStdString();
    QFile file(bankFolder() + "/" + written.first());
    EXPECT_FALSE(QFileInfo(file).isSymLink());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("NAD+OY+1001::92"));
}

// ---------------------------------------------------------------- what a debit may take

class FeeInvoiceCollection : public FeeInvoiceDirectDebitTest {
protected:
    static LedgerAmount twoCurrencies(qint64 cents) { return both(cents, qRound64(double(cents) * 13.7603)); }
    // A payment posted onto an item of the customer's document, with its
    // account-sheet line; the item is settled once nothing is left open.
    void pay(long customer, qint64 belegNr, qint64 cents) {
        // Adds to what was paid before, so a second payment counts on top. The update matches
        // customer and document number, and the sheet line carries the amount negated; without it
        // items and sheet would no longer agree.
        const LedgerAmount paid = twoCurrencies(cents);
        exec(QString("UPDATE OP SET Zahlungsbetrag = Zahlungsbetrag + %1, ZahlungATS = ZahlungATS + %2 "
                     "WHERE KundenNr = %3 AND BelegNr = %4")
                 .arg(paid.EUR.toPlainText(), paid.ATS.toPlainText())
                 .arg(customer)
                 .arg(belegNr));
        // Runs after the first update because it reads the new Zahlungsbetrag: of 100,00 with
        // 40,00 paid the item stays open, of 44,30 with 44,30 paid it is settled. Rounding to
        // cents keeps a tiny remainder from holding an item open.
        exec(QString("UPDATE OP SET AusgleichsKZ = True WHERE KundenNr = %1 AND BelegNr = %2 AND "
                     "Round(Betrag - Zahlungsbetrag, 2) <= 0")
                 .arg(customer)
                 .arg(belegNr));
        addSheetLine(customer, LedgerCode::Z, -paid, kBilledDay);
    }
    long debtor(const QString& knr, const QString& name) {
        return addCustomer(knr, name,
                           {{"KTO", QString("4711" + knr)}, {"BLZ", "20111"}, {"Rechnungsformular", 0}});
    }
    // The amount of the customer's debit in the last run; 0 without one.
    static qint64 debitOf(const FeeInvoiceDirectDebit& run, const QString& knr) {
        if (!run.writer())
            return 0;
        // Looks through the first group alone and returns the first match, so a test using it
        // gives a customer one debit.
        for (const DirDebLastschrift& debit : run.writer()->Auftraege().front().Lastschriften())
            if (debit.angaben().kundennummer == knr)
                return debit.Betrag().cents();
        return 0;
    }
    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A second workstation collects the open invoices and dies right after
    // its commit, before its file takes its name.
    ::testing::AssertionResult killedAfterItsCommit();
};

TEST_F(FeeInvoiceCollection, ImpossibleBankDetailsAreLeftOutListedAndNotBooked) {
    const struct {
        const char* kto;
        qint64 blz;
        const char* reason;
    } cases[] = {
        {"12AB34", 32000, "Die Kontonummer '12AB34' besteht nicht nur aus Ziffern."},
        {"12 34 56", 32000, "Die Kontonummer '12 34 56' besteht nicht nur aus Ziffern."},
        {"../../etc", 32000, "Die Kontonummer '../../etc' besteht nicht nur aus Ziffern."},
        {"111222", -32000, "Die Bankleitzahl '-32000' besteht nicht nur aus Ziffern."},
    };
    QStringList listed;
    QList<qint64> refused;
    int knr = 2001;
    for (const auto& c : cases) {
        // The numbers start at 2001 and serve as customer and invoice number alike, and the list
        // built alongside must come out in the same order as the run's message.
        const long customer = addCustomer(QString::number(knr), "Konto",
                                          {{"KTO", c.kto}, {"BLZ", c.blz}, {"Rechnungsformular", 0}});
        refused << invoice(customer, knr, 5000);
        listed << QString("%1 Konto: %2").arg(knr).arg(QString::fromUtf8(c.reason));
        ++knr;
    }
    const qint64 good = invoice(huber, 10, 10000);
    answerWrittenWithoutProtocol();

    FeeInvoiceDirectDebit run(*db);
    const FeeInvoiceDirectDebit::Outcome outcome = runDebit(run);
    EXPECT_EQ(outcome.debits, 1);
    EXPECT_EQ(outcome.marked, QList<qint64>{good});
    for (qint64 id : refused)
        EXPECT_EQ(marks(id), "-/0/-/-");
    const QByteArray bytes = bytesOf(bankFile());
    EXPECT_TRUE(bytes.contains("FII+OR+111222+32000:25:131"));
    for (const char* bad : {"12AB34", "12 34 56", "etc", "-32000"})
        EXPECT_FALSE(bytes.contains(bad)) << bad;
    EXPECT_EQ(count("KT", "BelegArt = 'EB'"), 1);
    EXPECT_EQ(interaction().messageTexts().last(),
              QString::fromUtf8("Folgende Rechnungen wurden NICHT auf den Datenträger überspielt und NICHT "
                                "gebucht:\r\n\r\n") +
                  listed.join("\r\n"));
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));

    // The writer refuses what the file's account elements cannot hold.
    const struct {
        // An account may have 35 digits and a bank code 11; one more of either is refused, and so
        // is an empty account. An empty error text means the pair fits.
        QString konto, blz;
        bool fits;
    } elements[] = {
        {QString(35, '9'), QString(11, '9'), true},
        {QString(36, '9'), "20111", false},
        {"111222", QString(12, '9'), false},
        {"", "20111", false},
    };
    for (const auto& e : elements)
        EXPECT_EQ(DirDebMessage::AccountError(e.konto, e.blz).isEmpty(), e.fits) << e.konto.toStdString();
}

// Each debit takes at most what the invoice's item still claims, and the
// arrears or credit printed on the invoice only while it is still there.
TEST_F(FeeInvoiceCollection, ADebitTakesWhatTheItemStillClaims) {
    // Open item less payment gives the debit: 100,00 - 40,00 = 60,00, while 44,30 - 44,30 leaves
    // nothing, so no debit. Arrears of 12,00 paid meanwhile are not added, which leaves 100,00. A
    // credit of 20,00 still there is taken off, 50,00 - 20,00 = 30,00.
    const struct {
        const char* what;
        qint64 gross;
        qint64 rueckGut;
        // Happens after the invoice is stored and before the run starts, so a payment makes what
        // the invoice says out of date. It is empty where nothing changes, and then not called.
        std::function<void(long customer, qint64 number)> meanwhile;
        qint64 debited; // 0: left out
    } cases[] = {
        {"open", 10000, 0, {}, 10000},
        {"partly paid", 10000, 0, [this](long c, qint64 n) { pay(c, n, 4000); }, 6000},
        {"paid by transfer", 4430, 0, [this](long c, qint64 n) { pay(c, n, 4430); }, 0},
        {"the arrears paid meanwhile", 10000, 1200,
         [this](long c, qint64) {
             arrears(c, 1200);
             pay(c, 900, 1200);
         },
         10000},
        {"a credit still there", 5000, -2000,
         [this](long c, qint64) {
             addItem(c, LedgerCode::Z, {}, QDate(2026, 6, 1),
                     {{"Zahlungsbetrag", 20.0}, {"ZahlungATS", twoCurrencies(2000).ATS.toDouble()}});
             addSheetLine(c, LedgerCode::Z, -twoCurrencies(2000), QDate(2026, 6, 1));
         },
         3000},
    };
    QList<std::pair<QString, qint64>> invoices; // customer number, RG.ID
    int number = 30;
    for (const auto& c : cases) {
        // Numbers run from 30, so case i has invoice 30 + i and customer 3030 + i; the message
        // below names 3032 and 32 for the third case.
        const QString knr = QString::number(3000 + number);
        const long customer = debtor(knr, QString::fromUtf8(c.what));
        invoices.append({knr, invoice(customer, number, c.gross, c.rueckGut)});
        if (c.meanwhile)
            c.meanwhile(customer, number);
        ++number;
    }
    ASSERT_TRUE(LedgerCheck::Consistent(db->GetConnection()));
    answerWrittenWithoutProtocol();
    FeeInvoiceDirectDebit run(*db);
    const FeeInvoiceDirectDebit::Outcome outcome = runDebit(run);
    EXPECT_EQ(outcome.debits, 4);
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(debitOf(run, invoices[i].first), cases[i].debited);
        EXPECT_EQ(marks(invoices[i].second), cases[i].debited != 0 ? "A/0/B/D" : "-/0/-/-");
        EXPECT_EQ(count("KT", QString("BelegArt = 'EB' AND RechNr = '%1'").arg(30 + i)),
                  cases[i].debited != 0 ? 1 : 0);
    }
    EXPECT_TRUE(interaction().messageTexts().contains(QString::fromUtf8(
        "Folgende Rechnungen wurden NICHT auf den Datenträger überspielt und NICHT gebucht:\r\n\r\n"
        "3032 paid by transfer: Rechnung 32 ist bereits bezahlt.")));
    // A debit smaller than the invoice names the amount collected in its text, here 60,00 for the
    // partly paid one.
    EXPECT_TRUE(bytesOf(bankFile()).contains("Einzugsbetrag EUR       60,00"));
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));
}

// What the file holds is read again under the write lock: a payment or a
// collection of another workstation since the selection stops the run.
TEST_F(FeeInvoiceCollection, AChangeSinceTheSelectionBooksNothing) {
    const struct {
        const char* what;
        std::function<void()> meanwhile;
    } cases[] = {
        {"a payment posted", [this] { pay(moser, 12, 1000); }},
        {"collected elsewhere", [this] { exec("UPDATE RG SET RGBankbeleg = True WHERE RGRechNr = 12"); }},
    };
    invoice(huber, 10, 10000);
    invoice(moser, 12, 3000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UndoAfterCase restore(db->GetConnection());
        QFile older(bankFile());
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older file");
        older.close();
        interaction().clear();
        // While the question before the file is open, another workstation
        // books.
        interaction().answerMessageWith([&c](const QString&) {
            // Runs when the invoices have been chosen but not yet booked. The Yes that follows
            // lets the run go on to the point where it has to notice the change.
            c.meanwhile();
            return int(MsgResult::Yes);
        });
        FeeInvoiceDirectDebit run(*db);
        EXPECT_TRUE(runDebit(run).stopped);
        EXPECT_EQ(count("KT", "BelegArt = 'EB'"), 0);
        EXPECT_EQ(count("Bankeinzugslauf"), 0);
        EXPECT_EQ(bytesOf(bankFile()), "older file");
        EXPECT_FALSE(QFile::exists(bankFile() + ".neu"));
        EXPECT_TRUE(interaction().messageTexts().last().startsWith(QString::fromUtf8(
            "Inzwischen hat ein anderer Arbeitsplatz Rechnungen dieser Auswahl eingezogen")));
        EXPECT_EQ(count("RG", "RGAusgegeben = True"), 0);
        EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));
    }
}

// ---------------------------------------------------------------- two workstations

const char* const kCollectingWorkstation = "RUVOL_COLLECTING_WORKSTATION";

// Runs only as the second workstation of the tests below: collects on the
// given database into the given folder, holding still after its first
// invoice until told to go on ("hold"), or dying right after its commit
// ("kill").
TEST_F(FeeInvoiceCollection, SecondWorkstationCollects) {
    // The test that starts this process passes database, folder and mode in one variable, joined
    // with |. In an ordinary test run the variable is empty, the split gives one part, and the
    // test skips itself.
    const QStringList arguments = qEnvironmentVariable(kCollectingWorkstation).split('|');
    if (arguments.size() != 3)
        GTEST_SKIP() << "runs only as the second workstation of the collection tests";
    const QString database = arguments[0], folder = arguments[1], mode = arguments[2];
    // Points this process at the database and folder of the first one, since its own fixture has
    // set up others.
    Registry::setValue("Options\\TextBox_Values", "DBDatenquelle01", database);
    clsOption().LetTextBoxRegistryValue(folder, "DTADateiPfad");
    clsDatabase shared(database);
    FeeInvoiceDirectDebit run(shared);
    if (mode == "kill") {
        // SIGKILL cannot be caught and runs no destructors, so the process ends as in a power cut:
        // the commit stands and nothing after it happens. If runDebit does return, the hook did
        // not do its work, which counts as a failure.
        DirectDebitFile::afterCommitHook = [] { ::kill(::getpid(), SIGKILL); };
        interaction().answerMessage(MsgResult::Yes); // write and book
        runDebit(run);
        ADD_FAILURE() << "alive after the commit";
        return;
    }
    // Position 0 is the first invoice, by which time the run already counts as started for the
    // other workstation. The process waits there until letGo is called for the same folder.
    run.progress = [folder](const QString&, int position, int) {
        if (position == 0)
            SecondProcess::holdAt(folder);
    };
    answerWrittenWithoutProtocol();
    EXPECT_EQ(runDebit(run).debits, 3) << interaction().messageTexts().join(" | ").toStdString();
}

::testing::AssertionResult FeeInvoiceCollection::killedAfterItsCommit() {
    QProcess second;
    SecondProcess::start(second, kCollectingWorkstation, db->FileName() + "|" + bankFolder() + "|kill",
                         "FeeInvoiceCollection.SecondWorkstationCollects");
    if (!second.waitForStarted() || !second.waitForFinished(60000))
        return ::testing::AssertionFailure() << "the second workstation did not run";
    // Death by signal is the success here. A normal exit means that the process came past the
    // kill, and its output is returned as the reason.
    if (second.exitStatus() != QProcess::CrashExit)
        return ::testing::AssertionFailure() << second.readAll().toStdString();
    return ::testing::AssertionSuccess();
}

TEST_F(FeeInvoiceCollection, TwoWorkstationsCollectingAtOnceWriteOneFile) {
    invoice(huber, 10, 10000);
    invoice(moser, 12, 3000);
    invoice(moser, 13, 2500);
    QProcess second;
    SecondProcess::start(second, kCollectingWorkstation, db->FileName() + "|" + bankFolder() + "|hold",
                         "FeeInvoiceCollection.SecondWorkstationCollects");
    ASSERT_TRUE(second.waitForStarted());
    // Without this wait the first run could start before the second one holds the collection, and
    // the outcome would depend on timing.
    ASSERT_TRUE(SecondProcess::waitUntilHeld(bankFolder()));

    FeeInvoiceDirectDebit run(*db);
    EXPECT_TRUE(runDebit(run).stopped);
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{QString::fromUtf8("Ein anderer Arbeitsplatz erstellt gerade eine Bankeinzugsdatei. "
                                            "Bitte starten Sie den Bankeinzug erneut, wenn er fertig ist. Es "
                                            "wurde nichts geschrieben.")});
    SecondProcess::letGo(bankFolder());
    ASSERT_TRUE(SecondProcess::passed(second));

    EXPECT_EQ(count("RG", "RGBankbeleg = True"), 3);
    EXPECT_EQ(count("KT", "BelegArt = 'EB'"), 3);
    EXPECT_EQ(count("Journal", "JournalHerkunft = 'EB'"), 3);
    // One run record with all three debits, 100,00 + 30,00 + 25,00 = 155,00, marked as put in
    // place.
    EXPECT_EQ(count("Bankeinzugslauf", "Abgelegt = True AND Anzahl = 3 AND Summe = 155"), 1);
    EXPECT_TRUE(bytesOf(bankFile()).contains("CNT+2:3'"));
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));
}

// A workstation killed after booking and before its file took its name:
// the file of the booked debits is put in place at the next start, beside
// a file of that name already there; what lies under the temporary name
// without a committed run goes, and nothing is booked twice.
TEST_F(FeeInvoiceCollection, AFileOfBookedDebitsIsNeverLost) {
    invoice(huber, 10, 10000);
    invoice(moser, 12, 3000);
    ASSERT_TRUE(killedAfterItsCommit());

    // The state between commit and renaming: two debits booked, the run recorded with Abgelegt
    // False, no file under the final name and the complete one still under the temporary name.
    EXPECT_EQ(count("KT", "BelegArt = 'EB'"), 2);
    EXPECT_EQ(count("Bankeinzugslauf", "Abgelegt = False"), 1);
    EXPECT_FALSE(QFile::exists(bankFile()));
    const QByteArray booked = bytesOf(bankFile() + ".neu");
    ASSERT_TRUE(booked.contains("CNT+2:2'"));
    QFile other(bankFile()); // a file the office put there meanwhile
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("another file");
    other.close();

    // The final name is taken by now, so the file goes beside it with the ID of its run in the
    // name. The record then carries that path and Abgelegt True, and the content must be byte for
    // byte the one that was booked.
    DirectDebitFile::RecoverAtStart();
    const qint64 run = scalar("SELECT ID FROM Bankeinzugslauf").toLongLong();
    const QString beside = bankFolder() + QString("/DTAus_%1.txt").arg(run);
    EXPECT_EQ(bytesOf(beside), booked);
    EXPECT_EQ(bytesOf(bankFile()), "another file");
    EXPECT_FALSE(QFile::exists(bankFile() + ".neu"));
    EXPECT_EQ(count("Bankeinzugslauf", "Abgelegt = True"), 1);
    EXPECT_EQ(scalar("SELECT Datei FROM Bankeinzugslauf").toString(), beside);
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().endsWith(
        QString::fromUtf8("Sie liegt jetzt unter '%1'. Bitte übergeben Sie diese Datei der Bank.")
            .arg(QDir::toNativeSeparators(beside))))
        << interaction().messageTexts().first().toStdString();

    // Two temporary files that no run record speaks for, one at the plain name and one at a name
    // beside it with a time in it.
    const QStringList strays{bankFile() + ".neu", bankFolder() + "/DTAus_20261214_093000.txt.neu"};
    for (const QString& path : strays) {
        QFile stray(path);
        ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
        stray.write("no run of ours");
    }
    interaction().clear();
    FeeInvoiceDirectDebit again(*db);
    // Nothing is left to select, so this run stops, and the strays are cleared all the same. The
    // cleaning therefore does not depend on there being something to collect.
    EXPECT_TRUE(runDebit(again).stopped);
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{QString::fromUtf8("Die ausgewählten Ausgabekriterien ergeben KEINE Fakturen.\r\n"
                                            "Keine Rechnung erfüllt \"Nur bisher ungedruckte ausgeben\".")});
    for (const QString& path : strays)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    EXPECT_EQ(count("KT", "BelegArt = 'EB'"), 2);
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));
}

// The next run after such a kill, answered Yes at every question, writes
// its own file beside the recovered one: every booked debit lies in a file,
// and the run names both with what each holds.
TEST_F(FeeInvoiceCollection, ARecoveredFileIsNeverReplacedByTheNextRun) {
    invoice(huber, 10, 10000);
    invoice(moser, 12, 3000);
    ASSERT_TRUE(killedAfterItsCommit());
    invoice(debtor("1004", "Wagner"), 14, 4500);

    // Ten answers are queued so that messages about the recovery find one as well. The protocol
    // question is told apart by its opening words and gets No.
    for (int i = 0; i < 10; ++i)
        interaction().answerMessageWith([](const QString& text) {
            return int(text.startsWith(QString::fromUtf8("Wollen Sie eine Übersicht")) ? MsgResult::No
                                                                                       : MsgResult::Yes);
        });
    // RecoverAtStart is not called here; the run itself sees to the file the killed one left
    // behind.
    FeeInvoiceDirectDebit next(*db);
    EXPECT_EQ(runDebit(next).debits, 1);

    const QStringList files = QDir(bankFolder()).entryList({"DTAus*"}, QDir::Files);
    EXPECT_EQ(files.size(), 2) << files.join(", ").toStdString();
    for (const char* knr : {"1001", "1003", "1004"}) {
        // Counts the files naming this customer: 0 would be a booked debit lost, 2 one handed to
        // the bank twice.
        int holding = 0;
        for (const QString& name : files)
            holding +=
                bytesOf(bankFolder() + "/" + name).contains(QByteArray("NAD+OY+").append(knr).append("::92"))
                    ? 1
                    : 0;
        EXPECT_EQ(holding, 1) << knr;
    }
    EXPECT_EQ(count("KT", "BelegArt = 'EB'"), 3);
    EXPECT_EQ(count("Bankeinzugslauf", "Abgelegt = True"), 2);
    // The recovered run has two debits and the new one has one, so Anzahl tells the records apart.
    const QString recovered = scalar("SELECT Datei FROM Bankeinzugslauf WHERE Anzahl = 2").toString();
    const QString written = scalar("SELECT Datei FROM Bankeinzugslauf WHERE Anzahl = 1").toString();
    EXPECT_NE(recovered, written);
    const QString done = interaction().messageTexts().filter("erfolgreich geschrieben").value(0);
    EXPECT_TRUE(done.contains(QDir::toNativeSeparators(written))) << done.toStdString();
    EXPECT_TRUE(done.contains("'" + QDir::toNativeSeparators(recovered) +
                              "' vom 14.12.2026 09:30: 2 "
                              "Lastschriften, Summe 130,00"))
        << done.toStdString();
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));
}

} // namespace
