/*
 * Sets up the shared mass-change window as its Planned twin, with its own bilingual title.
 */
#include "services/frmAENDER.h"

#include "core/base/LangText.h"

frmAENDER::frmAENDER(QWidget* parent)
    : ServiceMassChangeWindow(ServiceMassChange::Twin::Planned, QStringLiteral("frmAENDER"),
                              LangText{"SOLL-Leistungen ändern", "cambiare prestazione dovute"}.text(), parent) {}
