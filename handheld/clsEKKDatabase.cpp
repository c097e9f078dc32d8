/*
 * Opens one journeyman's SQLite database and keeps XML copies of its tables in a folder read from
 * the company data. DBInitialize sets up the connection, the user's presence entry and a starting
 * count of written rows. IsDirty compares the handle's current count with that start, and Close
 * uses the answer to decide whether the copies are written before the connection goes. Close,
 * SaveTablesAsXML and, through the latter, KundenEntfernen all end in writeTablesAsXml, which
 * needs an open connection. Failures reach the caller as a return value or text, and most also
 * pass through reportFailure.
 */
#include "handheld/clsEKKDatabase.h"

#include "core/base/Registry.h"
#include "core/db/BoundStatement.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/SqlLiterals.h"
#include "core/db/SqliteConnection.h"
#include "core/db/TransactionScope.h"
#include "core/db/UserPresence.h"
#include "core/db/clsDatabase.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/FilePlacement.h"
#include "core/util/FirmFileRights.h"
#include "customers/HandheldServices.h"
#include "handheld/GermanOnly.h"
#include "handheld/JourneymanCopies.h"
#include "handheld/JourneymanLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <sqlite3.h>

namespace {

const QString kOptions = QStringLiteral("Options\\TextBox_Values");
const QString kSource = QStringLiteral("clsEKKDatabase");

// The tables of the journeyman layout that the file has, in the layout's
// spelling. A copy is named after its table, so only these names reach the
// file system: a table the file brings besides them ("../victim") is no
// handheld's, and its name would place a copy outside the journeyman's folder.
QStringList tablesOf(DatabaseFile& file) {
    QStringList present;
    Statement list(file, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    while (sqlite3_step(list) == SQLITE_ROW)
        present.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0))));
    // The match ignores case but the layout's spelling is returned: a file with "kunden" yields
    // "Kunden" if the layout spells it so. The result follows the layout's order, not the file's.
    QStringList names;
    for (const QString& table : JourneymanLayout::TableNames())
        if (present.contains(table, Qt::CaseInsensitive))
            names.append(table);
    return names;
}

} // namespace

clsEKKDatabase::clsEKKDatabase() = default;

// An object destroyed with unsaved changes still writes its copies here. No caller can receive the
// result any more, so a failure shows only through reportFailure.
clsEKKDatabase::~clsEKKDatabase() {
    Close(true);
}

