#include "core/tools/ZipArchive.h"

#include "core/base/LangText.h"
#include "core/tools/DatabaseSnapshot.h"
#include "core/ui/Interaction.h"
#include "core/util/XCeedConst.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <zip.h>

namespace {

QString zipText(const char* german, const char* italian) {
    return QString::fromUtf8(Globales::Lang(german, italian));
}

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

int zipWriteCancel(zip_t*, void* data) {
    auto* state = static_cast<ZipWriteState*>(data);
    return state->callbacks->cancelled && state->callbacks->cancelled() ? 1 : 0;
}

QString zipEntryTarget(const QString& folder, const QString& name) {
    return QDir::cleanPath(folder + QLatin1Char('/') + name);
}

// Whether the folder that will hold `target` lies inside `root` once links
// are resolved (a link inside the target folder must not lead outside).
bool zipParentInside(const QString& root, const QString& target) {
    const QString rootPath = QFileInfo(root).canonicalFilePath();
    const QString parent = QFileInfo(QFileInfo(target).absolutePath()).canonicalFilePath();
    if (rootPath.isEmpty() || parent.isEmpty())
        return false;
    return parent == rootPath || parent.startsWith(rootPath.endsWith('/') ? rootPath : rootPath + '/');
}

bool zipSamePath(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// Copies one entry's data into an open file; false on a read error (a
// damaged entry, a CRC mismatch) or a write error.
bool zipCopyEntry(zip_t* archive, zip_uint64_t index, QIODevice& out, bool* readError) {
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file) {
        *readError = true;
        return false;
    }
    char buffer[65536];
    zip_int64_t n = 0;
    bool ok = true;
    while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) {
        if (out.write(buffer, n) != n) {
            ok = false;
            break;
        }
    }
    if (n < 0) {
        *readError = true;
        ok = false;
    }
    if (zip_fclose(file) != 0) {
        *readError = true;
        ok = false;
    }
    return ok;
}

