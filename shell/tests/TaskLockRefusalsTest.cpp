// The tasks one workstation runs at a time refuse to run where a link
// stands for the folder of the lock files beside their database or for the
// task's own lock file: the office reads that link and its cause, in the
// language the task speaks, not that another workstation is at work, and
// nothing of the task is done.
#include "articles/clsAR.h"
#include "billing/DirectDebitFile.h"
#include "billing/FeeInvoiceDirectDebit.h"
#include "billing/InvoiceOutputKinds.h"
#include "core/base/ProcessValues.h"
#include "core/db/DatabaseFileGuard.h"
#include "core/db/JetAlterTable.h"
#include "core/db/UserPresence.h"
#include "core/db/clsDatabase.h"
#include "customers/HandheldServices.h"
#include "dunning/LetterOutput.h"
#include "dunning/ReminderLetters.h"
#include "findings/DueFindingsPrint.h"
#include "findings/clsBefundung.h"
#include "handheld/JourneymanLayout.h"
#include "handheld/JourneymanRepair.h"
#include "handheld/TakeOverRun.h"
#include "ledger/tests/support/LedgerFixture.h"
#include "reports/clsFormulare.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <functional>
#include <optional>

namespace {

// Both the hook and the language are static state that outlasts a test, so the destructor puts
// them back even when the test body ends early.
class TaskLockRefusals : public LedgerFixture {
protected:
    TaskLockRefusals() { JetAlterTable::install(); }
    ~TaskLockRefusals() override {
        JourneymanRepair::SetBeforeCompactHook({});
        Globales::AktuelleSprache = Globales::German;
    }

    // Sets the language in the firm's row of FS and in the running process together, so that code
    // reading either of them gets the same answer.
    void speak(int language) {
        exec(QStringLiteral("UPDATE FS SET Code_Sprache = %1").arg(language));
        Globales::AktuelleSprache = language;
    }
};

// What stands where a task's lock belongs: a link to another firm's folder
// in place of the folder of the lock files, or a link at the task's lock
// file inside it. Taken away again when it ends.
class PlantedLink {
public:
    // At the folder, the real one is renamed and a link takes its name. At the file, the folder is
    // made if need be and the link points to a file of the same name in the other firm's folder.
    // That target does not exist, so a task that followed the link would create it there, which
    // the test looks for at the end.
    PlantedLink(const QString& users, const QString& lockFile, const QString& otherFirm, bool atFolder)
        : users_(users), link_(atFolder ? users : users + QLatin1Char('/') + lockFile), atFolder_(atFolder) {
        if (atFolder_) {
            // Without a folder yet there is nothing to move, and the rename back in the destructor
            // then has no effect either.
            QDir().rename(users_, aside());
            EXPECT_TRUE(QFile::link(otherFirm, users_));
        } else {
            EXPECT_TRUE(QDir().mkpath(users_));
            // QFile::link does not replace an existing file, so a lock file left by an earlier run
            // has to go first.
            QFile::remove(link_);
            EXPECT_TRUE(QFile::link(otherFirm + QLatin1Char('/') + lockFile, link_));
        }
    }
    ~PlantedLink() {
        // Removes the link itself and not what it points to. It must go before the rename, because
        // the real folder returns under the same name. A lock file removed by the constructor is
        // not brought back.
        QFile::remove(link_);
        if (atFolder_)
            QDir().rename(aside(), users_);
    }
    // A copy would take the link away and move the folder back a second time.
    PlantedLink(const PlantedLink&) = delete;
    PlantedLink& operator=(const PlantedLink&) = delete;

    QString link() const { return link_; }

private:
    // The name lies beside the folder, so moving it there and back is a plain rename.
    QString aside() const { return users_ + QStringLiteral(".echt"); }

