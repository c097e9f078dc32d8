/*
 * Drives the services windows by the keys and commands a user has, then checks both the rows
 * written and the messages shown. The fixture installs the services module afresh for each test,
 * so that the customer editor and the change of billing mode work together with it. Other tests
 * make a write fail through a trigger, or put the schema back to an earlier state to run the
 * update done at program start.
 */
#include "core/base/Clock.h"
#include "core/db/GlobalesDatenbank.h"
#include "core/db/clsDatabase.h"
#include "core/ui/WindowCatalog.h"
#include "customers/CustomerConversion.h"
#include "customers/CustomerDetailHooks.h"
#include "customers/CustomerHooks.h"
#include "customers/clsDS.h"
#include "customers/frmDSDetail.h"
#include "services/Install.h"
#include "services/clsDLSollDatum.h"
#include "services/frmDL_Ist_Erzeugen.h"
#include "services/tests/support/RawSql.h"
#include "services/tests/support/ServicesFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QProgressBar>
#include <QTreeWidget>
#include <functional>

namespace {

class ServiceWindows : public ServicesFixture {
protected:
    // The hooks are global and outlive a test. They are reset first so that install() starts from
    // an empty state, and reset again in the destructor so that later tests in the same process
    // don't run with them.
    ServiceWindows() {
        CustomerHooks::Reset();
        CustomerDetailHooks::Reset();
        services::install();
    }
    ~ServiceWindows() override {
        CustomerHooks::Reset();
        CustomerDetailHooks::Reset();
    }
};

TEST_F(ServiceWindows, TheGenerationRunsFromCommandTargetAndStopsAfterTheCurrentCustomer) {
    QList<qint64> customers;
    for (int i = 1; i <= 5; ++i) {
        const qint64 customer = addCustomer(QStringLiteral("%1").arg(i * 100), {{"AbrechArt", 0}});
        addPlan(customer, "1010", {{2, "K"}, {5, "K"}});
        customers << customer;
    }
    // Going through the catalog by name, instead of constructing the window directly, also checks
    // that the name leads to a window of the expected type.
    const WindowCatalog::Target* target = WindowCatalog::find("frmDL_Ist_Erzeugen");
    ASSERT_TRUE(target && target->window);
    // This owns the window; the pointer from the cast below is only a typed view of it and must
    // not be deleted.
    std::unique_ptr<QWidget> widget(target->window());
    auto* window = qobject_cast<frmDL_Ist_Erzeugen*>(widget.get());
    ASSERT_TRUE(window);
    window->show();
    EXPECT_EQ(window->DTPicker1->date().year(), Clock::today().year());
    window->DTPicker1->setDate(QDate(2026, 1, 1));
    window->chkUeberschreiben->setChecked(true);

    int seen = 0;
    bool enterDisabledMeanwhile = false;
    // The signal arrives while press("ENTER") is still running, so the locals captured by
    // reference are alive. The connection also stays for the second run, where seen counts on past
    // 2 and ESC is therefore not triggered again.
    QObject::connect(window, &frmDL_Ist_Erzeugen::KundeBearbeitet, [&] {
        enterDisabledMeanwhile = !window->button("ENTER")->isEnabled() && window->Running();
        if (++seen == 2)
            window->button("ESC")->trigger(); // as the user would, while the run processes events
    });
    window->press("ENTER");
    EXPECT_TRUE(enterDisabledMeanwhile);
    // ESC comes during the notification for the second customer and no third one follows.
    // Customers 1 and 2 have both their months and the others none, so the run stops between
    // customers and not within one.
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(performed(customers[0], 2026), "1010/2:K+ 1010/5:K+");
    EXPECT_EQ(performed(customers[1], 2026), "1010/2:K+ 1010/5:K+");
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(performed(customers[i], 2026), "") << i;
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts()[0].startsWith("Abgebrochen! Die Leistungen von 2 der 5 Kunden"));
    EXPECT_FALSE(window->Running());
    EXPECT_EQ(window->pbLeistung->value(), 0);

    interaction().clear();
    // Overwriting is still switched on. The first two customers already have their entries and
    // must still show two months each afterwards, not four.
    window->press("ENTER"); // completes the run
    for (const qint64 customer : customers)
        EXPECT_EQ(performed(customer, 2026), "1010/2:K+ 1010/5:K+");
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts()[0].startsWith("Fertig! Es sind keine Fehler aufgetreten!"));
}