// The number is padded to two digits, so 7 gives "DBGesellen07"; a longer one is not cut, so 123
// gives "DBGesellen123".
QString clsEKKDatabase::SettingKey(int number) {
    return QStringLiteral("DBGesellen") + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString clsEKKDatabase::DatenbankName() const {
    return connection_ ? connection_->FileName() : QString();
}

bool clsEKKDatabase::DBInitialize() {
    const GermanOnly german;
    Close(true);
    // Cleared after Close, because a failed save of the previous database sets lastError_ too and
    // would otherwise look like a failure of this opening.
    lastError_.clear();
    const QString path = HandheldServices::DatabasePath(number_);
    try {
        connection_ = std::make_unique<SqliteConnection>(path);
        presence_ = std::make_unique<UserPresence>(connection_->FileName());
        // The starting point for IsDirty. Rows written through this handle from here on count as
        // changes.
        changesAtOpen_ = sqlite3_total_changes64(connection_->file().handle());
        dirty_ = false;
        Registry::setValue(kOptions, SettingKey(number_), QDir::toNativeSeparators(connection_->FileName()));
        return true;
    } catch (const AppError& error) {
        // The connection may already be open when a later step throws, so both members are
        // dropped; IsOpen then answers false, in line with the return value.
        presence_.reset();
        connection_.reset();
        reportFailure(error.err.Number, QStringLiteral("Die Gesellendatenbank '%1' kann nicht geöffnet werden: %2")
                                            .arg(QDir::toNativeSeparators(path), GermanOnly::Cause(error.err.Description)));
        return false;
    }
}

bool clsEKKDatabase::IsOpen() const {
    return connection_ != nullptr;
}

// The object keeps ownership. The pointer is null while closed and becomes invalid at the next
// Close or DBInitialize, so callers must not hold it across either.
Connection* clsEKKDatabase::GetConnection() const {
    return connection_.get();
}

// The text is kept in lastError_ in both cases; ZeigeFehler only chooses between reporting it to
// the user's error handler and writing it to the log.
void clsEKKDatabase::reportFailure(qint32 number, const QString& text) {
    lastError_ = text;
    if (ZeigeFehler)
        clsErrHandler::Report(AppError(number, text, kSource));
    else
        Globales::WriteLog(kSource + QStringLiteral(": ") + text, 2);
}

RecordsetPtr clsEKKDatabase::ADORecordset(const QString& sql, long* errorNumber, long* recordsAffected) {
    if (errorNumber)
        *errorNumber = 0;
    try {
        // Raised inside the try so that a closed database takes the same way as a failed
        // statement: reported, error number filled in, null returned. recordsAffected is left
        // untouched then.
        if (!connection_)
            DbError::raise(DbError::Closed, QStringLiteral("Die Gesellendatenbank ist nicht geöffnet."));
        long affected = 0;
        RecordsetPtr rows = connection_->Execute(sql, &affected);
        if (recordsAffected)
            *recordsAffected = affected;
        return rows;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        if (errorNumber)
            *errorNumber = error.err.Number;
        return nullptr;
    }
}

// Entries have the form "name;kind", for example "Kunden;TABLE" or "sqlite_sequence;SYSTEM TABLE",
// and ";2" marks a view. Tables come before views, each group sorted by name without regard to
// case.
QStringList clsEKKDatabase::Structure() {
    QStringList tables;
    QStringList queries;
    if (!connection_)
        return tables;
    Statement list(connection_->file(), QStringLiteral("SELECT name, type FROM sqlite_master WHERE type IN "
                                                       "('table', 'view') ORDER BY name COLLATE NOCASE"));
    while (sqlite3_step(list) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
        if (QLatin1String(reinterpret_cast<const char*>(sqlite3_column_text(list, 1))) == QLatin1String("view"))
            queries.append(name + QStringLiteral(";2"));
        else
            tables.append(name + (name.startsWith(QLatin1String("sqlite_")) ? QStringLiteral(";SYSTEM TABLE")
                                                                           : QStringLiteral(";TABLE")));
    }
    return tables + queries;
}

void clsEKKDatabase::UserRoster(QString& text, int& count) const {
    text.clear();
    count = 0;
    if (!connection_)
        return;
    for (const UserPresence::Entry& entry : UserPresence::entries(connection_->FileName())) {
        text += entry.rosterText() + QStringLiteral("\r\n");
        ++count;
    }
}

bool clsEKKDatabase::IsDirty() const {
    if (dirty_)
        return true;
    // The handle counts every row written, whatever the statement's text
    // looked like; a schema change alone writes no row.
    return connection_ && sqlite3_total_changes64(connection_->file().handle()) != changesAtOpen_;
}

// Clearing the mark also moves the starting count: opened at 0 with 3 rows written since, the
// start becomes 3, and only a further row makes the database dirty again. Without that the old
// rows would still count.
void clsEKKDatabase::SetIsDirty(bool dirty) {
    dirty_ = dirty;
    if (!dirty && connection_)
        changesAtOpen_ = sqlite3_total_changes64(connection_->file().handle());
}

// Returns true when there was nothing to save. A failed save does not keep the database open: it
// is reported, handed to the caller and answered with false, but the connection is closed all the
// same.
bool clsEKKDatabase::Close(bool saveTables, QString* error) {
    const GermanOnly german;
    bool saved = true;
    if (connection_ && saveTables && IsDirty()) {
        QString reason;
        saved = writeTablesAsXml(nullptr, reason);
        if (!saved) {
            reportFailure(DbError::Provider, reason);
            if (error)
                *error = reason;
        }
    }
    // Must stay below the save, which reads the tables through connection_.
    presence_.reset();
    connection_.reset();
    return saved;
}

QString clsEKKDatabase::KundenEntfernen(const QList<qint64>& ids, int* entfernt) {
    // Kunden has to stay first: the entry at the front decides which deletions are counted and
    // which table's copy is rewritten afterwards.
    static const QList<std::pair<QString, QString>> kRows = {
        {QStringLiteral("Kunden"), QStringLiteral("ID")},
        {QStringLiteral("Leistungen"), QStringLiteral("KundenID")},
        {QStringLiteral("Evidenz"), QStringLiteral("KundenID")},
        {QStringLiteral("Signatur"), QStringLiteral("KundenID")}};
    if (!connection_)
        return QStringLiteral("Die Gesellendatenbank ist nicht geöffnet.");
    const GermanOnly german;
    try {
        int removed = 0;
        TransactionScope transaction(*connection_);
        for (const auto& [table, key] : kRows) {
            BoundStatement remove(*connection_,
                                  QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, key));
            for (qint64 id : ids) {
                const long rows = remove.execute(id);
                // Only customer rows count. Two customers with five services between them give 2,
                // not 7, and an ID without a row adds nothing.
                if (table == kRows.front().first)
                    removed += int(rows);
            }
        }
        transaction.commit();
        // Set only after the commit. A failed copy further down also returns a text although the
        // rows are gone, so a filled count tells the two cases apart.
        if (entfernt)
            *entfernt = removed;
    } catch (const AppError& error) {
        return GermanOnly::Cause(error.err.Description);
    }
    // The handheld finds its customers in the copy of Kunden; the service,
    // register and signature rows of a customer it no longer lists are of no
    // use to it, and their copies are written anew by the next export.
    QString xmlError;
    SaveTablesAsXML({kRows.front().first}, &xmlError);
    return xmlError;
}

