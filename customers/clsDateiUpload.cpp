/*
 * Keeps a customer's file in the database as a one-entry zip archive and puts it back on disk when
 * the linked file is missing. Dateiname and KundenID have to be set first, since storing and
 * restoring both read these members. Storing goes through store(), which packs the file with
 * ZipOneFile and writes one row of DateiUpload; restoring fetches the row, unpacks it with
 * UnzipExpectedEntry and places the bytes in the customer's folder. A failed step, a caught
 * AppError included, comes back as false.
 */
#include "customers/clsDateiUpload.h"

#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "core/tools/BoundedZipEntry.h"
#include "core/util/AppError.h"
#include "core/util/FilePlacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <zip.h>

namespace {

// A libzip archive closed (or discarded) when it goes out of scope.
struct UploadZipHandle {
    zip_t* archive = nullptr;
    ~UploadZipHandle() {
        // zip_discard drops the archive without writing and frees the source it took over; the
        // pointer is null when opening failed.
        if (archive)
            zip_discard(archive);
    }
};

// A stored customer file is unpacked in memory: an entry stating or
// unpacking to more than this is no customer document and would only
// exhaust the memory.
constexpr qint64 kMostRestoredBytes = qint64(1) << 31;

// The name becomes the last part of a path, so separators, a colon and the two dot names are
// refused: "plan.pdf" passes, ".." and "C:plan.pdf" do not.
bool uploadIsPlainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char(':'));
}

} // namespace

clsDateiUpload::clsDateiUpload() : registration_(QStringLiteral("clsDateiUpload")) {}

QString clsDateiUpload::RestoreFolder() {
    const QString configured =
        clsOption().TextBoxRegistryValue(QStringLiteral("KundendateienOrdner"), QString());
    if (!configured.trimmed().isEmpty())
        return QDir::cleanPath(configured);
    // Without a setting the folder lies beside the company database: "D:/Daten/firma.db" gives
    // "D:/Daten/Kundendateien".
    return QDir::cleanPath(QFileInfo(clsDatabase::CurrentCompanyDatabasePath()).absolutePath() +
                           QStringLiteral("/Kundendateien"));
}

// "C:\Daten\plan.pdf" becomes "C:/Daten/plan.pdf", loses the drive and then the slash, and ends as
// "Daten/plan.pdf".
QString clsDateiUpload::EntryNameOf(const QString& path) {
    QString entry = QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (entry.size() > 1 && entry.at(1) == QLatin1Char(':'))
        entry = entry.mid(2); // the drive
    // A network path begins with two slashes, so removing one would not be enough.
    while (entry.startsWith(QLatin1Char('/')))
        entry.remove(0, 1);
    return entry;
}

// Builds the archive in memory, without a temporary file. An empty result means failure, and
// store() relies on that: even an empty file gives a non-empty archive because of the zip headers.
QByteArray clsDateiUpload::ZipOneFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = file.readAll();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target)
        return {};
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(target);
        return {};
    }
    // The archive took over the source and zip_close releases it. The extra reference keeps the
    // finished bytes readable afterwards, and is the one the later exits give back with
    // zip_source_free.
    zip_source_keep(target);
    // The last argument 0 leaves the buffer with us: libzip reads content during zip_close, so it
    // must live until then.
    zip_source_t* data =
        zip_source_buffer(archive, content.constData(), static_cast<zip_uint64_t>(content.size()), 0);
    const QByteArray entry = EntryNameOf(path).toUtf8();
    // After a successful zip_file_add the archive owns data; after a failed one it is still ours
    // to free.
    if (!data || zip_file_add(archive, entry.constData(), data, ZIP_FL_ENC_UTF_8) < 0) {
        if (data)
            zip_source_free(data);
        zip_discard(archive);
        zip_source_free(target);
        return {};
    }
    QByteArray bytes;
    // The entry is packed and written here; a failed zip_close leaves the archive open, hence the
    // discard.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(target);
        return {};
    }
    if (zip_source_open(target) == 0) {
        char buffer[65536];
        zip_int64_t read = 0;
        while ((read = zip_source_read(target, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<qsizetype>(read));
        zip_source_close(target);
    }
    zip_source_free(target);
    return bytes;
}

std::optional<QByteArray> clsDateiUpload::UnzipExpectedEntry(const QByteArray& bytes,
                                                             const QString& expectedBaseName) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    if (!source)
        return std::nullopt;
    UploadZipHandle handle;
    handle.archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!handle.archive) {
        zip_source_free(source);
        return std::nullopt;
    }
    // From here the handle owns the archive and the archive owns the source, so a plain return
    // releases both.
    if (zip_get_num_entries(handle.archive, 0) != 1)
        return std::nullopt;
    const char* rawName = zip_get_name(handle.archive, 0, ZIP_FL_ENC_GUESS);
    if (!rawName)
        return std::nullopt;
    const QString name = QString::fromUtf8(rawName);
    // Split at both kinds of separator, so "Daten/plan.pdf" and "Daten\plan.pdf" both end in
    // "plan.pdf", the part compared.
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        name.contains(QLatin1Char(':')) || parts.contains(QStringLiteral("..")) ||
        parts.last() != expectedBaseName)
        return std::nullopt;
    QByteArray content;
    if (!BoundedZipEntry::read(handle.archive, 0, kMostRestoredBytes, content).ok())
        return std::nullopt;
    return content;
}

