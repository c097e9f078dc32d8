#include "core/db/GlobalesDatenbank.h"

#include "core/db/CompanyDatabaseCreation.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/base/ProcessValues.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kTitle = QStringLiteral("Ruvol 7100");

Globales::KesaImport& installedKesaImport() {
    static Globales::KesaImport import;
    return import;
}

QString failureReport(const QStringList& failures) {
    return QString::fromUtf8(Globales::Lang("Beim Aktualisieren der Datenbank sind Fehler aufgetreten:",
                                            "Errori durante l'aggiornamento della banca dati:")) +
           QStringLiteral("\r\n\r\n") + failures.join(QStringLiteral("\r\n"));
}

// Runs the upgrade; the failures that are not changes already in place.
QStringList upgradeShowingNothing() {
    SchemaUpgrade upgrade;
    upgrade.run(Globales::KesaDatenAktualisieren);
    return upgrade.unexpectedFailures();
}

void reportFailures(const QStringList& failures) {
    if (!failures.isEmpty())
        Globales::ShowMessage(failureReport(failures), MsgStyle::Exclamation, kTitle);
}

} // namespace

namespace Globales {

bool DBVersionAktuell() {
    return SchemaUpgrade().databaseIsCurrent();
}

QString DatenbankAktualisieren() {
    SchemaUpgrade upgrade;
    const QString text = upgrade.run(KesaDatenAktualisieren);
    const QStringList failures = upgrade.unexpectedFailures();
    if (!failures.isEmpty())
        WriteLog(failureReport(failures), 2);
    return text;
}

bool DatenbankBeimStartAktualisieren() {
    if (DBVersionAktuell())
        return false;
    const QStringList failures = upgradeShowingNothing();
    ShowMessage(QStringLiteral("Die Datenbank wurde aktualisiert!"), MsgStyle::Information, kTitle);
    reportFailures(failures);
    return true;
}

bool EnsureCompanyDatabase() {
    const int company = AktuelleFirmennummer;
    const QString path = clsDatabase::CompanyDatabasePath(company);
    if (QFileInfo::exists(path))
        return true;
    if (!CompanyDatabaseCreation::create(path, company))
        return false;
    ShowMessage(
        QString::fromUtf8(Lang("Die Datenbank der Firma %1 war nicht vorhanden und wurde neu angelegt:",
                               "La banca dati della ditta %1 non esisteva ed è stata creata:"))
                .arg(company) +
            QStringLiteral("\r\n") + QDir::toNativeSeparators(path),
        MsgStyle::Information, kTitle);
    reportFailures(upgradeShowingNothing());
    return true;
}

void KesaDatenAktualisieren(qint16 version) {
    if (installedKesaImport()) {
        installedKesaImport()(version);
        return;
    }
    // Until the findings subsystem installs its import, the copy stays as it is.
    Q_UNUSED(version);
}

void SetKesaDatenAktualisieren(KesaImport import) {
    installedKesaImport() = std::move(import);
}

} // namespace Globales