    QString users_;
    QString link_;
    bool atFolder_;
};

// Prepares data for each task, then runs the table of tasks against both places of the link and
// both languages. Each run must give a single text that names the link in the right language, and
// must leave the task's data and the other firm's folder as they were.
TEST_F(TaskLockRefusals, ALinkWhereATaskLockBelongsIsNamedAndNothingIsDone) {
    // This folder is created empty and has to stay empty through all runs.
    const QString otherFirm = env.file(QStringLiteral("andere/Rv710002.db.users"));
    ASSERT_TRUE(QDir().mkpath(otherFirm));
    const QString company = db->FileName();

    // A stored immediate invoice.
    const long huber = addCustomer(QStringLiteral("100"), QStringLiteral("Huber"));
    // The invoice is neither printed nor cancelled. Its ID is kept so that the row can be looked
    // up after each refused deletion.
    const qint64 document = addRow(QStringLiteral("AR"), QStringLiteral("ID"),
                                   {{"KundenID", qint64(huber)},
                                    {"Datum", QDate(2026, 12, 1)},
                                    {"BelegNr", 0},
                                    {"Gedruckt", false},
                                    {"Storniert", false}})
                                .toLongLong();
    // A booked collection whose file lies in place, not yet recorded so.
    const QString bankFile = env.file(QStringLiteral("DTAus.txt"));
    {
        QFile file(bankFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("UNA:+.? 'UNB+UNOC:3'");
    }
    QFile booked(bankFile);
    ASSERT_TRUE(booked.open(QIODevice::ReadOnly));
    // The run is stored with Abgelegt = False and with the path and SHA-256 of the file as it lies
    // on disk. Two rows of the table count this record afterwards: the count stays 1 as long as no
    // task has marked it as filed.
    exec(QStringLiteral("INSERT INTO Bankeinzugslauf (Zeitpunkt, Datei, Anzahl, Summe, Pruefsumme, Abgelegt) "
                        "VALUES (#12/01/2026#, '%1', 2, 150, '%2', False)")
             .arg(bankFile,
                  QString::fromLatin1(
                      QCryptographicHash::hash(booked.readAll(), QCryptographicHash::Sha256).toHex())));
    // The reminder letter form, registered.
    {
        QFile forms(env.file(QStringLiteral("Formulare.txt")));
        ASSERT_TRUE(forms.open(QIODevice::WriteOnly));
        forms.write("Mahnung A4;MahnungA4.lst\n");
    }
    // The object is created for the effect of its constructor, which needs Formulare.txt to be in
    // place already.
    clsFormulare();
    // A journeyman's database.
    exec(
        QStringLiteral("INSERT INTO GS (Geselle_Nummer, Geselle_Name, EKKPfad) VALUES (1, 'Geselle 1', '%1')")
            .arg(env.file(QStringLiteral("GES_1"))));
    const QString journeyman = HandheldServices::DatabasePath(1);
    // The compaction needs a real database at this path, and its identity is compared later.
    JourneymanLayout::CreateDatabase(journeyman);

    // Each task run with the link planted where it takes its lock (`plant`,
    // called at that moment); what the office reads of it.
    using Plant = std::function<void()>;
    // One task with its lock, the way to run it and what has to hold afterwards.
    struct Row {
        const char* task;
        QString database; // whose folder of lock files holds the task's lock
        const char* lockFile;
        // True for tasks that speak German even for an Italian firm. Their second entry in notDone
        // is null and is not read, because the expected language is then German in both runs.
        bool germanOnly;
        // Gets the planting as a callback, because the moment differs: most tasks plant first and
        // then run, while the compaction plants from inside its own hook.
        std::function<QStringList(const Plant&)> run;
        // May be empty where the return value and the text are all there is to check; the loop
        // tests it before calling.
        std::function<bool()> untouched; // nothing of the task done
        // Indexed by the language value, as is the table of link phrases below, so German has to
        // be 0 and Italian 1.
        const char* notDone[2];          // German, Italian
    };
    // Filled by the hook of the compaction row and read by that row's check, so it must live
    // outside both lambdas.
    std::optional<DatabaseFileGuard::Identity> beforeCompaction;
    const Row rows[] = {
        {"deleting an immediate invoice",
         company,
         "sofortfakturadruck.lock",
         false,
         [&](const Plant& plant) {
             plant();
             clsAR documents;
             EXPECT_FALSE(documents.LoeschenID(document));
             return interaction().messageTexts();
         },
         [&] { return count(QStringLiteral("AR"), QStringLiteral("ID = %1").arg(document)) == 1; },
         {"Sie wurde nicht gelöscht.", "Non è stata cancellata."}},
        {"the bank collection",
         company,
         "bankeinzug.lock",
         false,
         [&](const Plant& plant) {
             plant();
             FeeInvoiceDirectDebit run(*db);
             InvoiceOutputSelection selection;
             selection.kind = InvoiceOutputKinds::BankCollection;
             bool designer = false;
             EXPECT_TRUE(run.Run(selection, designer).stopped);
             return interaction().messageTexts();
         },
         [&] { return count(QStringLiteral("Bankeinzugslauf"), QStringLiteral("Abgelegt = False")) == 1; },
         {"Es wurde nichts geschrieben.", "Non è stato scritto nulla."}},
        {"the start's recovery of a collection's file",
         company,
         "bankeinzug.lock",
         false,
         [&](const Plant& plant) {
             plant();
             // Gives no result to check, so the message and the record still marked Abgelegt =
             // False have to show the refusal.
             DirectDebitFile::RecoverAtStart();
             return interaction().messageTexts();
         },
         [&] { return count(QStringLiteral("Bankeinzugslauf"), QStringLiteral("Abgelegt = False")) == 1; },
         {"Es wurde nichts abgelegt", "Non è stato salvato nulla"}},
        {"the reminder letters",
         company,
         "mahnungsdruck.lock",
         false,
         [&](const Plant& plant) {
             plant();
             const LetterOutput::Outcome outcome = LetterOutput::Print(
                 {.output = ReminderLetters::A4Letter, .formKey = QStringLiteral("Mahnung A4")});
             EXPECT_TRUE(outcome.refused);
             return interaction().messageTexts();
         },
         {},
         {"Es wurde nichts gedruckt.", "Non è stato stampato nulla."}},
        {"the findings batch",
         company,
         "Befundserie.lock",
         true,
         [&](const Plant& plant) {
             plant();
             clsBefundung reports;
             // The refusal shows as -1, which cannot be confused with a count of printed reports.
             EXPECT_EQ(DueFindingsPrint::PrintAgreedReports(db->GetConnection(), {}, {}, reports, true), -1);
             return interaction().messageTexts();
         },
         {},
         {"Es wurde nichts gedruckt.", nullptr}},
        {"the handheld take-over",
         company,
         "EKKUebernahme.lock",
         true,
         [&](const Plant& plant) {
             plant();
             EXPECT_EQ(TakeOverRun(TakeOverOptions{}, TakeOverQuestion{}).UebernahmeStarten().takenOver, 0);
             return interaction().messageTexts();
         },
         {},
         {"Es wurde nichts übernommen.", nullptr}},
        // The file is closed after its repair; the link appears before the
        // compaction takes it alone.
        {"compacting a journeyman's database",
         journeyman,
         "zugriff.lock",
         true,
         [&](const Plant& plant) {
             // The identity is taken after the repair and just before the compaction, so a change
             // made by the repair does not count, but a file put in its place by the compaction
             // would.
             JourneymanRepair::SetBeforeCompactHook([&](const QString& file) {
                 beforeCompaction = DatabaseFileGuard::identityOf(file);
                 plant();
             });
             const QStringList failures = JourneymanRepair::RepairAndCompact(1);
             // The hook refers to `plant`, which is valid during this call alone, so it is cleared
             // before returning.
             JourneymanRepair::SetBeforeCompactHook({});
             // This task reports through its return value: no message may appear, and the returned
             // failures are checked like the messages of the other rows.
             EXPECT_EQ(interaction().messageTexts(), QStringList());
             return failures;
         },
         [&] {
             // Until the hook has run once, beforeCompaction is empty and the check fails. After
             // that the file must be the same one as before, with no file matching *.verdichtet.*
             // left beside the firm's data.
             return beforeCompaction && DatabaseFileGuard::identityOf(journeyman) == beforeCompaction &&
                    QDir(env.folder()).entryList({QStringLiteral("*.verdichtet.*")}, QDir::Files).isEmpty();
         },
         {"wurde nicht komprimiert", nullptr}},
    };
    // Phrases of the refusal for a lock held elsewhere, in both languages. None may appear, since
    // a link is the cause here.
    const char* const otherWorkstation[] = {"anderen Arbeitsplatz", "anderer Arbeitsplatz",
                                            "altra postazione", "noch geöffnet"};
    const char* const link[] = {"ist eine Verknüpfung", "è un collegamento"};

    // Seven tasks, two places and two languages give 28 runs on the same data, so each run has to
    // leave it fit for the next.
    for (const Row& row : rows)
        for (const bool atFolder : {true, false})
            for (const int language : {Globales::German, Globales::Italian}) {
                SCOPED_TRACE(std::string(row.task) +
                             (atFolder ? ", a link at the folder" : ", a link at the file") +
                             (language == Globales::Italian ? ", Italian firm" : ", German firm"));
                speak(language);
                // Drops the messages of the previous run; the check for exactly one text depends
                // on it.
                interaction().clear();
                // Empty until the task's row calls the callback, so the link appears at the moment
                // the row chooses and can be taken away before the checks.
                std::optional<PlantedLink> planted;
                const QStringList said = row.run([&] {
                    planted.emplace(UserPresence::folderOf(row.database), QString::fromLatin1(row.lockFile),
                                    otherFirm, atFolder);
                });
                // Read before the reset, while the link object still exists. If nothing was
                // planted, a dash avoids access to an empty optional.
                const QString named =
                    planted ? QDir::toNativeSeparators(planted->link()) : QStringLiteral("-");
                // The real folder is back before the database is written again by speak() and
                // queried by untouched().
                planted.reset();
                speak(Globales::German);

                // For a German-only task the Italian run expects the German text too.
                const int spoken = row.germanOnly ? Globales::German : language;
                // Stops here on none or several texts, as first() below needs one.
                ASSERT_EQ(said.size(), 1) << said.join('\n').toStdString();
                const QString text = said.first();
                EXPECT_TRUE(text.contains(named)) << text.toStdString();
                EXPECT_TRUE(text.contains(QString::fromUtf8(link[spoken]))) << text.toStdString();
                // 1 - spoken picks the other language (0 becomes 1, 1 becomes 0), so a text mixing
                // both fails.
                EXPECT_FALSE(text.contains(QString::fromUtf8(link[1 - spoken]))) << text.toStdString();
                EXPECT_TRUE(text.contains(QString::fromUtf8(row.notDone[spoken]))) << text.toStdString();
                for (const char* words : otherWorkstation)
                    EXPECT_FALSE(text.contains(QString::fromUtf8(words))) << text.toStdString();
                if (row.untouched) {
                    EXPECT_TRUE(row.untouched());
                }
                // A task that took its lock through the link would have left its lock file here.
                EXPECT_TRUE(QDir(otherFirm).isEmpty()) << "nothing made in the other firm's folder";
            }
}

} // namespace
