/*
 * Checks what a customer's detail window does with that customer's installations: the menu behind
 * F3, the dialog F3 opens and the message when there is none. The fixture creates Huber with two
 * installations and Maier with none, and open() loads a window through a clsDS that the fixture
 * keeps. The tests then read the entries' object names, trigger one or move to the next customer.
 * One test adds 600 customers and uses SQLite's profile trace to bound the rows that loading may
 * scan.
 */
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "customers/CustomerDetailHooks.h"
#include "customers/clsDS.h"
#include "customers/frmDSDetail.h"
#include "installations/Install.h"
#include "installations/clsKD.h"
#include "installations/clsKDMD.h"
#include "installations/frmKDDetail.h"
#include "installations/tests/support/InstallationFixture.h"

#include <QAction>
#include <QMenu>
#include <sqlite3.h>

namespace {

// The rows of the firm's tables that statements on the company file visit
// by walking a whole table (SQLite's full-scan steps), while the object lives.
class ScanCounter {
public:
    // SQLite traces per connection and holds one callback for it, so only statements run on this
    // handle are counted, and a second counter on the same handle would replace this one.
    ScanCounter() : file_(DatabaseFile::open(clsDatabase::CompanyDatabasePath(1))) {
        sqlite3_trace_v2(file_->handle(), SQLITE_TRACE_PROFILE, &ScanCounter::finished, this);
    }
    // The callback holds a bare pointer to this object. The connection can live on through other
    // shared pointers and would otherwise call into a destroyed counter.
    ~ScanCounter() { sqlite3_trace_v2(file_->handle(), 0, nullptr, nullptr); }
    int steps() const { return steps_; }

private:
    static int finished(unsigned, void* context, void* statement, void*) {
        auto* self = static_cast<ScanCounter*>(context);
        auto* stmt = static_cast<sqlite3_stmt*>(statement);
        // The final 1 resets the statement's counter after reading it. For a statement prepared
        // once and run twice with 5 steps each, this adds 10; without the reset it would add 5 and
        // then 10.
        const int steps = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
        // The layer's look-ups in the schema are no rows of the firm.
        if (!QByteArray(sqlite3_sql(stmt)).contains("sqlite_master"))
            self->steps_ += steps;
        return 0;
    }
    std::shared_ptr<DatabaseFile> file_;
    int steps_ = 0;
};

class CustomerInstallationActionsTest : public InstallationFixture {
protected:
    void SetUp() override {
        CustomerDetailHooks::Reset();
        installations::install();
        addLookupRows();
        huber = addCustomer("4711", "Huber");
        // Maier gets no installation; the checks of the empty case rely on this.
        maier = addCustomer("4712", "Maier");
        first = addInstallation(huber, 1,
                                {{"BFabr", "Weishaupt"},
                                 {"Art", 1},
                                 {"Kar", 1},
                                 {"HAR", 1},
                                 {"Tar", 1},
                                 {"Ort", 1},
                                 {"SON", 1},
                                 {"BAR", 1}});
        second = addInstallation(huber, 2,
                                 {{"BFabr", "Buderus"},
                                  {"Art", 1},
                                  {"Kar", 1},
                                  {"HAR", 1},
                                  {"Tar", 1},
                                  {"Ort", 1},
                                  {"SON", 1},
                                  {"BAR", 1}});
    }
    void TearDown() override {
        CustomerDetailHooks::Reset();
        // The menu test's opener captures local variables by reference, so it must not stay set
        // after that test.
        clsKDMD::SetOverviewOpener({});
    }
    std::unique_ptr<frmDSDetail> open(long id) {
        auto window = std::make_unique<frmDSDetail>();
        customers = std::make_unique<clsDS>(); // sees the customers added by the fixture
        // The window works on an object owned by the fixture. Calling open() again replaces that
        // object, so an earlier window must not be used afterwards.
        window->BaseObject(customers.get());
        customers->KundeID(id);
        window->Load();
        return window;
    }
    QStringList menuKeys(frmDSDetail& window) {
        QStringList keys;
        for (const QAction* entry : window.button("F3")->menu()->actions())
            keys << entry->objectName();
        return keys;
    }

