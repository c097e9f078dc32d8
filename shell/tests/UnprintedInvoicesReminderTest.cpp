// The start's reminder of invoices not yet output: its option, its question
// with the count, and the answer that opens the invoice output.
#include "core/base/Registry.h"
#include "core/ui/Interaction.h"
#include "ledger/tests/support/LedgerFixture.h"
#include "shell/StartChecks.h"
#include "shell/StartTrace.h"

#include <QFile>

namespace {

class UnprintedInvoicesReminder : public LedgerFixture {
protected:
    // `output` goes into RGAusgegeben, the one field that differs in kind between the invoices of
    // this test.
    void invoice(qint32 number, bool output) {
        addRow("RG", "ID",
               {{"RGKundenNr", 1}, {"RGUnterKundenNr", 0}, {"RGRechNr", number}, {"RGAusgegeben", output}});
    }
    // Returns the answer of the check together with the lines it traced. The path is the same each
    // time, and the last call in the test expects no lines, so each open has to start the log
    // anew.
    std::pair<bool, QStringList> remind() {
        const QString path = env.file(QStringLiteral("startcheck.log"));
        StartTrace trace;
        EXPECT_TRUE(trace.open(path));
        const bool output = StartChecks::UnprintedInvoices(trace);
        // Closed before reading, so that the lines are in the file.
        trace.close();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return {output, QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)};
    }
    static void option(const char* value) {
        Registry::setValue(QStringLiteral("Options\\CheckBox_Values"), QStringLiteral("ErinnernFakturen"), value);
    }
};

TEST_F(UnprintedInvoicesReminder, AsksWithTheCountWhenTheOptionIsOn) {
    // No option is set and no invoice exists: the check still runs and leaves its trace line, but
    // asks nothing.
    EXPECT_EQ(remind(), std::make_pair(false, QStringList{"ErinnernFakturen ?"}));
    EXPECT_TRUE(interaction().requests().isEmpty());

    // Two of the three invoices are not output, hence the 2 in the question.
    invoice(101, false);
    invoice(102, true);
    invoice(103, false);
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_TRUE(remind().first);
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_EQ(interaction().requests().at(0).text,
              QStringLiteral("Sie haben 2 ungedruckte Fakturen \nWollen Sie diese Rechnungen jetzt drucken?"));
    EXPECT_EQ(interaction().requests().at(0).style, 36);

    interaction().answerMessage(MsgResult::No);
    EXPECT_FALSE(remind().first);

    option("0");
    // Switched off, the check leaves no trace line, and the number of questions stays at the two
    // asked before.
    EXPECT_EQ(remind(), std::make_pair(false, QStringList{}));
    EXPECT_EQ(interaction().requests().size(), 2);
}

} // namespace
