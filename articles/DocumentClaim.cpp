#include "articles/DocumentClaim.h"

#include "core/base/LangText.h"
#include "core/db/DatabaseAccessLock.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"

namespace {

const LangText kPrintedElsewhere{"Diese Sofortfaktura wird gerade an einem anderen Arbeitsplatz gedruckt.",
                                 "Questa fattura è in stampa su un'altra postazione."};

} // namespace

DocumentClaim::DocumentClaim(qint64 documentId, const LangText& notDone)
    : lock_(std::make_unique<DatabaseAccessLock>(clsDatabase::CurrentCompanyDatabasePath(),
                                                 QStringLiteral("sofortfakturadruck"),
                                                 DatabaseAccessLock::Record{documentId})) {
    refused_ = lock_->refused();
    if (refused_)
        Globales::ShowMessage(kPrintedElsewhere.text() + QLatin1Char(' ') + notDone.text(),
                              MsgStyle::Information, QStringLiteral("Ruvol 7100"));
}

DocumentClaim::~DocumentClaim() = default;
