/*
 * Packs files into a zip archive, unpacks one and lists its entries, using libzip. Writing first
 * gathers the readable sources and then lets libzip do the work on closing, with callbacks for
 * progress and cancelling. Unpacking checks all entries before writing, unpacks them into a
 * private work folder and only then puts each file in its place, as chosen by a placer function.
 * Failures of single files are collected as skipped entries, while failures of the whole run set
 * the result's code and message.
 */
#include "core/tools/ZipArchive.h"

#include "core/base/LangText.h"
#include "core/base/RegionalLocale.h"
#include "core/tools/BoundedZipEntry.h"
#include "core/tools/DatabaseSnapshot.h"
#include "core/ui/Interaction.h"
#include "core/util/ArchiveCodes.h"
#include "core/util/FilePlacement.h"
#include "core/util/OwnTemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QStorageInfo>
#include <cerrno>
#include <zip.h>

namespace {

QString zipText(const char* german, const char* italian) {
    return QString::fromUtf8(Globales::Lang(german, italian));
}

// Shared by the two libzip callbacks through their data pointer, so it must live until the archive
// is closed. Entries and sizes run in parallel: the same index means the same file.
struct ZipWriteState {
    const ZipArchive::Callbacks* callbacks = nullptr;
    QList<ZipArchive::Entry> entries;
    QList<qint64> sizes;
    qint64 total = 0;
    int lastFile = -1;
};

void zipWriteProgress(zip_t*, double fraction, void* data) {
    auto* state = static_cast<ZipWriteState*>(data);
    if (!state->callbacks->progress)
        return;
    ZipArchive::Progress progress;
    progress.filesTotal = int(state->entries.size());
    progress.bytesTotal = state->total;
    progress.bytesDone = qint64(fraction * double(state->total));
    progress.percent = int(fraction * 100.0);
    // libzip reports one fraction over all files: the file being written is
    // the first whose end lies beyond the bytes done.
    qint64 end = 0;
    // With sizes 100 and 300 and half of the 400 bytes done, the first file ends at 100 and the
    // second at 400, so current is 1: one file done, the second being written. At the full
    // fraction no end lies beyond, current equals the number of files and no name is set.
    int current = 0;
    for (; current < state->sizes.size(); ++current) {
        end += state->sizes[current];
        if (end > progress.bytesDone)
            break;
    }
    progress.filesDone = current;
    if (current < state->entries.size()) {
        progress.fileName = state->entries[current].name;
        progress.fileSize = state->sizes[current];
    }
    state->callbacks->progress(progress);
}

// A value other than 0 makes libzip stop, and zip_close then fails in create.
int zipWriteCancel(zip_t*, void* data) {
    auto* state = static_cast<ZipWriteState*>(data);
    return state->callbacks->cancelled && state->callbacks->cancelled() ? 1 : 0;
}

// Whether the folder that will hold `target` lies inside `root` once links
// are resolved (a link inside the target folder must not lead outside).
bool zipParentInside(const QString& root, const QString& target) {
    // A path that does not exist has an empty canonical path, so the parent folder must have been
    // made before this is asked.
    const QString rootPath = QFileInfo(root).canonicalFilePath();
    const QString parent = QFileInfo(QFileInfo(target).absolutePath()).canonicalFilePath();
    if (rootPath.isEmpty() || parent.isEmpty())
        return false;
    // The separator is added before comparing, otherwise "/data/ab" would count as inside
    // "/data/a". A root that already ends in a slash, such as "/", is used as it is.
    return parent == rootPath || parent.startsWith(rootPath.endsWith('/') ? rootPath : rootPath + '/');
}

// Qt reports a write that found no space left as ResourceError; ask this while the file still
// holds the error of the failed write.
bool zipDiskFull(const QFileDevice& file) {
    return file.error() == QFileDevice::ResourceError;
}

QString zipDiskFullText() {
    return zipText("Auf dem Datenträger ist nicht genug Platz frei.", "Spazio insufficiente sul supporto.");
}

// The system's error number behind a failure of the archive library, EIO
// where it gives none: its own texts are English.
int zipSystemError(const zip_error_t* error) {
    const int system = zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
    return system != 0 ? system : EIO;
}

// A new archive that cannot be written: the archive, its folder and the
// cause, in the firm's language.
ZipArchive::Result zipNotWritten(const QString& zipPath, int code, int error) {
    ZipArchive::Result result;
    // A full disk or an exhausted quota takes precedence over the code the caller passes, so both
    // the opening and the closing step report it the same way.
    result.code = error == ENOSPC || error == EDQUOT ? ZipArchive::DiskFull : code;
    result.message = FilePlacement::UnwritableText(zipPath, error);
    return result;
}

// Whether a file can be made beside the archive: a write-protected, lost or
// full medium is named before anything is packed; 0 or the error number.
int zipFolderRefusal(const QString& zipPath) {
    const QString probe = OwnTemporaryFiles::beside(zipPath, QStringLiteral("probe"));
    FilePlacement::NewFile file(probe);
    if (!file.created())
        return file.failure();
    // One byte is really written, because a full disk may still allow an empty file to be made.
    // The probe is removed whether or not the write worked.
    const bool written = file.write("0", 1) == 1 && file.finish();
    QFile::remove(probe);
    return written ? 0 : file.failure();
}

// Copies one entry's data into an open file, no more than the entry says it
// holds; false on a read error (a damaged entry, a CRC mismatch, more or less
// data than declared) or a write error.
bool zipCopyEntry(zip_t* archive, zip_uint64_t index, QIODevice& out, qint64 declaredSize, bool* readError) {
    // The two kinds of failure are told apart by readError: it is set when the archive's data is
    // at fault and stays false when the output could not be written. The caller picks the skip
    // code from it.
    const BoundedZipEntry::Result copied =
        BoundedZipEntry::copy(archive, index, declaredSize, [&out](const char* data, qint64 size) {
            return out.write(data, size) == size;
        });
    *readError = copied.outcome == BoundedZipEntry::Outcome::Damaged ||
                 copied.outcome == BoundedZipEntry::Outcome::TooLarge;
    return copied.ok();
}

// An entry larger than this may not unpack to more than kMaxInflation times
// its packed size (a company database packs to a fifth or a tenth).
constexpr qint64 kInflationFloor = 64LL * 1024 * 1024;
// The ratio is compared by dividing the unpacked size, which cannot overflow as multiplying the
// packed size could.
constexpr qint64 kMaxInflation = 200;
// What an extraction leaves free on the disk.
constexpr qint64 kSpaceReserve = 50LL * 1024 * 1024;

// An archive refused as a whole, before anything was written: the reason
// (with "%1" for the archive) and the entries that gave it.
ZipArchive::Result zipRefused(const QString& zipPath, const QString& reason, const QStringList& entries) {
    ZipArchive::Result result;
    result.code = ZipArchive::Damaged;
    // The entry names are joined on after the archive path has been filled in, so a "%1" within an
    // entry name is left as it is.
    result.message = QString(reason).arg(QDir::toNativeSeparators(zipPath)) + QStringLiteral("\r\n") +
                     entries.join(QStringLiteral("\r\n"));
    return result;
}

// Returns an open archive that the caller must discard, or null with code and message already set
// in result. The consistency check makes libzip refuse archives whose directory does not agree
// with their contents.
zip_t* zipOpenForReading(const QString& zipPath, ZipArchive::Result& result) {
    if (!QFileInfo(zipPath).isFile()) {
        result.code = ZipArchive::NotFound;
        result.message = ArchiveCodes::ZipResultText(ZipArchive::NotFound);
        return nullptr;
    }
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        result.code = ZipArchive::Damaged;
        result.message = zipText("Die Datei '%1' ist kein lesbares Zip-Archiv.",
                                 "Il file '%1' non è un archivio zip leggibile.")
                             .arg(QDir::toNativeSeparators(zipPath));
    }
    return archive;
}

} // namespace

