/*
 * Links files to a customer, keeps a copy of each in the database and opens them in their own
 * programs. Adding first creates the link through clsDatei and stores a copy only once there is an
 * ID. Opening tries to restore from the database, falls back to the linked path, and then offers
 * to send the changed file back through the same class that stored it.
 */
#include "customers/CustomerFileLinks.h"

#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "customers/CustomerTexts.h"
#include "customers/clsDatei.h"
#include "customers/clsDateiUpload.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace CustomerFileLinks {
namespace {

void fileLinkError(const QString& text) {
    Globales::ShowMessage(text, MsgStyle::Critical, QString());
}

// Why a file could not be opened, as the user is told.
void reportOpenFailure(const QString& path) {
    // The checks go from the outside in: a missing folder also means a missing file, so the folder
    // must be tested first for its own message to appear.
    const QFileInfo file(path);
    if (!file.dir().exists())
        fileLinkError(CustomerTexts::lang("Der angegebene Pfad in '%1' konnte nicht gefunden werden!",
                                          "Il percorso richiesto in '%1' non é stato trovato!")
                          .arg(path));
    else if (!file.exists())
        fileLinkError(CustomerTexts::lang("Die angegebene Datei '%1' konnte nicht gefunden werden!",
                                          "Il file richiesto '%1' non é stato trovato!")
                          .arg(path));
    else
        fileLinkError(
            CustomerTexts::lang("Fehler beim Starten der Datei '%1'!", "Errore in avvio del file %1'!")
                .arg(path));
}

} // namespace

QString FileNameOf(const QString& path) {
    // lastIndexOf gives -1 for a missing separator, so a bare name is returned whole from position
    // 0. In "a\b/c.txt" the separators stand at 1 and 3, and the name starts at 4.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

long DateiHinzufuegen(clsDatei& files, long customerId, const QString& path) {
    const long id = files.Add(customerId, FileNameOf(path), path);
    if (id == 0)
        return 0;
    clsDateiUpload upload;
    upload.KundenID(customerId);
    upload.Dateiname(path);
    upload.SaveInDB();
    return id;
}

bool DateiOeffnen(long customerId, const QString& path) {
    clsDateiUpload restore;
    restore.KundenID(customerId);
    restore.Dateiname(path);
    // From here on the restored path counts, for opening, for the error message and for writing
    // back.
    const QString target = restore.GetFromDB() ? restore.RestoredPath() : path;
    if (!QFileInfo(target).isFile() || !Interaction::current().openDocument(target)) {
        reportOpenFailure(target);
        return false;
    }
    if (Globales::AskYesNo(QString::fromUtf8(
            "Möchten Sie die Änderungen der Datei in die Datenbank übertragen?")) == MsgResult::Yes)
        DateiZurueckschreiben(customerId, target);
    return true;
}

bool DateiZurueckschreiben(long customerId, const QString& path) {
    clsDateiUpload update;
    update.KundenID(customerId);
    update.Dateiname(path);
    return update.UpdateInDB();
}

} // namespace CustomerFileLinks
