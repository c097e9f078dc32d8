/*
 * Calls the parts of clsDL_Ist that work on the tables directly, without loading a year first:
 * writing lines and months, setting billing marks, listing work still open and adding a service.
 * The fixture supplies one customer and small builders for line and month values. A test passes
 * these to a store object and compares its return value with the rows in DLIst and DLIstDetail.
 * The month writers report what they did with each month, because invoiced and tariff-calculated
 * months may be left as they are.
 */
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "services/clsDL_Ist.h"
#include "services/tests/support/ServicesFixture.h"

#include <QAbstractItemModel>

namespace {

class PerformedServices : public ServicesFixture {
protected:
    PerformedServices() { customer = addCustomer("100"); }

    // Designated initialisers must follow the declaration order of Kopfzeile. Fields not named
    // here keep their defaults, which an overwrite writes as well. The amount fits the rest: 2
    // units at 11.00 make 22.00.
    clsDL_Ist::Kopfzeile line(int lfdNr) {
        return {.PL_ID = 5,
                .KundenID = customer,
                .LNR = "1010",
                .lfdNr = lfdNr,
                .Gruppe = 1,
                .Menge = 2,
                .Preis = Cents::fromCents(1100),
                .Betrag = Cents::fromCents(2200)};
    }
    // The done flag, both billing marks, date, journeyman and signature stay at their defaults, so
    // a test sets just what it is about.
    clsDL_Ist::Monatseintrag month(qint64 lineId, int monat, const QString& code) {
        return {.LineID = lineId,
                .Jahr = 2026,
                .Monat = monat,
                .Code = code,
                .Menge = 2,
                .Preis = Cents::fromCents(1100),
                .Betrag = Cents::fromCents(2200)};
    }
    // Reads one column of one month, with the year fixed to the 2026 that month() uses. column may
    // also be an expression joining several columns.
    QVariant detail(const QString& column, qint64 lineId, int monat) {
        return scalar(
            QStringLiteral("SELECT %1 FROM DLIstDetail WHERE ID_DLIst = %2 AND Jahr = 2026 AND Monat = %3;")
                .arg(column)
                .arg(lineId)
                .arg(monat));
    }