namespace ZipArchive {

// Backslashes count as separators, so "a\..\b" is refused like "a/../b". Absolute paths and drive
// prefixes such as "C:x" are refused too. Only a part that is exactly ".." is rejected; a name
// like "..notes" passes.
bool isSafeEntryName(const QString& name) {
    if (name.isEmpty() || name.contains(QChar(0)))
        return false;
    const QString path = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QLatin1Char('/')) || (path.size() >= 2 && path[1] == QLatin1Char(':')))
        return false;
    for (const QString& part : path.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return false;
    return true;
}

// One line per entry, the name cut or padded to 30 characters so that the reasons line up. With
// OwnReason the detail is the whole reason; with other codes the detail, if there is one, follows
// the code's text after a colon.
QString skippedText(const QList<Skipped>& skipped) {
    QString text;
    for (const Skipped& s : skipped) {
        const QString reason = s.reason == OwnReason ? s.detail
                               : s.detail.isEmpty()
                                   ? ArchiveCodes::ZipErrorText(s.reason)
                                   : ArchiveCodes::ZipErrorText(s.reason) + QStringLiteral(": ") + s.detail;
        text += s.name.left(30).leftJustified(30, QLatin1Char(' ')) + reason + QStringLiteral("\r\n");
    }
    return text;
}

