#include "core/db/DbErrors.h"

#include "core/base/ProcessValues.h"
#include "core/db/DatabaseFile.h"
#include "core/expression/ExpressionMessages.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/FilePlacement.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <sqlite3.h>

static_assert(DbError::OtherWorkstationWrites == clsErrHandler::OtherWorkstationWrites);
static_assert(DbError::FirmFileUnreachable == clsErrHandler::FirmFileUnreachable);

namespace DbError {

namespace {

QString lang(const char* german, const char* italian) {
    return QString::fromUtf8(Globales::Lang(german, italian));
}

// What the engine's English message means, in the user's language; empty
// for a message of ours (the column rules speak German already).
QString explanation(int primary, const QString& english) {
    const auto after = [&english](const char* prefix) {
        return english.mid(qsizetype(qstrlen(prefix))).trimmed();
    };
    if (english.startsWith(QLatin1String("no such table:")))
        return lang("Die Tabelle '%1' gibt es in der Datenbank nicht.",
                    "La tabella '%1' non esiste nella banca dati.")
            .arg(after("no such table:"));
    if (english.startsWith(QLatin1String("no such column:")))
        return lang("Das Feld '%1' gibt es in der Datenbank nicht.",
                    "Il campo '%1' non esiste nella banca dati.")
            .arg(after("no such column:"));
    if (english.startsWith(QLatin1String("no such function:")))
        return lang("Die Funktion '%1' ist unbekannt.", "La funzione '%1' è sconosciuta.")
            .arg(after("no such function:"));
    if (english.contains(QLatin1String("syntax error")) ||
        english.startsWith(QLatin1String("unrecognized token")) ||
        english.startsWith(QLatin1String("incomplete input")))
        return lang("Die SQL-Anweisung ist fehlerhaft.", "L'istruzione SQL è errata.");
    if (english.startsWith(QLatin1String("UNIQUE constraint failed:")))
        return lang("Der Wert von '%1' kommt schon in einem anderen Datensatz vor.",
                    "Il valore di '%1' esiste già in un altro record.")
            .arg(after("UNIQUE constraint failed:"));
    if (english.startsWith(QLatin1String("NOT NULL constraint failed:")))
        return lang("Das Feld '%1' muss ausgefüllt werden.", "Il campo '%1' deve essere compilato.")
            .arg(after("NOT NULL constraint failed:"));
    if (english.startsWith(QLatin1String("FOREIGN KEY constraint failed")))
        return lang("Der Datensatz hängt mit anderen Datensätzen zusammen.",
                    "Il record è collegato ad altri record.");
    switch (primary) {
    case SQLITE_BUSY:
        return lang("Ein anderer Arbeitsplatz speichert gerade und gibt die Datenbank nicht frei.",
                    "Un'altra postazione sta salvando e non libera il database.");
    case SQLITE_LOCKED:
        return lang("Die Datenbank ist durch einen anderen Benutzer gesperrt",
                    "Il database è bloccato da un altro utente");
    case SQLITE_IOERR:
        return lang(
            "Die Datenbankdatei konnte nicht gelesen oder geschrieben werden (Datenträger oder Netzwerk).",
            "Non è stato possibile leggere o scrivere il file della banca dati (disco o rete).");
    case SQLITE_CORRUPT:
        return lang("Die Datenbankdatei ist beschädigt.", "Il file della banca dati è danneggiato.");
    case SQLITE_NOTADB:
        return lang("Die Datei ist keine Datenbank.", "Il file non è una banca dati.");
    case SQLITE_FULL:
        return lang("Der Datenträger ist voll.", "Il disco è pieno.");
    case SQLITE_CANTOPEN:
        return lang("Die Datenbankdatei kann nicht geöffnet werden.",
                    "Non è possibile aprire il file della banca dati.");
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return lang("Die Datenbankdatei darf nicht geändert werden (schreibgeschützt).",
                    "Il file della banca dati non può essere modificato (protetto da scrittura).");
    case SQLITE_NOMEM:
        return lang("Es ist nicht genug Arbeitsspeicher frei.", "Memoria insufficiente.");
    case SQLITE_TOOBIG:
        return lang("Der Wert ist zu groß für die Datenbank.",
                    "Il valore è troppo grande per la banca dati.");
    case SQLITE_INTERRUPT:
        return lang("Der Datenbankzugriff wurde abgebrochen.",
                    "L'accesso alla banca dati è stato interrotto.");
    default:
        return QString();
    }
}

QString engineText(sqlite3* db, int code) {
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
}

// A fault of the file rather than of the statement: it cannot be opened,
// read or written, the disk is full, the file is damaged or read-only.
bool isFileFault(int primary) {
    switch (primary) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return true;
    default:
        return false;
    }
}

// A failure met while the file was being written: a write, its flush to
// the disk, a journal being cut or removed, or the file refusing writes.
bool isWriteFault(int code) {
    switch (code) {
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
    case SQLITE_IOERR_DELETE:
        return true;
    default:
        return (code & 0xff) == SQLITE_READONLY || (code & 0xff) == SQLITE_PERM ||
               (code & 0xff) == SQLITE_FULL;
    }
}

QString databaseFileOf(sqlite3* db) {
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    return file && *file ? QString::fromUtf8(file) : QString();
}

// The engine often keeps no system error number for a write that failed,
// and a file it could not open beside the database (the journal, the log's
// index) gives the number of that file, "missing": a write-protected medium
// or file is then found by looking at them.
int writeRefusal(sqlite3* db, int code) {
    const QString file = databaseFileOf(db);
    const bool besideFile = (code & 0xff) == SQLITE_CANTOPEN && QFileInfo::exists(file);
    if (file.isEmpty() || (!besideFile && (!isWriteFault(code) || (code & 0xff) == SQLITE_FULL)))
        return 0;
    const QStorageInfo medium(QFileInfo(file).absolutePath());
    if (medium.isValid() && medium.isReadOnly())
        return EROFS;
    return !besideFile && QFileInfo::exists(file) && !DatabaseFile::writable(file) ? EACCES : 0;
}

} // namespace

