// The messages that exist in German only are shown whole in German for an
// Italian firm: their buttons too, not "si / no / stampa" beside a German
// question. One row per message, raised as the office meets it.
#include "accounts/clsBuchungen.h"
#include "billing/frmARWHDruck.h"
#include "core/base/ProcessValues.h"
#include "core/db/clsDatabase.h"
#include "core/tools/frmDBDirekt.h"
#include "core/tools/frmEuroZSKonvertieren.h"
#include "core/tools/frmJahreswechsel.h"
#include "core/tools/frmSchnellRuecksichern.h"
#include "core/ui/WindowCatalog.h"
#include "customers/CustomerDocuments.h"
#include "customers/clsDS.h"
#include "customers/frmDS.h"
#include "dunning/LedgerPurge.h"
#include "reference/MasterEditor.h"
#include "reference/clsGS.h"
#include "services/frmDL_Ist.h"
#include "shell/ProgramUpdate.h"
#include "shell/StartChecks.h"
#include "shell/StartTrace.h"
#include "shell/tests/ItalianFirmFixture.h"
#include "tariff/frmBerechnungNDLeist.h"
#include "tariff/frmTarifFakturItalienberechnung.h"
#include "tours/frmTerminplan.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <memory>
#include <ostream>

namespace {

// Carries the setup that the cases share. Each case is a plain function outside the class and
// receives the fixture by reference, so what it uses has to be public; file() passes on the path
// helper of the environment for that reason.
class GermanOnlyMessages : public ItalianFirmFixture {
public:
    // The performed-services editor of the customer on a month.
    std::unique_ptr<frmDL_Ist> performedServices(int month) {
        // The catalogue's factory returns a bare pointer, which the unique_ptr takes over. The
        // frmDL_Ist target must be registered by then, because neither the lookup nor the cast is
        // checked.
        std::unique_ptr<frmDL_Ist> window(
            qobject_cast<frmDL_Ist*>(WindowCatalog::find(QStringLiteral("frmDL_Ist"))->window()));
        // The customer is handed over as a property before the window is shown, and the month is
        // chosen once it is visible. The cases rely on this order to meet the window as the office
        // does.
        window->setProperty("KundenID", qlonglong(customer));
        window->show();
        window->MonatWaehlen(month);
        return window;
    }
    QString file(const QString& name) const { return env.file(name); }
};

// One row of the table: how to bring the message about, and how to recognise it among the others
// that appear on the way.
struct GermanOnlyCase {
    // Also becomes part of the test's name through the generator at the end, so it must be unique
    // and consist of letters, digits and underscores.
    const char* name;
    // Runs inside the test body. An assertion that fails in here ends only this function, after
    // which the test still looks for the message.
    std::function<void(GermanOnlyMessages&)> raise;
    // Only the beginning is compared, since several messages continue with a date, a path or a
    // name.
    const char* says; // how the message begins
};

// GoogleTest finds this function through the type of its argument and prints the case's name in a
// failure instead of the raw bytes of the structure.
void PrintTo(const GermanOnlyCase& c, std::ostream* out) {
    *out << c.name;
}

// Joins the shared setup with GoogleTest's parameter access, which TEST_P needs for GetParam().
class GermanOnlyMessage : public GermanOnlyMessages, public ::testing::WithParamInterface<GermanOnlyCase> {};

// Raises one message for an Italian firm and checks the language recorded with it, which has to be
// German although the firm's language is not. The text alone would not be enough, because the
// buttons follow the recorded language.
TEST_P(GermanOnlyMessage, IsGermanButtonsAndAllForAnItalianFirm) {
    const GermanOnlyCase& c = GetParam();
    interaction().clear();
    // Set before the case runs, as its questions are answered while it is still inside raise().
    answerCarefully(6);
    c.raise(*this);
    // Delivers events that are still queued, so a message raised only after the call returned is
    // counted too.
    QApplication::processEvents();
    const QString says = QString::fromUtf8(c.says);
    bool heard = false;
    for (const ScriptedInteraction::Request& request : interaction().requests()) {
        // Other messages met on the way are skipped; they may well exist in Italian and are not
        // this test's concern.
        if (!request.text.startsWith(says))
            continue;
        heard = true;
        EXPECT_EQ(request.textLanguage, Globales::German) << request.text.toStdString();
    }
    // Without this check a case that no longer raises its message would pass, as the loop would
    // have compared nothing. The failure lists what was said instead.
    EXPECT_TRUE(heard) << interaction().messageTexts().join('|').toStdString();
    interaction().clear();
}

INSTANTIATE_TEST_SUITE_P(
    EveryPart, GermanOnlyMessage,
    ::testing::Values(
        GermanOnlyCase{"PerformedServicesQuickInvoiceOverEarlierUnbilledServices",
                       [](GermanOnlyMessages& t) {
                           t.exec("UPDATE FS SET Code_Land = 1");
                           t.addRow("GS", "ID", {{"Geselle_Nummer", 1}, {"Geselle_Name", "Hans"}});
                           // The customer's tariff was last calculated for March 2026. The service
                           // entered below lies in January, before the month 4 on which the window
                           // is opened.
                           t.exec(QStringLiteral(
                                      "UPDATE DS SET TarifberJahr = 2026, TarifberMonat = 3, FaktJahr = "
                                      "2026, FaktMonat = 0, AbrechArt = 0 WHERE ID = %1")
                                      .arg(t.customer));
                           // The key of the new row is kept because the detail row refers to it
                           // through ID_DLIst.
                           const qint64 line = t.addRow("DLIst", "ID",
                                                        {{"KundenNr", qlonglong(t.customer)},
                                                         {"LNRNr", "1010"},
                                                         {"Gruppe", 1},
                                                         {"lfdNr", 0},
                                                         {"Z1", 1}})
                                                   .toLongLong();
                           // The service is marked as performed, but neither calculated nor
                           // invoiced. That makes it the earlier unbilled service the quick
                           // invoice has to ask about.
                           t.addRow("DLIstDetail", "ID_DLDetail",
                                    {{"ID_DLIst", line},
                                     {"Jahr", 2026},
                                     {"Monat", 1},
                                     {"IstVorgabe", "K"},
                                     {"Durchgefuehrt", true},
                                     {"Tarifberechnet", false},
                                     {"Fakturiert", false},
                                     {"Z1", 1}});
                           // The window is a temporary that lives to the end of this statement,
                           // long enough for the key to be handled.
                           t.performedServices(4)->press(QStringLiteral("F4"));
                       },
                       "Es ist eine unberechnete Leistung vorhanden"},
        GermanOnlyCase{"PerformedServicesJourneymanToAssign",
                       [](GermanOnlyMessages& t) {
                           // No journeyman is selected before the click, which is exactly what the
                           // message complains about.
                           auto window = t.performedServices(4);
                           QTest::mouseClick(
                               window->findChild<QPushButton*>(QStringLiteral("cmdGeselleZuweisen")),
                               Qt::LeftButton);
                       },
                       "Sie müssen vorher einen Gesellen für die Leistung auswählen!"},
        GermanOnlyCase{
            "JourneymanStillRegularOfACustomer",
            [](GermanOnlyMessages& t) {
                // Keeps the row's ID, because the customer's Stammgeselle refers to that and not
                // to Geselle_Nummer.
                const qint64 hans =
                    t.addRow("GS", "ID", {{"Geselle_Nummer", 1}, {"Geselle_Name", "Hans"}}).toLongLong();
                t.addRow("GS", "ID", {{"Geselle_Nummer", 2}, {"Geselle_Name", "Sepp"}});
                t.exec(QStringLiteral("UPDATE DS SET Stammgeselle = %1").arg(hans));
                // The routine opens the editor inside a host. The fixture keeps track of it in
                // hosted, where exactly one entry is expected.
                WindowCatalog::find(QStringLiteral("clsGS.ShowDetail"))->routine(0);
                ASSERT_EQ(t.hosted.size(), 1);
                // The cast gives null for another type of window or one already destroyed, so the
                // assertion below covers both.
                auto* editor = qobject_cast<MasterEditor*>(t.hosted.first().data());
                ASSERT_NE(editor, nullptr);
                editor->show();
                // The deletion applies to the selected row. It has to be the journeyman the
                // customer refers to, otherwise there would be no reason to refuse.
                editor->Grid()->selectRow(0);
                // Removes what opening the editor recorded, so that the Yes queued next answers
                // the question about deleting.
                t.interaction().clear();
                t.interaction().answerMessage(MsgResult::Yes); // delete Hans
                QTest::keyClick(editor->Grid(), Qt::Key_F6);
            },
            "Sie können den Gesellen nicht löschen"},
        GermanOnlyCase{"CustomerListSelectionWithoutRows",
                       [](GermanOnlyMessages&) {
                           // The condition matches no customer number, so the selection is valid
                           // but empty.
                           frmDS list;
                           list.ApplySelection(QStringLiteral("SELECT DS.ID FROM DS WHERE DS.KNR = 'kein'"),
                                               false);
                       },
                       "Die Abfrage lieferte KEIN Ergebnis!!"},
        GermanOnlyCase{"QuickRestoreWithoutABackupChosen",
                       [](GermanOnlyMessages&) { frmSchnellRuecksichern().clickOK(); },
                       "Sie haben keine Sicherung ausgewählt."},
        GermanOnlyCase{"DirectSqlChangingNothing",
                       [](GermanOnlyMessages&) {
                           frmDBDirekt window;
                           // A correct statement whose condition matches no row. It succeeds with
                           // zero changed records, which is a different outcome from an SQL error.
                           window.txtAbfrage()->setPlainText(
                               QStringLiteral("UPDATE DS SET Name1 = 'x' WHERE KNR = 'kein'"));
                           window.Ausfuehren();
                       },
                       "Es wurden keine Datensätze geändert!"},
        GermanOnlyCase{"YearChangeAskedBeforeAllCustomersAreSet",
                       [](GermanOnlyMessages&) { frmJahreswechsel().Jahreswechsel(); },
                       "Wollen Sie wirklich alle Kunden"},
        GermanOnlyCase{
            "PaymentSlipLayoutThatCannotBeMovedAside",
            [](GermanOnlyMessages& t) {
                // The original is kept already and a folder stands where the
                // intermediate copy goes: the layout cannot be moved aside.
                const QString layout = t.file(QStringLiteral("Zahlschein.lst"));
                QFile file(layout);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.close();
                ASSERT_TRUE(QFile::copy(layout, layout + QStringLiteral(".sav")));
                // The folder gets a child, so it can be removed neither as a file nor as an empty
                // directory, and it keeps the name occupied.
                ASSERT_TRUE(QDir().mkpath(layout + QStringLiteral(".tmp/kept")));
                // Leads the window to the layout prepared here, whatever path it asks for. The
                // path is copied into the closure.
                frmEuroZSKonvertieren::InstallLayoutPathHook([layout](const QString&) { return layout; });
                frmEuroZSKonvertieren window;
                window.show();
                QToolBar* toolbar = window.findChild<QToolBar*>();
                ASSERT_NE(toolbar, nullptr);
                const QAction* convert = toolbar->findChild<QAction*>(QStringLiteral("ENTER"));
                ASSERT_NE(convert, nullptr);
                // The action is clicked through its tool button, as a user would do it.
                // widgetForAction() takes a non-const pointer, hence the cast.
                QTest::mouseClick(toolbar->widgetForAction(const_cast<QAction*>(convert)), Qt::LeftButton);
                // The hook is set on the class, not on the window, so it is taken out again for
                // the cases that follow.
                frmEuroZSKonvertieren::InstallLayoutPathHook(nullptr);
            },
            "Die Datei '"},
        GermanOnlyCase{"ANewerProgramOffered",
                       [](GermanOnlyMessages&) {
                           // The result of the update check is handed in ready made: fetched,
                           // without an error, and newer. The question is reached without any
                           // download.
                           ProgramUpdate::AnswerStartup({.fetched = true, .error = {}, .newer = true},
                                                        nullptr);
                       },
                       "Es ist eine aktuellere Version von Ruvol7100"},
        GermanOnlyCase{"StartOffersTheWaitingBookingBatch",
                       [](GermanOnlyMessages& t) {
                           // One waiting booking is enough for the batch to exist. It must be
                           // stored before the start check below looks for it.
                           clsBuchungen().AddBuchung({.BookingType = 3,
                                                      .KundenNr = t.customer,
                                                      .BuchungsDatum = QDate(2026, 12, 1),
                                                      .BelegDatum = QDate(2026, 12, 1),
                                                      .BuchungsText = QStringLiteral("Maier"),
                                                      .BankNr = 1,
                                                      .BK = QStringLiteral("RB"),
                                                      .Journalart = QStringLiteral("R"),
                                                      .Betrag = GermanOnlyMessages::eur(2500)});
                           StartTrace trace;
                           StartChecks::BookingBatch(trace);
                       },
                       "Es ist ein Buchungsstapel vorhanden."},
        GermanOnlyCase{"KesaProgramNotFound",
                       [](GermanOnlyMessages& t) {
                           clsDS customers;
                           // The object has to be set to the customer before the export, which
                           // takes its data from there.
                           customers.KundeID(t.customer);
                           CustomerDocuments::KesaExport(customers, QDate(2026, 12, 13));
                       },
                       "kesa aladin konnte nicht gefunden werden!"},
        GermanOnlyCase{"ServicesNotPerformedWithoutAForm",
                       [](GermanOnlyMessages&) { frmBerechnungNDLeist().Drucken(); },
                       "Für den Druck 'Auswertung nicht durchgeführte Leistungen'"},
        GermanOnlyCase{"AppointmentPlanWithoutTours",
                       [](GermanOnlyMessages&) {
                           frmTerminplan plan;
                           // The message comes from showing the window; there is no button to
                           // press. Processing the events lets everything the showing has queued
                           // take place.
                           plan.show();
                           QApplication::processEvents();
                       },
                       "Sie müssen zuerst Kehrtouren"},
        GermanOnlyCase{"ItalianQuickInvoiceWithoutJourneymen",
                       [](GermanOnlyMessages&) {
                           // This case adds no journeyman of its own, so the window finds none
                           // when it is shown.
                           frmTarifFakturItalienberechnung window;
                           window.show();
                           QApplication::processEvents();
                       },
                       "Sie haben noch keine Gesellen angelegt."},
        GermanOnlyCase{"ImmediateInvoiceReprintCount",
                       [](GermanOnlyMessages&) { frmARWHDruck().ZaehleSofortfakturen(); },
                       "Ihre Auswahl ergibt KEINE Sofortfakturen!"},
        GermanOnlyCase{"LedgerPurgeWithNothingToDelete",
                       [](GermanOnlyMessages&) { LedgerPurge::KontenLoeschen(QDate(2000, 1, 1), QString()); },
                       "Mit der Auswahl 'Datum kleiner oder gleich"},
        GermanOnlyCase{"InstallationLookupTableLeftWithTypedWork",
                       [](GermanOnlyMessages& t) {
                           // Opens the lookup table in a host in the same way as the journeymen
                           // above, and again exactly one editor must result.
                           WindowCatalog::find(QStringLiteral("frmKDAA"))->routine(0);
                           ASSERT_EQ(t.hosted.size(), 1);
                           auto* editor = qobject_cast<MasterEditor*>(t.hosted.first().data());
                           ASSERT_NE(editor, nullptr);
                           editor->show();
                           auto* field = qobject_cast<QLineEdit*>(editor->Control(QStringLiteral("Text2")));
                           ASSERT_NE(field, nullptr);
                           // The field gets the focus first, as it would when the user clicks into
                           // it before typing.
                           field->setFocus();
                           // Typing through key events, rather than setting the text, makes the
                           // field count as edited by the user. Escape then tries to leave the
                           // editor and has to bring up the question about saving.
                           QTest::keyClicks(field, QStringLiteral("Ofen"));
                           QTest::keyClick(field, Qt::Key_Escape);
                       },
                       "Änderungen speichern?"}),
    [](const ::testing::TestParamInfo<GermanOnlyCase>& info) { return std::string(info.param.name); });

} // namespace