// Sources that are missing or cannot be opened are skipped and the rest is still packed, so the
// result can be SomeSkipped with a usable archive. Sizes are taken here for the progress display.
Result create(const QString& zipPath, const QList<Entry>& entries, const Callbacks& callbacks) {
    Result result;
    ZipWriteState state;
    state.callbacks = &callbacks;
    for (const Entry& entry : entries) {
        QFile file(entry.sourcePath);
        if (!file.exists()) {
            result.skipped.append({entry.name, 0, {}});
            continue;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            result.skipped.append({entry.name, 4, {}});
            continue;
        }
        state.entries.append(entry);
        state.sizes.append(file.size());
        state.total += file.size();
    }
    // Decided before the target is touched: with nothing to pack, an archive already at zipPath
    // stays as it is.
    if (state.entries.isEmpty()) {
        result.code = Empty;
        result.message = ArchiveCodes::ZipResultText(Empty);
        return result;
    }
    if (const int refused = zipFolderRefusal(zipPath))
        return zipNotWritten(zipPath, CreateFailed, refused);
    int error = 0;
    // An existing archive of that name is started afresh. Nothing is packed yet: libzip reads the
    // sources and writes the archive in zip_close, so most write errors appear only there.
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_error_t opened;
        // For error codes of the system kind libzip takes the current errno here, so no other call
        // may come between the failed zip_open and this line.
        zip_error_init_with_code(&opened, error);
        const int system = zipSystemError(&opened);
        zip_error_fini(&opened);
        return zipNotWritten(zipPath, CreateFailed, system);
    }
    for (const Entry& entry : std::as_const(state.entries)) {
        zip_source_t* source =
            zip_source_file(archive, QFile::encodeName(entry.sourcePath).constData(), 0, -1);
        // The name is stored as UTF-8, and a second entry with the same name replaces the first.
        // On success the archive owns the source; on failure it still belongs to us and has to be
        // freed below.
        const zip_int64_t index = source ? zip_file_add(archive, entry.name.toUtf8().constData(), source,
                                                        ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE)
                                         : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            result.skipped.append({entry.name, 4, {}});
            continue;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
    }
    // Both callbacks must be registered before zip_close, the call during which they run. The 0.01
    // limits progress reports to steps of about one percent.
    zip_register_progress_callback_with_state(archive, 0.01, zipWriteProgress, nullptr, &state);
    zip_register_cancel_callback_with_state(archive, zipWriteCancel, nullptr, &state);
    if (zip_close(archive) != 0) {
        // A cancelled run is recognised by asking the callback again, so it has to keep answering
        // true once the user has cancelled.
        const bool cancelled = callbacks.cancelled && callbacks.cancelled();
        // The error belongs to the archive and must be read before zip_discard frees it. A failed
        // zip_close leaves the archive open, so it has to be discarded.
        const int system = zipSystemError(zip_get_error(archive));
        zip_discard(archive);
        if (cancelled) {
            result.code = Aborted;
            result.message = ArchiveCodes::ZipResultText(Aborted);
            return result;
        }
        // zipNotWritten returns a fresh result, so the list of skipped files is carried over by
        // hand.
        const QList<Skipped> skipped = result.skipped;
        result = zipNotWritten(zipPath, WriteFailed, system);
        result.skipped = skipped;
        return result;
    }
    if (callbacks.progress)
        callbacks.progress(
            {{}, 0, int(state.entries.size()), int(state.entries.size()), state.total, state.total, 100});
    result.code = result.skipped.isEmpty() ? Done : SomeSkipped;
    return result;
}

