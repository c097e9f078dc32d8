#pragma once

#include "core/util/InstanceList.h"

#include <QByteArray>
#include <QString>
#include <optional>

// One customer file kept in the database (table DateiUpload) as a zip
// archive of exactly that file, so that a link whose file is missing on this
// workstation can be restored and a changed file written back.
//
// Restoring never writes where the archive says: only the one expected entry
// is read, and it goes into the customer's folder below the restore folder
// (setting "KundendateienOrdner", default "Kundendateien" beside the company
// database), under the stored file name once it is checked to be a plain
// name.
class clsDateiUpload {
public:
    clsDateiUpload();

    void Dateiname(const QString& path) { dateiname_ = path; }
    QString Dateiname() const { return dateiname_; }
    void KundenID(long id) { kundenId_ = id; }
    long KundenID() const { return kundenId_; }

    // Restores the stored copy when the file at Dateiname is missing; true
    // when a file was written, at RestoredPath.
    bool GetFromDB();
    QString RestoredPath() const { return restoredPath_; }
    // Stores the file, replacing a stored copy of the same name.
    bool UpdateInDB();
    // Stores the file as a new row.
    bool SaveInDB();

    // The folder restored files go to.
    static QString RestoreFolder();
    // The archive of one file: its entry named by the path below the root.
    static QByteArray ZipOneFile(const QString& path);
    // The name the archive gives a file: its absolute path without the root
    // or drive.
    static QString EntryNameOf(const QString& path);
    // The bytes of the archive's only entry when it has exactly one, named
    // as expected and free of "..", root or drive parts; else nullopt.
    static std::optional<QByteArray> UnzipExpectedEntry(const QByteArray& archive,
                                                        const QString& expectedBaseName);

private:
    bool store(bool replace);

    QString dateiname_;
    long kundenId_ = 0;
    QString restoredPath_;
    InstanceRegistration registration_;
};
