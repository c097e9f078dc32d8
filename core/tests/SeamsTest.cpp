/*
 * Pins down small pieces the rest of the program builds on: a case-insensitive key store kept in a
 * file, the decoding of message-box style numbers, scripted answers to messages, and the list of
 * live instances. The store tests write through static calls and read back through differently
 * spelled names, some after a sync() to the file. Tests that need the store, the scripted
 * interaction or the fixed environment run on the shared fixture. The style and instance list
 * tests do without it, so the latter resets the list's process-wide counters itself.
 */
#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/base/Registry.h"
#include "core/ui/Interaction.h"
#include "core/util/InstanceList.h"
#include "testsupport/TestEnvironment.h"

#include <QFile>
#include <algorithm>
#include <sys/stat.h>

class RegistryTest : public RuvolTest {};

// Section and key both fold case, and a second write under another spelling replaces the entry.
// After 7 and then 8 there is one key, still listed in the spelling of the first write.
TEST_F(RegistryTest, KeysAreFoundWithoutRegardToCase) {
    Registry::setValue("Options\\TextBox_Values", "Firmennummer", "7");
    EXPECT_EQ(Registry::value("options\\textbox_values", "FIRMENNUMMER", "1"), "7");
    Registry::setValue("OPTIONS\\TextBox_Values", "firmennummer", "8");
    EXPECT_EQ(Registry::keys("Options\\TextBox_Values"), QStringList{"Firmennummer"});
    EXPECT_EQ(Registry::value("Options\\TextBox_Values", "Firmennummer"), "8");
}

TEST_F(RegistryTest, SlashesAndBackslashesStayInsideKeyNames) {
    Registry::setValue("Fenster", "Termin-/Kehrplan", "1;2;3");
    Registry::setValue("Fenster", "a\\b%2F", "x");
    EXPECT_EQ(Registry::value("Fenster", "termin-/kehrplan"), "1;2;3");
    EXPECT_EQ(Registry::value("Fenster", "a\\b%2F"), "x");
    // Finding "Termin-", or a subsection, would mean that the slash had split the name. The
    // literal "%2F" must likewise come back undecoded, or it would clash with a real slash.
    EXPECT_FALSE(Registry::contains("Fenster", "Termin-"));
    EXPECT_TRUE(Registry::sections("Fenster").isEmpty());
    QStringList keys = Registry::keys("Fenster");
    // Sorted, here and for the entries below, so the test does not depend on the order in which
    // the store lists its keys.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"Termin-/Kehrplan", "a\\b%2F"}));
    QList<std::pair<QString, QString>> entries = Registry::entries("FENSTER");
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (QList<std::pair<QString, QString>>{{"Termin-/Kehrplan", "1;2;3"}, {"a\\b%2F", "x"}}));
    EXPECT_TRUE(Registry::entries("Nirgends").isEmpty());
}

TEST_F(RegistryTest, MissingKeyGivesDefaultButEmptyValueIsKept) {
    EXPECT_EQ(Registry::value("Optionen", "Letzte Sicherung", "nie"), "nie");
    Registry::setValue("Optionen", "Letzte Sicherung", "");
    // An empty value counts as present, so the default "nie" is not used for it.
    EXPECT_EQ(Registry::value("Optionen", "Letzte Sicherung", "nie"), "");
    Registry::remove("Optionen", "LETZTE SICHERUNG");
    EXPECT_FALSE(Registry::contains("Optionen", "Letzte Sicherung"));
}

TEST_F(RegistryTest, ValuesSurviveAReopenOfTheFile) {
    Registry::setValue("Options\\CheckBox_Values", "chkDruck", "2");
    Registry::sync();
    const QString file = Registry::fileName();
    // Switching to another file in between makes the second useFile() fetch the value from disk.
    // The sync() before it has put the value there.
    Registry::useFile(QString());
    Registry::useFile(file);
    EXPECT_EQ(Registry::value("Options\\CheckBox_Values", "chkdruck"), "2");
}