// These are the side files SQLite keeps next to a database. They belong to one particular state of
// it, and putting old ones beside a restored database could mix two states.
bool isDatabaseJournal(const QString& name) {
    return name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm")) ||
           name.endsWith(QLatin1String("-journal"));
}

// The returned function holds its own copies of folder and paths, so it may outlive this call. It
// only decides where an entry goes and writes nothing.
Placer placeBelow(const QString& folder, const QStringList& databasePaths) {
    return [folder, databasePaths](const QString& name) {
        Placement placement;
        if (isDatabaseJournal(name)) {
            placement.kind = Placement::Kind::Ignored;
            return placement;
        }
        // The users and locks of a database and our temporary files belong
        // to the running programs, never to an archive.
        if (name.contains(QLatin1String(".users/")) || OwnTemporaryFiles::isOurs(name))
            return placement;
        // A database is recognised by comparing whole cleaned paths, and the database paths are
        // made absolute first. The folder therefore has to be absolute as well, or its databases
        // would be treated as plain files.
        placement.target = QDir::cleanPath(folder + QLatin1Char('/') + name);
        const bool database =
            std::any_of(databasePaths.cbegin(), databasePaths.cend(), [&](const QString& path) {
                return QDir::cleanPath(QFileInfo(path).absoluteFilePath()) == placement.target;
            });
        placement.kind = database ? Placement::Kind::Database : Placement::Kind::File;
        placement.root = folder;
        return placement;
    };
}

Result extract(const QString& zipPath, const QString& targetFolder, const Callbacks& callbacks) {
    QDir().mkpath(targetFolder);
    return extract(zipPath, placeBelow(targetFolder), targetFolder, callbacks);
}

