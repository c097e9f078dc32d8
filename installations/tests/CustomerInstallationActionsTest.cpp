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

namespace {

class CustomerInstallationActionsTest : public InstallationFixture {
protected:
    void SetUp() override {
        CustomerDetailHooks::Reset();
        installations::install();
        addLookupRows();
        huber = addCustomer("4711", "Huber");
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
        clsKDMD::SetOverviewOpener({});
    }
    std::unique_ptr<frmDSDetail> open(long id) {
        auto window = std::make_unique<frmDSDetail>();
        customers = std::make_unique<clsDS>(); // sees the customers added by the fixture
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