    std::unique_ptr<clsDS> customers;
    long huber = 0, maier = 0, first = 0, second = 0;
};

// Opening a customer reads that customer's rows (and the small lists of the
// window), whatever the size of the firm: no installation register, no
// completion list over all customers.
TEST_F(CustomerInstallationActionsTest, OpeningACustomerReadsThatCustomersRowsOnly) {
    // Adds customers 9001 to 9600 with two installations each, that is 1200 rows in KDKesseldaten.
    // Huber and Maier lie below 9000 and get none of them.
    DatabaseFile::open(clsDatabase::CompanyDatabasePath(1))
        ->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
               "INSERT INTO DS (KNR, Name1, ORT, PLZ) SELECT 9000 + i, 'Kunde ' || i, 'Ort ' || (i % 50), "
               "8000 + i FROM n; "
               "INSERT INTO KDKesseldaten (KundenID, KeNr) SELECT ID, 1 FROM DS WHERE KNR > '9000'; "
               "INSERT INTO KDKesseldaten (KundenID, KeNr) SELECT ID, 2 FROM DS WHERE KNR > '9000';");
    customers = std::make_unique<clsDS>();
    ASSERT_GT(customers->Count(), 600); // the list the user picks from is open
    // Counting starts once the customer list is open, so reading its 602 customers does not use up
    // the limit.
    const ScanCounter scans;
    frmDSDetail window;
    window.BaseObject(customers.get());
    customers->KundeID(huber);
    window.Load();
    EXPECT_EQ(menuKeys(window),
              QStringList({"MESS#" + QString::number(first), "MESS#" + QString::number(second)}));
    // One full walk over DS alone would take about 600 steps and break the limit.
    EXPECT_LT(scans.steps(), 200); // the small lists (codes, tours ...); the firm has 600 customers
}

TEST_F(CustomerInstallationActionsTest, MenuFollowsTheCustomerAndOpensMeasurements) {
    auto window = open(huber);
    EXPECT_EQ(menuKeys(*window),
              QStringList({"MESS#" + QString::number(first), "MESS#" + QString::number(second)}));

    long shownInstallation = 0, shownCustomer = 0, currentOfClass = 0;
    clsKDMD::SetOverviewOpener([&](clsKDMD& measurements) {
        shownInstallation = measurements.KeID();
        shownCustomer = measurements.KundenID();
        currentOfClass = measurements.KDObject()->ID();
    });
    // Entry 1 belongs to the second installation. The three values start at 0, so an opener that
    // is never called fails the checks.
    window->button("F3")->menu()->actions().at(1)->trigger();
    EXPECT_EQ(shownInstallation, second);
    EXPECT_EQ(shownCustomer, huber);
    EXPECT_EQ(currentOfClass, second);

    ASSERT_TRUE(window->NaechsterKunde());
    EXPECT_EQ(menuKeys(*window), QStringList({"#0"}));
}

TEST_F(CustomerInstallationActionsTest, F3OpensTheCustomersInstallationOrSaysThereIsNone) {
    auto window = open(huber);
    QString title;
    interaction().answerDialog([&title](QDialog& dialog) {
        title = dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    window->Command("F3");
    EXPECT_TRUE(title.contains("4711 Huber")) << qPrintable(title);

    ASSERT_TRUE(window->NaechsterKunde());
    window->Command("F3");
    // says where a first installation is created
    EXPECT_TRUE(
        interaction().messageTexts().last().startsWith("Für diesen Kunden sind keine Kesseldaten angelegt."));
    EXPECT_TRUE(interaction().messageTexts().last().contains("'Kesselstammdaten...' mit F3"));
}

} // namespace
