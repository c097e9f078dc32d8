/*
 * Takes one customer, entered the way an office would enter him, through the sweep documents. The
 * fixture builds the database rows, saves him through the customer window, plans his service and
 * registers the shipped forms, and both tests start from that state. One test drives the print
 * dialog and searches the text of the PDF files it produces. The other calls the print routines
 * directly with selections that match nobody and checks the single message shown to the user.
 */
#include "core/base/Clock.h"
#include "customers/clsDS.h"
#include "customers/frmDSDetail.h"
#include "services/clsDL_Soll.h"
#include "sweepcards/PrintFormDispatch.h"
#include "sweepcards/SweepDocuments.h"
#include "sweepcards/SweepSql.h"
#include "sweepcards/frmKKDruck.h"
#include "sweepcards/tests/support/RecordedSweepJobs.h"
#include "sweepcards/tests/support/SweepFixture.h"
#include "testsupport/PdfText.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// A new office: one tour, one journeyman, payment terms and a priced
// service, and one customer entered through the customer window (his tour
// and journeyman the window's first entries, no main customer) with a
// service planned through the plan's writer for March and September, every
// year from this one on.
class PlainCustomer : public SweepFixture {
protected:
    // The rows for service, payment terms and journeyman are stored before the window loads.
    // Checks in here are EXPECT only, because the ASSERT macros return from the function and
    // cannot be used in a constructor.
    PlainCustomer() {
        setRegion(0, 1);
        const qint64 service = addEntry("1000", {{"Preis1", 20}});
        exec("INSERT INTO ZB (ID, FaelligNetto, FaelligSkonto, Skonto) VALUES (1, 30, 8, 2);");
        exec("INSERT INTO GS (ID, Geselle_Nummer, Geselle_Name, Geselle_Rufname) VALUES (1, 1, 'Gruber "
             "Franz', "
             "'Franz');");
        {
            // Declared before the window that receives its address, so it is destroyed after it;
            // the block ends both before the plan is written.
            clsDS customers;
            frmDSDetail window;
            window.BaseObject(&customers);
            window.Neu(true);
            window.Load();
            window.box("txtKNR")->setText("100");
            window.box("txtName")->setText("Huber");
            window.box("txtStrasse")->setText("Lindengasse 3");
            window.box("txtPLZ")->setText("8020");
            window.box("txtOrt")->setText("Graz");
            // Nothing here chooses a tour, so this proves that the window preselected the
            // fixture's one.
            EXPECT_EQ(window.combo("cmbKehrtour")->currentData().toLongLong(), tour);
            EXPECT_TRUE(window.KundeSpeichern(false));
        }
        // The plan is tied to the row's ID, not to the customer number typed above, so the ID is
        // read back from the saved row.
        customer = scalar("SELECT ID FROM DS WHERE KNR = '100'").toLongLong();
        clsDL_Soll plan;
        plan.InitializeForDS(customer);
        clsDL_Soll::Felder felder{.PL_ID = service,
                                  .LNR = QStringLiteral("1000"),
                                  .Intervall = 1,
                                  .Startjahr = Clock::today().year()};
        // Indexed by month number, so 3 is March and 9 is September.
        felder.Monate[3] = QStringLiteral("K");
        felder.Monate[9] = QStringLiteral("K");
        EXPECT_TRUE(plan.SaveFromForm(felder));
        userCodes({59, 63, 89});
        for (const auto& [key, file] : kForms)
            registerShippedForm(QString::fromUtf8(key), QString::fromLatin1(file));
    }

    // The keys contain umlauts and are read as UTF-8, the plain file names as Latin-1. A key has
    // to match the name under which the print routine looks up its form.
    static constexpr std::pair<const char*, const char*> kForms[] = {
        {"Kehrkartei Klein (6 Monate/Seite)", "KehrkarteiKlein6.crd"},
        {"Kehrkartei Gross (12 Monate/Seite)", "KehrkarteiGross12.crd"},
        {"Kehrliste", "Kehrliste.lst"},
        {"Kehrkartei Salzburg mit Preis (12 Monate/Seite)", "KehrkarteiSalzburgPreis12.crd"},
        {"Kehrkartei mit Preis und Evidenz", "KehrkarteiPreisEvidenz.crd"},
        {"Kehrunterlagen Kastelbrun Öl+Fest", "KehrunterlagenKastelbrunOelFest.crd"},
        {"Kehrunterlagen Kastelbrun Gas", "KehrunterlagenKastelbrunGas.crd"},
        {"Kehrunterlagen Kastelbrun Monatlich", "KehrunterlagenKastelbrunMonatlich.crd"},
        {"Kehrunterlagen Kastelbrun Verständigung Monat", "KehrunterlagenKastelbrunVerstaendigungMonat.crd"},
        {"Kehrkartei Gollmatz", "KehrkarteiGollmatz.crd"},
    };

    qint64 customer = 0;
};

