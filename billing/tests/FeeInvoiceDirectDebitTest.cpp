#include "billing/FeeInvoiceDirectDebit.h"

#include "billing/DirDebWriter.h"
#include "billing/InvoiceOutputKinds.h"
#include "core/base/Clock.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "ledger/tests/support/LedgerCheck.h"
#include "ledger/tests/support/LedgerFixture.h"
#include "services/TransactionScope.h"

#include <QDir>
#include <QFile>

namespace {

using Remittance = FeeInvoiceRemittance::Invoice;
using RemittanceLine = FeeInvoiceRemittance::Line;

Cents feeCents(qint64 cents) {
    return Cents::fromCents(cents);
}

const QString kPadding25 = QString(25, QLatin1Char(' '));
const QString kNoDate = QString(7, QLatin1Char(' '));

Remittance hundredEuros() {
    return {.knr = "1001",
            .abrechZeitraum = "2026",
            .rechNr = 10,
            .netto = feeCents(8333),
            .mwst = feeCents(1667),
            .brutto = feeCents(10000)};
}

TEST(FeeInvoiceRemittance, LinesPerCase) {
    const RemittanceLine fang{.gruppe = 1,
                              .lnr = "12",
                              .bauarttext = "Fang",
                              .preislistetext = "Kehrung Fang",
                              .menge = 2,
                              .betrag = feeCents(3000),
                              .hauptueberpruefung = feeCents(500)};
    const RemittanceLine tarif{.gruppe = 2,
                               .lnr = "5",
                               .tariftext = "Tarif X",
                               .datum = QDate(2026, 3, 5),
                               .menge = 1,
                               .betrag = feeCents(5000)};
    const RemittanceLine textless{.gruppe = 3, .lnr = "7", .menge = 1, .betrag = feeCents(1000)};
    const QString seventy = QString(48, 'a') + "+:" + QString(20, 'b');

    struct Case {
        const char* what;
        Remittance invoice;
        QList<RemittanceLine> lines;
        FeeInvoiceRemittance::Options options;
        QStringList expected;
    };
    const auto with = [](Remittance r, const std::function<void(Remittance&)>& change) {
        change(r);
        return r;
    };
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
                  r.druckIstTermine = 1;
                  r.textierung = 1;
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

class FeeInvoiceDirectDebitTest : public LedgerFixture {
protected:
    FeeInvoiceDirectDebitTest() {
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
        berger = addCustomer("1002", "Berger", {{"KTO", "333444"}, {"Rechnungsformular", 0}});
        moser = addCustomer("1003", "Moser",
                            {{"KTO", "555666"},
                             {"BLZ", "15000"},
                             {"Rechnungsformular", 0},
                             {"RechName1", "Hausverwaltung Alpenblick GmbH"}});
        QDir(env.folder()).mkpath("bank");
        clsOption().LetTextBoxRegistryValue(bankFolder(), "DTADateiPfad");
    }
    ~FeeInvoiceDirectDebitTest() override { Clock::release(); }

    QString bankFolder() const { return env.folder() + "/bank"; }
    QString bankFile() const { return bankFolder() + "/DTAus.txt"; }

    // An unprinted fee invoice with its booked open item and sheet line.
    qint64 invoice(long customer, qint64 number, qint64 bruttoCents, qint64 rueckGutCents = 0, int bank = 1,
                   const QVariantMap& columns = {}) {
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
        for (auto it = columns.begin(); it != columns.end(); ++it)
            values.insert(it.key(), it.value());
        const qint64 id = addRow("RG", "ID", values).toLongLong();
        const LedgerAmount gross = both(bruttoCents, qRound64(double(bruttoCents) * 13.7603));
        if (bruttoCents != 0) {
            addItem(customer, LedgerCode::RR, gross, kBilledDay, {{"BelegNr", number}});
            addSheetLine(customer, LedgerCode::RR, gross, kBilledDay);
        }
        return id;
    }
    // An older invoice still open: the arrears a new invoice carries.
    void arrears(long customer, qint64 cents) {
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
        return QString("%1/%2/%3/%4")
            .arg(row->Value(0).toInt() != 0 ? "A" : "-")
            .arg(row->Value(1).toInt())
            .arg(row->Value(2).toInt() != 0 ? "B" : "-")
            .arg(row->Value(3).isNull() ? "-" : "D");
    }
    // What a run may change: bookings, marks, the journal counter.
    QString ledgerState() {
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
    EXPECT_EQ(texts, (QStringList{"#1=Rfk.-Rechnung KNR 1001 11/2026",
                                  "#2=LNR  Bezeichnung      RNr 10     Datum  Anz.Kehr.Betrag",
                                  "#3=1/12 " + QString("Fang").leftJustified(25) + "260305     1      60,00",
                                  "#4=1/12 " + QString("Fang").leftJustified(25) + "261007     1      40,00",
                                  "#5=NTO EUR 83,33 MWS EUR 16,67 BTO EUR 100,00",
                                  "#6=Rueckstand EUR      12,00", "#7=Gesamtbetrag EUR       112,00"}));
    const DirDebLastschrift& second = group.Lastschriften().Item(2);
    EXPECT_EQ(second.angaben().referenz, "#1");
    EXPECT_EQ(second.Protokollspalte2(), QString::fromUtf8("Hausverwaltung Alpenblick GmbH  (fü"));

    QFile file(bankFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("MOA+9:112.00"));
    EXPECT_FALSE(QFile::exists(bankFile() + ".neu"));

    EXPECT_EQ(marks(collected), "A/0/B/D");
    EXPECT_EQ(marks(nothingDue), "A/0/B/D");
    EXPECT_EQ(marks(forTheManager), "A/0/B/D");
    EXPECT_EQ(marks(withoutBlz), "-/0/-/-");
    EXPECT_EQ(outcome.marked, (QList<qint64>{collected, nothingDue, forTheManager}));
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
    ASSERT_EQ(messages.size(), 5);
    // Before anything is written or booked: how many, how much, where.
    EXPECT_EQ(messages[0], "2 Lastschriften über 137,00 EUR werden in die Datei '" +
                               QDir::toNativeSeparators(bankFolder()) +
                               "/DTAus.txt' geschrieben und als bezahlt gebucht (Ordner und Name der Datei: "
                               "Extras - Optionen, Bankeinzug). Fortfahren?");
    EXPECT_TRUE(messages[1].startsWith("Die DTA Datei wurde erfolgreich geschrieben. '" +
                                       QDir::toNativeSeparators(bankFolder()) + "/DTAus.txt'"));
    EXPECT_TRUE(messages[1].contains("Lastschriften geschrieben und als bezahlt gebucht: 2\r\nSumme: 137,00 EUR"));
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
        std::function<void()> arrange;
        QString message;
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
        TransactionScope restore(db->GetConnection());
        c.arrange();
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
    FeeInvoiceDirectDebit run(*db);
    const FeeInvoiceDirectDebit::Outcome outcome = runDebit(run);
    EXPECT_EQ(outcome.debits, 0);
    EXPECT_FALSE(QFile::exists(bankFile()));
    EXPECT_EQ(scalar("SELECT JournalSeite FROM FS").toInt(), 7);
    EXPECT_EQ(count("Journal"), 0);
    EXPECT_EQ(marks(nothingDue), "A/0/B/D");
    EXPECT_EQ(marks(withoutBlz), "-/0/-/-");
    EXPECT_EQ(interaction().messageTexts().size(), 1);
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
    EXPECT_EQ(ledgerState(), before);
    EXPECT_FALSE(QFile::exists(bankFile()));
    EXPECT_FALSE(QFile::exists(bankFile() + ".neu"));
    EXPECT_EQ(interaction().messageTexts().size(), 2);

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

} // namespace