    qint64 customer = 0;
};

TEST_F(PerformedServices, TheLineWriterFindsTheFreeRunningNumberOrOverwritesItsLine) {
    for (int used : {1, 2, 4})
        addPerformed(customer, "1010", {{"lfdNr", used}, {"Gruppe", 1}, {"Soll_ID", 9}});
    addPerformed(customer, "1010", {{"lfdNr", 3}, {"Gruppe", 2}}); // another group does not count
    clsDL_Ist store;

    clsDL_Ist::Kopfzeile fresh = line(1);
    // The search starts at the given number: 1 and 2 are taken, and 3 is taken in group 2 only, so
    // 3 is free. The result is written back into the argument, which therefore has to be a
    // variable.
    const qint64 id = store.InsertIntoKopfzeileDLIst(fresh, true);
    EXPECT_EQ(fresh.lfdNr, 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT lfdNr FROM DLIst WHERE ID = %1;").arg(id)).toInt(), 3);
    EXPECT_EQ(id, scalar("SELECT Max(ID) FROM DLIst;").toLongLong()); // the key the database gave

    clsDL_Ist::Kopfzeile otherNumber = line(7);
    otherNumber.LNR = "2020";
    store.InsertIntoKopfzeileDLIst(otherNumber, true);
    EXPECT_EQ(otherNumber.lfdNr, 7); // no line of that number: the start number stays

    clsDL_Ist::Kopfzeile overwrite = line(2);
    overwrite.Betrag = Cents::fromCents(999);
    // With false the writer goes for the line with exactly this running number. It replaces the
    // stored Soll_ID of 9 too, since the value passed in holds 0.
    const qint64 overwritten = store.InsertIntoKopfzeileDLIst(overwrite, false);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT Soll_ID & '/' & Betrag FROM DLIst WHERE ID = %1;").arg(overwritten))
            .toString(),
        "0/9,99");
    // Four lines from the setup plus two inserted ones; the overwrite added none.
    EXPECT_EQ(count("DLIst"), 6);

    clsDL_Ist::Kopfzeile missing = line(12);
    // No line has number 12, so even the overwriting call inserts one and returns its key.
    EXPECT_NE(store.InsertIntoKopfzeileDLIst(missing, false), 0);
    EXPECT_EQ(count("DLIst"), 7);
}

TEST_F(PerformedServices, TheMonthWriterDerivesDoneFromTheCodeAndStoresNoDateAsNull) {
    const qint64 lineId = addPerformed(customer, "1010");
    clsDL_Ist store;
    struct Case {
        int monat;
        const char* code;
        bool forced;
        bool done;
    };
    // Without the flag the code decides: lower case is not done, while upper case and a digit are.
    // The flag can make a lower-case code done. For month 0 neither code nor flag counts.
    for (const Case& c : {Case{1, "w", false, false}, Case{2, "W", false, true}, Case{3, "w", true, true},
                          Case{4, "5", false, true}, Case{0, "K", true, false}}) {
        clsDL_Ist::Monatseintrag entry = month(lineId, c.monat, QString::fromLatin1(c.code));
        entry.Durchgefuehrt = c.forced;
        entry.Tarifberechnet = true;
        EXPECT_EQ(store.InsertIntoDLIstDetail(entry), clsDL_Ist::MonthWrite::Inserted);
        EXPECT_EQ(detail("Durchgefuehrt", lineId, c.monat).toBool(), c.done) << c.monat;
    }
    // Month 0 was passed as K, done and tariff-calculated, yet it is stored as a bare o.
    EXPECT_EQ(performed(customer, 2026), "1010/0:o 1010/1:wt 1010/2:W+t 1010/3:w+t 1010/4:5+t");
    EXPECT_TRUE(detail("Datum", lineId, 1).isNull());
    EXPECT_TRUE(detail("Geselle", lineId, 1).isNull());
    EXPECT_TRUE(detail("SignaturID", lineId, 1).isNull());

    clsDL_Ist::Monatseintrag signedMonth = month(lineId, 5, "K");
    // MengeUnterschrieben is not set here. The writer fills it from the entry's quantity, hence
    // the 2 in the result.
    signedMonth.SignaturID = 77;
    signedMonth.Geselle = 3;
    signedMonth.Datum = QDateTime(QDate(2026, 5, 4), QTime(8, 30), Qt::UTC);
    store.InsertIntoDLIstDetail(signedMonth);
    EXPECT_EQ(detail("SignaturID & '/' & MengeUnterschrieben & '/' & Geselle", lineId, 5).toString(),
              "77/2/3");
    // The time of day has to survive as well, so the column is not cut down to a date.
    EXPECT_EQ(detail("Datum", lineId, 5).toDateTime().time(), QTime(8, 30));
}

TEST_F(PerformedServices, TheWritersLeaveAnInvoicedMonthAloneAndACalculatedOneUnlessAsked) {
    const qint64 lineId = addPerformed(customer, "1010");
    addPerformedMonth(lineId, 2026, 3, "K", {{"Tarifberechnet", true}, {"Fakturiert", true}, {"Betrag", 5}});
    addPerformedMonth(lineId, 2026, 4, "K", {{"Tarifberechnet", true}, {"Betrag", 5}});
    addPerformedMonth(lineId, 2026, 5, "k", {{"Betrag", 5}});
    clsDL_Ist store;
    using W = clsDL_Ist::MonthWrite;
    using C = clsDL_Ist::Calculated;
    // Rewrite lifts the protection of tariff-calculated months but not that of invoiced ones.
    EXPECT_EQ(store.InsertIntoDLIstDetail(month(lineId, 3, "K"), C::Rewrite), W::KeptInvoiced);
    // Without the second argument a calculated month is kept, and its amount stays 5 instead of
    // becoming 22.
    EXPECT_EQ(store.InsertIntoDLIstDetail(month(lineId, 4, "K")), W::KeptCalculated);
    EXPECT_EQ(store.InsertIntoDLIstDetail(month(lineId, 5, "K")), W::Updated);
    EXPECT_EQ(performed(customer, 2026), "1010/3:Ktf 1010/4:Kt 1010/5:K+");
    EXPECT_EQ(detail("Betrag", lineId, 3).toDouble(), 5);
    EXPECT_EQ(detail("Betrag", lineId, 4).toDouble(), 5);
    EXPECT_EQ(detail("Betrag", lineId, 5).toDouble(), 22);
    EXPECT_EQ(store.InsertIntoDLIstDetail(month(lineId, 4, "K"), C::Rewrite), W::Updated);
    EXPECT_EQ(detail("Betrag", lineId, 4).toDouble(), 22);
    EXPECT_EQ(count("DLIstDetail"), 3); // one row per line, year and month
}

// The batch decides each month as the single writer would, a month it has
// just inserted included.
TEST_F(PerformedServices, TheBatchWriterDecidesEachMonthAsTheSingleWriter) {
    const qint64 lineId = addPerformed(customer, "1010");
    addPerformedMonth(lineId, 2026, 3, "K", {{"Tarifberechnet", true}, {"Fakturiert", true}, {"Betrag", 5}});
    addPerformedMonth(lineId, 2026, 4, "K", {{"Tarifberechnet", true}, {"Betrag", 5}});
    addPerformedMonth(lineId, 2026, 5, "k", {{"Betrag", 5}});
    // A second entry for June with another amount. It follows the first in the same batch, which
    // shows whether the writer notices a row it inserted itself.
    clsDL_Ist::Monatseintrag again = month(lineId, 6, "K");
    again.Betrag = Cents::fromCents(3000);
    clsDL_Ist store;
    using W = clsDL_Ist::MonthWrite;
    // The results come in the order of the entries. June appears twice, as Inserted and then
    // Updated, so looking up the existing rows once before the batch is not enough unless its own
    // inserts are added.
    EXPECT_EQ(store.SchreibeMonate({month(lineId, 3, "K"), month(lineId, 4, "K"), month(lineId, 5, "K"),
                                    month(lineId, 6, "k"), again},
                                   clsDL_Ist::Calculated::Keep),
              QList<W>({W::KeptInvoiced, W::KeptCalculated, W::Updated, W::Inserted, W::Updated}));
    EXPECT_EQ(performed(customer, 2026), "1010/3:Ktf 1010/4:Kt 1010/5:K+ 1010/6:K+");
    EXPECT_EQ(detail("Betrag", lineId, 4).toDouble(), 5);
    EXPECT_EQ(detail("Betrag", lineId, 5).toDouble(), 22);
    // 30 is the amount of the second June entry: the later one wins, and no second row is created.
    EXPECT_EQ(detail("Betrag", lineId, 6).toDouble(), 30);
    EXPECT_EQ(count("DLIstDetail"), 4);
}

TEST_F(PerformedServices, WritersOnTheCallersDatabaseGoWithItsTransaction) {
    clsDatabase callers;
    Connection& connection = callers.GetConnection();
    connection.BeginTrans();
    // Built on the caller's database, the store writes through the connection whose transaction is
    // already open.
    clsDL_Ist store(callers);
    clsDL_Ist::Kopfzeile head = line(0);
    const qint64 lineId = store.InsertIntoKopfzeileDLIst(head, true);
    ASSERT_NE(lineId, 0);
    EXPECT_EQ(store.InsertIntoDLIstDetail(month(lineId, 1, "K")), clsDL_Ist::MonthWrite::Inserted);
    // Rolling back removes both the line and its month. A commit inside the writers or a
    // connection of their own would leave rows behind.
    connection.RollbackTrans();
    EXPECT_EQ(count("DLIst"), 0);
    EXPECT_EQ(count("DLIstDetail"), 0);
}

TEST_F(PerformedServices, ProcessingMarksFollowTheMonthAndYear) {
    const qint64 lineId = addPerformed(customer, "1010");
    addPerformedMonth(lineId, 2004, 11, "K", {{"Durchgefuehrt", true}});
    addPerformedMonth(lineId, 2005, 0, "o");
    addPerformedMonth(lineId, 2005, 3, "K", {{"Durchgefuehrt", true}});
    addPerformedMonth(lineId, 2005, 4, "K", {{"Durchgefuehrt", true}, {"Tarifberechnet", true}});
    addPerformedMonth(lineId, 2005, 2, "k");
    addPerformedMonth(lineId, 2006, 1, "K", {{"Durchgefuehrt", true}, {"Tarifberechnet", true}});
    clsDL_Ist store;
    // The call works both ways around March 2005. November 2004 and March 2005 gain the mark,
    // April 2005 and January 2006 lose it, which makes 4 rows. The entry without a month and the
    // one not done stay as they are.
    EXPECT_EQ(store.SetTarifberechnet(3, 2005, customer), 4);
    EXPECT_EQ(performed(customer, 2004), "1010/11:K+t");
    EXPECT_EQ(performed(customer, 2005), "1010/0:o 1010/2:k 1010/3:K+t 1010/4:K+");
    EXPECT_EQ(performed(customer, 2006), "1010/1:K+");
    // November 2004 is the one done entry up to the end of that year, and later months are not
    // touched.
    EXPECT_EQ(store.SetFakturiert(12, 2004, customer), 1);
    EXPECT_EQ(performed(customer, 2004), "1010/11:K+tf");
}

TEST_F(PerformedServices, ChecksListDoneEntriesNotInvoicedBeforeTheMonth) {
    const qint64 lineId = addPerformed(customer, "1010", {{"lfdNr", 2}});
    addPerformedMonth(lineId, 2005, 11, "K", {{"Durchgefuehrt", true}});
    addPerformedMonth(lineId, 2006, 2, "K", {{"Durchgefuehrt", true}});
    addPerformedMonth(lineId, 2006, 3, "K", {{"Durchgefuehrt", true}, {"Fakturiert", true}});
    addPerformedMonth(lineId, 2006, 4, "K", {{"Durchgefuehrt", true}});
    addPerformedMonth(lineId, 2006, 1, "k");
    clsDL_Ist store;
    // November 2005 and February 2006 count. January is not done, March is invoiced, and April is
    // the month asked for and so not before it.
    EXPECT_EQ(store.CheckLeistungen(4, 2006, customer, 0), 2);
    EXPECT_EQ(store.CheckLeistungen(4, 2006, customer, 2), 1); // billing kind 2: earlier years only
    // The 2 after the slash is the line's running number, not a month. Each entry ends with a
    // carriage return and a line feed.
    EXPECT_EQ(store.CheckLeistungenText(4, 2006, customer, 0),
              "1010/2 im Jahr/Monat 2005/11: Vorgabe K!\r\n1010/2 im Jahr/Monat 2006/2: Vorgabe K!\r\n");
    EXPECT_EQ(store.CheckLeistungenText(1, 2005, customer, 0), "");
}

TEST_F(PerformedServices, NichtMitDatumListsEachCustomerOnceZeroDatesIncluded) {
    const qint64 strict = addCustomer("300", {{"IstDatumErforderlich", true}, {"Vorname", "Eva"}});
    const qint64 relaxed = addCustomer("400", {{"IstDatumErforderlich", false}});
    // Done and tariff-calculated but not invoiced, the state in which a missing date is reported.
    const QVariantMap open{{"Durchgefuehrt", true}, {"Tarifberechnet", true}};
    const qint64 strictLine = addPerformed(strict, "1010");
    addPerformedMonth(strictLine, 2026, 1, "K", open);
    addPerformedMonth(strictLine, 2026, 2, "K", open);
    const qint64 zeroDate = addPerformed(addCustomer("500", {{"IstDatumErforderlich", true}}), "1010");
    QVariantMap zero = open;
    // 30 December 1899 is day zero of the OLE date format. A stored zero date is not Null, so the
    // query has to treat it as missing too.
    zero.insert("Datum", QDate(1899, 12, 30));
    addPerformedMonth(zeroDate, 2026, 1, "K", zero);
    addPerformedMonth(addPerformed(relaxed, "1010"), 2026, 1, "K", open);
    QVariantMap dated = open;
    dated.insert("Datum", QDate(2026, 1, 5));
    addPerformedMonth(addPerformed(addCustomer("600", {{"IstDatumErforderlich", true}}), "1010"), 2026, 1,
                      "K", dated);

    clsDL_Ist store;
    const std::unique_ptr<QAbstractItemModel> model = store.NichtMitDatum();
    ASSERT_TRUE(model);
    // Customer 300 appears once despite two undated months, and 500 because of its zero date. 400
    // does not require dates, and 600 has one.
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "KNR");
    EXPECT_EQ(model->index(0, 1).data().toString(), "300");
    EXPECT_EQ(model->index(0, 3).data().toString(), "Eva");
    EXPECT_EQ(model->index(1, 1).data().toString(), "500");
}

