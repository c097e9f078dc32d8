#include "customers/frmDS.h"

#include "core/base/ProcessValues.h"
#include "customers/CustomerListGrid.h"
#include "customers/clsDS.h"

#include <QVBoxLayout>

frmDS::frmDS(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmDS"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(Globales::Lang("Kundenübersicht", "Elenco clienti")));
    customers_ = new clsDS(this);
    grid_ = new CustomerListGrid(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    customers_->Container(grid_);
    customers_->FillContainer();
}

frmDS::~frmDS() {
    customers_->Container(nullptr);
}