// Each document, started from the print dialog as the office starts it,
// prints the one customer with his service.
TEST_F(PlainCustomer, EverySweepDocumentPrintsHim) {
    ASSERT_TRUE(PdfText::available());
    // Month names come from the same class that prints the documents. The "20,00" is the service's
    // price of 20 from the fixture, written with a decimal comma.
    const struct {
        int itemData;
        QStringList expected;
    } documents[] = {
        {1, {"100 Huber", "Lindengasse 3", "1000", SweepDocuments::MonatsName(3)}},
        {2, {"100 Huber", "1000", SweepDocuments::MonatsName(9)}},
        {3, {"100 Huber", "1000/0", SweepDocuments::MonatsName(3)}},
        {26, {"100 Huber", "1000", "20,00"}},
        {11, {"100 Huber", "1000"}},
        {20, {"100 Huber", "Lindengasse 3"}},
        {23, {"100 Huber", "Lindengasse 3"}},
        {24, {"Huber", "Lindengasse 3"}},
    };
    for (const auto& document : documents) {
        SCOPED_TRACE(document.itemData);
        // A new dialog for each document, so no choice made for the previous one carries over.
        frmKKDruck dialog;
        ASSERT_TRUE(dialog.WaehleDruckform(document.itemData));
        const QString pdf = env.file(QStringLiteral("dokument%1.pdf").arg(document.itemData));
        // Redirects just the next print, so it has to be set again in each round and before the
        // dialog starts printing.
        printNextToPdf(pdf);
        dialog.StarteDruck(false);
        // Without a file there is no text to search; the messages the user got are the best hint
        // why nothing was printed.
        ASSERT_TRUE(QFile::exists(pdf)) << interaction().messageTexts().join('\n').toStdString();
        // Collapses line breaks and runs of spaces into single spaces, so "100 Huber" is found
        // however the layout separates the two parts.
        const QString text = PdfText::text(pdf).simplified();
        for (const QString& expected : document.expected)
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in " << text.toStdString();
    }
}

// A selection that finds nobody prints nothing and names, in words, the
// condition that left nobody.
TEST_F(PlainCustomer, AnEmptySelectionNamesTheConditionThatEmptiedIt) {
    RecordedSweepJobs jobs;
    // In this order the changes add up: each one empties the selection at
    // a condition before those the earlier changes emptied.
    const struct {
        const char* what;
        const char* change; // a statement run first, or null
        int itemData;
        const char* formKey;
        // April to June lies between the planned months March and September, so the list finds
        // nothing. Item 21 looks at May alone, even with the range 1 to 12.
        int von, bis;
        const char* knrVon;
        const char* knrBis;
        // Joined to an SQL condition as it stands, hence the leading AND. The customer's postcode
        // is 8020, so 9999 excludes him.
        const char* criteria; // appended to the dialog's criterion
        const char* reason;
    } cases[] = {
        {"customer range", nullptr, 1, "Kehrkartei Klein (6 Monate/Seite)", 1, 6, "200", "300", "",
         "Im Kundennummernbereich von \"200\" bis \"300\" liegt kein Kunde."},
        {"criteria", nullptr, 2, "Kehrkartei Gross (12 Monate/Seite)", 1, 12, "", "",
         " AND (DS.PLZ = '9999') ", "Die mit F5 gewählten Kriterien schließen alle diese Kunden aus."},
        {"list months", nullptr, 3, "Kehrliste", 4, 6, "[Erster]", "[Letzter]", "",
         "Keiner dieser Kunden hat von April bis Juni eine geplante Leistung."},
        {"gas month", nullptr, 21, "", 1, 12, "100", "100", "",
         "Keiner dieser Kunden hat im Mai eine geplante Leistung."},
        {"not ticked", "UPDATE DS SET KehrkarteiDrucken = False", 26,
         "Kehrkartei Salzburg mit Preis (12 Monate/Seite)", 1, 12, "[Erster]", "[Letzter]", "",
         "Bei keinem dieser Kunden ist \"Kehrkartei drucken?\" angehakt"},
        {"no tour", "UPDATE DS SET KehrtourID = 0", 20, "", 1, 12, "[Erster]", "[Letzter]", "",
         "Keiner dieser Kunden ist einer Kehrtour zugeordnet"},
        {"no customer", "DELETE FROM DS", 10, "Kehrkartei Gollmatz", 1, 12, "[Erster]", "[Letzter]", "",
         "Es ist noch kein Kunde erfasst."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The changes stay in the database for the following cases. When the tour is removed the
        // customer is still unticked, yet the message must name the tour; moving the DELETE up
        // would leave the later cases without a customer.
        if (c.change)
            exec(QString::fromUtf8(c.change));
        // Messages and jobs pile up across cases, and the check below expects exactly one message
        // from this run.
        interaction().clear();
        jobs.jobs.clear();
        SweepArguments a = cardArguments(QString::fromUtf8(c.formKey), 2027);
        a.MonatVon = c.von;
        a.MonatBis = c.bis;
        a.strKNRVon = QString::fromUtf8(c.knrVon);
        a.strKNRBis = QString::fromUtf8(c.knrBis);
        SweepDocuments print;
        // The criterion has to be set before the routine runs, since the arguments do not carry
        // it.
        print.SetParameter1(SweepSql::MarkedForSweepDocuments() + QString::fromUtf8(c.criteria));
        (*PrintFormDispatch::RoutineOf(c.itemData))(print, a, false);
        // A job may have been created, but it must not have been started.
        for (const auto& job : jobs.jobs)
            EXPECT_FALSE(job->started) << "no print options for nothing to print";
        // Stops here when there is no message, because first() must not be called on an empty
        // list.
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        const QString message = interaction().messageTexts().first();
        EXPECT_TRUE(message.startsWith("Es wurde nichts gedruckt")) << message.toStdString();
        // Looks for the reason anywhere in the message, since some of the expected texts are only
        // the beginning of a sentence.
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << message.toStdString();
    }
}

} // namespace
