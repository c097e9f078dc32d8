/*
 * Checks two maintenance routines on a freshly installed company database: emptying the work table
 * BuchungsOP after a question, and rebuilding a table's CREATE statement from the database. The
 * routines take no connection, so the tests watch their effect through the fixture's own one. User
 * answers are queued beforehand and the messages shown are read back afterwards.
 */
#include "core/tools/DataMaintenance.h"

#include "core/db/SchemaUpgradeList.h"
#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"
#include "testsupport/TestEnvironment.h"

namespace {

class DataMaintenance : public RuvolTest {
protected:
    // The company file has to be in place before the connection opens. The two rows are the
    // baseline: a count of 2 means untouched, 0 means emptied.
    void SetUp() override {
        env.installCompanyDatabase();
        db_ = std::make_unique<clsDatabase>();
        run("INSERT INTO BuchungsOP (ID, KundenNr, Betrag) VALUES (1, 10, 12.5), (2, 11, 7)");
    }
    void run(const QString& sql) {
        try {
            db_->GetConnection().Execute(sql);
        } catch (const AppError& error) {
            ADD_FAILURE() << qPrintable(sql) << ": " << error.what();
        }
    }
    int count(const char* table) {
        return db_->GetConnection()
            .Execute(QStringLiteral("SELECT Count(*) FROM ") + table)
            ->Value(0)
            .toInt();
    }
    std::unique_ptr<clsDatabase> db_;
};

TEST_F(DataMaintenance, WorkingOpenItemsAreEmptiedAfterYes) {
    // Queued first, because the routine asks while it runs and takes the waiting answer.
    interaction().answerMessage(MsgResult::No);
    Globales::BuchungsOPLoeschen();
    EXPECT_EQ(count("BuchungsOP"), 2);
    EXPECT_EQ(interaction().messageTexts().size(), 1); // the question alone

    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    Globales::BuchungsOPLoeschen();
    EXPECT_EQ(count("BuchungsOP"), 0);
    EXPECT_EQ(interaction().messageTexts().value(1),
              QString::fromUtf8("Das Löschen der BuchungsOP's war erfolgreich!"));
}

TEST_F(DataMaintenance, WorkingOpenItemsStayWhileABookingBatchIsPending) {
    run("INSERT INTO Buchungsstapel (KundenNr, BelegArt, BruttoEUR) VALUES (10, 'Z', 12.5)");
    Globales::BuchungsOPLoeschen();
    EXPECT_EQ(count("BuchungsOP"), 2);
    ASSERT_EQ(interaction().messageTexts().size(), 1); // no question: refused at once
    EXPECT_TRUE(interaction().messageTexts().value(0).startsWith("Im Buchungsstapel sind noch Buchungen"));
}

// The statement that creates the firm's print settings has the form the
// routine writes: the routine on that table gives it back.
TEST_F(DataMaintenance, TableStructureGivesTheCreateStatement) {
    QString created;
    // A list without number 290 leaves created empty and trips the assertion below, so the
    // comparison cannot pass on two empty texts.
    for (const UpgradeStatement& statement : SchemaUpgradeList::statements())
        if (statement.number == 290)
            created = statement.sql;
    ASSERT_FALSE(created.isEmpty());
    EXPECT_EQ(Globales::TabellenstrukturKopieren("Firmenstamm_Druck"), created);
    EXPECT_THROW(Globales::TabellenstrukturKopieren("GibtEsNicht"), AppError);
}

} // namespace
