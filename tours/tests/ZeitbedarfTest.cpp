/*
 * Tests the recalculation of the monthly time requirement of customers, first through
 * ZeitbedarfLauf directly and then through the window that starts it. The fixture stores one price
 * entry and customers with a planned service; a run rewrites the twelve ZeitBedarf columns in DS,
 * and the tests read them back as one string. Progress reports, failures and user cancellation are
 * checked along the same path.
 */
#include "core/util/clsMousepointer.h"
#include "services/tests/support/RawSql.h"
#include "tours/ZeitbedarfLauf.h"
#include "tours/frmTermineZeitbedarf.h"
#include "tours/tests/support/TourFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

namespace {

class TimeRequirements : public TourFixture {
protected:
    TimeRequirements() {
        setRegion(0, 1);
        addEntry("1100", {{"Zeit1", 10}, {"ZeitZuschlag1", 2}});
    }
    // A customer with a service in March and September (2 units each).
    qint64 customer(const QString& knr) {
        // The 9 in January is a stale marker: no service falls in that month, so a completed
        // calculation turns it into 0, while a 9 still there proves the customer was not written.
        const qint64 id = addCustomer(knr, {{"ZeitBasis", 5}, {"ZeitBedarf01", 9}});
        addPlan(id, "1101", {{3, "K"}, {9, "K"}}, 1, 2020, {{"Z1", 2}});
        return id;
    }
    QString months(qint64 id) {
        QStringList values;
        // The month is padded to two digits to form the column names ZeitBedarf01 to ZeitBedarf12.
        // Going through double prints whole values without decimals, such as "29".
        for (int m = 1; m <= 12; ++m)
            values << QString::number(
                scalar(QStringLiteral("SELECT ZeitBedarf%1 FROM DS WHERE ID = %2").arg(m, 2, 10, QChar('0')).arg(id))
                    .toDouble());
        return values.join(' ');
    }
};

TEST_F(TimeRequirements, RangeConditionsCompareNumbersAsText) {
    const struct {
        const char* von;
        const char* bis;
        const char* condition;
    } cases[] = {
        {"[Erster]", "[Letzter]", ""},
        {"[erster]", "500", " WHERE (KNR <= '500')"},
        {"100", "[Letzter]", " WHERE (KNR >= '100')"},
        {"100", "200", " WHERE (KNR BETWEEN '100' AND '200')"},
        {"O'1", "[Letzter]", " WHERE (KNR >= 'O''1')"},
    };
    // An open end drops its side of the condition, whatever the case of the placeholder, and a
    // quote inside a number is doubled so that it stays within the SQL text.
    for (const auto& c : cases)
        EXPECT_EQ(ZeitbedarfLauf::Bedingung(c.von, c.bis), c.condition) << c.von << " " << c.bis;

    customer("99");
    customer("100");
    customer("1000");
    customer("O'1");
    const ZeitbedarfLauf::Ergebnis result = ZeitbedarfLauf::Berechnen("100", "[Letzter]");
    // "99" and "O'1" sort after "100" as texts; "1000" too.
    EXPECT_EQ(result.Kunden, 4);
    EXPECT_EQ(ZeitbedarfLauf::Berechnen("O'1", "O'1").Kunden, 1);
    // As texts, "100" and "1000" lie below "2", and "99" and "O'1" above "3", so the range is
    // empty.
    EXPECT_EQ(ZeitbedarfLauf::Berechnen("2", "3").Kunden, 0);
}

TEST_F(TimeRequirements, EachCustomerOfTheRangeGetsItsMonthsAndAFailureIsListed) {
    const qint64 a = customer("100");
    const qint64 b = customer("200");
    // Without a plan the base time of 5 is not counted either, so the old 4 in May has to become
    // 0.
    const qint64 none = addCustomer("300", {{"ZeitBasis", 5}, {"ZeitBedarf05", 4}});
    // The trigger makes the database reject the update of customer 200 alone, which shows that the
    // run goes on to customer 300 after a failure.
    RunRawSql(QStringLiteral("CREATE TRIGGER refuse200 BEFORE UPDATE OF ZeitBedarf03 ON DS WHEN NEW.ID = %1 "
                             "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END")
                  .arg(b));
    QStringList progress;
    const ZeitbedarfLauf::Ergebnis result =
        ZeitbedarfLauf::Berechnen("[Erster]", "[Letzter]", [&](int n, int count, const QString& text) {
            progress << QStringLiteral("%1/%2 %3").arg(n).arg(count).arg(text);
            return true;
        });
    EXPECT_EQ(progress, (QStringList{"1/3 100 Kunde 100", "2/3 200 Kunde 200", "3/3 300 Kunde 300"}));
    EXPECT_EQ(result.Berechnet, 2);
    // ASSERT ends the test here if the list is empty, because first() needs an element.
    ASSERT_EQ(result.Fehlgeschlagen.size(), 1);
    EXPECT_TRUE(result.Fehlgeschlagen.first().startsWith("200: "));
    // 5 + 2 units x (10 + 2 x 1) in March and September; the rest 0.
    EXPECT_EQ(months(a), "0 0 29 0 0 0 0 0 29 0 0 0");
    EXPECT_EQ(months(b), "9 0 0 0 0 0 0 0 0 0 0 0"); // unchanged
    EXPECT_EQ(months(none), "0 0 0 0 0 0 0 0 0 0 0 0");
    EXPECT_TRUE(ZeitbedarfLauf::Abschlussmeldung(result).contains("200: "));

    // Stopped before the second customer.
    RunRawSql("DROP TRIGGER refuse200");
    // The callback is asked before a customer is calculated: returning false at n = 2 leaves one
    // customer done. With the trigger gone, only the stop can explain why customer 200 keeps its
    // old values.
    const ZeitbedarfLauf::Ergebnis stopped =
        ZeitbedarfLauf::Berechnen("[Erster]", "[Letzter]", [](int n, int, const QString&) { return n < 2; });
    EXPECT_TRUE(stopped.Abgebrochen);
    EXPECT_EQ(stopped.Berechnet, 1);
    EXPECT_EQ(months(b), "9 0 0 0 0 0 0 0 0 0 0 0");
}

TEST_F(TimeRequirements, TheWindowAsksForTheBackupOncePerWindow) {
    const qint64 a = customer("100");
    {
        frmTermineZeitbedarf window;
        // Cancel: nothing runs, and the question comes again.
        interaction().answerMessage(MsgResult::Cancel);
        EXPECT_FALSE(window.Berechnen());
        EXPECT_EQ(months(a), "9 0 0 0 0 0 0 0 0 0 0 0");
        // No declines the backup but lets the calculation run; the OK after it closes the final
        // message. Answers have to be queued before the call that shows the messages.
        interaction().answerMessage(MsgResult::No);
        interaction().answerMessage(MsgResult::OK);
        EXPECT_TRUE(window.Berechnen());
        EXPECT_EQ(months(a), "0 0 29 0 0 0 0 0 29 0 0 0");
        EXPECT_EQ(interaction().messageTexts().value(2), "Die Zeitbedarfs-Berechnung wurde abgeschlossen!");
        EXPECT_EQ(window.lblFortschritt->text(), "100 Kunde 100");
        // Run again: no second backup question.
        window.txtKNRVon->setText("7");
        interaction().answerMessage(MsgResult::OK);
        EXPECT_TRUE(window.Berechnen());
        EXPECT_EQ(interaction().messageTexts().size(), 4);
        EXPECT_TRUE(interaction().messageTexts().value(3).startsWith("Sie haben keine Kunden"));
    }
    // The texts keep accumulating across windows, so the new window's question is at index 4.
    frmTermineZeitbedarf reopened;
    interaction().answerMessage(MsgResult::Cancel);
    reopened.Berechnen();
    EXPECT_TRUE(interaction().messageTexts().value(4).startsWith("Sie sollten vor dem Neuberechnen"));
}

} // namespace