// Works in three steps: check all entries, unpack them into a work folder, then move them to their
// places. Until the last step no target is touched, so a refused archive, a full disk or a cancel
// leaves existing files unchanged.
Result extract(const QString& zipPath, const Placer& placer, const QString& workFolder,
               const Callbacks& callbacks) {
    Result result;
    zip_t* archive = zipOpenForReading(zipPath, result);
    if (!archive)
        return result;
    // Closes the archive on every way out. It was opened only for reading, so there are no changes
    // to lose.
    const auto closeArchive = qScopeGuard([archive] { zip_discard(archive); });
    // The field extracted stays empty until the entry has been unpacked completely; the last step
    // passes over items where it is still empty.
    struct Item {
        zip_uint64_t index;
        QString name;
        qint64 size;
        Placement placement;
        QString extracted;
    };
    QList<Item> items;
    QStringList unsafe;
    QStringList inflated;
    qint64 total = 0;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0)
            continue;
        const QString name = QString::fromUtf8(stat.name);
        // The loop goes on after an unsafe name so that the message can list them all. Folder
        // entries are checked as well, since the test for a trailing slash comes after this one.
        if (!isSafeEntryName(name)) {
            unsafe.append(name);
            continue;
        }
        if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')))
            continue; // folders are made as their files need them
        const Placement placement = placer(name);
        if (placement.kind == Placement::Kind::Ignored) {
            result.skipped.append({name, OwnReason,
                                   zipText("Protokolldatei einer Datenbank, wird nicht zurückgeschrieben",
                                           "file di registro di un database, non viene ripristinato")});
            continue;
        }
        if (placement.kind == Placement::Kind::Refused) {
            result.skipped.append({name, OwnReason,
                                   zipText("gehört an keinen Ort, an den zurückgesichert wird",
                                           "non appartiene a nessuna posizione da ripristinare")});
            continue;
        }
        const qint64 size = qint64(stat.size);
        // An entry of 100 MiB packed into 400 KiB is caught: 104857600 / 200 is 524288, more than
        // the 409600 packed bytes. Packed into 1 MiB it would pass, and entries up to 64 MiB are
        // not measured at all.
        if (size > kInflationFloor && size / kMaxInflation > qint64(stat.comp_size))
            inflated.append(name);
        items.append({zip_uint64_t(i), name, size, placement, QString()});
        total += size;
    }
    if (!unsafe.isEmpty())
        return zipRefused(
            zipPath,
            zipText("Das Archiv '%1' wurde nicht entpackt: folgende Einträge würden außerhalb des "
                    "Zielordners geschrieben:",
                    "L'archivio '%1' non è stato estratto: le voci seguenti verrebbero scritte "
                    "fuori dalla cartella di destinazione:"),
            unsafe);
    // The "%2" is replaced as plain text because arg(200) would fill "%1", the lowest marker,
    // which zipRefused needs for the archive's path.
    if (!inflated.isEmpty())
        return zipRefused(
            zipPath,
            zipText("Das Archiv '%1' wurde nicht entpackt: folgende Einträge würden auf mehr als "
                    "das %2-fache ihrer gepackten Größe anwachsen:",
                    "L'archivio '%1' non è stato estratto: le voci seguenti crescerebbero oltre "
                    "%2 volte la loro dimensione compressa:")
                .replace(QStringLiteral("%2"), QString::number(kMaxInflation)),
            inflated);
    QDir().mkpath(workFolder);
    const qint64 available = QStorageInfo(workFolder).bytesAvailable();
    // A negative value means that the free space could not be determined; the check is then left
    // out and a full disk shows up while writing.
    if (available >= 0 && total + kSpaceReserve > available) {
        result.code = DiskFull;
        result.message = zipDiskFullText() + QLatin1Char(' ') +
                         zipText("Zum Entpacken werden %1 benötigt, frei sind %2.",
                                 "Per l'estrazione servono %1, liberi sono %2.")
                             .arg(RegionalLocale::ofFirmLanguage().formattedDataSize(total + kSpaceReserve),
                                  RegionalLocale::ofFirmLanguage().formattedDataSize(available));
        return result;
    }
    const QString work = OwnTemporaryFiles::makeFolderIn(workFolder, QStringLiteral("entpacken"));
    if (work.isEmpty()) {
        result.code = CreateFailed;
        result.message = ArchiveCodes::ZipResultText(CreateFailed) + QLatin1Char(' ') +
                         QDir::toNativeSeparators(workFolder);
        return result;
    }
    // Removes the work folder on every return from here on, with whatever was unpacked but not
    // moved.
    const auto removeWork = qScopeGuard([work] { QDir(work).removeRecursively(); });

    // First every entry into the private folder: nothing is put in place
    // before the archive has been read.
    Progress progress;
    progress.filesTotal = int(items.size());
    progress.bytesTotal = total;
    for (qsizetype i = 0; i < items.size(); ++i) {
        Item& item = items[i];
        if (callbacks.cancelled && callbacks.cancelled()) {
            result.code = Aborted;
            result.message = ArchiveCodes::ZipResultText(Aborted);
            return result;
        }
        progress.fileName = item.name;
        progress.fileSize = item.size;
        if (callbacks.progress)
            callbacks.progress(progress);
        // Files in the work folder are named by their index, so entry names cannot clash there and
        // no subfolders are needed.
        const QString extracted = work + QLatin1Char('/') + QString::number(i);
        QFile out(extracted);
        bool readError = false;
        const bool written =
            out.open(QIODevice::WriteOnly) && zipCopyEntry(archive, item.index, out, item.size, &readError);
        // A full disk ends the whole run, while any other failure only skips the entry. No target
        // has been written yet, so removing the work folder is all the clearing up needed.
        if (!written && zipDiskFull(out)) {
            result.code = DiskFull;
            result.message = zipDiskFullText();
            return result;
        }
        out.close();
        if (written)
            item.extracted = extracted;
        else
            result.skipped.append({item.name, readError ? 2 : 4, {}});
        // Failed entries count as done too, so the display still reaches its end. With 50 of 200
        // bytes done the percentage is 25; when all entries are empty it is set to 100 to avoid
        // dividing by zero.
        ++progress.filesDone;
        progress.bytesDone += item.size;
        progress.percent = total > 0 ? int(progress.bytesDone * 100 / total) : 100;
        if (callbacks.progress)
            callbacks.progress(progress);
    }

    // Then each to its place.
    for (const Item& item : std::as_const(items)) {
        if (item.extracted.isEmpty())
            continue;
        const QString& target = item.placement.target;
        // Without a replaceQuestion callback existing targets are replaced unasked.
        if (QFileInfo::exists(target) && callbacks.replaceQuestion) {
            const int answer = callbacks.replaceQuestion(target);
            // Any answer but Yes records the entry as skipped. Cancel also ends the run: files
            // placed before it stay in place, and later entries are not listed as skipped.
            if (answer != MsgResult::Yes) {
                result.skipped.append({item.name, 7, {}});
                if (answer == MsgResult::Cancel) {
                    result.code = Aborted;
                    result.message = ArchiveCodes::ZipResultText(Aborted);
                    return result;
                }
                continue;
            }
        }
        QString why;
        // A database goes through DatabaseSnapshot::restore instead of being moved like a plain
        // file. A failure skips just this entry, with the reason in why.
        if (item.placement.kind == Placement::Kind::Database) {
            DatabaseSnapshot::RestoreOptions options;
            options.companyDatabase = item.placement.companyDatabase;
            if (!DatabaseSnapshot::restore(item.extracted, target, nullptr, &why, options))
                result.skipped.append({item.name, 6, why});
        } else if (!QDir().mkpath(QFileInfo(target).absolutePath()) ||
                   !zipParentInside(item.placement.root, target)) {
            result.skipped.append({item.name, 4, {}});
        } else if (const FilePlacement::Outcome placed =
                       FilePlacement::MoveIntoPlace(item.extracted, target, &why);
                   placed != FilePlacement::Outcome::Placed) {
            result.skipped.append(
                {item.name, 4, placed == FilePlacement::Outcome::DiskFull ? zipDiskFullText() : why});
        }
    }
    result.code = result.skipped.isEmpty() ? Done : SomeSkipped;
    return result;
}

// Lists names as they stand in the archive, without the checks extract makes, so a listed entry
// may still be refused there. An archive that cannot be opened gives an empty list, just like one
// without entries.
QList<ListedEntry> list(const QString& zipPath) {
    QList<ListedEntry> entries;
    Result ignored;
    zip_t* archive = zipOpenForReading(zipPath, ignored);
    if (!archive)
        return entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) == 0)
            entries.append({QString::fromUtf8(stat.name), qint64(stat.size), qint64(stat.comp_size)});
    }
    zip_discard(archive);
    return entries;
}

} // namespace ZipArchive
