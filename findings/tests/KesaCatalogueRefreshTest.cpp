/*
 * Checks how the Kesa tables in the company database are replaced from a newer catalogue file once
 * the user agrees. A test typically writes a file to the default path, queues the answer to the
 * question, starts the refresh or the whole upgrade, and then reads the tables and the recorded
 * messages. The answer has to be queued before the start, because the question comes up in the
 * middle of the run. The fixture starts with version 12 and maker 99, while the file brings maker
 * 5, so the maker number tells whether the old copy is still there.
 */
#include "findings/KesaCatalogueRefresh.h"

#include "core/base/AppPath.h"
#include "core/db/GlobalesDatenbank.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "findings/Install.h"
#include "findings/clsKesaDatabase.h"
#include "findings/tests/support/JetFileWriter.h"
#include "installations/tests/support/InstallationFixture.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

namespace {

using Type = JetFileWriter::Type;

// Only the beginning of the question is compared; the rest of its wording is not checked here.
const QString kQuestionStart = QStringLiteral("Die Kesselherstellerdaten und Fangherstellerdaten sind nicht aktuell.");

class KesaCatalogueRefreshTest : public InstallationFixture {
protected:
    // The old copy that the tests look for afterwards. The other Kesa tables get no rows here.
    KesaCatalogueRefreshTest() {
        exec(QStringLiteral("INSERT INTO KesaFeuHer (IDHersteller, Listenbezeichnung1) VALUES (99, 'Alt')"));
        exec(QStringLiteral("INSERT INTO KesaVersion VALUES (12)"));
    }

    // A catalogue file with the given version (none: no version row). Its
    // rows show the copy's rules: a quote in a name, empty numbers that
    // become 0, an empty text, a key twice, a row without its key.
    void writeCatalogue(std::optional<int> version, bool withChimneyProducts = true) {
        JetFileWriter file;
        // Shared by four tables: both maker tables take the whole list, both product tables its
        // first seven columns. The rows below are given by position, so a column moved or inserted
        // here shifts the values in all of them.
        const QList<JetFileWriter::Column> manufacturer = {
            {QStringLiteral("IDHersteller"), Type::Long},       {QStringLiteral("IDFabrikat"), Type::Long},
            {QStringLiteral("Filter"), Type::Text},             {QStringLiteral("Listenbezeichnung1"), Type::Text},
            {QStringLiteral("Listenbezeichnung2"), Type::Text}, {QStringLiteral("Listenbezeichnung3"), Type::Text},
            {QStringLiteral("Zusatzinformation"), Type::Memo},  {QStringLiteral("Firmenbezeichnung"), Type::Text},
            {QStringLiteral("Zusatz"), Type::Text},             {QStringLiteral("Strasse"), Type::Text},
            {QStringLiteral("PLZOrt"), Type::Text}};
        const int versions = file.addTable(QStringLiteral("KesaVersion"), {{QStringLiteral("Version"), Type::Integer}});
        // The table exists in either case; without a version it merely stays empty.
        if (version)
            file.addRow(versions, {*version});
        const int categories = file.addTable(QStringLiteral("KesaKategorie"), {{QStringLiteral("KategorieID"), Type::Long},
                                                                               {QStringLiteral("Kategorie"), Type::Text, 75}});
        file.addRow(categories, {1, QStringLiteral("Heizkessel")});
        const int fuels = file.addTable(QStringLiteral("KesaBrennstoff"), {{QStringLiteral("BrennstoffID"), Type::Long},
                                                                          {QStringLiteral("BrennstoffBezeichnung"), Type::Text}});
        file.addRow(fuels, {2, QStringLiteral("Heizöl EL")});
        const int boilers = file.addTable(QStringLiteral("KesaFeuHer"), manufacturer);
        // Here QVariant() is a Null and QString() an empty text. IDFabrikat is Null and must
        // arrive as 0, Listenbezeichnung2 is an empty text and must arrive as Null, and the
        // apostrophe must come through unchanged.
        file.addRow(boilers, {5, QVariant(), QStringLiteral("V"), QStringLiteral("Viessmann's"), QString(),
                              QVariant(), QStringLiteral("Kessel aller Art"), QStringLiteral("Viessmann GmbH"),
                              QVariant(), QVariant(), QStringLiteral("4641 Steinhaus")});
        // The same IDHersteller with another IDFabrikat. This row is to be dropped, so
        // IDHersteller alone is the key and the first row wins.
        file.addRow(boilers, {5, 1, QStringLiteral("D"), QStringLiteral("Doppelt")});
        file.addRow(boilers, {QVariant(), 1, QStringLiteral("O"), QStringLiteral("Ohne Nummer")});
        const int chimneyMakers = file.addTable(QStringLiteral("KesaSchHer"), manufacturer);
        file.addRow(chimneyMakers, {1, 0, QStringLiteral("S"), QStringLiteral("Schiedel")});
        // The seven columns from IDHersteller to Zusatzinformation; the product columns follow as
        // positions 7 to 10.
        QList<JetFileWriter::Column> models = manufacturer.mid(0, 7);
        models << JetFileWriter::Column{QStringLiteral("KategorieID"), Type::Long}
               << JetFileWriter::Column{QStringLiteral("BrennstoffID"), Type::Long}
               << JetFileWriter::Column{QStringLiteral("NennwaermeleistungVL"), Type::Double}
               << JetFileWriter::Column{QStringLiteral("NennwaermeleistungTL"), Type::Double};
        const int boilerModels = file.addTable(QStringLiteral("KesaFeuDat"), models);
        // KategorieID and NennwaermeleistungTL are Null here, BrennstoffID is 2 and
        // NennwaermeleistungVL 24.5, which makes "0/2/24,5/0" in the copy.
        file.addRow(boilerModels, {5, 10, QStringLiteral("V"), QStringLiteral("Vitola"), QStringLiteral("200"),
                                   QStringLiteral("Öl"), QVariant(), QVariant(), 2, 24.5, QVariant()});
        // Left out, the table is missing altogether and not just empty. The file then still gets
        // as far as the question and fails only afterwards.
        if (withChimneyProducts) {
            QList<JetFileWriter::Column> products = manufacturer.mid(0, 7);
            for (const char* name : {"Temperaturklasse", "Druckklasse", "Russbrandklasse", "Kondensatklasse"})
                products << JetFileWriter::Column{QString::fromLatin1(name), Type::Text, 5};
            products << JetFileWriter::Column{QStringLiteral("Pruefzeichen"), Type::Text, 20};
            const int chimneyModels = file.addTable(QStringLiteral("KesaSchDat"), products);
            file.addRow(chimneyModels, {1, 10, QStringLiteral("F"), QStringLiteral("Absolut"), QString(), QString(),
                                        QString(), QStringLiteral("T400"), QStringLiteral("N1"), QStringLiteral("G"),
                                        QStringLiteral("W"), QStringLiteral("CE-0432")});
        }
        // Written where the refresh looks for its file. Tests with several cases call this again
        // for the same path and count on the new file taking the place of the old one.
        ASSERT_TRUE(file.write(clsKesaDatabase::DefaultPath()));
    }

