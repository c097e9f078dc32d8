#include "core/base/LangText.h"
#include "core/base/ProcessValues.h"
#include "core/ui/Interaction.h"
#include "handheld/ExportRun.h"
#include "handheld/ImportRun.h"
#include "handheld/JourneymanUpgrade.h"
#include "handheld/TakeOverRun.h"
#include "handheld/tests/ImportFixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>
#include <functional>
#include <ostream>

namespace one_language_test {

// The handheld exchange speaks German whatever the firm's language: every
// message of the export, the import, the take-over and the upgrade, and the
// buttons it shows, for a German and an Italian firm alike.
class OneLanguage : public ImportFixture {
public:
    using ImportFixture::customer;
    using ImportFixture::exportWith;
    using ImportFixture::file;
    using ImportFixture::plan;
    using ImportFixture::settings;
    using ImportFixture::sqliteExec;

    struct Shown {
        QString text;
        QString buttons; // the yes button's caption while it was shown
    };

    // Every message the steps show, each answered as `answer` says.
    QList<Shown> shownWhile(const std::function<void()>& steps,
                            const std::function<int(const QString&)>& answer) {
        QList<Shown> shown;
        interaction().clear();
        for (int i = 0; i < 20; ++i)
            interaction().answerMessageWith([&shown, answer](const QString& text) {
                shown << Shown{text, QString::fromUtf8(Globales::Lang("&Ja", "&si"))};
                return answer(text);
            });
        steps();
        interaction().clear();
        return shown;
    }

    // A file that is no database where journeyman `number`'s file should be.
    void damage(int number) {
        QFile::remove(file(number));
        QFile out(file(number));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(4096, 'x'));
    }

    // A cash payer due in March, exported, finished on the handheld with a
    // receipt of letters, and imported.
    void cashPayerImported() {
        const QString knr = QString::number(100 + ++payers_);
        const qint64 payer = customer(knr, {{"Name1", QString("Kunde" + knr)}, {"Barzahler", true}});
        plan(payer, 3, "K", {{"Datum", QDate(2026, 3, 10)}});
        exportWith(settings());
        HandheldVisit visit;
        visit.paid = 12;
        visit.receipt = "Q-601";
        HandheldPlayer(1).finish(payer, visit);
        ImportRun().ImportStarten();
    }

private:
    int payers_ = 0;
};

struct RunCase {
    const char* name;
    std::function<void(OneLanguage&)> arrange;
    std::function<void(OneLanguage&)> run;
    std::function<int(const QString&)> answer;
    const char* says; // what one of the messages says: the run met what the case is about
};

void PrintTo(const RunCase& c, std::ostream* out) {
    *out << c.name;
}

int yesToAll(const QString&) {
    return MsgResult::Yes;
}

int noToQuestionsOkOtherwise(const QString& text) {
    return text.contains(QStringLiteral("Wollen Sie")) ? MsgResult::No : MsgResult::OK;
}

class OneLanguageFor : public OneLanguage, public ::testing::WithParamInterface<RunCase> {};

// Words of the Italian texts, of the database engine's English and of SQL
// statements: none may stand in a message of these runs.
const char* const kForeign[] = {" il ", " di ", " della ", " non ", "è ", "palmare", "garzone", "Riprovare",
                                "Ricevute", "cartella", "banca dati", "Errore", "not a database", "disk I/O",
                                "unable to open", "no such", "PRAGMA", "SELECT ", "INSERT ", "UPDATE ",
                                "ALTER TABLE", "journal_mode"};

