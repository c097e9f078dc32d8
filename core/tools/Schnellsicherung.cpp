/*
 * Makes a dated copy of the company database in a folder of its own and reminds the user at exit
 * when the last copy is too old. Schnellsicherung() exports the settings, checks for other users,
 * copies in the background and, only on success, stores the day under "Letzte Sicherung".
 * BackupAdviceAtExit() reads that day back and can start the same backup, so both must agree on
 * the key and on the day number format.
 */
#include "core/tools/Schnellsicherung.h"

#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/base/Registry.h"
#include "core/tools/ConnectionCheck.h"
#include "core/tools/DatabaseSnapshot.h"
#include "core/ui/BackgroundWork.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsLogging.h"
#include "core/util/DateHelpers.h"
#include "core/util/FilePlacement.h"
#include "core/util/FirmFileRights.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QWidget>
#include <cerrno>

namespace {

const QString kQuickBackupTitle = QStringLiteral("Ruvol 7100");

QString quickText(const char* german, const char* italian) {
    return QString::fromUtf8(Globales::Lang(german, italian));
}

// Keys whose values are passwords stay out of the export.
bool settingsSecretKey(const QString& key) {
    // Compared in lower case and as part of the name, so "Passwort", "DbPassword" and "Kennwort2"
    // are all caught. A secret stored under another name would be exported.
    const QString lower = key.toLower();
    return lower.contains(QLatin1String("passw")) || lower.contains(QLatin1String("kennwort"));
}

// The copy runs beside the window system, so a large database or a busy
// network keeps no window frozen, and it can be cancelled.
bool copyInBackground(const QString& database, const QString& target, QString* error) {
    // The lambda captures its arguments by reference and the caller reads *error straight
    // afterwards, so this relies on run() returning only when the work has ended.
    return BackgroundWork::run(QStringLiteral("Schnellsicherung"),
                               quickText("Die Datenbank wird gesichert...", "Salvataggio in corso..."),
                               [&](BackgroundWork::Control& control) {
                                   return DatabaseSnapshot::copy(database, target, error,
                                                                 DatabaseSnapshot::reportingTo(control));
                               });
}

} // namespace

