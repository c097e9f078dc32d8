#pragma once

#include "services/ServiceMassChangeWindow.h"

// "IST-Leistungen ändern": the mass change of the performed services.
class frmAENDERIst : public ServiceMassChangeWindow {
public:
    explicit frmAENDERIst(QWidget* parent = nullptr);
};
