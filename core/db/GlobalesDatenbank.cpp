#include "core/db/GlobalesDatenbank.h"

#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/db/CompanyDatabaseCreation.h"
#include "core/db/DatabaseAccessLock.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DatabaseFileGuard.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/util/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

const QString kTitle = QStringLiteral("Ruvol 7100");
// How long a workstation waits for another one that is creating the database.
constexpr std::chrono::milliseconds kCreationWait = std::chrono::minutes{1};
const QString kCrLf = QStringLiteral("\r\n");

QString startText(const char* german, const char* italian) {
    return QString::fromUtf8(Globales::Lang(german, italian));
}

QString shownPath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

Globales::KesaImport& installedKesaImport() {
    static Globales::KesaImport import;
    return import;
}

Globales::KesaQuestion& installedKesaQuestion() {
    static Globales::KesaQuestion question;
    return question;
}

QString failureReport(const QStringList& failures) {
    return startText("Beim Aktualisieren der Datenbank sind Fehler aufgetreten:",
                     "Errori durante l'aggiornamento della banca dati:") +
           QStringLiteral("\r\n\r\n") + failures.join(kCrLf);
}

// At start the office hears of failures until they are resolved: the version
// is not recorded, so the next start runs the list again.
void reportFailuresAtStart(const QStringList& failures) {
    if (failures.isEmpty())
        return;
    const QString report = failureReport(failures) + QStringLiteral("\r\n\r\n") +
                           startText("Die Aktualisierung wird beim nächsten Start wiederholt.",
                                     "L'aggiornamento verrà ripetuto al prossimo avvio.");
    Globales::WriteLog(report, 2);
    Globales::ShowMessage(report, MsgStyle::Exclamation, kTitle);
}

bool isWritable(const QString& path) {
    return DatabaseFile::writable(path);
}

// Whether the file may not be opened here at all: a restore is replacing it,
// or a link or a file stands where the lock files beside it belong. Every
// connection would be refused for the same cause, so the start says it once
// here and opens nothing further.
bool announceRefusedUse(const QString& path) {
    const QString refusal = Globales::RefusedUseText(path);
    if (refusal.isEmpty())
        return false;
    Globales::ShowMessage(refusal, MsgStyle::Critical, kTitle);
    return true;
}

// The paths whose newer version was already named in this run of the program.
QSet<QString>& refusalsShown() {
    static QSet<QString> paths;
    return paths;
}

bool createAndAnnounce(const QString& path, int company) {
    QStringList failures;
    switch (CompanyDatabaseCreation::create(path, company, &failures)) {
    case CompanyDatabaseCreation::Outcome::Failed:
        return false; // reported
    case CompanyDatabaseCreation::Outcome::AlreadyThere:
        return true; // another workstation created it a moment ago
    case CompanyDatabaseCreation::Outcome::Created:
        break;
    }
    Globales::ShowMessage(startText("Die Datenbank der Firma %1 war nicht vorhanden und wurde neu angelegt:",
                                    "La banca dati della ditta %1 non esisteva ed è stata creata:")
                                  .arg(company) +
                              kCrLf + shownPath(path),
                          MsgStyle::Information, kTitle);
    reportFailuresAtStart(failures);
    // The catalogue copy of the new database is empty (version 0).
    Globales::KesaDatenAktualisieren(0);
    return true;
}

bool createMissing(const QString& path, int company) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        Globales::ShowMessage(
            startText(
                "Der Ordner der Firmendatenbank ist nicht erreichbar:\r\n%1\r\n\r\nPrüfen Sie die "
                "Netzwerkverbindung oder den Datenbankpfad in den Optionen. Es wurde keine Datenbank "
                "angelegt.",
                "La cartella del database della ditta non è raggiungibile:\r\n%1\r\n\r\nControllare la "
                "connessione di rete o il percorso del database nelle opzioni. Non è stato creato alcun "
                "database.")
                .arg(shownPath(path)),
            MsgStyle::Critical, kTitle);
        return false;
    }
    // Where the new database could not be opened (a link where its lock
    // files belong), none is made.
    if (announceRefusedUse(path))
        return false;
    if (!clsDatabase::IsDefaultCompanyDatabasePath(company, path)) {
        const int answer = Globales::AskYesNoDefaultNo(
            startText(
                "Die Firmendatenbank ist nicht vorhanden:\r\n%1\r\n\r\nSoll für Firma %2 eine neue, leere "
                "Firmendatenbank angelegt werden?",
                "Il database della ditta non esiste:\r\n%1\r\n\r\nCreare un nuovo database vuoto per la "
                "ditta %2?")
                .arg(shownPath(path))
                .arg(company));
        if (answer != MsgResult::Yes)
            return false;
    }
    return createAndAnnounce(path, company);
}

