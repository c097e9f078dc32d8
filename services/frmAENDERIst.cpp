/*
 * Sets up the shared mass-change window as its Performed twin, with its own bilingual title.
 */
#include "services/frmAENDERIst.h"

#include "core/base/LangText.h"

frmAENDERIst::frmAENDERIst(QWidget* parent)
    : ServiceMassChangeWindow(ServiceMassChange::Twin::Performed, QStringLiteral("frmAENDERIst"),
                              LangText{"IST-Leistungen ändern", "cambiare prestazione"}.text(), parent) {}