TEST_F(ServiceWindows, TheGenerationTellsWhatItWroteOrWhyItWroteNothing) {
    frmDL_Ist_Erzeugen window;
    window.DTPicker1->setDate(QDate(2026, 1, 1));
    struct Step {
        const char* what;
        std::function<void()> before;
        bool overwrite;
        const char* expected;
    };
    // The steps share one window and one database, so their order matters: each builds on the
    // customers and entries left by those before it. The customers processed go 0, 1, 2, 2, 2, and
    // the two months due in 2026 both belong to customer 200.
    const Step steps[] = {
        {"a firm without customers", [] {}, true,
         "Ist-Leistungen erzeugen: nichts zu tun.\r\nEs gibt keinen Kunden, dessen Leistungen erzeugt werden "
         "(Ratenzahler ausgenommen).\r\n\r\nKunden bearbeitet: 0\r\nKunden mit erzeugten Leistungen: 0\r\n"
         "Leistungsmonate erzeugt oder neu geschrieben: 0"},
        {"a customer whose plan is due in another year",
         [this] {
             // Interval 2 starting in 2027 never falls on 2026, so the customer is counted as
             // processed but has nothing due.
             addPlan(addCustomer("100", {{"AbrechArt", 0}}), "1010", {{2, "K"}}, 2, 2027);
         },
         true,
         "Ist-Leistungen erzeugen: nichts zu tun.\r\nKeiner der 1 Kunden hat eine Soll-Leistung, die 2026 "
         "fällig ist.\r\n\r\nKunden bearbeitet: 1\r\nKunden mit erzeugten Leistungen: 0\r\n"
         "Leistungsmonate erzeugt oder neu geschrieben: 0"},
        {"a plan never generated, without overwriting",
         [this] {
             // The default interval 1 from 2020 makes both months due in 2026, the one with the
             // lower-case code included.
             addPlan(addCustomer("200", {{"AbrechArt", 0}}), "1010", {{2, "K"}, {5, "k"}});
         },
         false,
         "Ist-Leistungen erzeugen: nichts zu tun.\r\nOhne \"Bereits bestehende Leistungen überschreiben?\" "
         "werden nur Soll-Monate erzeugt, die zuletzt für ein früheres Jahr erzeugt wurden; die 2 für 2026 "
         "fälligen sind schon erzeugt oder wurden noch nie erzeugt.\r\n\r\nKunden bearbeitet: 2\r\n"
         "Kunden mit erzeugten Leistungen: 0\r\nLeistungsmonate erzeugt oder neu geschrieben: 0\r\n"
         "Fällige Soll-Monate nicht übernommen: 2"},
        {"the same plan, overwriting", [] {}, true,
         "Fertig! Es sind keine Fehler aufgetreten!\r\n\r\nKunden bearbeitet: 2\r\n"
         "Kunden mit erzeugten Leistungen: 1\r\nLeistungsmonate erzeugt oder neu geschrieben: 2"},
        {"every month already invoiced, overwriting",
         [] { RunRawSql("UPDATE DLIstDetail SET Fakturiert = True;"); }, true,
         "Ist-Leistungen erzeugen: nichts zu tun.\r\nDie 2 für 2026 fälligen Soll-Monate sind schon "
         "tarifberechnet oder fakturiert und bleiben unverändert.\r\n\r\nKunden bearbeitet: 2\r\n"
         "Kunden mit erzeugten Leistungen: 0\r\nLeistungsmonate erzeugt oder neu geschrieben: 0\r\n"
         "Fällige Soll-Monate nicht übernommen: 2"},
    };
    for (const Step& step : steps) {
        step.before();
        // Cleared after the preparation and right before the run, so the list compared below holds
        // the message of this run alone.
        interaction().clear();
        window.chkUeberschreiben->setChecked(step.overwrite);
        window.press("ENTER");
        EXPECT_EQ(interaction().messageTexts(), QStringList{QString::fromUtf8(step.expected)}) << step.what;
    }
    // Five runs leave two rows: the fourth step wrote months 2 and 5, and the last one left them
    // alone because they were invoiced.
    EXPECT_EQ(count("DLIstDetail"), 2);
}

TEST_F(ServiceWindows, TheGenerationSaysSoWhenACustomerFailed) {
    addPlan(addCustomer("100", {{"AbrechArt", 0}}), "1010", {{2, "K"}});
    addPlan(addCustomer("200", {{"AbrechArt", 0}}), "1010", {{6, "K"}});
    // Rejects only month 6, so customer 200 fails while February of customer 100 goes through. The
    // one row counted at the end shows that the failure of one customer doesn't undo the work done
    // for another.
    RunRawSql("CREATE TRIGGER FailMonth BEFORE INSERT ON DLIstDetail WHEN NEW.Monat = 6 BEGIN "
              "SELECT RAISE(ABORT, 'Schreibfehler'); END;");
    frmDL_Ist_Erzeugen window;
    window.DTPicker1->setDate(QDate(2026, 1, 1));
    window.chkUeberschreiben->setChecked(true);
    window.press("ENTER");
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(
        interaction().messageTexts()[0].startsWith("Fertig! Es sind Fehler aufgetreten! Siehe Fehlerlog!"));
    EXPECT_EQ(count("DLIstDetail"), 1);
}

