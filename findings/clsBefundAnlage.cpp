/*
 * Builds the list of firing installations on the shared finding list, ordered by AnlageNummer,
 * with its columns and reads taken from the chimney list.
 */
#include "findings/clsBefundAnlage.h"

#include "findings/clsBefundFang.h"
#include "findings/frmBefundeAnlage.h"

clsBefundAnlage::clsBefundAnlage()
    : FindingList(std::make_unique<BefundAnlageRows>(), QStringLiteral("AnlageNummer"), ProductGridColumns(),
                  ProductGridReads(),
                  QStringLiteral("clsBefundAnlage")) {}

std::unique_ptr<QDialog> clsBefundAnlage::NewEditor(bool neu) {
    return std::make_unique<frmBefundeAnlage>(*this, neu);
}