zip_t* zipOpenForReading(const QString& zipPath, ZipArchive::Result& result) {
    if (!QFileInfo(zipPath).isFile()) {
        result.code = ZipArchive::NotFound;
        result.message = XCeedConst::ZipResultText(ZipArchive::NotFound);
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

QString skippedText(const QList<Skipped>& skipped) {
    QString text;
    for (const Skipped& s : skipped) {
        const QString reason = s.detail.isEmpty()
                                   ? XCeedConst::ZipErrorText(s.reason)
                                   : XCeedConst::ZipErrorText(s.reason) + QStringLiteral(": ") + s.detail;
        text += s.name.left(30).leftJustified(30, QLatin1Char(' ')) + reason + QStringLiteral("\r\n");
    }
    return text;
}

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
    if (state.entries.isEmpty()) {
        result.code = Empty;
        result.message = XCeedConst::ZipResultText(Empty);
        return result;
    }
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        result.code = CreateFailed;
        result.message =
            XCeedConst::ZipResultText(CreateFailed) + QStringLiteral(" ") + QDir::toNativeSeparators(zipPath);
        return result;
    }
    for (const Entry& entry : std::as_const(state.entries)) {
        zip_source_t* source =
            zip_source_file(archive, QFile::encodeName(entry.sourcePath).constData(), 0, -1);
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
    zip_register_progress_callback_with_state(archive, 0.01, zipWriteProgress, nullptr, &state);
    zip_register_cancel_callback_with_state(archive, zipWriteCancel, nullptr, &state);
    if (zip_close(archive) != 0) {
        const bool cancelled = callbacks.cancelled && callbacks.cancelled();
        result.code = cancelled ? Aborted : WriteFailed;
        result.message = cancelled ? XCeedConst::ZipResultText(Aborted)
                                   : QString::fromUtf8(zip_error_strerror(zip_get_error(archive)));
        zip_discard(archive);
        QFile::remove(zipPath);
        return result;
    }
    if (callbacks.progress)
        callbacks.progress(
            {{}, 0, int(state.entries.size()), int(state.entries.size()), state.total, state.total, 100});
    result.code = result.skipped.isEmpty() ? Done : SomeSkipped;
    return result;
}

Result extract(const QString& zipPath, const QString& targetFolder, const Callbacks& callbacks,
               const QStringList& databasePaths) {
    Result result;
    zip_t* archive = zipOpenForReading(zipPath, result);
    if (!archive)
        return result;
    struct Item {
        zip_uint64_t index;
        QString name;
        qint64 size;
    };
    QList<Item> items;
    QStringList unsafe;
    qint64 total = 0;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0)
            continue;
        const QString name = QString::fromUtf8(stat.name);
        if (!isSafeEntryName(name)) {
            unsafe.append(name);
            continue;
        }
        items.append({zip_uint64_t(i), name, qint64(stat.size)});
        total += qint64(stat.size);
    }
    if (!unsafe.isEmpty()) {
        zip_discard(archive);
        result.code = Damaged;
        result.message =
            zipText("Das Archiv '%1' wurde nicht entpackt: folgende Einträge würden außerhalb des "
                    "Zielordners geschrieben:\r\n",
                    "L'archivio '%1' non è stato estratto: le voci seguenti verrebbero scritte "
                    "fuori dalla cartella di destinazione:\r\n")
                .arg(QDir::toNativeSeparators(zipPath)) +
            unsafe.join(QStringLiteral("\r\n"));
        return result;
    }
    QDir().mkpath(targetFolder);
    Progress progress;
    progress.filesTotal = int(items.size());
    progress.bytesTotal = total;
    bool aborted = false;
    for (const Item& item : std::as_const(items)) {
        if (callbacks.cancelled && callbacks.cancelled()) {
            aborted = true;
            break;
        }
        const QString target = zipEntryTarget(targetFolder, item.name);
        progress.fileName = item.name;
        progress.fileSize = item.size;
        if (callbacks.progress)
            callbacks.progress(progress);
        if (item.name.endsWith(QLatin1Char('/')) || item.name.endsWith(QLatin1Char('\\'))) {
            QDir().mkpath(target);
        } else if (!QDir().mkpath(QFileInfo(target).absolutePath()) ||
                   !zipParentInside(targetFolder, target)) {
            result.skipped.append({item.name, 4, {}});
        } else if (QFileInfo::exists(target) && callbacks.replaceQuestion && [&] {
                       const int answer = callbacks.replaceQuestion(target);
                       if (answer == MsgResult::Cancel)
                           aborted = true;
                       return answer != MsgResult::Yes;
                   }()) {
            result.skipped.append({item.name, 7, {}});
        } else {
            const bool database = std::any_of(databasePaths.cbegin(), databasePaths.cend(),
                                              [&](const QString& path) { return zipSamePath(path, target); });
            bool readError = false;
            if (database) {
                const QString temporary = target + QStringLiteral(".entpackt-tmp");
                QFile out(temporary);
                const bool written =
                    out.open(QIODevice::WriteOnly) && zipCopyEntry(archive, item.index, out, &readError);
                out.close();
                QString why;
                if (!written)
                    result.skipped.append({item.name, readError ? 2 : 4, {}});
                else if (!DatabaseSnapshot::restore(temporary, target, nullptr, &why))
                    result.skipped.append({item.name, 6, why});
                QFile::remove(temporary);
            } else {
                QSaveFile out(target);
                if (!out.open(QIODevice::WriteOnly) || !zipCopyEntry(archive, item.index, out, &readError) ||
                    !out.commit()) {
                    out.cancelWriting();
                    result.skipped.append({item.name, readError ? 2 : 4, {}});
                }
            }
        }
        ++progress.filesDone;
        progress.bytesDone += item.size;
        progress.percent = total > 0 ? int(progress.bytesDone * 100 / total) : 100;
        if (callbacks.progress)
            callbacks.progress(progress);
        if (aborted)
            break;
    }
    zip_discard(archive);
    if (aborted) {
        result.code = Aborted;
        result.message = XCeedConst::ZipResultText(Aborted);
        return result;
    }
    result.code = result.skipped.isEmpty() ? Done : SomeSkipped;
    return result;
}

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
