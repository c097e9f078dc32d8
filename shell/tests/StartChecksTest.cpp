// The start's check of due customer reminders: its option, its trace lines
// and its message.
#include "shell/StartChecks.h"

#include "core/base/Registry.h"
#include "customers/CustomerRenumbering.h"
#include "customers/tests/support/CustomerFixture.h"
#include "shell/StartTrace.h"

#include <QDate>
#include <QFile>

namespace {

// Reads a closed trace back as its lines. An unreadable file gives a placeholder line, which keeps
// it apart from an empty trace, whose list is empty. Skipping empty parts drops the piece behind
// the last line end, but would also hide a blank line in the middle.
QStringList startCheckTraceLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no trace>")};
    return QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

class StartChecksTest : public CustomerFixture {};

// The three notes differ in what decides about a reminder: one is due, one lies too far ahead, and
// one has its reminder switched off. Just the first may reach the message.
TEST_F(StartChecksTest, DueCustomerRemindersAreShownWhenTheOptionIsOn) {
    const long maier = addCustomer(QStringLiteral("1001"), QStringLiteral("Maier"));
    addInfoLine(maier, 1, QStringLiteral("Kamin prüfen"),
                {{"DIErinnern", true}, {"DIDatum", QDate(2026, 12, 1)}});
    addInfoLine(maier, 2, QStringLiteral("Nächstes Jahr"),
                {{"DIErinnern", true}, {"DIDatum", QDate(2027, 1, 5)}});
    addInfoLine(maier, 3, QStringLiteral("Nur Notiz"), {{"DIErinnern", false}});

    struct Case {
        const char* option; // nullptr: not set
        // The lines expected in the trace, in the order they are written.
        QStringList trace;
        bool message;
    };
    const QStringList both{QStringLiteral("Kundeninfo ?"), QStringLiteral("Kundentermine ?")};
    // The unset row comes first because a value once stored stays for the following rounds. A
    // stored "2" counts as on, just like no value. With "0" the check stops after its first trace
    // line, so "Kundentermine ?" also tells that the option let it go on.
    const Case cases[] = {
        {nullptr, both, true},
        {"2", both, true},
        {"0", {QStringLiteral("Kundeninfo ?")}, false},
    };
    for (const Case& c : cases) {
        interaction().clear();
        if (c.option)
            Registry::setValue(QStringLiteral("Options\\CheckBox_Values"), QStringLiteral("ErinnernTermine"),
                               QString::fromLatin1(c.option));
        StartTrace trace;
        // The same path serves each round, so the comparison also relies on opening the trace
        // starting the file afresh. Appended lines would make the second round find four instead
        // of two.
        const QString path = env.file(QStringLiteral("startcheck.log"));
        ASSERT_TRUE(trace.open(path));
        StartChecks::CustomerReminders(trace);
        // Closed before the file is read back, so that the lines are complete in it.
        trace.close();
        EXPECT_EQ(startCheckTraceLines(path), c.trace) << (c.option ? c.option : "unset");
        if (!c.message) {
            EXPECT_TRUE(interaction().requests().isEmpty());
            continue;
        }
        ASSERT_EQ(interaction().requests().size(), 1);
        const auto& shown = interaction().requests().first();
        // The heading is followed directly by the customer number, so this also checks that the
        // entry is listed under customer 1001.
        EXPECT_TRUE(shown.text.startsWith(
            QStringLiteral("Sie wollten an folgende Termine/Notizen erinnert werden: \r\n\r\n1001 ")));
        EXPECT_TRUE(shown.text.contains(QStringLiteral("Kamin prüfen")));
        EXPECT_FALSE(shown.text.contains(QStringLiteral("Nächstes Jahr")));
        EXPECT_FALSE(shown.text.contains(QStringLiteral("Nur Notiz")));
        EXPECT_EQ(shown.style, 64);
    }
}

// The option stays unset, which counts as on, so the silence here comes from the date alone.
TEST_F(StartChecksTest, NoMessageWithoutDueReminders) {
    const long maier = addCustomer(QStringLiteral("1001"), QStringLiteral("Maier"));
    addInfoLine(maier, 1, QStringLiteral("Nächstes Jahr"),
                {{"DIErinnern", true}, {"DIDatum", QDate(2027, 1, 5)}});
    StartTrace trace;
    ASSERT_TRUE(trace.open(env.file(QStringLiteral("startcheck.log"))));
    StartChecks::CustomerReminders(trace);
    EXPECT_TRUE(interaction().requests().isEmpty());
}

TEST_F(StartChecksTest, NumbersHeldTwiceAreNamedAtEveryStartUntilRenumbered) {
    exec(QStringLiteral("DROP INDEX KNR_Eindeutig ON DS;")); // a database of before the index
    // Two customers share 0815, which is why the index is dropped before they are added. 0900 is
    // held once and serves as the counterexample.
    addCustomer(QStringLiteral("0815"), QStringLiteral("Maier"));
    addCustomer(QStringLiteral("0815"), QStringLiteral("Huber"));
    addCustomer(QStringLiteral("0900"), QStringLiteral("Gruber"));
    // Counts 1 when the index exists and 0 when not. SQLite's own catalogue lists it with the
    // table name in front, as "DS$KNR_Eindeutig", unlike the DROP above.
    const QString index =
        QStringLiteral("SELECT Count(*) FROM sqlite_master WHERE name = 'DS$KNR_Eindeutig';");
    StartTrace trace;
    ASSERT_TRUE(trace.open(env.file(QStringLiteral("startcheck.log"))));
    // Two starts over the same data: the first report must not silence the second, and the check
    // must not create the index while a number is still held twice.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        interaction().clear();
        StartChecks::DuplicateCustomerNumbers(trace);
        // Both holders of 0815 are named in a single message, not in one each.
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        const QString text = interaction().messageTexts().first();
        EXPECT_TRUE(
            text.startsWith(QStringLiteral("Kundennummer 0815 ist mehrfach vergeben (Maier, Huber)\r\n")))
            << qPrintable(text);
        EXPECT_FALSE(text.contains(QStringLiteral("0900")));
        EXPECT_EQ(scalar(index).toInt(), 0);
    }

    // Renumbered: the index comes with the renumbering, the next start is quiet.
    CustomerRenumbering::Request request;
    request.start = 2000;
    // Counts all three customers, including 0900, whose number was not in conflict.
    EXPECT_EQ(CustomerRenumbering::Run(*db, request).renumbered, 3);
    EXPECT_EQ(scalar(index).toInt(), 1);
    interaction().clear();
    StartChecks::DuplicateCustomerNumbers(trace);
    EXPECT_TRUE(interaction().requests().isEmpty());
}

using StartChecksWithoutDatabase = RuvolTest;

TEST_F(StartChecksWithoutDatabase, DatabaseTheStartCannotUseShowsNothing) {
    // A file of zero bytes under the company database's name: it exists, but holds no table to
    // read reminders from.
    QFile empty(env.file(QStringLiteral("Rv710001.db")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    StartTrace trace;
    const QString path = env.file(QStringLiteral("startcheck.log"));
    ASSERT_TRUE(trace.open(path));
    StartChecks::CustomerReminders(trace);
    trace.close();
    // Both lines appear although no reminder can be read, so the trace shows how far the check
    // came even over an unusable database.
    EXPECT_EQ(startCheckTraceLines(path), QStringList({"Kundeninfo ?", "Kundentermine ?"}));
    EXPECT_TRUE(interaction().requests().isEmpty()) << interaction().messageTexts().join('\n').toStdString();
}
