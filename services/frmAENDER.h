#pragma once

#include "services/ServiceMassChangeWindow.h"

// "SOLL-Leistungen ändern": the mass change of the planned services.
class frmAENDER : public ServiceMassChangeWindow {
public:
    explicit frmAENDER(QWidget* parent = nullptr);
};