// Moves the bad file and the journal files that belong to it out of the
// way, keeping them; false (reported) when one cannot be moved.
bool keepAside(const QString& path, QString& keptAs) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString from = path + QLatin1String(suffix);
        if (!QFile::exists(from))
            continue;
        if (!QFile::rename(from, keptAs + QLatin1String(suffix))) {
            Globales::ShowMessage(
                startText("Die Datei '%1' konnte nicht umbenannt werden. Es wurde keine neue "
                          "Datenbank angelegt.",
                          "Impossibile rinominare il file '%1'. Non è stato creato alcun "
                          "nuovo database.")
                    .arg(shownPath(from)),
                MsgStyle::Critical, kTitle);
            return false;
        }
    }
    return true;
}

bool offerReplacement(const QString& path, int company, const QString& detail) {
    QString keptAs =
        path + QStringLiteral(".defekt-") + Clock::now().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    const int answer = Globales::AskYesNoDefaultNo(
        detail + QStringLiteral("\r\n\r\n") +
        startText(
            "Die Datei wird nicht verändert. Spielen Sie eine Datensicherung zurück, oder lassen Sie das "
            "Programm eine neue, leere Firmendatenbank anlegen; die Datei wird dann als\r\n%1\r\naufbewahrt."
            "\r\n\r\nSoll eine neue, leere Firmendatenbank angelegt werden?",
            "Il file non viene modificato. Ripristinare un backup, oppure lasciare che il programma crei un "
            "nuovo database vuoto; il file verrà conservato come\r\n%1\r\n\r\nCreare un nuovo database "
            "vuoto?")
            .arg(shownPath(keptAs)));
    if (answer != MsgResult::Yes) {
        // The file stays as the office was told: this run only reads it.
        DatabaseFile::keepUnchanged(path);
        return false;
    }
    // Another workstation may have answered the same question a moment ago
    // and be working in its new database already: under the creation lock
    // the file is looked at again, and only a file that is still no company
    // database is put aside.
    const DatabaseAccessLock creation(path, DatabaseAccessLock::Kind::Creation, kCreationWait);
    if (creation.refused()) {
        Globales::ShowMessage(creation.refusalText(startText(
                                  "Ein anderer Arbeitsplatz legt die Firmendatenbank gerade an. Bitte "
                                  "starten Sie das Programm in einigen Minuten erneut.",
                                  "Un'altra postazione sta creando il database della ditta. "
                                  "Riavviare il programma tra qualche minuto.")),
                              MsgStyle::Exclamation, kTitle);
        return false;
    }
    if (CompanyDatabaseCreation::inspect(path) == CompanyDatabaseCreation::FileState::CompanyDatabase)
        return true;
    if (!keepAside(path, keptAs))
        return false;
    return createAndAnnounce(path, company);
}

// Why the file cannot be opened for reading; empty when it can.
QString readingProblem(const QString& path) {
    try {
        DatabaseFile::open(path);
        return QString();
    } catch (const AppError& error) {
        return error.err.Description;
    }
}

// A write-protected database is opened for reading only; the office hears
// whether it can at least be read.
bool announceReadOnly(const QString& path) {
    const QString problem = readingProblem(path);
    if (!problem.isEmpty()) {
        Globales::ShowMessage(
            startText(
                "Die Firmendatenbank ist schreibgeschützt (die Datei oder ihr Ordner) und kann auch nicht "
                "gelesen werden:\r\n%1\r\n\r\n%2\r\n\r\nHeben Sie den Schreibschutz auf oder "
                "wählen Sie in den Optionen einen Ordner, in dem geschrieben werden darf.",
                "Il database della ditta è protetto da scrittura (il file o la sua cartella) e non può "
                "nemmeno essere letto:\r\n%1\r\n\r\n%2\r\n\r\nRimuovere la protezione o scegliere "
                "nelle opzioni una cartella scrivibile.")
                .arg(shownPath(path), problem),
            MsgStyle::Critical, kTitle);
        return false;
    }
    Globales::ShowMessage(
        startText(
            "Die Firmendatenbank ist schreibgeschützt (die Datei oder ihr Ordner):\r\n%1\r\n\r\nDaten können "
            "angesehen, aber nicht gespeichert werden, bis der Schreibschutz aufgehoben ist.",
            "Il database della ditta è protetto da scrittura (il file o la sua cartella):\r\n%1\r\n\r\nI "
            "dati "
            "possono essere consultati ma non salvati finché la protezione non viene rimossa.")
            .arg(shownPath(path)),
        MsgStyle::Exclamation, kTitle);
    return true;
}

} // namespace

