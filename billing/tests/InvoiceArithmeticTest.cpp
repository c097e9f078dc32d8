/*
 * Checks the arithmetic and wording of an invoice by running tables of literal inputs through the
 * billing classes and comparing exact cents, strings and dates. In the totals tests a firm's
 * settings go into InvoiceTotals, lines are added, and only then is a closing step such as VAT,
 * rounding, bonus or the drop test applied, because those steps work on the summed amounts. The
 * other tests cover line texts, month names, billing periods and booking amounts, each computed
 * from its inputs alone. No database or state is shared, so the tests can run in any order.
 */
#include "billing/BillingPeriod.h"
#include "billing/InvoiceBooking.h"
#include "billing/InvoiceLineTexts.h"
#include "billing/InvoiceTotals.h"
#include "core/util/DateHelpers.h"

#include <gtest/gtest.h>

namespace {

// Compares as plain integers, so a difference of one cent fails a test and no floating-point
// tolerance can hide it.
qint64 c(const Cents& value) {
    return value.cents();
}

// One flag sets both the currency prices are kept in and the currency shown; a test that needs
// them to differ overrides ShownEuro afterwards. The factor is schillings per euro. Bundesland
// matters to the line amounts: with net prices, 6 adds the fee to the net, while the default 4
// leaves it out.
BillingFirm firm(bool euro, bool brutto, double rate, int bundesland = 4) {
    return {.Waehrung = euro ? 1 : 0,
            .BruttoTarif = brutto,
            .Bundesland = bundesland,
            .EuroFaktor = 13.7603,
            .Mehrwertsteuer = rate,
            .ShownEuro = euro};
}

// --- Line amounts ----------------------------------------------------------------

struct LineCase {
    const char* name;
    BillingFirm firm;
    double betrag;
    double hauptGebuehr;
    // Expected values are whole cents, while betrag and hauptGebuehr above are amounts in the
    // firm's own currency, so 120.00 corresponds to 12000 here.
    qint64 eurNet, eurVat, eurGross, eurFee;
    qint64 atsNet, atsVat, atsGross;
};

// Gross prices have the VAT taken out, net prices have it added: 120.00 gross and 100.00 net at 20
// % both end as 100.00 + 20.00. The fee counts only in the Tirol rows, where 100.00 + 10.00 is
// taxed to 132.00; elsewhere a fee of 5 is passed in and must leave no trace. For a schilling firm
// the schilling side comes from the entered amount: 1376.03 / 1.2 = 1146.69, whereas converting
// the rounded 83.33 euros would give 1146.65.
TEST(InvoiceTotals, LineAmountsByPriceModeRateAndCurrency) {
    const LineCase cases[] = {
        {"gross, 20 %, euro", firm(true, true, 20), 120.00, 5, 10000, 2000, 12000, 0, 137603, 27521, 165124},
        {"gross, 0 %, euro", firm(true, true, 0), 10.00, 0, 1000, 0, 1000, 0, 13760, 0, 13760},
        {"net, 20 %, euro", firm(true, false, 20), 100.00, 5, 10000, 2000, 12000, 0, 137603, 27521, 165124},
        {"net, 0 %, euro", firm(true, false, 0), 10.00, 0, 1000, 0, 1000, 0, 13760, 0, 13760},
        {"net Tirol, 20 %, euro: the fee is taxed too", firm(true, false, 20, 6), 100.00, 10.00, 11000, 2200, 13200,
         1000, 151363, 30273, 181636},
        {"net Tirol, 0 %, euro", firm(true, false, 0, 6), 100.00, 10.00, 11000, 0, 11000, 1000, 151363, 0, 151363},
        {"gross, 20 %, schillings", firm(false, true, 20), 1376.03, 0, 8333, 1667, 10000, 0, 114669, 22934,
         137603},
        {"net, 20 %, schillings", firm(false, false, 20), 1376.03, 0, 10000, 2000, 12000, 0, 137603, 27521,
         165124},
    };
    for (const LineCase& t : cases) {
        SCOPED_TRACE(t.name);
        // A fresh object for each row, since AddLine accumulates and amounts of an earlier row
        // would leak into the next.
        InvoiceTotals totals(t.firm);
        totals.AddLine({.SumBetrag = t.betrag, .SumHauptGebuehr = t.hauptGebuehr});
        EXPECT_EQ(c(totals.EUR().Netto), t.eurNet);
        EXPECT_EQ(c(totals.EUR().MwSt), t.eurVat);
        EXPECT_EQ(c(totals.EUR().Brutto), t.eurGross);
        EXPECT_EQ(c(totals.EUR().Hauptgebuehr), t.eurFee);
        EXPECT_EQ(c(totals.ATS().Netto), t.atsNet);
        EXPECT_EQ(c(totals.ATS().MwSt), t.atsVat);
        EXPECT_EQ(c(totals.ATS().Brutto), t.atsGross);
    }
}

TEST(InvoiceTotals, NetPriceVatIsRoundedPerLine) {
    // 0.05 at 10 % is 0.005 a line, rounded up to 0.01 each: 0.03 for three
    // lines where 0.15 × 10 % would give 0.02 (0.015 rounded).
    InvoiceTotals totals(firm(true, false, 10));
    for (int i = 0; i < 3; ++i)
        totals.AddLine({.SumBetrag = 0.05});
    // Three lines of one cent VAT each, and the gross is the net 0.15 plus that sum.
    EXPECT_EQ(c(totals.EUR().MwSt), 3);
    EXPECT_EQ(c(totals.EUR().Brutto), 18);
    // The invoice's VAT is taken again from the net total.
    totals.ApplyVatStep();
    // The gross has to follow the recomputed VAT, 0.15 + 0.02; if it kept the old 0.18, net and
    // VAT would no longer add up to it.
    EXPECT_EQ(c(totals.EUR().MwSt), 2);
    EXPECT_EQ(c(totals.EUR().Brutto), 17);
}

TEST(InvoiceTotals, TenEurosAddTheirSchillingsAfterRounding) {
    InvoiceTotals totals(firm(true, false, 0));
    totals.AddLine({.SumBetrag = 10.00});
    // A single line gives 137.603, shown as 137.60. Adding two such rounded values would give
    // 275.20, one cent less than the total expected below.
    EXPECT_EQ(c(totals.ATS().Netto), 13760);
    totals.AddLine({.SumBetrag = 10.00});
    EXPECT_EQ(c(totals.ATS().Netto), 27521); // 20.00 × 13.7603 = 275.206
}

// --- Rounding of the gross amount ----------------------------------------------

TEST(InvoiceTotals, FakturaRunden) {
    struct Case {
        // Mode 0 leaves the gross alone, 1 rounds down, 2 rounds up and 3 rounds to the nearest
        // whole amount. Down means towards minus infinity, so -3.20 becomes -4.00, and halves in
        // mode 3 go away from zero, so -12.50 becomes -13.00.
        int mode;
        double gross;
        qint64 expected;
    };
    const Case cases[] = {
        {2, 12.01, 1300}, {2, 12.00, 1200}, {1, 12.99, 1200}, {1, 12.00, 1200}, {1, -3.20, -400},
        {3, 12.50, 1300}, {3, -12.50, -1300}, {3, 12.49, 1200}, {0, 12.34, 1234},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(std::to_string(t.mode) + " " + std::to_string(t.gross));
        BillingFirm f = firm(true, true, 20);
        f.FakturaRunden = t.mode;
        InvoiceTotals totals(f);
        totals.AddLine({.SumBetrag = t.gross});
        totals.ApplyRounding();
        EXPECT_EQ(c(totals.EUR().Brutto), t.expected);
        // Rounding the gross must carry over into net and VAT, so that the two still add up to it
        // exactly.
        EXPECT_EQ(c(totals.EUR().Netto + totals.EUR().MwSt), t.expected);
        // Schillings are converted from the gross after rounding: 12.01 becomes 13.00, and 13.00 ×
        // 13.7603 gives 178.88.
        EXPECT_EQ(c(totals.ATS().Brutto), c(Cents::fromCents(t.expected).times(13.7603)));
    }
}

// --- Bonus -------------------------------------------------------------------------

TEST(InvoiceTotals, BonusOnAPositiveGrossOnly) {
    struct Case {
        double gross;
        double percent;
        qint64 eur;
        qint64 ats;
    };
    // The percentage keeps its sign, so -3 is a deduction: 100.00 gives -3.00, and -3.00 × 13.7603
    // gives -41.28. A zero or negative gross yields no bonus at all, otherwise a deduction on a
    // credit of -50.00 would turn into a surcharge of 1.50.
    const Case cases[] = {{100.00, -3, -300, -4128}, {100.00, 2.5, 250, 3440}, {0, -3, 0, 0}, {-50.00, -3, 0, 0}};
    for (const Case& t : cases) {
        SCOPED_TRACE(std::to_string(t.gross) + " " + std::to_string(t.percent));
        InvoiceTotals totals(firm(true, true, 20));
        totals.AddLine({.SumBetrag = t.gross});
        totals.ComputeBonus(t.percent);
        EXPECT_EQ(c(totals.Bonus().EUR), t.eur);
        EXPECT_EQ(c(totals.Bonus().ATS), t.ats);
    }
}

// --- Drop test -------------------------------------------------------------------

TEST(InvoiceTotals, DropTest) {
    struct Case {
        const char* name;
        bool brutto;
        double bagatell;
        int tarifberMonat;
        QList<std::pair<QString, double>> lines;
        qint64 arrearsEUR;
        bool dropped;
    };
    // Month 12 follows its own rule: the amount is rounded to whole units and the invoice is
    // dropped at 0, unless there are arrears or an advance line explains the zero. The 0.50 row
    // shows that the net is what counts, as its gross of 0.60 would round to 1. In other months an
    // amount from zero up to just below the limit is dropped; 4.50 net goes although its gross of
    // 5.40 exceeds 5. A limit of 0 switches this off.
    const Case cases[] = {
        {"December, 0.40 net", false, 0, 12, {{"1010", 0.40}}, 0, true},
        {"December, 0.60 net", false, 0, 12, {{"1010", 0.60}}, 0, false},
        {"December, 0.50 net rounds to the even 0", false, 0, 12, {{"1010", 0.50}}, 0, true},
        {"December, 50.00 and an advance line of -50.00", true, 0, 12, {{"1010", 50}, {"9986", -50}}, 0, false},
        {"December, empty but arrears", true, 0, 12, {{"1010", 0}}, 1000, false},
        {"December ignores the petty limit", true, 100, 12, {{"1010", 10}}, 0, false},
        {"petty limit 5: 4.99 gross", true, 5, 6, {{"1010", 4.99}}, 0, true},
        {"petty limit 5: 5.00 gross", true, 5, 6, {{"1010", 5.00}}, 0, false},
        {"petty limit on the net with net prices", false, 5, 6, {{"1010", 4.50}}, 0, true},
        {"a credit is kept", true, 5, 6, {{"1010", -10}}, 0, false},
        {"no limit", true, 0, 6, {{"1010", 0.01}}, 0, false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        BillingFirm f = firm(true, t.brutto, 20);
        f.BagatellFaktura = Cents::fromAmount(t.bagatell);
        InvoiceTotals totals(f);
        for (const auto& [lnr, betrag] : t.lines)
            totals.AddLine({.SumBetrag = betrag, .LNRNr = lnr});
        // The arrears are a pair, euros first and schillings second; the rows here only vary the
        // euro part.
        EXPECT_EQ(totals.Dropped(t.tarifberMonat, {Cents::fromCents(t.arrearsEUR), Cents()}), t.dropped);
    }
}

TEST(InvoiceTotals, PettyLimitComparesTheShownCurrency) {
    BillingFirm f = firm(true, true, 20);
    f.ShownEuro = false;
    f.BagatellFaktura = Cents::fromEuros(50); // 50 schillings
    InvoiceTotals totals(f);
    totals.AddLine({.SumBetrag = 4.00}); // 55.04 schillings
    // Compared in euros, 4.00 would lie below 50 and the invoice would be dropped; in the shown
    // schillings it passes the limit.
    EXPECT_FALSE(totals.Dropped(6, {}));
}

// --- Line texts --------------------------------------------------------------------

TEST(InvoiceLineTexts, ByDivisorAndLanguage) {
    const InvoiceLineTexts::Sources base{
        .BAText = "Fang", .BAText2 = "Canna", .Bezeichnung = "Kehrung", .Tariftext = "Tarif"};
    struct Case {
        const char* name;
        QVariant teiler;
        bool ausweisen;
        QVariant sprache;
        QString bauart, preisliste, tarif;
    };
    // The language is only consulted when the divisor is null: with a divisor of 4 that is not
    // shown, language 1 still gets "Fang". A null language counts as German, and an unknown one
    // leaves all three texts empty. Italian takes the tariff text for the price list too. A tariff
    // text without a note ends in a blank, which is part of the expected value.
    const Case cases[] = {
        {"divisor note", 4, true, 0, "Fang (1/4 Jahresbetrag)", "Kehrung (1/4 Jahresbetrag)",
         "Tarif (1/4 Jahresbetrag)"},
        {"divisor not shown", 4, false, 1, "Fang", "Kehrung", "Tarif "},
        {"divisor 0 is not shown", 0, true, 0, "Fang", "Kehrung", "Tarif "},
        {"no divisor, German", QVariant(), true, QVariant(), "Fang", "Kehrung", "Tarif "},
        {"no divisor, Italian", QVariant(), true, 1, "Canna", "Tarif ", "Tarif "},
        {"no divisor, other language", QVariant(), true, 2, "", "", ""},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        InvoiceLineTexts::Sources s = base;
        s.Teiler = t.teiler;
        const InvoiceLineTexts texts = InvoiceLineTexts::Of(s, t.ausweisen, t.sprache);
        EXPECT_EQ(texts.Bauarttext, t.bauart);
        EXPECT_EQ(texts.Preislistetext, t.preisliste);
        EXPECT_EQ(texts.Tariftext, t.tarif);
    }
}

TEST(InvoiceLineTexts, CutToTheirColumns) {
    const QString long40 = QString(40, QLatin1Char('x'));
    const InvoiceLineTexts noted =
        InvoiceLineTexts::Of({.Teiler = 4, .BAText = long40, .Bezeichnung = long40, .Tariftext = long40}, true, 0);
    // The note is appended first and the result cut afterwards: 40 + 19 characters make 59, of
    // which 50 remain, so the cut falls inside the note.
    EXPECT_EQ(noted.Bauarttext, long40 + " (1/4 Jahr");
    EXPECT_EQ(noted.Tariftext.size(), 50);
    // A full-width tariff text keeps its width rather than overflowing with
    // the blank added after it.
    const QString long100 = QString(100, QLatin1Char('t'));
    EXPECT_EQ(InvoiceLineTexts::Of({.Tariftext = long100}, false, 1).Tariftext, long100);
}

// --- Months and periods -------------------------------------------------------------

TEST(MonthNames, ByMonthLengthAndLanguage) {
    struct Case {
        int month, length, language;
        const char* expected;
    };
    // Month 13 gives January again, while 0 and 14 give an empty text, as does an unknown
    // language. The length counts characters, not UTF-8 bytes, and one beyond the end of the name
    // returns the whole name.
    const Case cases[] = {{1, 3, 0, "Jän"},      {3, 20, 0, "März"}, {12, 3, 1, "dic"}, {13, 99, 0, "Jänner"},
                          {13, 7, 1, "gennaio"}, {0, 3, 0, ""},      {14, 3, 0, ""},    {5, 3, 2, ""},
                          {9, 0, 0, ""}};
    for (const Case& t : cases)
        EXPECT_EQ(Globales::GetMonthNameForLanguage(t.month, t.length, t.language), QString::fromUtf8(t.expected))
            << t.month << " " << t.length << " " << t.language;
}

TEST(BillingPeriod, TextsAndDueTest) {
    struct Case {
        const char* name;
        QVariant faktJahr, faktMonat, tarifberJahr, tarifberMonat, sprache;
        const char* text;
        bool due;
        int monatVon, jahrVon;
    };
    // The period starts in the month after the last billed one, so 12/2024 leads to January 2025;
    // without a billed month it starts in January. It is due while the start is not after the end:
    // billed to June and chargeable to June starts in July, which is not due, yet the text is
    // still built. Unlike the month names, an unknown language falls back to German here.
    const Case cases[] = {
        {"never billed", QVariant(), QVariant(), 2025, 6, 0, "von Jän. 2025 bis Jun. 2025", true, 1, 2025},
        {"billed to December", 2024, 12, 2025, 3, QVariant(), "von Jän. 2025 bis Mär. 2025", true, 1, 2025},
        {"Italian", 2025, 3, 2025, 12, 1, "da apr. 2025 fino a dic. 2025", true, 4, 2025},
        {"other language in German", 2025, 3, 2025, 12, 5, "von Apr. 2025 bis Dez. 2025", true, 4, 2025},
        {"not behind", 2025, 6, 2025, 6, 0, "von Jul. 2025 bis Jun. 2025", false, 7, 2025},
        {"billed year 0 month counts as nothing billed", 2025, 0, 2025, 1, 0, "von Jän. 2025 bis Jän. 2025", true,
         1, 2025},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        const BillingPeriod p = BillingPeriod::FromMarks(t.faktJahr, t.faktMonat, t.tarifberJahr, t.tarifberMonat);
        EXPECT_EQ(p.Text(t.sprache), QString::fromUtf8(t.text));
        EXPECT_EQ(p.Due(), t.due);
        EXPECT_EQ(p.MonatVon(), t.monatVon);
        EXPECT_EQ(p.JahrVon(), t.jahrVon);
    }
}

// --- Booking amounts ----------------------------------------------------------------

TEST(InvoiceBooking, AmountsWithTheBonus) {
    const BillingFirm f = firm(true, true, 20);
    // The groups are gross, net and VAT in that order, each with euros before schillings.
    const BookingAmounts invoice{{Cents::fromCents(10000), Cents::fromCents(137603)},
                                 {Cents::fromCents(8333), Cents::fromCents(114669)},
                                 {Cents::fromCents(1667), Cents::fromCents(22934)}};
    // The bonus is added to the gross, and net and VAT are split anew from the result: 100.00 -
    // 3.00 = 97.00, 97.00 / 1.2 = 80.83, leaving 16.17 VAT. The schilling gross takes its own
    // bonus, 1376.03 - 41.28, without being converted again.
    const BookingAmounts booked = BookingAmounts::Of(f, invoice, {Cents::fromCents(-300), Cents::fromCents(-4128)});
    EXPECT_EQ(c(booked.Brutto.EUR), 9700);
    EXPECT_EQ(c(booked.Netto.EUR), 8083);
    EXPECT_EQ(c(booked.MwSt.EUR), 1617);
    EXPECT_EQ(c(booked.Brutto.ATS), 133475);
    // Without a bonus the invoice's own amounts are booked.
    EXPECT_EQ(BookingAmounts::Of(f, invoice, {}).Brutto, invoice.Brutto);
}

TEST(InvoiceBooking, DueDatesAndJournalText) {
    InvoiceBooking booking{.KNR = "4711", .Name1 = "Sehr langer Name einer Hausverwaltung GmbH",
                           .Rechnungsdatum = QDate(2026, 3, 2), .Zahlungsbedingung = {14, 0, 0}};
    // The first payment term is the days to the net due date, the second the days for the
    // discount. Both count from the invoice date, so zero discount days give the invoice date
    // itself.
    EXPECT_EQ(booking.FaelligNetto(), QDate(2026, 3, 16));
    EXPECT_EQ(booking.FaelligSkonto(), QDate(2026, 3, 2));
    booking.Zahlungsbedingung = {30, 8, 2};
    EXPECT_EQ(booking.FaelligSkonto(), QDate(2026, 3, 10));
    // The text is cut at 40 characters: the prefix with the customer number takes 17, leaving 23
    // for the name, whose last one is a blank that is not trimmed.
    EXPECT_EQ(booking.BuchungsText(), QStringLiteral("RfkRech für 4711 Sehr langer Name einer "));
    EXPECT_EQ(booking.BuchungsText().size(), 40);
}

} // namespace