TEST_F(ServiceWindows, TheCustomerEditorListsThePlannedDates) {
    const qint64 customer = addCustomer("100");
    const qint64 soll = addPlan(customer, "1010", {});
    // Month 0 must not turn up in the list, and neither must the plan of customer 200 added below.
    addPlannedMonth(soll, 0, "o");
    addPlannedMonth(soll, 3, "K", {{"Datum", QDateTime(QDate(2026, 3, 2), QTime(8, 30), Qt::UTC)}});
    addPlannedMonth(soll, 7, "K", {{"Datum", QDate(2026, 7, 14)}});
    addPlannedMonth(soll, 11, "K");
    const qint64 second = addPlan(customer, "2020", {});
    addPlannedMonth(second, 7, "K", {{"Datum", QDate(2026, 7, 14)}}); // the same date once
    addPlannedMonth(second, 11, "K", {{"Datum", QDate(2026, 11, 3)}});
    addPlan(addCustomer("200"), "1010", {{4, "K"}});

    clsDS customers;
    frmDSDetail editor;
    // The editor works on the object handed in here, so the ID set on customers afterwards decides
    // what Load() reads. customers is declared first and thus outlives the editor.
    editor.BaseObject(&customers);
    editor.Neu(false);
    customers.KundeID(static_cast<long>(customer));
    editor.Load();
    QStringList lines;
    for (int i = 0; i < editor.lvSollDatum->topLevelItemCount(); ++i)
        lines << editor.lvSollDatum->topLevelItem(i)->text(0) + QLatin1Char(' ') +
                     editor.lvSollDatum->topLevelItem(i)->text(1);
    // Month 7 has the same date in both plans and appears once. Month 11 appears twice because its
    // entries differ, one having no date and the other 3 November. A time is shown only for the
    // entry stored with one.
    EXPECT_EQ(lines, (QStringList{"03 02.03.2026 08:30", "07 14.07.2026", "11 -", "11 03.11.2026"}));
    EXPECT_EQ(editor.lvSollDatum->headerItem()->text(1), "Datum");
}

TEST_F(ServiceWindows, AChangeToBillingInDetailRegeneratesThePerformedServices) {
    const qint64 customer =
        addCustomer("100", {{"AbrechArt", 1}, {"AnzAkonto", 4}, {"FaktJahr", 2026}, {"FaktMonat", 6}});
    addPlan(customer, "1010", {{3, "K"}, {9, "K"}});
    clsDatabase db;
    // Billing has reached June 2026, so of the planned months 3 and 9 only September is still to
    // come and gets a performed entry. The new mode must also end up in the customer's own row.
    ASSERT_TRUE(CustomerConversion::Convert(db, {.customerId = static_cast<long>(customer),
                                                 .previousMode = 1,
                                                 .mode = 0,
                                                 .billedYear = 2026,
                                                 .billedMonth = 6}));
    EXPECT_EQ(performed(customer, 2026), "1010/9:K+");
    EXPECT_EQ(scalar(QStringLiteral("SELECT AbrechArt FROM DS WHERE ID = %1;").arg(customer)).toInt(), 0);
}

TEST_F(ServiceWindows, AnExistingDatabaseGetsTheJourneymanOfPlannedMonthsAtItsNextStart) {
    // Puts the database back by hand: the column and the index go, and the version is lowered as
    // well, because the check for an outdated database has to answer false before the update.
    RunRawSql("ALTER TABLE DLSollDetail DROP COLUMN Geselle;");
    RunRawSql("DROP INDEX [DLIst$Soll_ID];");
    RunRawSql("UPDATE DBVersion SET Major = 7, Minor = 1, Revision = 1;");
    EXPECT_FALSE(Globales::DBVersionAktuell());
    EXPECT_TRUE(Globales::DatenbankBeimStartAktualisieren());
    EXPECT_TRUE(Globales::DBVersionAktuell());
    // This statement needs the column to exist again; the index is looked up by name in SQLite's
    // own catalogue.
    exec("UPDATE DLSollDetail SET Geselle = 3 WHERE Geselle Is Null;");
    EXPECT_EQ(scalar("SELECT Count(*) FROM sqlite_master WHERE name = 'DLIst$Soll_ID';").toInt(), 1);
}

} // namespace