    // The version is passed in, not looked up here. A test that writes a catalogue has to keep it
    // in step with the KesaVersion row: 12 as seeded, 0 once the row is deleted. The connection
    // belongs to company, which lives until Run has returned.
    void refresh(qint16 companyVersion) {
        clsDatabase company;
        KesaCatalogueRefresh::Run(companyVersion, &company.GetConnection());
    }
    // All rows are joined, so "13" also proves that the old row is gone; a row added beside it
    // would give "12|13".
    QString versions() { return column(QStringLiteral("SELECT Version FROM KesaVersion")); }
    // Returns the first field of each row, joined with a bar. A Null is spelled out so that it
    // differs from an empty text.
    QString column(const QString& sql) {
        QStringList values;
        for (RecordsetPtr rows = clsDatabase().GetConnection().Execute(sql); !rows->Eof(); rows->MoveNext())
            values << (rows->Value(0).isValid() ? rows->Value(0).toString() : QStringLiteral("Null"));
        return values.join(QLatin1Char('|'));
    }
};

// The cases share one database and run in this order. The four that must change nothing come
// first; "newer" has to be last, since it leaves version 13 and maker 5 behind.
TEST_F(KesaCatalogueRefreshTest, ReplacesTheCopyOnlyWhenTheFileIsNewerAndTheOfficeAgrees) {
    const struct {
        const char* name;
        std::optional<int> fileVersion;
        int companyVersion;
        std::optional<int> answer; // nothing: no question expected
        const char* versionsAfter;
        const char* boilerMakersAfter;
    } cases[] = {
        {"same version", 12, 12, std::nullopt, "12", "99"},
        {"older file", 11, 12, std::nullopt, "12", "99"},
        {"no version row", std::nullopt, 12, std::nullopt, "12", "99"},
        {"declined", 13, 12, MsgResult::No, "12", "99"},
        {"newer", 13, 12, MsgResult::Yes, "13", "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeCatalogue(c.fileVersion);
        // Drops the messages of the case before, so the count below belongs to this one.
        interaction().clear();
        if (c.answer)
            interaction().answerMessage(*c.answer);
        refresh(static_cast<qint16>(c.companyVersion));
        // The question is the only message: a refresh that succeeds, is declined or is not needed
        // says nothing more.
        EXPECT_EQ(interaction().messageTexts().size(), c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_TRUE(interaction().messageTexts().first().startsWith(kQuestionStart));
        }
        EXPECT_EQ(versions(), QString::fromLatin1(c.versionsAfter));
        // A plain "5" shows three things at once: the old 99 was removed, the second 5 was
        // skipped, and so was the row without a key.
        EXPECT_EQ(column(QStringLiteral("SELECT IDHersteller FROM KesaFeuHer ORDER BY IDHersteller")),
                  QString::fromLatin1(c.boilerMakersAfter));
    }
}

TEST_F(KesaCatalogueRefreshTest, CopiesEveryTableByItsRules) {
    // With no version row left, the refresh is started with 0, and the version has to be inserted
    // rather than updated.
    exec(QStringLiteral("DELETE FROM KesaVersion"));
    writeCatalogue(13);
    interaction().answerMessage(MsgResult::Yes);
    refresh(0);
    EXPECT_EQ(versions(), QStringLiteral("13")) << "an empty version table gets one row";
    // Nz makes the Null visible in the joined text. The result has no bar, so exactly one row was
    // copied.
    EXPECT_EQ(column(QStringLiteral("SELECT IDHersteller & '/' & IDFabrikat & '/' & Listenbezeichnung1 & '/' & "
                                    "Nz(Listenbezeichnung2, 'Null') & '/' & Zusatzinformation FROM KesaFeuHer")),
              QStringLiteral("5/0/Viessmann's/Null/Kessel aller Art"))
        << "the quote kept, an empty number 0, an empty text Null; the second 5 and the row without a key are left out";
    // Joining with & turns the number into text with a decimal comma, so 24.5 reads "24,5".
    EXPECT_EQ(column(QStringLiteral("SELECT KategorieID & '/' & BrennstoffID & '/' & NennwaermeleistungVL & '/' & "
                                    "NennwaermeleistungTL FROM KesaFeuDat")),
              QStringLiteral("0/2/24,5/0"));
    EXPECT_EQ(column(QStringLiteral("SELECT Kategorie FROM KesaKategorie")), QStringLiteral("Heizkessel"));
    EXPECT_EQ(column(QStringLiteral("SELECT BrennstoffBezeichnung FROM KesaBrennstoff")), QStringLiteral("Heizöl EL"));
    EXPECT_EQ(column(QStringLiteral("SELECT Listenbezeichnung1 FROM KesaSchHer")), QStringLiteral("Schiedel"));
    EXPECT_EQ(column(QStringLiteral("SELECT Pruefzeichen FROM KesaSchDat")), QStringLiteral("CE-0432"));
}

// A file that breaks off or is damaged is said in the reader's own words;
// the old copy stays whole under its old version.
TEST_F(KesaCatalogueRefreshTest, AFileThatBreaksOffLeavesTheOldCopyWhole) {
    // The messages show the path with the separators of the platform, so the expected text needs
    // the same form.
    const QString file = QDir::toNativeSeparators(clsKesaDatabase::DefaultPath());
    // The number of messages also steers the loop: 2 means that the question comes up and needs a
    // Yes, 1 that the file is refused before anything is asked.
    const struct {
        const char* name;
        bool damaged;
        int messages; // the question, if the file gets that far, and the reason
        QString reason;
    } cases[] = {
        {"no chimney products", false, 2,
         QStringLiteral("Die Tabelle KesaSchDat fehlt in der Datei %1.").arg(file)},
        {"damaged", true, 1, QString::fromUtf8("Die Datei %1 ist unvollständig oder beschädigt.").arg(file)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case. KesaSchDat is missing from the damaged file too, yet the
        // damage is what must be reported, so it has to be noticed first.
        writeCatalogue(13, false);
        if (c.damaged) {
            // Lives only in this block, so the file is closed again before the refresh opens it.
            QFile catalogue(clsKesaDatabase::DefaultPath());
            ASSERT_TRUE(catalogue.open(QIODevice::ReadWrite));
            ASSERT_TRUE(catalogue.resize(catalogue.size() - 1000));
        }
        interaction().clear();
        if (c.messages == 2)
            interaction().answerMessage(MsgResult::Yes);
        refresh(12);
        EXPECT_EQ(versions(), QStringLiteral("12"));
        EXPECT_EQ(column(QStringLiteral("SELECT IDHersteller FROM KesaFeuHer")), QStringLiteral("99"));
        // The table was empty before and the file has one row for it, so 0 shows that nothing of
        // the broken copy stayed behind.
        EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KesaKategorie")), QStringLiteral("0"));
        // Fatal, because last() below needs at least one message.
        ASSERT_EQ(interaction().messageTexts().size(), c.messages);
        EXPECT_EQ(interaction().messageTexts().last(),
                  c.reason +
                      QStringLiteral("\r\n\r\nDie Kesselherstellerdaten und Fangherstellerdaten wurden "
                                     "nicht aktualisiert; die bisherigen Daten bleiben erhalten."));
    }
}

// The upgrade asks before it holds the database: while the question is
// open another workstation can write. When it refreshed the copy
// meanwhile, the upgrade leaves that copy as it is.
TEST_F(KesaCatalogueRefreshTest, TheUpgradeAsksBeforeItHoldsTheDatabase) {
    findings::install();
    // One file serves both cases; only the database is set back between them.
    writeCatalogue(13);
    const struct {
        const char* name;
        bool refreshedMeanwhile;
        const char* boilerMakersAfter;
    } cases[] = {{"alone", false, "5"}, {"refreshed meanwhile", true, "99"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves version 13 and maker 5, so the old copy is put back before each
        // run. Revision returns to 0 as well, so that both upgrades start from the same state.
        exec(QStringLiteral("UPDATE KesaVersion SET Version = 12"));
        exec(QStringLiteral("DELETE FROM KesaFeuHer"));
        exec(QStringLiteral("INSERT INTO KesaFeuHer (IDHersteller, Listenbezeichnung1) VALUES (99, 'Alt')"));
        exec(QStringLiteral("UPDATE DBVersion SET Revision = 0"));
        interaction().clear();
        // Not SQLITE_OK, so the check below also fails if the question never came up.
        int written = -1;
        // Runs in place of the user while the upgrade waits for its answer, which makes it the
        // moment to act as the other workstation.
        interaction().answerMessageWith([&](const QString& question) {
            EXPECT_TRUE(question.startsWith(kQuestionStart));
            sqlite3* other = nullptr;
            EXPECT_EQ(sqlite3_open(db->FileName().toUtf8().constData(), &other), SQLITE_OK);
            // Without waiting, a lock held by the upgrade gives an error at once. Waiting could
            // not help, since the upgrade cannot go on before this function returns.
            sqlite3_busy_timeout(other, 0);
            // BEGIN IMMEDIATE takes the write lock straight away and fails if another connection
            // holds it; the ROLLBACK gives it back with nothing changed.
            written = sqlite3_exec(other, "BEGIN IMMEDIATE; ROLLBACK;", nullptr, nullptr, nullptr);
            sqlite3_close(other);
            // Only the version is raised and maker 99 stays. Should the upgrade copy all the same,
            // 99 would turn into 5. The answer below is Yes in both cases, so it is not the user
            // who prevents the copy.
            if (c.refreshedMeanwhile)
                exec(QStringLiteral("UPDATE KesaVersion SET Version = 13"));
            return int(MsgResult::Yes);
        });
        Globales::DatenbankAktualisieren();
        EXPECT_EQ(written, SQLITE_OK) << "another workstation can write while the question is open";
        EXPECT_EQ(interaction().messageTexts().size(), 1);
        // 13 in both cases, so only the maker number below tells them apart.
        EXPECT_EQ(versions(), QStringLiteral("13"));
        EXPECT_EQ(column(QStringLiteral("SELECT IDHersteller FROM KesaFeuHer ORDER BY IDHersteller")),
                  QString::fromLatin1(c.boilerMakersAfter));
    }
}

// Version 0 would make any catalogue count as newer, so the missing file is the only reason for
// the silence.
TEST_F(KesaCatalogueRefreshTest, WithoutACatalogueFileNothingIsAskedOrChanged) {
    refresh(0);
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
    EXPECT_EQ(versions(), QStringLiteral("12"));
}

} // namespace