QString causeText(sqlite3* db, int code) {
    const int primary = code & 0xff;
    if (const int refusal = writeRefusal(db, code))
        return FilePlacement::CauseText(refusal);
    // The system's error number says more than the engine's class of it:
    // a missing folder, no permission, a full disk.
    const int system = db ? sqlite3_system_errno(db) : 0;
    if (system != 0 && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL))
        return FilePlacement::CauseText(system);
    const QString engine = engineText(db, code);
    const QString meaning = explanation(primary, engine);
    return meaning.isEmpty() ? engine : meaning;
}

QString otherWorkstationWritesText(bool transaction) {
    return explanation(SQLITE_BUSY, QString()) + QLatin1Char(' ') +
           (transaction
                ? lang("Es wurde nichts gespeichert; Ihre Eingaben bleiben im Fenster erhalten. Bitte "
                       "speichern Sie in einem Augenblick erneut.",
                       "Non è stato salvato nulla; i dati inseriti restano nella finestra. Salvare di "
                       "nuovo tra un momento.")
                : lang("Bitte versuchen Sie es in einem Augenblick erneut.", "Riprovare tra un momento."));
}

void throwSqlite(sqlite3* db, int code, const QString& what) {
    const int primary = code & 0xff;
    const qint32 number = (primary == SQLITE_ERROR) ? Command : Provider;
    // The office learns that another workstation writes; the statement and
    // the engine's English would tell it nothing.
    if (primary == SQLITE_BUSY)
        throw AppError(OtherWorkstationWrites, otherWorkstationWritesText(false), Source);
    if (isFileFault(primary)) {
        // The office reads what happened to which file, in its language;
        // the engine's English and the statement would tell it nothing.
        throw AppError(number, faultText(db, code), Source);
    }
    const QString engine = engineText(db, code);
    // The user reads what happened first, the engine's own words after it.
    const QString meaning = explanation(primary, engine);
    const QString text = meaning.isEmpty() ? engine : meaning + " (" + engine + ")";
    if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw AppError(DuplicateKey, what.isEmpty() ? text : text + "\r\n" + what, Source);
    throw AppError(number, what.isEmpty() ? text : text + "\r\n" + what, Source);
}

QString faultText(sqlite3* db, int code) {
    const QString cause = causeText(db, code);
    const QString file = QDir::toNativeSeparators(databaseFileOf(db));
    if (!isFileFault(code & 0xff) || file.isEmpty())
        return cause;
    if (isWriteFault(code))
        return lang("Die Datenbank '%1' kann nicht geschrieben werden: %2",
                    "Il database '%1' non può essere scritto: %2")
            .arg(file, cause);
    return cause + QStringLiteral("\r\n") + lang("Datenbank: %1", "Banca dati: %1").arg(file);
}

QString openCauseText(sqlite3* db, int code, const QString& path) {
    // The open itself answers with the primary code only.
    const int extended = db ? sqlite3_extended_errcode(db) : code;
    if (code != SQLITE_CANTOPEN_SYMLINK && extended != SQLITE_CANTOPEN_SYMLINK)
        return causeText(db, code);
    const QString link = FilePlacement::LinkOnPath(path);
    return FilePlacement::LinkText(link.isEmpty() ? path : link);
}

void raise(qint32 number, const QString& message) {
    throw AppError(number, message, Source);
}

void raiseFieldNotFound(const QString& name) {
    raise(ItemNotFound,
          QString::fromUtf8(Globales::Lang("Das Feld '%1' ist in der Datensatzgruppe nicht vorhanden.",
                                           "Il campo '%1' non esiste nel recordset."))
              .arg(name));
}

void raiseNestedTooDeeply(const QString& text) {
    raise(Command,
          ExpressionMessages::nestedTooDeeply(DeepestNesting) + QStringLiteral(": ") + text.left(200));
}

} // namespace DbError
