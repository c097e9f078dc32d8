/*
 * Computes balances from open items written to a test database and checks which items count, how
 * they are rounded, and how entries are selected and found. The fixture's helpers write a customer
 * and his items, then a list is given its Datum and selection and told to Initialize, and the
 * tests read the entries it holds. Datum and selection have to be set before Initialize, and a
 * changed setting shows after the next Initialize. The last test fills a list by Add and needs no
 * items.
 */
#include "core/settings/clsOption.h"
#include "ledger/clsRueckstaende.h"
#include "ledger/tests/support/LedgerFixture.h"

#include <memory>
#include <optional>
#include <vector>

namespace {

const QDate kDatum(2026, 12, 1);

class Arrears : public LedgerFixture {
protected:
    long customer(const QString& knr, int rechnungsformular = 1) {
        return addCustomer(knr, "Kunde " + knr, {{"Rechnungsformular", rechnungsformular}});
    }
    // The schilling amount is ten times the euro amount, so expected pairs can be worked out by
    // hand. Both amounts are inserted after the given columns and replace entries of the same
    // name. A negative daysAfterDatum puts the document before Datum.
    void item(long customer, double euro, int daysAfterDatum, const QVariantMap& columns = {}) {
        QVariantMap values = columns;
        values.insert("Betrag", euro);
        values.insert("BetragATS", euro * 10);
        addItem(customer, "RR", {}, kDatum.addDays(daysAfterDatum), values);
    }
    std::unique_ptr<clsRueckstaende> initialized(const QString& selection = QString()) {
        auto arrears = std::make_unique<clsRueckstaende>();
        arrears->Datum(kDatum);
        arrears->Kundenselektion(selection);
        arrears->Initialize();
        return arrears;
    }
};

struct ItemSpec {
    double euro;
    int daysAfterDatum;
    QVariantMap columns;
};

struct ArrearsCase {
    const char* name;
    std::vector<ItemSpec> items;
    // An absent pair means the customer has no entry at all, which is different from an entry
    // showing 0.
    std::optional<std::pair<qint64, qint64>> expectedCents; // EUR and ATS; nullopt: no entry
};

TEST_F(Arrears, BalancePerCustomerFromHisOpenItems) {
    // Two cases need a calculation. Twice 10.004 gives 1000 + 1000 = 2000 cents, where rounding
    // the sum 20.008 would give 2001; in schillings 100.04 twice is 20008. With -20 before and 50
    // after Datum the whole balance is +30, so the customer is not in credit and the dated part,
    // -20, is shown.
    const ArrearsCase cases[] = {
        {"no items", {}, std::nullopt},
        {"only documents up to Datum count for arrears", {{100, -5, {}}, {50, 3, {}}}, std::pair{10000, 100000}},
        {"arrears after Datum only", {{100, 3, {}}}, std::nullopt},
        {"a credit shows whole whatever its date", {{-30, 3, {}}}, std::pair{-3000, -30000}},
        {"a balance of 0", {{50, -5, {}}, {-50, 3, {}}}, std::nullopt},
        {"with the collection agency", {{100, -5, {{"Inkasso", true}}}}, std::nullopt},
        {"settled", {{100, -5, {{"AusgleichsKZ", true}}}}, std::nullopt},
        {"partly paid", {{100, -5, {{"Zahlungsbetrag", 40.0}, {"ZahlungATS", 400.0}}}}, std::pair{6000, 60000}},
        {"each item rounded before summing", {{10.004, -5, {}}, {10.004, -4, {}}}, std::pair{2000, 20008}},
        {"the dated part may be a credit", {{-20, -5, {}}, {50, 3, {}}}, std::pair{-2000, -20000}},
    };
    for (const ArrearsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is computed for all customers, so rows of an earlier case would spoil the Count
        // of 0 expected below.
        exec("DELETE FROM OP");
        exec("DELETE FROM DS");
        const long id = customer("4711");
        for (const ItemSpec& spec : c.items)
            item(id, spec.euro, spec.daysAfterDatum, spec.columns);
        const auto arrears = initialized();
        const clsRueckstand* entry = arrears->ItemByKundenID(id);
        if (!c.expectedCents) {
            EXPECT_EQ(entry, nullptr);
            EXPECT_EQ(arrears->Count(), 0);
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->SummeEUR().cents(), c.expectedCents->first);
        EXPECT_EQ(entry->SummeATS().cents(), c.expectedCents->second);
        EXPECT_EQ(entry->Key, QString::number(id) + "#");
    }
}

TEST_F(Arrears, DirectDebitCustomersCountOnlyWhenTheOptionIsOn) {
    const long debit = customer("1", 0);
    item(debit, 100, -5);
    EXPECT_EQ(initialized()->Count(), 0);
    clsOption().LetCheckBoxRegistryValue(1, "GuthRueckBeruecksichtigen");
    EXPECT_EQ(initialized()->Count(), 1);
}

TEST_F(Arrears, SelectionAndBothKeyTexts) {
    const long a = customer("1");
    const long b = customer("2");
    const long c = customer("3");
    for (long id : {a, b, c})
        item(id, 10.0 * id, -1);

    // The condition is SQL text that continues an existing WHERE clause, hence the leading AND.
    const auto arrears = initialized(QString("AND (DS.ID = %1) ").arg(b));
    const clsRueckstaende& one = *arrears;
    ASSERT_EQ(one.Count(), 1);
    EXPECT_EQ(one.Item(1), one.Item(QString("%1#").arg(b)));
    EXPECT_EQ(one.Item(1), one.Item(QString("#%1").arg(b)));
    EXPECT_EQ(one.Item(1)->SummeEUR(), Cents::fromEuros(10 * b));
    EXPECT_EQ(one.Item(2), nullptr);
    EXPECT_EQ(one.Item(QString("%1#").arg(a)), nullptr);

    clsRueckstaende typed;
    typed.Datum(kDatum);
    typed.KundenselektionIDs({a, c});
    typed.Initialize();
    EXPECT_EQ(typed.Count(), 2);
    EXPECT_NE(typed.ItemByKundenID(c), nullptr);

    // The range replaces the IDs set before. Numbers from "2" upwards give b and c; if the IDs a
    // and c still applied as well, only c would be left.
    typed.KundenselektionKNR("2", "");
    typed.Initialize();
    EXPECT_EQ(typed.Count(), 2);
    EXPECT_EQ(typed.ItemByKundenID(a), nullptr);
    // A quote in a bound value is just a character.
    typed.KundenselektionKNR("1' OR '1' = '1", "1' OR '1' = '1");
    typed.Initialize();
    EXPECT_EQ(typed.Count(), 0);

    // The list is empty here, so both calls name entries that do not exist, one by key and one by
    // index, and must leave it usable.
    typed.Remove(QString("#%1").arg(b));
    typed.Remove(7);
    typed.KundenselektionIDs({b});
    typed.Initialize();
    ASSERT_EQ(typed.Count(), 1);
    typed.Remove(QString("#%1").arg(b));
    EXPECT_EQ(typed.Count(), 0);
}

TEST_F(Arrears, KeysFoundAfterEntriesBeforeThemAreRemoved) {
    clsRueckstaende list;
    list.Add("", 10, Cents::fromEuros(1), Cents(), "10#");
    list.Add("", 11, Cents::fromEuros(2), Cents(), "11#");
    list.Add("", 12, Cents::fromEuros(3), Cents(), "12#");
    list.Add("", 11, Cents::fromEuros(4), Cents(), "11#");

    // The first entry of a key counts; once it is gone, the next one.
    EXPECT_EQ(list.ItemByKundenID(11)->SummeEUR(), Cents::fromEuros(2));
    // The entries behind "10#" move up one place, so the stored positions of "11#" and "12#" have
    // to follow.
    list.Remove("#10");
    EXPECT_EQ(list.ItemByKundenID(10), nullptr);
    EXPECT_EQ(list.ItemByKundenID(12)->SummeEUR(), Cents::fromEuros(3));
    EXPECT_EQ(list.Item(1)->SummeEUR(), Cents::fromEuros(2));
    list.Remove("11#");
    EXPECT_EQ(list.ItemByKundenID(11)->SummeEUR(), Cents::fromEuros(4));
    EXPECT_EQ(list.ItemByKundenID(12)->SummeEUR(), Cents::fromEuros(3));
    // A number is a position, not a customer. The list now holds 12 and the second 11, so 2
    // removes the latter.
    list.Remove(2);
    EXPECT_EQ(list.ItemByKundenID(11), nullptr);
    EXPECT_EQ(list.Count(), 1);
}

} // namespace
