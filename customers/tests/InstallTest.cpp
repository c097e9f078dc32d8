/*
 * Checks that customers::install enters the customer list and the line editor in the window
 * catalog, and that the list can be built from its entry alone.
 */
#include "customers/Install.h"

#include "core/ui/WindowCatalog.h"
#include "core/binding/FilterRowModel.h"
#include "customers/CustomerListGrid.h"
#include "customers/frmDS.h"
#include "customers/tests/support/CustomerFixture.h"

#include <memory>

namespace {

using CustomerInstall = CustomerFixture;

TEST_F(CustomerInstall, TheCustomerListOpensByItsCommandTarget) {
    addCustomer("1", "Erster");
    customers::install();
    const WindowCatalog::Target* target = WindowCatalog::find(QStringLiteral("frmDS"));
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->window);
    // The caller owns the window the factory returns, so the smart pointer deletes it.
    std::unique_ptr<QWidget> window(target->window());
    auto* list = qobject_cast<frmDS*>(window.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Kundenübersicht"));
    EXPECT_EQ(list->grid()->listModel()->rowCount(), 2);
    EXPECT_NE(WindowCatalog::find(QStringLiteral("frmDIDetail")), nullptr);
    // The catalog is reached through static calls and outlives the test, so the entries are taken
    // out again.
    WindowCatalog::unregister(QStringLiteral("frmDS"));
    WindowCatalog::unregister(QStringLiteral("frmDIDetail"));
}

} // namespace
