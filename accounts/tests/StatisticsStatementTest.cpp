/*
 * Builds statistics statements from request structs, runs them against a test database and
 * compares the rows as one line of text. Each fixture's constructor books a small set of lines
 * whose sums can be added up by hand; a test then adjusts a request, passes it to Build and reads
 * the returned SQL through statisticsRows. AddVariables gets the same kind of request and fills
 * the report variables from it. The expected strings rest on the rows booked by the constructor,
 * so a row added there can change several results.
 */
#include "accounts/AccountTurnover.h"
#include "accounts/ArticleTurnover.h"
#include "accounts/ServiceCustomerStatistics.h"
#include "accounts/tests/AccountsFixture.h"
#include "core/db/Connection.h"
#include "core/util/AppError.h"
#include "reports/clsLLVariablen.h"

#include <QStringList>
#include <algorithm>

namespace {

// The named columns of every row, "|" between values and ";" between rows;
// rows sorted when the statement leaves their order open.
QString statisticsRows(Connection& connection, const QString& sql, const QStringList& columns, bool ordered) {
    QStringList rows;
    for (RecordsetPtr rs = connection.Execute(sql); !rs->Eof(); rs->MoveNext()) {
        QStringList values;
        for (const QString& column : columns) {
            // NULL gets a text of its own, because the crosstabs leave a month without turnover
            // NULL and the customer column can be an empty string; the two must not look alike.
            const QVariant value = rs->Value(column);
            if (!value.isValid() || value.isNull())
                values.append(QStringLiteral("<null>"));
            else if (value.typeId() == QMetaType::Double)
                values.append(QString::number(value.toDouble(), 'g', 10));
            else
                values.append(value.toString());
        }
        rows.append(values.join(QLatin1Char('|')));
    }
    if (!ordered)
        std::sort(rows.begin(), rows.end());
    return rows.join(QLatin1Char(';'));
}

QString variableText(const clsLLVariablen& variables, const QString& name) {
    const auto item = variables.Item(name);
    return item ? item->Feldinhalt.toString() : QStringLiteral("<missing>");
}

} // namespace

