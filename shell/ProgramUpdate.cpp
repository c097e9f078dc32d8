/*
 * Fetches a signed version list from the configured server, judges by file dates what is out of
 * date, and moves an unpacked program package into the program folder. A list stays in the
 * download folder only after its signature has been checked. The swap is tied together by a marker
 * file: StageProgramPackage writes it once unpacking is complete, and CompletePendingSwap acts
 * only while it exists and removes it last. The start-up check passes plain values along:
 * startupRequest reads the settings, FetchForStartup works from that request, and AnswerStartup
 * turns the result into trace lines and a question.
 */
#include "shell/ProgramUpdate.h"

#include "core/base/AppPath.h"
#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/tools/ZipArchive.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/util/FilePlacement.h"
#include "shell/StartTrace.h"
#include "shell/UpdateDownload.h"
#include "shell/UpdateSignature.h"
#include "shell/VersionList.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString kListName = QStringLiteral("download.txt");
const QString kSignatureName = QStringLiteral("download.txt.sig");

// The marker lies in the download folder, outside the staging folder, so clearing the staging
// folder does not remove it. DownloadPath creates the folder on the way, so the marker can be
// written even on first use.
QString updatePendingMarker() {
    return ProgramUpdate::DownloadPath() + QStringLiteral("update-pending");
}

// An unreadable file and an empty one both give an empty array; callers cannot tell them apart.
QByteArray updateReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every outcome other than Placed becomes false, which CompletePendingSwap takes as a file still
// waiting.
bool updateMoveOver(const QString& from, const QString& to) {
    return FilePlacement::MoveIntoPlace(from, to, nullptr) == FilePlacement::Outcome::Placed;
}

// Fetches download.txt and its signature from `server` into `folder` and
// checks the signature; the old list is deleted first, so a failure leaves
// none.
bool fetchSignedList(const QString& server, const QByteArray& publicKey, const QString& folder,
                     QString* error, int connectSeconds, int totalSeconds) {
    const QString list = folder + kListName;
    const QString signature = folder + kSignatureName;
    QFile::remove(list);
    QFile::remove(signature);
    if (server.isEmpty()) {
        *error = QStringLiteral("Es ist kein Update-Server eingestellt.");
        return false;
    }
    // The signature is requested only after the list has arrived. The limits apply to each fetch
    // separately, so both files together may take twice totalSeconds.
    if (!UpdateDownload::fetch(server + kListName, list, {}, error, connectSeconds, totalSeconds) ||
        !UpdateDownload::fetch(server + kSignatureName, signature, {}, error, connectSeconds, totalSeconds)) {
        QFile::remove(list);
        return false;
    }
    // Both files are read back from disk, so the bytes checked are those of the file that is read
    // as the version list afterwards.
    if (!UpdateSignature::verify(updateReadAll(list), updateReadAll(signature), publicKey)) {
        QFile::remove(list);
        QFile::remove(signature);
        *error =
            QStringLiteral("Die Versionsliste des Update-Servers trägt keine gültige Signatur und wird nicht "
                           "verwendet.");
        return false;
    }
    return true;
}

} // namespace

