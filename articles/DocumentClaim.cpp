/*
 * Takes the lock for one immediate invoice in the constructor, keeps it as long as the object
 * lives, and tells the user at once if it is refused.
 */
#include "articles/DocumentClaim.h"

#include "core/base/LangText.h"
#include "core/db/DatabaseAccessLock.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"

namespace {

const LangText kPrintedElsewhere{"Diese Sofortfaktura wird gerade an einem anderen Arbeitsplatz gedruckt.",
                                 "Questa fattura è in stampa su un'altra postazione."};
const LangText kNoClaim{"Für diese Sofortfaktura kann keine Sperre gesetzt werden: ",
                        "Per questa fattura non è possibile impostare un blocco: "};

} // namespace

DocumentClaim::DocumentClaim(qint64 documentId, const LangText& notDone)
    : lock_(std::make_unique<DatabaseAccessLock>(clsDatabase::CurrentCompanyDatabasePath(),
                                                 QStringLiteral("sofortfakturadruck"),
                                                 DatabaseAccessLock::Record{documentId})) {
    // The answer is stored once, so callers must ask refused() before they touch the document. The
    // constructor itself only shows a message and does not throw.
    refused_ = lock_->refused();
    if (!refused_)
        return;
    // A lock file that is not to be used is named as such: nobody prints
    // the document elsewhere then.
    const QString why = lock_->state() == DatabaseAccessLock::State::Unsafe
                            ? kNoClaim.text() + lock_->refusalText(QString())
                            : kPrintedElsewhere.text();
    Globales::ShowMessage(why + QLatin1Char(' ') + notDone.text(), MsgStyle::Information,
                          QStringLiteral("Ruvol 7100"));
}

// Defined here because the header only declares DatabaseAccessLock, and unique_ptr needs the
// complete type to delete it.
DocumentClaim::~DocumentClaim() = default;