bool clsDateiUpload::store(bool replace) {
    const QFileInfo file(dateiname_);
    if (kundenId_ <= 0 || !file.exists() || !file.isFile())
        return false;
    const QByteArray archive = ZipOneFile(dateiname_);
    if (archive.isEmpty())
        return false;
    try {
        clsDatabase db;
        // Replacing looks for the customer's row with the same file name, without its folder, and
        // adds a row when there is none. Storing anew asks for ID 0 to get an empty recordset with
        // the table's columns, which leads to AddNew.
        const QString lookup = replace
                                   ? QStringLiteral("SELECT * FROM DateiUpload WHERE KundenID = ") +
                                         QString::number(kundenId_) + QStringLiteral(" AND dateiname = ") +
                                         Globales::SQLString(file.fileName()) + QLatin1Char(';')
                                   : QStringLiteral("SELECT * FROM DateiUpload WHERE ID = 0;");
        RecordsetPtr row = db.GetConnection().OpenRecordset(lookup);
        if (row->Eof()) {
            row->AddNew();
        } else {
            row->MoveFirst();
        }
        row->SetValue(QStringLiteral("KundenID"), QVariant::fromValue(kundenId_));
        row->SetValue(QStringLiteral("dateiname"), file.fileName());
        row->SetValue(QStringLiteral("dateigroesse"), file.size());
        row->SetValue(QStringLiteral("dateigroessekomprimiert"), archive.size());
        row->SetValue(QStringLiteral("dateiinhalt"), archive);
        row->SetValue(QStringLiteral("dateiinfo"), dateiname_);
        row->SetValue(QStringLiteral("dateilastmodified"), file.lastModified());
        // Some file systems record no creation time; the last change then stands in.
        row->SetValue(QStringLiteral("dateicreated"),
                      file.birthTime().isValid() ? file.birthTime() : file.lastModified());
        row->SetValue(QStringLiteral("dateilastaccess"), file.lastRead());
        row->Update();
        return true;
    } catch (const AppError&) {
        return false;
    }
}

bool clsDateiUpload::SaveInDB() {
    return store(false);
}
bool clsDateiUpload::UpdateInDB() {
    return store(true);
}

bool clsDateiUpload::GetFromDB() {
    // Cleared first, so that a failed call leaves no path from an earlier one.
    restoredPath_.clear();
    if (dateiname_.isEmpty() || QFileInfo::exists(dateiname_))
        return false;
    const QString name = QFileInfo(dateiname_).fileName();
    if (!uploadIsPlainName(name))
        return false;
    try {
        clsDatabase db;
        RecordsetPtr row = db.GetConnection().Execute(
            QStringLiteral("SELECT dateiinhalt FROM DateiUpload WHERE KundenID = ") +
            QString::number(kundenId_) + QStringLiteral(" AND dateiname = ") + Globales::SQLString(name) +
            QLatin1Char(';'));
        if (row->Eof())
            return false;
        const std::optional<QByteArray> content = UnzipExpectedEntry(row->Value(0).toByteArray(), name);
        if (!content)
            return false;
        const QString folder = RestoreFolder() + QLatin1Char('/') + QString::number(kundenId_);
        const QString target = QDir::cleanPath(folder + QLatin1Char('/') + name);
        // The target's parent must be exactly the customer's folder, and it is compared before
        // mkpath creates anything. For customer 17 and "plan.pdf" that is the folder "17" below
        // the restore folder.
        if (QFileInfo(target).absolutePath() != QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) ||
            !QDir().mkpath(folder))
            return false;
        // Placed by a rename, so a link planted at the name is replaced, never written through.
        if (FilePlacement::WriteInto(
                target, [&content](QIODevice& out) { out.write(*content); }, nullptr) !=
            FilePlacement::Outcome::Placed)
            return false;
        restoredPath_ = target;
        return true;
    } catch (const AppError&) {
        return false;
    }
}
