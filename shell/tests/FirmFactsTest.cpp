// What the main window reads of the firm settings record: caption and the
// availability of entries follow the company database.
#include "ShellFixture.h"
#include "core/db/clsDatabase.h"
#include "shell/CommandBars.h"
#include "shell/StartDatabase.h"

#include <QAction>

namespace {

// Creates the company database with one settings record. The firm name is put between double
// quotes in the statement, so it must not contain any. At most eleven codes fit the columns, and
// Code_Sprache stays unset. A failed assertion leaves only this function; the calling test goes
// on.
void createFirm(const QString& head, int land, const QList<int>& codes) {
    const QString path = clsDatabase::CompanyDatabasePath(1);
    ASSERT_TRUE(clsDatabase::CreateDatabaseFile(path));
    clsDatabase db;
    QString columns = QStringLiteral("UserCode BYTE");
    // Pads the number to two digits, giving UserCode01 to UserCode10 next to the plain UserCode.
    for (int i = 1; i <= 10; ++i)
        columns += QStringLiteral(", UserCode%1 BYTE").arg(i, 2, 10, QLatin1Char('0'));
    ASSERT_NE(db.ADORecordset(QStringLiteral("CREATE TABLE FS (ID AUTOINCREMENT CONSTRAINT PK PRIMARY KEY, "
                                             "Firmenkopf1 TEXT(40), Code_Land BYTE, Code_Sprache BYTE, ") +
                              columns + QStringLiteral(")")),
              nullptr);
    QStringList names{QStringLiteral("Firmenkopf1"), QStringLiteral("Code_Land")};
    QStringList values{QLatin1Char('"') + head + QLatin1Char('"'), QString::number(land)};
    // The first code goes to UserCode, the following ones to the numbered columns: {12, 65} puts
    // 12 in UserCode and 65 in UserCode01.
    for (int i = 0; i < codes.size(); ++i) {
        names.append(i == 0 ? QStringLiteral("UserCode")
                            : QStringLiteral("UserCode%1").arg(i, 2, 10, QLatin1Char('0')));
        values.append(QString::number(codes.at(i)));
    }
    ASSERT_NE(db.ADORecordset(QStringLiteral("INSERT INTO FS (") + names.join(QLatin1Char(',')) +
                              QStringLiteral(") VALUES (") + values.join(QLatin1Char(',')) +
                              QStringLiteral(")")),
              nullptr);
}

} // namespace

using FirmFactsFromDatabase = ShellTest;

// Reading without a database yields default values and stays silent instead of reporting an error.
TEST_F(FirmFactsFromDatabase, NoDatabaseGivesNoCodesAndNoName) {
    const FirmFacts facts = StartDatabase::ReadFirmFacts();
    EXPECT_TRUE(facts.userCodes.isEmpty());
    EXPECT_EQ(facts.land, 0);
    EXPECT_TRUE(facts.firmenkopf1.isEmpty());
    EXPECT_TRUE(interaction().requests().isEmpty());
}

TEST_F(FirmFactsFromDatabase, CaptionAndEntriesFollowTheFirm) {
    createFirm(QStringLiteral("Kaminkehrer Gruber"), 1, {12, 65});
    const FirmFacts facts = StartDatabase::ReadFirmFacts();
    // Of the two stored codes only the 65 from UserCode01 is expected; the 12 in UserCode is not
    // part of the list.
    EXPECT_EQ(facts.userCodes, QList<int>{65});
    EXPECT_EQ(facts.land, 1);

    frmMain main;
    // An empty routine takes the place of the real exit, so the window can go away without ending
    // the test program.
    main.setExitRoutine([] {});
    main.SetCaption();
    // Fills the bars before their actions are looked up. For this firm 454 and 530 must be
    // available and 420 must not.
    main.PopulateMenu();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Ruvol7100 - Kaminkehrer Gruber [01]"));
    EXPECT_TRUE(main.commandBars().action(454)->isEnabled());
    EXPECT_TRUE(main.commandBars().action(530)->isEnabled());
    EXPECT_FALSE(main.commandBars().action(420)->isEnabled());
}