namespace ProgramUpdate {

QString DownloadPath() {
    const QString path = Globales::AppFile(QStringLiteral("Download/"));
    QDir().mkpath(path);
    return path;
}

// A setting ending in "/update" becomes "/update/", so a file name can be appended directly. An
// empty setting stays empty, because a lone "/" would pass the isEmpty tests that stand for "no
// server".
QString ServerAddress() {
    QString address = Registry::value(QStringLiteral("Optionen"), QStringLiteral("UpdateServer")).trimmed();
    if (!address.isEmpty() && !address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');
    return address;
}

QString ProgramFile() {
    return Globales::AppFile(QStringLiteral("Ruvol7100"));
}

// The fixed names are compared in upper case, and for them the line's own fileName is ignored. Any
// other package is looked up under its fileName in the program folder.
QString LocalFileFor(const VersionLine& line) {
    const QString name = line.upperName();
    if (name == QLatin1String("RUVOL7100"))
        return ProgramFile();
    if (name == QLatin1String("EDIFACT CREMUL"))
        return Globales::AppFile(QStringLiteral("edifactcremul.dll"));
    if (name == QLatin1String("EDIFACT DIRDEB"))
        return Globales::AppFile(QStringLiteral("edifactdirdeb.dll"));
    if (name == QLatin1String("RESSOURCE DATEI DEUTSCH"))
        return Globales::AppFile(QStringLiteral("ressource.dll"));
    if (name == QLatin1String("RESSOURCE DATEI ITALIENISCH"))
        return Globales::AppFile(QStringLiteral("ressourceit.dll"));
    return Globales::AppFile(line.fileName);
}

// Whole days are compared: a file changed at any hour of 5 March is current for a line dated 5
// March and out of date for one dated 6 March.
bool IsOutOfDate(const VersionLine& line) {
    const QFileInfo local(LocalFileFor(line));
    return !local.exists() || local.lastModified().date() < line.date;
}

bool FetchVersionList(QString* error, int connectSeconds) {
    return fetchSignedList(ServerAddress(), UpdateSignature::publicKey(), DownloadPath(), error,
                           connectSeconds, 0);
}

// For a program folder named "App" this gives "App.update" in the same parent folder.
QString StagingFolder() {
    const QDir program(Globales::AppPath());
    return QDir::cleanPath(
        program.absoluteFilePath(QStringLiteral("../") + program.dirName() + QStringLiteral(".update")));
}

bool StageProgramPackage(const QString& packageFile, QString* error) {
    const QString staging = StagingFolder();
    // Files left from an earlier package would otherwise be moved in together with the new ones.
    QDir(staging).removeRecursively();
    const ZipArchive::Result result = ZipArchive::extract(packageFile, staging);
    // A partly unpacked package is discarded as a whole. When the result carries no message, the
    // text is built from the skipped entries.
    if (result.code != ZipArchive::Done) {
        QDir(staging).removeRecursively();
        *error = result.message.isEmpty() ? ZipArchive::skippedText(result.skipped) : result.message;
        return false;
    }
    // Written after the unpacking, so a break during extraction leaves no marker for this package.
    // The path inside is not read back: CompletePendingSwap tests only that the file exists and
    // works out the folder itself.
    QFile marker(updatePendingMarker());
    if (!marker.open(QIODevice::WriteOnly) || marker.write(staging.toUtf8()) < 0) {
        *error = marker.errorString();
        return false;
    }
    return true;
}

// Can be called repeatedly: after a failed move the staging folder and the marker stay, and the
// next call tries again with whatever still lies there.
bool CompletePendingSwap() {
    if (!QFileInfo::exists(updatePendingMarker()))
        return true;
    const QString staging = StagingFolder();
    bool complete = true;
    QDirIterator it(staging, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        // The path below the staging folder is kept, so "plugins/a.dll" there becomes
        // "plugins/a.dll" in the program folder.
        const QString to = Globales::AppFile(QDir(staging).relativeFilePath(from));
        QDir().mkpath(QFileInfo(to).absolutePath());
        // The move stands to the left of && so that it runs for every file; the other way round,
        // the first failure would skip all the files after it.
        complete = updateMoveOver(from, to) && complete;
    }
    if (!complete)
        return false;
    // The marker goes last. If the program stops between these two steps, the next call finds no
    // files to move and just clears the marker.
    QDir(staging).removeRecursively();
    QFile::remove(updatePendingMarker());
    return true;
}

StartupRequest startupRequest() {
    return {ServerAddress(), UpdateSignature::publicKey(), DownloadPath(), ProgramFile()};
}

StartupResult FetchForStartup(const StartupRequest& request) {
    StartupResult result;
    // The result then holds no error text either, so AnswerStartup stays silent.
    if (request.server.isEmpty())
        return result;
    // Two files within the whole time: each gets half of it.
    const int seconds = std::max(1, StartupCheckSeconds / 2);
    // With 6 seconds in all, each file gets 3, both for connecting and as its total. The lower
    // bound of 1 keeps the halving from giving 0.
    result.fetched = fetchSignedList(request.server, request.publicKey, request.downloadPath, &result.error,
                                     seconds, seconds);
    if (result.fetched)
        result.newer = VersionList::read(request.downloadPath + kListName).newerThan(request.programFile);
    return result;
}

bool AnswerStartup(const StartupResult& result, StartTrace* trace) {
    // A failed check is only traced, never shown to the user, and an empty error means there is
    // nothing to trace.
    if (!result.fetched) {
        if (trace && !result.error.isEmpty())
            trace->line(QStringLiteral("Keine Verbindung zum Update-Server: ") + result.error);
        return false;
    }
    if (trace)
        trace->line(QStringLiteral("GetFile Download ..."));
    if (!result.newer)
        return false;
    return Globales::AskYesNoGerman(QStringLiteral(
               "Es ist eine aktuellere Version von Ruvol7100 zum Download verfügbar. Sie sollten immer die "
               "aktuellste Version einsetzen. Soll jetzt der Internet-Download gestartet werden?")) ==
           MsgResult::Yes;
}

bool StartupCheck(StartTrace& trace) {
    return AnswerStartup(FetchForStartup(startupRequest()), &trace);
}

} // namespace ProgramUpdate