namespace Globales {

bool DBVersionAktuell() {
    return SchemaUpgrade().databaseIsCurrent();
}

QString DatenbankAktualisieren() {
    SchemaUpgrade upgrade;
    const QString text =
        upgrade.run(KesaDatenAktualisieren, SchemaUpgrade::Mode::Menu, KesaDatenAktualisierenFragen);
    const QStringList failures = upgrade.unexpectedFailures();
    if (!failures.isEmpty())
        WriteLog(failureReport(failures), 2);
    return text;
}

bool DatenbankBeimStartAktualisieren() {
    const QString path = clsDatabase::CurrentCompanyDatabasePath();
    if (!RefusedUseText(path).isEmpty())
        return false; // told at the start or the switch; nothing opens it
    if (CompanyDatabaseCreation::inspect(path) != CompanyDatabaseCreation::FileState::CompanyDatabase)
        return false; // the start has told the office already
    if (!isWritable(path))
        return false; // announced by the start; the upgrade could not write
    SchemaUpgrade upgrade;
    if (upgrade.databaseIsNewer()) {
        // Nothing is changed. The office hears of it once in this run.
        if (!refusalsShown().contains(path)) {
            refusalsShown().insert(path);
            // On a newer database the run only gives the refusal text.
            ShowMessage(upgrade.run(nullptr), MsgStyle::Exclamation, kTitle);
        }
        return false;
    }
    if (upgrade.databaseIsCurrent())
        return false;
    upgrade.run(KesaDatenAktualisieren, SchemaUpgrade::Mode::Start, KesaDatenAktualisierenFragen);
    if (!upgrade.stopReason().isEmpty()) {
        ShowMessage(startText("Die Datenbank konnte nicht aktualisiert werden:\r\n%1\r\n\r\nEs wurde nichts "
                              "verändert; die Aktualisierung wird beim nächsten Start wiederholt.",
                              "Impossibile aggiornare la banca dati:\r\n%1\r\n\r\nNon è stato modificato "
                              "nulla; l'aggiornamento verrà ripetuto al prossimo avvio.")
                        .arg(upgrade.stopReason()),
                    MsgStyle::Critical, kTitle);
        return false;
    }
    if (!upgrade.listRan())
        return false; // another workstation upgraded it meanwhile
    const QStringList failures = upgrade.unexpectedFailures();
    if (failures.isEmpty())
        ShowGermanMessage(QStringLiteral("Die Datenbank wurde aktualisiert!"), MsgStyle::Information, kTitle);
    else
        reportFailuresAtStart(failures);
    return true;
}

QString RefusedUseText(const QString& path) {
    if (const QString link = DatabaseFileGuard::linkRefusal(path); !link.isEmpty())
        return link;
    try {
        const DatabaseFileGuard guard(path);
        return {};
    } catch (const AppError& error) {
        return error.err.Description;
    }
}

bool EnsureCompanyDatabase() {
    const QString path = clsDatabase::CurrentCompanyDatabasePath();
    const int company = AktuelleFirmennummer;
    // A link at its name or a journal file's is said once, before anything
    // looks at the file, makes it or opens it.
    if (const QString link = DatabaseFileGuard::linkRefusal(path); !link.isEmpty()) {
        ShowMessage(link, MsgStyle::Critical, kTitle);
        return false;
    }
    QString detail;
    switch (CompanyDatabaseCreation::inspect(path, &detail)) {
    case CompanyDatabaseCreation::FileState::CompanyDatabase:
        if (announceRefusedUse(path))
            return false;
        return isWritable(path) || announceReadOnly(path);
    case CompanyDatabaseCreation::FileState::Missing:
        return createMissing(path, company);
    case CompanyDatabaseCreation::FileState::Unreadable:
        ShowMessage(detail + QStringLiteral("\r\n\r\n") +
                        startText("Prüfen Sie die Verbindung zum Speicherort und die Zugriffsrechte.",
                                  "Controllare la connessione alla posizione di salvataggio e i permessi."),
                    MsgStyle::Critical, kTitle);
        return false;
    case CompanyDatabaseCreation::FileState::Empty:
    case CompanyDatabaseCreation::FileState::NotADatabase:
    case CompanyDatabaseCreation::FileState::Incomplete:
        return offerReplacement(path, company, detail);
    }
    return false;
}

void KesaDatenAktualisieren(qint16 version, Connection* connection) {
    if (installedKesaImport()) {
        installedKesaImport()(version, connection);
        return;
    }
    // Until the findings subsystem installs its import, the copy stays as it is.
    Q_UNUSED(version);
}

void SetKesaDatenAktualisieren(KesaImport import) {
    installedKesaImport() = std::move(import);
}

bool KesaDatenAktualisierenFragen(qint16 version) {
    return installedKesaQuestion() ? installedKesaQuestion()(version) : true;
}

void SetKesaDatenAktualisierenFragen(KesaQuestion question) {
    installedKesaQuestion() = std::move(question);
}

} // namespace Globales