TEST_F(PerformedServices, ANewServiceWithoutMonthsGetsItsEntryWithoutAMonth) {
    clsDL_Ist store;
    store.KundeID(customer);
    store.Jahr(2026);
    int requeried = 0;
    // Counts how often the store announces that it has read its data again, once for each service
    // added.
    QObject::connect(&store, &clsDL_Ist::Neugelesen, [&requeried] { ++requeried; });
    clsDL_Ist::NeueLeistungWerte none{.LNR = "1010", .Menge = 2, .Preis = Cents::fromCents(1100)};
    // No month is filled in, so the line gets a single entry under month 0 with the code o.
    ASSERT_TRUE(store.NeueLeistung(none));
    clsDL_Ist::NeueLeistungWerte some{.LNR = "1010", .Menge = 1};
    // Monate is indexed by the month number itself, so 2 is February and 8 is August.
    some.Monate[2] = "K";
    some.Monate[8] = "k";
    ASSERT_TRUE(store.NeueLeistung(some));
    // The first service took running number 0, and the number found for the second is written back
    // into the values passed in.
    EXPECT_EQ(some.lfdNr, 1);
    EXPECT_EQ(performed(customer, 2026), "1010/0:o 1010/2:K+ 1010/8:k");
    EXPECT_EQ(requeried, 2);
}

} // namespace
