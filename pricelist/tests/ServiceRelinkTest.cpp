/*
 * Checks that relinking points the PL_ID of each service line to the price-list entry for its
 * number. The number is first mapped by the rules of the firm's region and the customer's kind,
 * and the entry is then looked up under the result. "SOLL" works on the planned lines in DLSoll,
 * "IST" on the performed ones in DLIst. Each test sets up entries, customers and lines, runs the
 * relinking and reads the links back.
 */
#include "pricelist/ServiceRelink.h"

#include "pricelist/tests/support/PriceListFixture.h"

namespace {

class ServiceRelinkTest : public PriceListFixture {
protected:
    ServiceRelinkTest() { setRegion(0, 6); } // Tirol: block 4 depends on the customer's kind

    QVariant linkOf(const char* table, qint64 id) {
        return scalar(QStringLiteral("SELECT PL_ID FROM %1 WHERE ID = %2").arg(table).arg(id));
    }
};

TEST_F(ServiceRelinkTest, LinksEachLineToTheEntryOfItsNumberAndKind) {
    // The typed number 4050 leads to 4002 or 4012, depending on the customer's kind.
    const qint64 privateEntry = addEntry("4002");
    const qint64 businessEntry = addEntry("4012");
    const qint64 sweep = addEntry("1000");
    const qint64 privateCustomer = addCustomer("100", {{"GewerbePrivat", 0}});
    const qint64 business = addCustomer("200", {{"GewerbePrivat", 1}});
    const qint64 lineA = addPlanned(privateCustomer, "4050", {{"PL_ID", businessEntry}});
    // Already linked correctly, so this line must not be counted as changed.
    const qint64 lineB = addPlanned(business, "4050", {{"PL_ID", businessEntry}});
    const qint64 lineC = addPlanned(business, "1040"); // empty PL_ID: filled and counted
    // No entry matches this number, so its old link is replaced by 0.
    const qint64 missing = addPlanned(business, "7777", {{"PL_ID", sweep}});
    const qint64 orphan = addPlanned(4711, "4050"); // its customer is gone: looked up as private

    const std::optional<ServiceRelink::Result> first = ServiceRelink::Relink("SOLL");
    ASSERT_TRUE(first.has_value());
    // Lines A and C, the missing number and the orphan; line B kept its link.
    EXPECT_EQ(first->changed, 4);
    EXPECT_EQ(linkOf("DLSoll", lineA).toLongLong(), privateEntry);
    EXPECT_EQ(linkOf("DLSoll", lineB).toLongLong(), businessEntry);
    EXPECT_EQ(linkOf("DLSoll", lineC).toLongLong(), sweep);
    EXPECT_EQ(linkOf("DLSoll", missing).toLongLong(), 0);
    EXPECT_EQ(linkOf("DLSoll", orphan).toLongLong(), privateEntry);

    EXPECT_EQ(ServiceRelink::Relink("SOLL")->changed, 0); // a second run finds nothing to change
    // The keyword is case-sensitive, and an unknown one gives no result instead of a count of 0.
    EXPECT_FALSE(ServiceRelink::Relink("soll").has_value());
}

TEST_F(ServiceRelinkTest, PerformedLinesAndTheMenuCommand) {
    const qint64 sweep = addEntry("1000");
    const qint64 customer = addCustomer("100");
    // 1020 is rounded down to 1000, the number of the entry above.
    const qint64 line = addPerformed(customer, "1020", {{"PL_ID", 0}});
    Globales::LeistungsverweiseAktualisieren("IST");
    EXPECT_EQ(interaction().messageTexts(), QStringList{QString::fromUtf8("Es wurden 1 Elemente geändert!")});
    EXPECT_EQ(linkOf("DLIst", line).toLongLong(), sweep);
    interaction().clear();
    Globales::LeistungsverweiseAktualisieren("IST");
    EXPECT_EQ(interaction().messageTexts(), QStringList{QString::fromUtf8("Es wurden 0 Elemente geändert!")});
    interaction().clear();
    Globales::LeistungsverweiseAktualisieren("ANDERS"); // nothing done, nothing said
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
}

TEST_F(ServiceRelinkTest, NumbersTheRulesCannotMapKeepTheirLink) {
    setRegion(1, 10); // Italy
    const qint64 entry = addEntry("1010");
    const qint64 customer = addCustomer("100");
    // Letters cannot be mapped in Italy, so the link stays 99, unlike a mapped number without an
    // entry, which gets 0.
    const qint64 odd = addPlanned(customer, "10AB", {{"PL_ID", 99}});
    const qint64 fine = addPlanned(customer, "1011");
    const std::optional<ServiceRelink::Result> result = ServiceRelink::Relink("SOLL");
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->changed, 1);
    EXPECT_EQ(result->unmapped, 1);
    EXPECT_EQ(linkOf("DLSoll", odd).toLongLong(), 99);
    EXPECT_EQ(linkOf("DLSoll", fine).toLongLong(), entry);
    EXPECT_EQ(interaction().messageTexts().size(), 1); // reported once
}

} // namespace
