/*
 * Empties the table BuchungsOP with one statement after a yes to the question. Whether a booking
 * batch is pending is left to the user's answer. Success is reported only if the error code,
 * preset to 0, is still 0 after the delete.
 */
#include "core/tools/BuchungsOPLoeschen.h"

#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"

namespace Globales {

void BuchungsOPLoeschen() {
    if (AskYesNo(QStringLiteral(
            "Sie dürfen die BuchungsOP's nur löschen, wenn Sie keine Daten im Buchungstapel "
            "haben, d.h. wenn der Buchungsstapel in der Kundenbuchhaltung aufgelöst wurde. "
            "\r\nWollen Sie die temporär angelegten BuchungsOP's jetzt löschen?")) != MsgResult::Yes)
        return;
    clsDatabase db;
    long error = 0;
    db.ADORecordset(QStringLiteral("Delete * from BuchungsOP;"), &error);
    if (error == 0)
        ShowMessage(QStringLiteral("Das Löschen der BuchungsOP's war erfolgreich!"), MsgStyle::Information,
                    QStringLiteral("Ruvol 7100"));
}

} // namespace Globales