TEST_P(OneLanguageFor, EveryMessageAndItsButtonsReadGermanForEveryFirm) {
    const RunCase& c = GetParam();
    c.arrange(*this);
    for (int language : {0, 1}) {
        SCOPED_TRACE(language == 0 ? "German firm" : "Italian firm");
        exec(QStringLiteral("UPDATE FS SET Code_Sprache = %1").arg(language));
        Globales::AktuelleSprache = language;
        const QList<Shown> shown = shownWhile([&] { c.run(*this); }, c.answer);
        EXPECT_EQ(Globales::AktuelleSprache, language) << "the firm keeps its language";
        exec("UPDATE FS SET Code_Sprache = 0");
        Globales::AktuelleSprache = 0;
        QStringList texts;
        for (const Shown& message : shown)
            texts << message.text;
        EXPECT_TRUE(texts.join('|').contains(QString::fromUtf8(c.says))) << texts.join('|').toStdString();
        for (const Shown& message : shown) {
            for (const char* word : kForeign)
                EXPECT_FALSE(message.text.contains(QString::fromUtf8(word))) << word << " in: " << message.text.toStdString();
            EXPECT_EQ(message.buttons, QStringLiteral("&Ja")) << message.text.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Handheld, OneLanguageFor,
    ::testing::Values(
        RunCase{"ExportOfMoreThanHundredCustomers",
             [](OneLanguage& t) {
                 for (int i = 0; i < 101; ++i)
                     t.plan(t.customer(QString::number(200 + i)), 3, "K");
             },
             [](OneLanguage& t) { t.exportWith(t.settings()); }, &noToQuestionsOkOtherwise,
             "Mit diesem Export werden mehr als 100 Kunden"},
        RunCase{"ExportIntoADamagedFile", [](OneLanguage& t) { t.damage(1); },
             [](OneLanguage& t) { t.exportWith(t.settings()); }, &noToQuestionsOkOtherwise,
             "Die Datei ist keine Datenbank."},
        RunCase{"ImportOfAClockChange",
             [](OneLanguage& t) {
                 t.sqliteExec(t.file(1), "INSERT INTO Optionen (Manipulation, ManipulationAnzahl, "
                                         "ManipulationLetzte) VALUES (-1, 3, '2026-03-02 10:00:00')");
             },
             [](OneLanguage& t) {
                 t.sqliteExec(t.file(1), "UPDATE Optionen SET Manipulation = -1, ManipulationAnzahl = 3");
                 ImportRun().ImportStarten();
             },
             &noToQuestionsOkOtherwise, "Zeitmanipulation"},
        RunCase{"ImportFromADamagedFile", [](OneLanguage& t) { t.damage(1); },
             [](OneLanguage&) { ImportRun().ImportStarten(); }, &noToQuestionsOkOtherwise,
             "Die Datei ist keine Datenbank."},
        RunCase{"TakeOverOfAReceiptOfLetters", [](OneLanguage&) {},
             [](OneLanguage& t) {
                 t.cashPayerImported();
                 TakeOverOptions options;
                 options.askChanged = false;
                 options.answer = TakeOverAnswer::Both;
                 TakeOverRun(options, [](const ServiceQuestion&) { return int(TakeOverAnswer::Both); })
                     .UebernahmeStarten();
             },
             &yesToAll, "nicht nur aus Ziffern"},
        RunCase{"UpgradeOfADamagedFile", [](OneLanguage& t) { t.damage(1); },
             [](OneLanguage&) { Globales::GesellendatenbankenAktualisieren(false, 1); }, &yesToAll,
             "Die Datei ist keine Datenbank."}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// The export's progress speaks German for an Italian firm, and a window of
// the firm's that the office works in meanwhile (the progress lets the
// other windows work) speaks the firm's Italian.
TEST_F(OneLanguage, TheProgressSpeaksGermanAndAWindowWorkedInMeanwhileTheFirmsLanguage) {
    plan(customer("200"), 3, "K");
    exec("UPDATE FS SET Code_Sprache = 1");
    Globales::AktuelleSprache = Globales::Italian;
    class FirmsWindow : public QWidget {
    public:
        QStringList heard;

    protected:
        bool event(QEvent* event) override {
            if (event->type() == QEvent::User)
                heard << LangText{"Datei", "file"}.text();
            return QWidget::event(event);
        }
    } firms;
    QStringList progress;
    ExportRun run(settings());
    run.Fortschritt = [&](const QString&, int, int) {
        progress << LangText{"Datei", "file"}.text();
        QCoreApplication::postEvent(&firms, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
    };
    interaction().clear();
    for (int i = 0; i < 5; ++i)
        interaction().answerMessage(MsgResult::OK);
    run.ExportStarten();
    exec("UPDATE FS SET Code_Sprache = 0");
    Globales::AktuelleSprache = Globales::German;
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.filter(QStringLiteral("Datei")).size(), progress.size());
    ASSERT_FALSE(firms.heard.isEmpty());
    EXPECT_EQ(firms.heard.filter(QStringLiteral("file")).size(), firms.heard.size());
}

} // namespace one_language_test