namespace Globales {

QString QuickBackupFolder(const QDate& day, int companyNumber) {
    // Company 3 on 5 March 2024 gives "Sicherung 20240305 (Firma 3)". All backups of one day and
    // company share this folder.
    return AppFile(QStringLiteral("Sicherung ") + day.toString(QStringLiteral("yyyyMMdd")) +
                   QStringLiteral(" (Firma ") + QString::number(companyNumber) + QStringLiteral(")"));
}

QString SettingsExportPath() {
    QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // The fallback keeps the export from being named just ".reg".
    if (program.isEmpty())
        program = QStringLiteral("Ruvol7100");
    return AppFile(program + QStringLiteral(".reg"));
}

bool ExportSettings() {
    // Writes pending settings to disk first, because the export reads the file itself and not the
    // values in memory.
    Registry::sync();
    QFile in(Registry::fileName());
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(SettingsExportPath());
    if (!out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        const QByteArray line = in.readLine();
        const int equals = line.indexOf('=');
        // Only the part before the first "=" is tested, so a value that happens to contain "passw"
        // is kept. Section headers are copied even if they contain "=". Lines keep their line
        // ends, as readLine() leaves them in.
        if (equals > 0 && !line.startsWith('[') && settingsSecretKey(QString::fromUtf8(line.left(equals))))
            continue;
        out.write(line);
    }
    // Until commit() succeeds, an earlier export stays as it was.
    return out.commit();
}

bool Schnellsicherung() {
    MouseBusy();
    // Resets the pointer on every way out, including the early returns.
    const auto normal = qScopeGuard([] { MouseNormal(); });
    // The export is a help, not the backup: its failure is not reported.
    ExportSettings();

    const ConnectionCheck check = ConnectionCheck::run();
    // Other users do not rule out a backup as they do a restore. With language 0 the user may go
    // on after a question; with any other language the message is shown and the backup ends.
    if (check.othersAtWork) {
        if (AktuelleSprache == 0) {
            if (AskYesNo(check.message() +
                         QStringLiteral("\r\n\r\nWollen Sie die Datenbank trotzdem jetzt sichern?")) !=
                MsgResult::Yes)
                return false;
        } else {
            ShowMessage(check.message(), MsgStyle::Information, kQuickBackupTitle);
            return false;
        }
    }
    // Read once, so that the folder's date and the file's time belong together even around
    // midnight. At 14:07 the file is "Sicherung_1407.db"; a second backup within the same minute
    // gets the same name.
    const QDateTime now = Clock::now();
    const QString folder = QuickBackupFolder(now.date(), AktuelleFirmennummer);
    // Named as the quick backup always was, with the extension of what it
    // is: a copy of the SQLite company database, like the Rv7100NN.db it
    // came from.
    const QString target = folder + QStringLiteral("/Sicherung_") + now.toString(QStringLiteral("hhmm")) +
                           QStringLiteral(".db");
    QString error;
    // Cleared so that an older error is not taken for the cause. If mkpath() fails without setting
    // errno, the message falls back to EACCES.
    errno = 0;
    // The chain leaves error empty only after success. A failed folder skips the copy, a copy that
    // fails without a text gets the general one, and a copy that brings its own text passes both
    // remaining branches and is reported below.
    if (!QDir().mkpath(folder)) {
        error = quickText("Der Ordner '%1' konnte nicht angelegt werden: %2",
                          "Impossibile creare la cartella '%1': %2")
                    .arg(QDir::toNativeSeparators(folder), FilePlacement::CauseText(errno ? errno : EACCES));
    } else if (!copyInBackground(check.databasePath, target, &error) && error.isEmpty()) {
        error = quickText("Die Datenbank konnte nicht gesichert werden.",
                          "Non è stato possibile salvare la banca dati.");
    } else if (error.isEmpty()) {
        // Any workstation of the firm may read a copy back.
        FirmFileRights::ShareWithFirm(folder);
        // The folder and the file are shared separately, because access to one does not give
        // access to the other.
        FirmFileRights::ShareWithFirm(target);
    }
    if (!error.isEmpty()) {
        clsErrHandler::Report(AppError(75, error, QStringLiteral("Schnellsicherung")));
        return false;
    }
    const QString path = QDir::toNativeSeparators(target);
    const QString done =
        AktuelleSprache == 0
            ? QStringLiteral("Die Sicherung war erfolgreich. Die Datenbank wurde in das Verzeichnis '") +
                  path + QStringLiteral("' gesichert.")
            : QStringLiteral("Il savataggio é ok. La banca dati é state salvata nell' indice '") + path +
                  QStringLiteral("'");
    ShowMessage(done, MsgStyle::Information, kQuickBackupTitle);
    clsLogging().LogEvent(done, 4);
    // Reached only after a completed copy; a failed or declined backup leaves the old day, so the
    // reminder at exit still comes.
    Registry::setValue(QStringLiteral("Optionen"), QStringLiteral("Letzte Sicherung"),
                       QString::number(TodayAsLong()));
    return true;
}

void BackupAdviceAtExit(QWidget* mainWindow) {
    bool ok = false;
    const qint32 last =
        Registry::value(QStringLiteral("Optionen"), QStringLiteral("Letzte Sicherung"), QStringLiteral("0"))
            .toInt(&ok);
    // An unreadable value is treated like a missing one, as if no backup had ever been made.
    const qint32 lastDay = ok ? last : 0;
    // Two days of grace: with today as 45000, a backup on 44998 stays silent and one on 44997
    // brings the question.
    if (lastDay != 0 && lastDay >= TodayAsLong() - 2)
        return;
    QString question;
    if (AktuelleSprache != 0)
        question = QStringLiteral("salvataggio veloce?");
    else if (lastDay == 0)
        question = QStringLiteral(
            "Sie haben noch keine Sicherung durchgeführt. Es wird empfohlen, jetzt eine "
            "Schnellsicherung durchzuführen. Soll die Schnellsicherung jetzt durchgeführt werden?");
    else
        question =
            QStringLiteral("Die letzte Sicherung wurde am ") +
            QDate(1899, 12, 30).addDays(lastDay).toString(QStringLiteral("dd.MM.yyyy")) +
            QStringLiteral(" durchgeführt. Sie sollten jetzt eine Schnellsicherung durchführen. Sollen Ihre "
                           "Daten nun gesichert werden?");
    // A minimized main window is brought back first, so that the question does not appear without
    // its window. The pointer may be null.
    if (mainWindow && mainWindow->isMinimized()) {
        mainWindow->showNormal();
        mainWindow->activateWindow();
    }
    // The result is not used: Schnellsicherung() reports its own failures, and the exit is not
    // held up by them.
    if (ShowMessage(question, MsgStyle::YesNo | MsgStyle::Question, kQuickBackupTitle) == MsgResult::Yes)
        Schnellsicherung();
}

} // namespace Globales