// An empty result has two meanings: with error set the folder could not be read, with error empty
// the journeyman keeps no copies. Otherwise the path ends in a separator.
QString clsEKKDatabase::xmlFolder(QString& error) const {
    clsDatabase company;
    long failed = 0;
    RecordsetPtr rows = company.ADORecordset(QStringLiteral("SELECT top 1 EKKPfad FROM GS Where Geselle_Nummer = ") +
                                                 Globales::SQLString(number_),
                                             &failed);
    if (!rows || failed != 0) {
        error = QStringLiteral("Der Ordner der Gesellendatenbank %1 kann nicht gelesen werden.").arg(number_);
        return QString();
    }
    if (rows->Eof())
        return QString(); // a journeyman without a row keeps no copies
    QString folder = rows->Value(QStringLiteral("EKKPfad")).toString().trimmed();
    if (folder.isEmpty())
        return QString();
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder;
}

// Without an open database this returns false, but reports nothing and leaves error as it was.
bool clsEKKDatabase::SaveTablesAsXML(const QStringList& changedTables, QString* error) {
    const GermanOnly german;
    QString reason;
    const bool saved = connection_ && writeTablesAsXml(&changedTables, reason);
    if (!saved && connection_) {
        reportFailure(DbError::Provider, reason);
        if (error)
            *error = reason;
    }
    return saved;
}

bool clsEKKDatabase::writeTablesAsXml(const QStringList* changed, QString& error) {
    const QString folder = xmlFolder(error);
    // No folder and no error counts as success. This relies on callers passing in an empty error,
    // since it is not cleared here.
    if (folder.isEmpty())
        return error.isEmpty();
    std::error_code made;
    std::filesystem::create_directories(QFile::encodeName(QDir::cleanPath(folder)).toStdString(), made);
    if (made) {
        // These two codes mean that a file occupies the folder's path or a parent's, which gets
        // its own wording; an existing folder is no error.
        const bool fileInTheWay = made.value() == ENOTDIR || made.value() == EEXIST;
        error =
            QStringLiteral("Der Ordner '%1' für die XML-Dateien der Gesellendatenbank kann nicht angelegt "
                           "werden: %2")
                .arg(QDir::toNativeSeparators(folder),
                     fileInTheWay ? QStringLiteral("An seiner Stelle oder der eines übergeordneten Ordners "
                                                   "steht eine Datei.")
                                  : FilePlacement::WriteCauseText(made.value()));
        return false;
    }
    // Every workstation of the firm saves into it.
    FirmFileRights::ShareWithFirm(QDir::cleanPath(folder));
    try {
        JourneymanCopies::Write(*connection_, folder, tablesOf(connection_->file()), changed);
        return true;
    } catch (const AppError& failure) {
        error = GermanOnly::Cause(failure.err.Description);
        return false;
    }
}

namespace Globales {

// One pass from left to right, case-sensitive; what remains is not searched again, so removing
// "ab" from "aabb" leaves "ab". An empty part is returned early because it would match everywhere
// and never advance the position.
QString RemoveText(const QString& text, const QString& part) {
    if (part.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        if (QStringView(text).mid(at).startsWith(part)) {
            at += part.size();
            continue;
        }
        result.append(text.at(at));
        ++at;
    }
    return result;
}

} // namespace Globales