// Account-sheet lines of two years: a cancelled fee invoice with its
// cancellation line, an allowance, a booked credit note, a payment, and
// lines on both ends of the year.
class AccountTurnoverTest : public AccountsFixture {
protected:
    // By hand, 2026 counts 250 - 20 + 80 - 30 + 60 = 340. The cancelled 100 and its N line with
    // circle ST both stay out, while the N line with circle RB counts. The Z line of -500 belongs
    // to no listed kind, and 999 falls on the first day of 2027. 2025 counts 40 + 15 = 55.
    AccountTurnoverTest() {
        line(anna, "RR", 100'00, {2026, 1, 15}, "", true);
        line(anna, "N", -100'00, {2026, 2, 10}, "ST");
        line(anna, "RR", 250'00, {2026, 3, 5});
        line(anna, "N", -20'00, {2026, 3, 20}, "RB");
        line(anna, "RA", 80'00, {2026, 4, 1});
        line(bert, "GA", -30'00, {2026, 5, 2});
        line(bert, "Z", -500'00, {2026, 6, 1}, "RB");
        line(bert, "RR", 60'00, {2026, 12, 31});
        line(bert, "RR", 999'00, {2027, 1, 1});
        line(anna, "RR", 40'00, {2025, 7, 1});
        line(bert, "RA", 15'00, {2025, 8, 1});
    }

    // Amounts are whole cents with a digit separator before the last two digits, so 250'00 is
    // stored as 250.0. An empty circle is stored as NULL. BetragATS holds a different figure than
    // Betrag, so a statement that summed it would miss the expected totals.
    void line(long customer, const char* code, qint64 cents, const QDate& date, const char* circle = "",
              bool cancelled = false) {
        addRow(QStringLiteral("KT"), QStringLiteral("ID"),
               {{"KundenNr", qint64(customer)},
                {"BelegDatum", date},
                {"BelegArt", QString::fromLatin1(code)},
                {"Betrag", double(cents) / 100},
                {"BetragATS", double(cents) / 100 * 13.7603},
                {"BK", *circle ? QVariant(QString::fromLatin1(circle)) : QVariant()},
                {"Storniert", cancelled}});
    }

    // 2026 against Anna's fee invoices of 2025.
    static AccountTurnover::Request request(bool months, bool customers, bool comparison) {
        AccountTurnover::Request r;
        r.main = {QDate(2026, 1, 1), QDate(2026, 12, 31)};
        // Positional initialisation: the two bools at the end are feeInvoices and
        // immediateInvoices, so a reordering of the struct's fields could swap them without a
        // compile error. The main range sets just its dates and keeps the defaults, which take in
        // both kinds and all customers.
        r.comparison = {QDate(2025, 1, 1),
                        QDate(2025, 12, 31),
                        QStringLiteral("[Erster]"),
                        QStringLiteral("1000"),
                        true,
                        false};
        r.months = months;
        r.customers = customers;
        r.withComparison = comparison;
        return r;
    }
};

TEST_F(AccountTurnoverTest, EachEvaluationSumsTheTurnoverOfItsRanges) {
    struct Case {
        bool months, customers, comparison;
        const char* formKey;
        QStringList columns;
        bool ordered;
        const char* rows;
    };
    const QStringList months = {"Jahr", "GesamtsummeBetrag", "1", "3", "4", "5", "7", "8", "12"};
    // With months set, the month form is used even when customers is set too. Otherwise Ausdr1
    // numbers the ranges, and the main range is 2 beside a comparison (1 holds Anna's 40) but 1
    // when it stands alone. Anna's 310 is 250 - 20 + 80 and Bert's 30 is 60 - 30.
    const Case cases[] = {
        // The comparison year is taken with the main kinds and customers.
        {true, true, true, "Monatsumsätze Vergleichszeitraum", months, true,
         "2025|55|<null>|<null>|<null>|<null>|40|15|<null>;2026|340|<null>|230|80|-30|<null>|<null>|60"},
        {true, false, false, "Monatsumsätze", months, false, "2026|340|<null>|230|80|-30|<null>|<null>|60"},
        {false,
         true,
         true,
         "Umsatzstatistik Vergleichszeitraum Kunden",
         {"Ausdr1", "KNR", "SummeBetrag"},
         true,
         "1|1000|40;2|1000|310;2|1001|30"},
        {false,
         true,
         false,
         "Umsatzstatistik Kunden",
         {"Ausdr1", "KNR", "SummeBetrag"},
         false,
         "1|1000|310;1|1001|30"},
        {false,
         false,
         true,
         "Umsatzstatistik Vergleichszeitraum",
         {"Ausdr1", "SummeBetrag"},
         false,
         "1|40;2|340"},
        {false, false, false, "Umsatzstatistik", {"SummeBetrag"}, false, "340"},
    };
    for (const Case& c : cases) {
        const AccountTurnover::Statement statement =
            AccountTurnover::Build(request(c.months, c.customers, c.comparison));
        SCOPED_TRACE(c.formKey);
        EXPECT_EQ(statement.formKey, QString::fromUtf8(c.formKey));
        EXPECT_TRUE(statement.refusal.isEmpty());
        EXPECT_EQ(statisticsRows(db->GetConnection(), statement.sql, c.columns, c.ordered), c.rows);
    }
}

TEST_F(AccountTurnoverTest, TheMonthCrosstabTakesTheMainAndTheComparisonYear) {
    struct Case {
        int year, comparisonYear;
        const char* rows;
    };
    // Only the from dates move; the to dates stay at the end of 2026 and 2025. The 999 for 2027
    // shows that the crosstab takes whole years from the from dates, since a range from 1 January
    // 2027 to 31 December 2026 would be empty. Rows come in year order whichever year is the main
    // one, and the same year twice gives one row, not a doubled sum.
    const Case cases[] = {
        {2026, 2025, "2025|55;2026|340"},
        {2025, 2026, "2025|55;2026|340"},
        {2027, 2025, "2025|55;2027|999"}, // 2026 between them stays out
        {2026, 2026, "2026|340"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        AccountTurnover::Request r = request(true, true, true);
        r.main.from = QDate(c.year, 1, 1);
        r.comparison.from = QDate(c.comparisonYear, 1, 1);
        EXPECT_EQ(statisticsRows(db->GetConnection(), AccountTurnover::Build(r).sql,
                                 {"Jahr", "GesamtsummeBetrag"}, true),
                  c.rows);
    }
}

TEST_F(AccountTurnoverTest, KindsAndCustomerBoxesNarrowTheRange) {
    struct Case {
        const char* what;
        bool fee, immediate;
        const char *knrFrom, *knrTo;
        const char* kinds;
        const char* total;
    };
    // Totals by hand: fee invoices 250 - 20 + 60 = 290, immediate ones 80 - 30 = 50, Bert alone 60
    // - 30 = 30. In the last row the whole input is one text bound; it begins with 1000 and is
    // longer, so it sorts above Anna's 1000 and below Bert's 1001, which leaves Bert's 30.
    const Case cases[] = {
        {"fee invoices with the allowance", true, false, "[erster]", "[Letzter]",
         "'RR','RZ','RD','N','RG','RB'", "290"},
        {"immediate invoices with the credit note", false, true, "[Erster]", "[Letzter]", "'RA','GA'", "50"},
        {"one customer", true, true, "1001", "1001", "'RA','GA','RR','RZ','RD','N','RG','RB'", "30"},
        {"a quote in a box is part of the number", true, true, "1000' OR 'x'='x", "[Letzter]",
         "'RA','GA','RR','RZ','RD','N','RG','RB'", "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AccountTurnover::Request r = request(false, false, false);
        r.main.feeInvoices = c.fee;
        r.main.immediateInvoices = c.immediate;
        r.main.knrFrom = QString::fromUtf8(c.knrFrom);
        r.main.knrTo = QString::fromUtf8(c.knrTo);
        EXPECT_EQ(AccountTurnover::KindList(r.main), c.kinds);
        EXPECT_EQ(statisticsRows(db->GetConnection(), AccountTurnover::Build(r).sql, {"SummeBetrag"}, true),
                  c.total);
    }
}

TEST_F(AccountTurnoverTest, ARangeWithoutKindsIsRefused) {
    AccountTurnover::Request r = request(false, true, true);
    r.comparison.feeInvoices = false;
    EXPECT_EQ(AccountTurnover::Build(r).refusal, "Bitte wählen Sie für den Vergleichsbereich "
                                                 "Rauchfangkehrerrechnungen, Sofortfakturen oder beide aus.");
    // The month evaluation takes the comparison year with the main kinds.
    r.months = true;
    EXPECT_TRUE(AccountTurnover::Build(r).refusal.isEmpty());
    r.main.feeInvoices = r.main.immediateInvoices = false;
    const AccountTurnover::Statement refused = AccountTurnover::Build(r);
    EXPECT_EQ(
        refused.refusal,
        "Bitte wählen Sie für den Auswahlbereich Rauchfangkehrerrechnungen, Sofortfakturen oder beide aus.");
    // A refusal comes with an empty statement, so a caller has to look at refusal before it runs
    // sql.
    EXPECT_TRUE(refused.sql.isEmpty());
}

TEST_F(AccountTurnoverTest, VariablesCarryTheRangesAsChosen) {
    clsLLVariablen variables;
    AccountTurnover::AddVariables(variables, request(true, true, true));
    // Dates go out as day numbers that count from 30 December 1899, so 46022 is the day before, 31
    // December 2025. The suffix 1 marks the main range and 2 the comparison. The month statement
    // ignores the comparison's customer bounds, yet the variables still carry them.
    EXPECT_EQ(variableText(variables, "DatumVon1"), "46023"); // 1 January 2026
    EXPECT_EQ(variableText(variables, "DatumBis2"), "46022");
    EXPECT_EQ(variableText(variables, "KundenNrBis2"), "1000");
    EXPECT_EQ(variableText(variables, "RfkFaktur2"), "T");
    EXPECT_EQ(variableText(variables, "Sofortfaktur2"), "F");
    EXPECT_EQ(variables.Count(), 12);
}

// Immediate invoices of two years: booked invoices, a booked credit note, a
// document not yet booked, a cancelled one and an article number longer
// than the range's bounds.
class ArticleTurnoverTest : public AccountsFixture {
protected:
    // Each line is price times quantity less the discount in percent, rounded to cents before
    // summing: 10 * 3 less 10 % is 27, and 3.33 * 1.25 = 4.1625 becomes 4.16, so two such lines
    // make 8.32. Rechnungsart 1 marks the credit note, which takes off both quantity and amount:
    // article 10001 ends at 3 - 1 = 2 pieces and 27 - 10 = 17.
    ArticleTurnoverTest() {
        const qint64 first = document(anna, {2026, 3, 10});
        articleLine(first, "10001", 10, 3, 10);
        articleLine(first, "20002", 3.33, 1.25, 0);
        articleLine(document(anna, {2026, 5, 20}), "20002", 3.33, 1.25, 0);
        articleLine(document(bert, {2026, 5, 21}, {{"Rechnungsart", 1}}), "10001", 10, 1, 0);
        articleLine(document(bert, {2026, 6, 1}, {{"Gedruckt", false}, {"Rechnungsart", QVariant()}}),
                    "10001", 100, 1, 0);
        articleLine(document(bert, {2026, 7, 1}, {{"Storniert", true}}), "10001", 50, 1, 0);
        articleLine(document(bert, {2026, 8, 1}), "100000", 7, 1, 0);
        articleLine(document(anna, {2025, 9, 9}), "10001", 10, 2, 0);
        articleLine(document(bert, {2025, 10, 10}), "20002", 5, 1, 0);
    }

    // Starts from a booked, uncancelled invoice; entries in columns replace the defaults of the
    // same name. The returned ID is what articleLine stores in ARID, so the document has to be
    // added first.
    qint64 document(long customer, const QDate& date, const QVariantMap& columns = {}) {
        QVariantMap values = {{"KundenID", qint64(customer)},
                              {"Datum", date},
                              {"Gedruckt", true},
                              {"Storniert", false},
                              {"Rechnungsart", 0}};
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            values.insert(it.key(), it.value());
        return addRow(QStringLiteral("AR"), QStringLiteral("ID"), values).toLongLong();
    }

    void articleLine(qint64 document, const char* article, double price, double quantity, double discount) {
        addRow(QStringLiteral("ARDetail"), QStringLiteral("ID"),
               {{"ARID", document},
                {"Artikelnummer", QString::fromLatin1(article)},
                {"Kurzbezeichnung", QString(QStringLiteral("Artikel ") + QString::fromLatin1(article))},
                {"VKPreis", price},
                {"EKPreis", price / 2},
                {"Menge", quantity},
                {"Rabatt", discount},
                {"Steuersatz", 20}});
    }

    // 2026 against Anna's article 10001 in 2025.
    static ArticleTurnover::Request request(bool months, bool customers, bool comparison) {
        ArticleTurnover::Request r;
        r.main = {QDate(2026, 1, 1), QDate(2026, 12, 31)};
        // The fields run dates, customer bounds, article bounds. 1000 and 10001 narrow the
        // comparison in the range evaluations, but not in the month crosstab, where 2025 also
        // holds Bert's 5.
        r.comparison = {QDate(2025, 1, 1),      QDate(2025, 12, 31),     QStringLiteral("[Erster]"),
                        QStringLiteral("1000"), QStringLiteral("10001"), QStringLiteral("10001")};
        r.months = months;
        r.customers = customers;
        r.withComparison = comparison;
        return r;
    }
};

TEST_F(ArticleTurnoverTest, EachEvaluationSumsTheLinesOfBookedDocuments) {
    struct Case {
        bool months, customers, comparison;
        const char* formKey;
        QStringList columns;
        const char* rows;
    };
    const QStringList months = {"Jahr", "GesamtSummeBetrag", "3", "5", "8", "9", "10"};
    const QStringList perCustomer = {"Gruppe", "KNR", "Artikelnummer", "SummeMenge", "SummeBetrag"};
    const QStringList perArticle = {"Gruppe", "Artikelnummer", "SummeMenge", "SummeBetrag"};
    // Gruppe 1 is the main range and 2 the comparison, the reverse of Ausdr1 in the account
    // statistics. The rows are read in statement order: per customer it is customer, group,
    // article; without customers it is article, then group. 100000 comes before 10001 because
    // article numbers sort as text. March is 27 + 4.16 = 31.16 and May 4.16 - 10 = -5.84.
    const Case cases[] = {
        {true, false, true, "Sofortfaktur Monatsumsätze Vergleichszeitraum", months,
         "2025|25|<null>|<null>|<null>|20|5;2026|32.32|31.16|-5.84|7|<null>|<null>"},
        {true, true, false, "Sofortfaktur Monatsumsätze", months, "2026|32.32|31.16|-5.84|7|<null>|<null>"},
        {false, true, true, "Sofortfaktur Umsatzstatistik Vergleichszeitraum Kunden", perCustomer,
         "1|1000|10001|3|27;1|1000|20002|2.5|8.32;2|1000|10001|2|20;1|1001|100000|1|7;1|1001|10001|-1|-10"},
        {false, true, false, "Sofortfaktur Umsatzstatistik Kunden", perCustomer,
         "1|1000|10001|3|27;1|1000|20002|2.5|8.32;1|1001|100000|1|7;1|1001|10001|-1|-10"},
        {false, false, true, "Sofortfaktur Umsatzstatistik Vergleichszeitraum", perArticle,
         "1|100000|1|7;1|10001|2|17;2|10001|2|20;1|20002|2.5|8.32"},
        {false, false, false, "Sofortfaktur Umsatzstatistik", perArticle,
         "1|100000|1|7;1|10001|2|17;1|20002|2.5|8.32"},
    };
    for (const Case& c : cases) {
        const ArticleTurnover::Statement statement =
            ArticleTurnover::Build(request(c.months, c.customers, c.comparison));
        SCOPED_TRACE(c.formKey);
        EXPECT_EQ(statement.formKey, QString::fromUtf8(c.formKey));
        EXPECT_EQ(statisticsRows(db->GetConnection(), statement.sql, c.columns, true), c.rows);
    }
}

TEST_F(ArticleTurnoverTest, ArticleAndCustomerBoxesCompareAsText) {
    struct Case {
        const char* what;
        const char *articleFrom, *articleTo, *knrFrom;
        const char* rows;
    };
    // The customer box knows [Erster] as a marker, the article boxes do not: there it is plain
    // text that sorts after the digits, so no article reaches it. An upper bound of 20002 followed
    // by a quote sorts just above 20002 and still includes it, while 1000 followed by a quote as
    // lower bound drops Anna's 1000 and keeps Bert's 1001.
    const Case cases[] = {
        {"the markers are article numbers like any other", "[Erster]", "[Letzter]", "[Erster]", ""},
        {"one article", "20002", "20002", "[Erster]", "1|20002|8.32"},
        {"a quote in the article box", "20002", "20002' OR '1'='1", "[Erster]", "1|20002|8.32"},
        {"a quote in the customer box", "00000", "99999", "1000'--", "1|100000|7;1|10001|-10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArticleTurnover::Request r = request(false, false, false);
        r.main.articleFrom = QString::fromUtf8(c.articleFrom);
        r.main.articleTo = QString::fromUtf8(c.articleTo);
        r.main.knrFrom = QString::fromUtf8(c.knrFrom);
        EXPECT_EQ(statisticsRows(db->GetConnection(), ArticleTurnover::Build(r).sql,
                                 {"Gruppe", "Artikelnummer", "SummeBetrag"}, true),
                  c.rows);
    }
}

// One line of Anna's service 0815 in every month of 2022 to 2024, and one
// performed but not tariff-calculated; in 2025 two customers with services
// of two groups.
class ServiceCustomerStatisticsTest : public AccountsFixture {
protected:
    // Each monthly line counts 1, so the sum of Z1 equals the number of months in a range, and the
    // extra line with 100 would stand out at once. In 2025 the main fee is added to the amount,
    // with NULL as nothing: 10 + 1.5 = 11.5, while 30 with NULL stays 30.
    ServiceCustomerStatisticsTest() {
        const qint64 monthly = service(anna, "0815");
        for (int year = 2022; year <= 2024; ++year)
            for (int month = 1; month <= 12; ++month)
                performed(monthly, year, month, 1, 10, 10, QVariant());
        performed(monthly, 2023, 6, 100, 10, 1000, QVariant(), false);
        performed(service(anna, "0820"), 2025, 6, 2, 5, 10, 1.5);
        performed(service(anna, "1210"), 2025, 6, 1, 30, 30, QVariant());
        performed(service(bert, "0815"), 2025, 6, 3, 4, 12, 0);
        performed(service(bert, "1210"), 2025, 6, 1, 20, 20, 2);
    }

    qint64 service(long customer, const char* lnr) {
        return addRow(QStringLiteral("DLIst"), QStringLiteral("ID"),
                      {{"KundenNr", qint64(customer)}, {"LNRNr", QString::fromLatin1(lnr)}})
            .toLongLong();
    }

    void performed(qint64 service, int year, int month, int count, double price, double amount,
                   const QVariant& mainFee, bool tariffed = true) {
        addRow(QStringLiteral("DLIstDetail"), QStringLiteral("ID_DLDetail"),
               {{"ID_DLIst", service},
                {"Jahr", year},
                {"Monat", month},
                {"Z1", count},
                {"Preis", price},
                {"Betrag", amount},
                {"Hauptgebuehr", mainFee},
                {"Durchgefuehrt", true},
                {"Tarifberechnet", tariffed},
                {"Fakturiert", false}});
    }
};

TEST_F(ServiceCustomerStatisticsTest, TheMonthRangeRunsFromItsFirstToItsLastMonth) {
    struct Case {
        int yearFrom, monthFrom, yearTo, monthTo;
        const char* count;
    };
    // The swap looks at the years and moves each month with its year. The month bounds apply to
    // the end years alone, and the years between count in full: May 2022 to February 2024 is 8 +
    // 12 + 2 = 22, November 2023 to March 2024 is 2 + 3 = 5.
    const Case cases[] = {
        {2024, 3, 2023, 11, "5"}, // the years come in reverse: November 2023 to March 2024
        {2024, 9, 2024, 3, ""},   // a later month of the same year stays where it is: nothing
        {2022, 5, 2024, 2, "22"}, // May 2022 to February 2024
        {2023, 6, 2023, 6, "1"},  // the line not tariff-calculated never counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2 - %3/%4")
                         .arg(c.yearFrom)
                         .arg(c.monthFrom)
                         .arg(c.yearTo)
                         .arg(c.monthTo)
                         .toStdString());
        ServiceCustomerStatistics::Request r;
        r.period = {c.yearFrom, c.monthFrom, c.yearTo, c.monthTo};
        r.lnrTo = QStringLiteral("0815");
        EXPECT_EQ(
            statisticsRows(db->GetConnection(), ServiceCustomerStatistics::Build(r).sql, {"SummeZ1"}, true),
            c.count);
    }
}

TEST_F(ServiceCustomerStatisticsTest, GroupsAndOrdersByTheChosenKey) {
    struct Case {
        const char* what;
        // Number of leading digits kept in the service number, the rest shown as x: 2 turns 0815
        // into 08xx. Both 4 and 0 give the whole number.
        int grouping;
        // Puts all customers into one group; KNR is then an empty string, not NULL. This flag, not
        // the grouping, selects the form key ending in Gruppiert.
        bool allCustomers;
        const char* key;
        const char *lnrFrom, *knrFrom;
        QStringList criteria;
        const char* formKey;
        bool ordered;
        const char* rows;
    };
    const Case cases[] = {
        {"two digits, service groups first",
         2,
         false,
         "LNRKNR",
         "0000",
         "[Erster]",
         {},
         "LNR-KNR-Statistik",
         true,
         "08xx|1000|2|11.5;08xx|1001|3|12;12xx|1000|1|30;12xx|1001|1|22"},
        {"two digits over all customers",
         2,
         true,
         "LNRKNR",
         "0000",
         "[Erster]",
         {},
         "LNR-KNR-Statistik Gruppiert",
         true,
         "08xx||5|23.5;12xx||2|52"},
        {"one digit over all customers, customers first: no order",
         1,
         true,
         "KNRLNR",
         "0000",
         "[Erster]",
         {},
         "LNR-KNR-Statistik Gruppiert",
         false,
         "0xxx||5|23.5;1xxx||2|52"},
        {"whole numbers, customers first",
         4,
         false,
         "KNRLNR",
         "1200",
         "[Erster]",
         {},
         "LNR-KNR-Statistik",
         true,
         "1210|1000|1|30;1210|1001|1|22"},
        {"three digits of the second customer",
         3,
         false,
         "LNRKNR",
         "0000",
         "1001",
         {},
         "LNR-KNR-Statistik",
         true,
         "081x|1001|3|12;121x|1001|1|22"},
        {"a criterion",
         0,
         false,
         "LNRKNR",
         "0000",
         "[Erster]",
         {"DS.Name1 = 'Bert'"},
         "LNR-KNR-Statistik",
         true,
         "0815|1001|3|12;1210|1001|1|22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServiceCustomerStatistics::Request r;
        r.period = {2025, 1, 2025, 12};
        r.grouping = c.grouping;
        r.allCustomers = c.allCustomers;
        r.key = QString::fromLatin1(c.key);
        r.lnrFrom = QString::fromLatin1(c.lnrFrom);
        r.knrFrom = QString::fromLatin1(c.knrFrom);
        // Each criterion is a ready SQL condition and may name a column of the customer table DS,
        // so the statement has to include that table.
        r.criteria = c.criteria;
        const ServiceCustomerStatistics::Statement statement = ServiceCustomerStatistics::Build(r);
        EXPECT_EQ(statement.formKey, QString::fromUtf8(c.formKey));
        EXPECT_EQ(statisticsRows(db->GetConnection(), statement.sql,
                                 {"Leistungsnummer", "KNR", "SummeZ1", "SummeBetrag"}, c.ordered),
                  c.rows);
    }
}

TEST_F(ServiceCustomerStatisticsTest, VariablesCarryTheSwappedPeriod) {
    ServiceCustomerStatistics::Request r;
    r.period = {2024, 3, 2023, 11};
    r.grouping = 2;
    r.allCustomers = true;
    r.key = QStringLiteral("LNRKNR");
    clsLLVariablen variables;
    ServiceCustomerStatistics::AddVariables(variables, r);
    // The whole list is compared, so names, order and count are fixed. The months change places
    // with their years, as in Build: 11 goes with 2023 and 3 with 2024, without a leading zero.
    // Fields not set above show their defaults, the open customer markers and service numbers 0000
    // to 9999.
    const QStringList expected = {"KNRVon=[Erster]",  "KNRBis=[Letzter]", "LNRVon=0000",     "LNRBis=9999",
                                  "Jahr_Von=2023",    "Jahr_Bis=2024",    "Monat_Von=11",    "Monat_Bis=3",
                                  "LNRGruppierung=2", "Art=LNRKNR",       "KNRGruppierung=T"};
    QStringList actual;
    for (const auto& item : variables.items())
        actual.append(item->Feldname + QLatin1Char('=') + item->Feldinhalt.toString());
    EXPECT_EQ(actual, expected);
}