// The file's inode changes with every rewrite (written beside, then renamed).
TEST_F(RegistryTest, AnUnchangedValueDoesNotRewriteTheFile) {
    // Gives 0 where the file cannot be read, which the ASSERT_NE below catches before two failed
    // lookups could pass as equal.
    const auto inode = [] {
        struct stat info {};
        return ::stat(QFile::encodeName(Registry::fileName()).constData(), &info) == 0 ? info.st_ino
                                                                                       : ino_t(0);
    };
    Registry::setValue("Optionen", "DBDatenquelle01", "/daten/Rv710001.db");
    Registry::sync();
    const ino_t written = inode();
    ASSERT_NE(written, ino_t(0));
    // The same value under another spelling of section and key also counts as unchanged.
    Registry::setValue("OPTIONEN", "dbdatenquelle01", "/daten/Rv710001.db");
    Registry::sync();
    EXPECT_EQ(inode(), written);
    Registry::setValue("Optionen", "DBDatenquelle01", "/andere/Rv710001.db");
    Registry::sync();
    EXPECT_NE(inode(), written);
    EXPECT_EQ(Registry::value("Optionen", "DBDatenquelle01"), "/andere/Rv710001.db");
}

// The default button number picks from the buttons in order: OKCancel with DefaultButton2 gives
// Cancel. A number beyond the last button falls back to the first, so RetryCancel with
// DefaultButton3 gives Retry.
TEST(MsgStyleTest, ButtonsAndDefaults) {
    struct Case {
        int style;
        QList<int> buttons;
        int defaultResult;
    };
    const Case cases[] = {
        {MsgStyle::OKOnly, {MsgResult::OK}, MsgResult::OK},
        {MsgStyle::OKCancel | MsgStyle::DefaultButton2,
         {MsgResult::OK, MsgResult::Cancel},
         MsgResult::Cancel},
        {MsgStyle::YesNo | MsgStyle::Question, {MsgResult::Yes, MsgResult::No}, MsgResult::Yes},
        {MsgStyle::YesNo | MsgStyle::DefaultButton2, {MsgResult::Yes, MsgResult::No}, MsgResult::No},
        {MsgStyle::YesNoCancel | MsgStyle::DefaultButton3,
         {MsgResult::Yes, MsgResult::No, MsgResult::Cancel},
         MsgResult::Cancel},
        {MsgStyle::AbortRetryIgnore,
         {MsgResult::Abort, MsgResult::Retry, MsgResult::Ignore},
         MsgResult::Abort},
        {MsgStyle::RetryCancel | MsgStyle::DefaultButton3,
         {MsgResult::Retry, MsgResult::Cancel},
         MsgResult::Retry},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MsgStyle::buttonsOf(c.style), c.buttons) << c.style;
        EXPECT_EQ(MsgStyle::defaultResultOf(c.style), c.defaultResult) << c.style;
    }
    EXPECT_EQ(MsgStyle::iconOf(MsgStyle::YesNo | MsgStyle::Exclamation | MsgStyle::DefaultButton2),
              MsgStyle::Exclamation);
}

TEST_F(RegistryTest, ScriptedInteractionAnswersAndRecords) {
    interaction().answerMessage(MsgResult::No);
    EXPECT_EQ(Interaction::current().message("Weiter?", MsgStyle::YesNo, "Frage"), MsgResult::No);
    // The single scripted answer was used up by the question before, so this message gets OK.
    EXPECT_EQ(Interaction::current().message("Fertig", MsgStyle::Information, "Info"), MsgResult::OK);
    EXPECT_EQ(interaction().messageTexts(), (QStringList{"Weiter?", "Fertig"}));
}

TEST(InstanceListTest, EntriesCountLiveObjectsAndSerials) {
    InstanceList::reset();
    {
        InstanceRegistration a("clsOption");
        InstanceRegistration b("clsDatabase");
        EXPECT_EQ(InstanceList::entries(), (QStringList{"clsOption 1", "clsDatabase 2"}));
    }
    EXPECT_EQ(InstanceList::liveCount(), 0);
    // The number in an entry is not the serial: this third registration is listed as 1, because
    // the first two are gone, while the serial runs on to 3.
    InstanceRegistration c("clsFS");
    EXPECT_EQ(InstanceList::entries(), QStringList{"clsFS 1"});
    EXPECT_EQ(InstanceList::serialNumber(), 3);
}

TEST_F(RegistryTest, TestEnvironmentFixesClockAndProgramFolder) {
    EXPECT_EQ(Clock::today(), QDate(2026, 12, 13));
    EXPECT_EQ(Globales::AppPath(), env.folder());
}
