#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/base/AppPath.h"
#include "core/base/ProcessValues.h"
#include "core/util/ReportEngineErrorTexts.h"
#include "core/util/SystemErrorText.h"
#include "core/util/XCeedConst.h"
#include "testsupport/TestEnvironment.h"

#include <QFile>
#include <cerrno>

namespace {

QString logText() {
    QFile file(Globales::AppFile(QStringLiteral("Logfile.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class ErrHandlerTest : public RuvolTest {};

TEST_F(ErrHandlerTest, TitleAndTextFollowNumberAndSource) {
    struct Case {
        qint32 number;
        const char* source;
        QString title;
        QString textPart;
    };
    const Case cases[] = {
        {-2147217900, "clsDatabase", QStringLiteral("Datenbankfehler"),
         QStringLiteral("Auslöser: clsDatabase\r\nBeschreibung: kaputt\r\nFehlernummer: -2147217900")},
        {-2147217920, "Druck", QStringLiteral("Datenbankfehler"), QStringLiteral("Auslöser: Druck")},
        {-2147467259, "clsDatabase", QStringLiteral("Datenbankfehler"), QStringLiteral("-2147467259")},
        {-5, "Druck Liste", QStringLiteral("Druckfehler"),
         QStringLiteral(
             "Beim Drucken ist ein Fehler aufgetreten.\r\nAuslöser: Druck Liste\r\nBeschreibung: ") +
             ReportEngineErrorTexts::text(-5) + QStringLiteral("\r\nFehlernummer: -5")},
        {-77, "Druck", QStringLiteral("Druckfehler"),
         QStringLiteral("Beschreibung: kaputt\r\nFehlernummer: -77")},
        {-5, "Drucker", QStringLiteral("Allgemeiner Fehler"), QStringLiteral("Ein Fehler ist aufgetreten. ")},
        {-5, "List&Label", QStringLiteral("Allgemeiner Fehler"),
         QStringLiteral("Ein Fehler ist aufgetreten. ")},
        {5, "frmX", QStringLiteral("Ungültiger Prozeduraufruf"),
         QStringLiteral(
             "Ungültiger Prozeduraufruf\r\nAuslöser: frmX\r\nBeschreibung: kaputt\r\nFehlernummer: 5")},
        {11, "Archiv Sicherung", QStringLiteral("Sicherungs-Fehler"),
         QStringLiteral("Ein Sicherungs-Fehler ist aufgetreten. \r\nAuslöser: Archiv Sicherung\r\n"
                        "Beschreibung: Ein unbekannter Fehler trat auf.\r\nFehlernummer: 11")},
        {11, "clsTarif", QStringLiteral("Rechenfehler in clsTarif: kaputt (Fehlernummer 11)"),
         QStringLiteral("Rechenfehler in clsTarif: kaputt (Fehlernummer 11)")},
        {100, "Archiv", QStringLiteral("Sicherungs-Fehler"), XCeedConst::ZipResultText(100)},
        {100, "Archivierung", QStringLiteral("Allgemeiner Fehler"), QStringLiteral("Fehlernummer: 100")},
        {100, "archiv", QStringLiteral("Allgemeiner Fehler"), QStringLiteral("Fehlernummer: 100")},
        {511, "Archiv", QStringLiteral("Allgemeiner Fehler"), QStringLiteral("Fehlernummer: 511")},
        {3021, "clsDatabase", QStringLiteral("Allgemeiner Fehler"),
         QStringLiteral("Ein Fehler ist aufgetreten. \r\nAuslöser: clsDatabase\r\nBeschreibung: kaputt\r\n"
                        "Fehlernummer: 3021\r\nSie können gegebenenfalls normal weiterarbeiten!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        interaction().clear();
        clsErrHandler().LastErr(
            clsErrObject{c.number, QStringLiteral("kaputt"), QString::fromUtf8(c.source), 0});
        ASSERT_EQ(interaction().requests().size(), 1);
        const auto& shown = interaction().requests().first();
        EXPECT_EQ(shown.title, Globales::MessageCaption(c.title));
        EXPECT_TRUE(shown.text.contains(c.textPart)) << shown.text.toStdString();
        EXPECT_EQ(shown.style, MsgStyle::Critical);
    }
}

TEST_F(ErrHandlerTest, IgnoredAndLogOnlyNumbersShowNothing) {
    for (qint32 number : {0, 32755, 3251})
        clsErrHandler::Report(
            clsErrObject{number, QStringLiteral("nicht aktualisierbar"), QStringLiteral("rs"), 0});
    EXPECT_TRUE(interaction().requests().isEmpty());
    const QString log = logText();
    EXPECT_TRUE(log.contains(
        QStringLiteral("\r\nBeschreibung: nicht aktualisierbar\r\nQuelle: rs\r\nFehlernr.: 3251")))
        << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Fehlernr.")), 1);
}

TEST_F(ErrHandlerTest, ReportedErrorsReachTheLogThroughTheMessage) {
    clsErrHandler::Report(AppError(42, QStringLiteral("weg"), QStringLiteral("modX")));
    EXPECT_TRUE(logText().contains(
        QStringLiteral("Sie können gegebenenfalls normal weiterarbeiten! 16 Allgemeiner Fehler 1")));
}

TEST_F(ErrHandlerTest, DatabaseMessageFollowsTheLanguage) {
    Globales::AktuelleSprache = 1;
    clsErrHandler::Report(clsErrObject{-2147217900, QStringLiteral("x"), QStringLiteral("s"), 0});
    Globales::AktuelleSprache = 0;
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_EQ(interaction().requests().first().title,
              Globales::MessageCaption(QStringLiteral("Errore della banca dati")));
    EXPECT_TRUE(interaction().requests().first().text.contains(QStringLiteral("Origine: s")));
}

TEST_F(ErrHandlerTest, ArchiveErrorsFollowTheLanguage) {
    Globales::AktuelleSprache = 1;
    clsErrHandler::Report(
        clsErrObject{110, QString(), clsErrHandler::ArchiveSource(QStringLiteral("Ferndruck")), 0});
    Globales::AktuelleSprache = 0;
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_EQ(interaction().requests().first().title,
              Globales::MessageCaption(QStringLiteral("Errore di salvataggio")));
    EXPECT_EQ(interaction().requests().first().text,
              QStringLiteral("Si è verificato un errore di salvataggio. \r\nOrigine: Archiv Ferndruck\r\n"
                             "Descrizione: ") +
                  XCeedConst::ZipResultText(110) + QStringLiteral("\r\nNumero errore: 110"));
}

TEST_F(ErrHandlerTest, PrintErrorsFollowTheLanguage) {
    Globales::AktuelleSprache = 1;
    clsErrHandler::Report(
        clsErrObject{-77, QStringLiteral("kaputt"), clsErrHandler::PrintSource("Liste"), 0});
    Globales::AktuelleSprache = 0;
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_EQ(interaction().requests().first().title,
              Globales::MessageCaption(QStringLiteral("Errore di stampa")));
    EXPECT_EQ(interaction().requests().first().text,
              QString::fromUtf8("Si è verificato un errore durante la stampa.\r\nOrigine: Druck Liste\r\n"
                                "Descrizione: kaputt\r\nNumero errore: -77"));
}

TEST(ErrorTextsTest, ReportEngineAndSystemTexts) {
    EXPECT_EQ(ReportEngineErrorTexts::text(-99),
              QStringLiteral("Der Ausdruck wurde vom Benutzer abgebrochen!"));
    EXPECT_EQ(ReportEngineErrorTexts::text(-77, QStringLiteral("eigener Fehler")),
              QStringLiteral("eigener Fehler"));
    EXPECT_TRUE(ReportEngineErrorTexts::text(-50).startsWith(QStringLiteral("Ein unbekannter Druckfehler")));
    EXPECT_FALSE(Globales::SystemErrorText(ENOENT).isEmpty());
    EXPECT_TRUE(Globales::SystemErrorText(987654).isEmpty());
}
