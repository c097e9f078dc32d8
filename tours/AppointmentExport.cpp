/*
 * Exports the appointments of a selection either to a tab-separated text file or to a table on a
 * MySQL server. ExportTermineText asks for the path and lets WriteText stream the rows into it.
 * ExportTermineMySQL checks the target, connects, puts its questions, takes a named lock on the
 * server and then empties and fills the table in one transaction. Both ways read the rows forward
 * only, one at a time, so memory use does not grow with their number. In the transfer, InsertRow
 * holds the memory the prepared statement reads from, and ServerConnection owns that statement.
 */
#include "tours/AppointmentExport.h"

#include "core/base/Clock.h"
#include "core/db/Connection.h"
#include "core/settings/MySqlCheck.h"
#include "core/settings/MySqlServerConnection.h"
#include "core/settings/PasswordStore.h"
#include "core/settings/clsOption.h"
#include "core/ui/CallerAsksBeforeReplacing.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "core/util/TextHelpers.h"
#include "core/util/clsMousepointer.h"
#include "services/ProgressWithCancel.h"

#include <QScopeGuard>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <array>
#include <cstring>
#include <mysql.h>
#include <optional>
#include <vector>

namespace AppointmentExport {
namespace {

// Answers of AskYesNoGerman are compared with this value; any other answer counts as a refusal.
constexpr int kYes = 6;
// Letting the windows in at every row would cost the run noticeably.
constexpr long kRowsPerProgressStep = 100;
// 65536 bytes: WriteText gathers the encoded rows up to about this size, so that it need not write
// to the file for every row.
constexpr qsizetype kFlushBytes = 1 << 16;
const QString kTitle = QStringLiteral("Ruvol 7100");
// The columns of the text file as other programs read them.
const QString kTextHeader =
    QStringLiteral("KundenNr\tTitel\tVorname\tNAME1\tNAME2\tNAME3\tSTR\tPLZ\tORT\tEMAIL\t"
                   "TEL\tTEL2\tTEL3\tDatum\tRechTitel\tKehrplanREADR\tRechVorname\t"
                   "RechNAME1\tRechNAME2\tRechNAME3\tRechSTR\tRPLZ\tRechORT");

void inform(const QString& text) {
    Globales::ShowGermanMessage(text, MsgStyle::Information, kTitle);
}

// The text form of a value in the regional format; dates with their time
// of day unless it is midnight.
QString textOf(const Field& field) {
    const QVariant& value = field.Value;
    if (value.isNull() || !value.isValid())
        return {};
    // The type of the field decides, not that of the variant, so booleans and dates take their own
    // form before the general one below.
    if (field.Type == AdoType::Boolean)
        return Globales::Format(QVariant(value.toBool()), QStringLiteral("True/False"));
    if (field.Type == AdoType::Date) {
        const QDateTime moment = value.toDateTime();
        QString text = Globales::Format(moment.date(), QStringLiteral("Short Date"));
        // At 10:00 the time follows the date after a blank; at exactly 00:00:00 the date stands
        // alone.
        if (moment.time() != QTime(0, 0))
            text += QLatin1Char(' ') + Globales::Format(value, QStringLiteral("Long Time"));
        return text;
    }
    // Tab, CR and LF separate columns and rows in the file, so inside a value they turn into
    // blanks. Each character is replaced by itself: a CR LF pair leaves two blanks, and the length
    // stays the same.
    QString text = Globales::Format(value);
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return text;
}

} // namespace

// For the year 2026, exported on 13 December 2026, this gives Termine_2026_20261213.txt. The first
// number is the year of the selection, the second the day of the export.
QString TextFileName(int jahr, const QDate& today) {
    return QStringLiteral("Termine_%1_%2.txt")
        .arg(jahr, 4, 10, QLatin1Char('0'))
        .arg(today.toString(QStringLiteral("yyyyMMdd")));
}

long WriteText(Connection& connection, const PlanPrintStatements::Selection& selection, const QString& path) {
    RecordsetPtr rows = connection.OpenForwardOnly(PlanPrintStatements::ExportRows(selection, false));
    // QSaveFile writes to a temporary file and puts it in place of the target at commit(). If an
    // exception leaves this function earlier, a file already at the path stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(75, file.errorString(), QStringLiteral("ExportTermineText"));
    const QString lineEnd = QStringLiteral("\r\n");
    // The headings are fixed text while the values come in the order of the query, so a change to
    // the columns of ExportRows must be made in kTextHeader too.
    QByteArray buffer = Globales::Windows1252Bytes(kTextHeader + lineEnd);
    const int columns = rows->FieldCount();
    long written = 0;
    for (; !rows->Eof(); rows->MoveNext(), ++written) {
        QString line;
        for (int i = 0; i < columns; ++i) {
            if (i > 0)
                line += QLatin1Char('\t');
            line += textOf(rows->FieldAt(i));
        }
        buffer += Globales::Windows1252Bytes(line + lineEnd);
        // Checked after a complete row, so the buffer may pass the limit by the length of one row.
        if (buffer.size() >= kFlushBytes) {
            file.write(buffer);
            buffer.clear();
        }
    }
    file.write(buffer);
    // The results of the writes above need no check of their own: QSaveFile remembers a failed
    // write, and commit() then returns false and leaves the target alone.
    if (!file.commit())
        throw AppError(75, file.errorString(), QStringLiteral("ExportTermineText"));
    return written;
}

QString ExportTermineText(Connection& connection, const PlanPrintStatements::Selection& selection) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString proposed = QDir(folder).filePath(TextFileName(selection.jahr, Clock::today()));
    // Stands before the file dialog, as the question about replacing an existing file is put by
    // this function, below.
    const CallerAsksBeforeReplacing askedBelow;
    const QString path = Interaction::current().saveFileName(QStringLiteral("Export Termine ASCII"), proposed,
                                                             QStringLiteral("Textdateien (*.txt)"));
    // An empty path means that no file was chosen. It is handed on as an empty result, the same as
    // a refusal to replace the file.
    if (path.isEmpty())
        return {};
    if (QFileInfo::exists(path) &&
        Globales::AskYesNoGerman(QStringLiteral("Die Datei '") + QDir::toNativeSeparators(path) +
                                 QStringLiteral("' besteht bereits. Soll sie ersetzt werden?")) != kYes)
        return {};
    const QString shown = QDir::toNativeSeparators(path);
    // A run without rows still leaves a file with the headings, hence the different message. An
    // AppError from WriteText goes on to the caller, and neither message appears.
    if (WriteText(connection, selection, path) == 0)
        inform(QStringLiteral(
                   "Es wurde kein Termin exportiert: Im Jahr %1 hat keine Soll-Leistung der Auswahl ein "
                   "Datum. Die Datei '%2' enthält nur die Spaltenüberschriften.")
                   .arg(selection.jahr)
                   .arg(shown));
    else
        inform(QStringLiteral("Die Datei '") + shown + QStringLiteral("' wurde erfolgreich erzeugt."));
    return path;
}

MySqlTarget ConfiguredTarget() {
    clsOption options;
    MySqlTarget target;
    target.connection.server = options.TextBoxRegistryValue(QStringLiteral("mySQLServer")).trimmed();
    // User and password are taken as they are stored, without trimming, since a blank can be part
    // of them; server, port and certificate are trimmed.
    target.connection.user = options.TextBoxRegistryValue(QStringLiteral("mySQLUser"));
    target.connection.password = Globales::StoredPassword(QStringLiteral("mySQLPasswort"));
    target.connection.database =
        options.TextBoxRegistryValue(QStringLiteral("mySQLDatenbank"), QStringLiteral("default"));
    bool number = false;
    const int port = options.TextBoxRegistryValue(QStringLiteral("mySQLPort"), QStringLiteral("3306"))
                         .trimmed()
                         .toInt(&number);
    // Text that is no number gives port 0: " 3307 " becomes 3307, while "33o6" or an empty field
    // becomes 0. The default 3306 is what the lookup above is given for a missing setting.
    target.connection.port = number ? port : 0;
    target.connection.table =
        options.TextBoxRegistryValue(QStringLiteral("mySQLTabelleTermine"), QStringLiteral("tblTermine"));
    target.connection.nurTls = options.CheckBoxRegistryValue(QStringLiteral("mySQLNurTLS"), 0) == 1;
    target.connection.zertifikat = options.TextBoxRegistryValue(QStringLiteral("mySQLZertifikat")).trimmed();
    return target;
}

namespace {

// One connection to the appointment server for one run (proven as the
// options dialog's test proves it) and its prepared insert.
class ServerConnection : public MySqlServerConnection {
public:
    using MySqlServerConnection::MySqlServerConnection;
    // A derived destructor runs before that of its base, so the statement is closed while the base
    // part with the connection still exists.
    ~ServerConnection() {
        if (statement_)
            mysql_stmt_close(statement_);
    }

    QString errorNumberAndText() const { return QString::number(errorNumber()) + QStringLiteral(": ") + errorText(); }
    // Returns the statement for use, not for closing: it stays owned by this object, also when
    // preparing it fails. Call it once per object, as statement_ has room for one statement.
    MYSQL_STMT* prepare(const QString& sql) {
        statement_ = mysql_stmt_init(handle());
        const QByteArray text = sql.toUtf8();
        if (!statement_ || mysql_stmt_prepare(statement_, text.constData(), text.size()) != 0)
            return nullptr;
        return statement_;
    }
    // Reads the error of the statement, not of the connection, so prepare() must have created one
    // before.
    QString statementError() const {
        return QString::number(mysql_stmt_errno(statement_)) + QStringLiteral(": ") +
               QString::fromUtf8(mysql_stmt_error(statement_));
    }

private:
    MYSQL_STMT* statement_ = nullptr;
};

// Adds the backticks and escapes nothing. It relies on ExportTermineMySQL having passed both names
// through IsValidTableName before any statement is built.
QString quoted(const QString& name) {
    return QLatin1Char('`') + name + QLatin1Char('`');
}

// The names must agree with the column list of the INSERT in ExportTermineMySQL. CODE2 here and
// Code2 there are the same column, as MySQL ignores case in column names.
const char* const kColumns[] = {
    "KundenNr VARCHAR(13) NOT NULL", "Titel VARCHAR(15) NULL",  "Vorname VARCHAR(50) NULL",
    "NAME1 VARCHAR(35) NOT NULL",    "NAME2 VARCHAR(35) NULL",  "NAME3 VARCHAR(35) NULL",
    "STR VARCHAR(35) NOT NULL",      "PLZ VARCHAR(8) NOT NULL", "ORT VARCHAR(35) NOT NULL",
    "EMAIL VARCHAR(50) NULL",        "TEL VARCHAR(25) NULL",    "TEL2 VARCHAR(25) NULL",
    "TEL3 VARCHAR(25) NULL",         "CODE2 VARCHAR(10) NULL",  "Datum DATETIME NOT NULL"};
// These take the indexes 0 to 12 in InsertRow; the code follows at 13 and the appointment at 14.
constexpr int kTextColumns = 13; // KundenNr .. TEL3 as the query returns them

QString createStatement(const MySqlTarget& target) {
    QStringList columns;
    for (const char* column : kColumns)
        columns << QString::fromLatin1(column);
    return QStringLiteral("CREATE TABLE ") + quoted(target.connection.database) + QLatin1Char('.') +
           quoted(target.connection.table) + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(") DEFAULT CHARSET=utf8mb4;"); // a latin1 server would refuse names like "Łukasz"
}

QString failedStep(const QString& what, const QString& error) {
    return what + QStringLiteral(" Die vom Server zurückgegebene Fehlermeldung lautet: \n\n") + error +
           QStringLiteral("\n\nDie Verarbeitung wird jetzt abgebrochen!");
}

// The row's values bound to the prepared insert: thirteen texts, the
// classification code and the appointment.
class InsertRow {
public:
    // The code positions and the appointment are found by name once, not
    // again for every row.
    explicit InsertRow(const Recordset& rows) : datum_(rows.FieldIndex(QStringLiteral("Datum"))) {
        binds_.fill(MYSQL_BIND{});
        // Looks up ten columns, Code2a to Code2j, one for each position of the code.
        for (int i = 0; i < int(codes_.size()); ++i)
            codes_[i] = rows.FieldIndex(QStringLiteral("Code2") + QLatin1Char(char('a' + i)));
    }

    void fill(const Recordset& row) {
        for (int i = 0; i < kTextColumns; ++i) {
            const QVariant value = row.Value(i);
            // A null is sent as SQL NULL and an empty text as an empty text. In a table made by
            // createStatement, KundenNr, NAME1, STR, PLZ and ORT are NOT NULL, so a null there
            // makes the server refuse the row and the export is rolled back.
            setText(i, value.isNull() ? std::nullopt : std::optional<QString>(value.toString()));
        }
        QString code;
        for (int column : codes_) {
            const QString letter = row.Value(column).toString().trimmed();
            // The dash keeps the later letters at their positions. With A in Code2a, B in Code2c
            // and nothing else the code is "A-B-------". One letter per column gives ten
            // characters, which is the width of CODE2.
            code += letter.isEmpty() ? QStringLiteral("-") : letter;
        }
        setText(kTextColumns, code);
        const QDateTime moment = row.Value(datum_).toDateTime();
        time_ = MYSQL_TIME{};
        time_.year = unsigned(moment.date().year());
        time_.month = unsigned(moment.date().month());
        time_.day = unsigned(moment.date().day());
        time_.hour = unsigned(moment.time().hour());
        time_.minute = unsigned(moment.time().minute());
        time_.second = unsigned(moment.time().second());
        time_.time_type = MYSQL_TIMESTAMP_DATETIME;
        MYSQL_BIND& date = binds_[kTextColumns + 1];
        date = MYSQL_BIND{};
        date.buffer_type = MYSQL_TYPE_DATETIME;
        date.buffer = &time_;
        // A missing or unreadable date is sent as NULL and not as a date of zeros. Where Datum is
        // NOT NULL the server then refuses the row.
        dateNull_ = !moment.isValid();
        date.is_null = &dateNull_;
    }
    MYSQL_BIND* binds() { return binds_.data(); }

private:
    void setText(int i, const std::optional<QString>& text) {
        // The bytes are kept in the member because the bind holds only a pointer to them. They
        // must stay unchanged until the statement has been executed.
        texts_[i] = text ? text->toUtf8() : QByteArray();
        nulls_[i] = !text;
        // Counted in UTF-8 bytes, not characters: "Ł" takes two.
        lengths_[i] = static_cast<unsigned long>(texts_[i].size());
        MYSQL_BIND& bind = binds_[i];
        bind = MYSQL_BIND{};
        bind.buffer_type = MYSQL_TYPE_STRING;
        bind.buffer = texts_[i].data();
        bind.buffer_length = lengths_[i];
        bind.length = &lengths_[i];
        bind.is_null = &nulls_[i];
    }

    int datum_;
    std::array<int, 10> codes_{};
    // Fifteen binds for the fifteen question marks of the INSERT. They point into the members
    // below, so an InsertRow must not be copied or moved between fill() and the execution.
    std::array<MYSQL_BIND, kTextColumns + 2> binds_;
    std::array<QByteArray, kTextColumns + 1> texts_;
    std::array<unsigned long, kTextColumns + 1> lengths_{};
    std::array<my_bool, kTextColumns + 1> nulls_{};
    MYSQL_TIME time_{};
    my_bool dateNull_ = 0;
};

QString sendingQuestion(qint64 total, const QString& server, bool encrypted) {
    const QString unencrypted =
        encrypted
            ? QString()
            : QStringLiteral(" Achtung: Die Verbindung ist nicht verschlüsselt, der Server bietet keine "
                             "verschlüsselte Verbindung (TLS) an; die Daten sind unterwegs lesbar. Nur "
                             "verschlüsselt überträgt die Einstellung 'Nur verschlüsselt verbinden (TLS) "
                             "und den Server prüfen'.");
    return QStringLiteral("Es werden ") + QString::number(total) +
           QStringLiteral(" Termine mit Namen, Anschriften, Telefonnummern und E-Mail-Adressen der Kunden an "
                          "den Server '") +
           server + QStringLiteral("' übertragen.") + unencrypted + QStringLiteral(" Wollen Sie fortfahren?");
}

// Identifies a row in an error message by the first column of the query, the name and the
// appointment.
QString rowText(const Recordset& row) {
    return row.Value(0).toString() + QStringLiteral(" ") + row.Value(QStringLiteral("NAME1")).toString() +
           QStringLiteral(", ") +
           row.Value(QStringLiteral("Datum")).toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}

} // namespace

namespace {

// Two workstations may export into one table at the same time: the server's
// named lock of the table lets one run and refuses the other, and the table
// is counted again once the lock is held, since it may have been filled
// after the question was asked. A lock taken is named in `held`: the export
// gives it back when it ends, as the server frees it only a moment after the
// connection has closed, and the next export must find it free.
bool exportsAlone(ServerConnection& server, const MySqlTarget& target, bool emptyingAgreed, QString& held) {
    // Server lock names are at most 64 characters long.
    const QString lock = QString(QStringLiteral("ruvol_termine_") + target.connection.database + QLatin1Char('.') +
                                 target.connection.table)
                             .left(64);
    // The timeout 0 makes GET_LOCK answer at once: 1 when the lock is taken, 0 when another
    // connection has it, NULL on an error. Whatever is not 1 counts as busy. The prefix takes 14
    // of the 64 characters, leaving 50 for database, dot and table; longer names that agree up to
    // there share one lock, and their exports exclude each other.
    const std::optional<QString> locked =
        server.value(QStringLiteral("SELECT GET_LOCK('") + lock + QStringLiteral("', 0);"));
    const QString busy = QStringLiteral("Ein anderer Arbeitsplatz überträgt gerade Termine in die Tabelle '") +
                         target.connection.table +
                         QStringLiteral("'. Bitte wiederholen Sie den Export, wenn er fertig ist.");
    if (!locked || *locked != QLatin1String("1")) {
        inform(busy);
        return false;
    }
    // Set only now that the lock is ours, and before the second check, so that the caller gives it
    // back after a refusal below as well, but releases nothing when the lock was not obtained.
    held = lock;
    const std::optional<QString> count = server.value(QStringLiteral("SELECT count(*) FROM ") +
                                                      quoted(target.connection.table) + QLatin1Char(';'));
    // With emptying agreed, rows that arrived in the meantime do not matter, as the DELETE takes
    // the whole table. A count that fails does not stop the run here.
    if (!emptyingAgreed && count && count->toLongLong() > 0) {
        inform(QStringLiteral("Ein anderer Arbeitsplatz hat inzwischen Termine in die Tabelle '") +
               target.connection.table +
               QStringLiteral("' übertragen. Die Verarbeitung wird daher jetzt abgebrochen!"));
        return false;
    }
    return true;
}

} // namespace

// Returns the number of rows transferred, which may be 0, or -1 when the export did not take
// place. The user has then been told why, except after declining the first question, where no
// message is needed.
long ExportTermineMySQL(Connection& connection, const PlanPrintStatements::Selection& selection,
                        const MySqlTarget& target) {
    if (target.connection.server.isEmpty() || target.connection.user.isEmpty() ||
        target.connection.password.isEmpty()) {
        inform(QStringLiteral("Für den Export der Termine sind noch kein mySQL-Server, Benutzer und Passwort "
                              "eingestellt. Bitte tragen Sie diese in 'Extras' - 'Grundeinstellungen' auf der Seite "
                              "'Web-Server Einstellungen' unter 'mySQL-Server (Terminplanung)' ein."));
        return -1;
    }
    // Table and database names go into the SQL text itself, since a prepared statement cannot bind
    // identifiers. This check and the next must therefore come before the first statement.
    if (!MySqlCheck::IsValidTableName(target.connection.table)) {
        inform(MySqlCheck::InvalidTableNameMessage(target.connection.table));
        return -1;
    }
    if (!MySqlCheck::IsValidTableName(target.connection.database)) {
        inform(QStringLiteral(
                   "Der Datenbank-Name '%1' ist ungültig: erlaubt sind nur Buchstaben, Ziffern und '_'.")
                   .arg(target.connection.database));
        return -1;
    }
    // Counted first: the question names what leaves the office. The rows
    // are read once, as they are sent, and are not kept.
    RecordsetPtr counted = connection.Execute(PlanPrintStatements::ExportRowCount(selection, true));
    // Serves the question and the progress display only. The rows are read by a later query, so
    // the number finally reported may differ from it.
    const qint64 total = counted->Eof() ? 0 : counted->Value(0).toLongLong();

    clsMousepointer hourglass;
    ServerConnection server(target.connection);
    QString heldLock;
    // Locals are destroyed in reverse order: declared after server and heldLock, the guard runs
    // while the connection is still there. It covers every way out of the function, and does
    // nothing as long as no lock is held.
    const auto giveBackLock = qScopeGuard([&server, &heldLock] {
        if (!heldLock.isEmpty())
            server.value(QStringLiteral("SELECT RELEASE_LOCK('") + heldLock + QStringLiteral("');"));
    });
    if (!server.connected()) {
        inform(QStringLiteral("Verbindungseinstellungen fehlerhaft!!!\n\n") + server.errorText());
        return -1;
    }
    // Asked once the connection stands: the question also says whether what
    // is sent can be read on its way.
    hourglass.Normal();
    if (Globales::AskYesNoGerman(sendingQuestion(total, target.connection.server, server.encrypted())) !=
        kYes)
        return -1;
    // Back on for the server work, after the pointer was set to normal for the question.
    hourglass.Hourglass();
    const QString table = quoted(target.connection.table);
    const std::optional<QString> count =
        server.value(QStringLiteral("SELECT count(*) as AnzahlDS FROM ") + table + QLatin1Char(';'));
    // Records that the user agreed to emptying. The deletion itself has to wait until the lock is
    // held and the transaction has begun.
    bool empty = false;
    // A count without a result is taken to mean that the table does not exist yet.
    if (!count) {
        if (Globales::AskYesNoGerman(
                QStringLiteral("Die Tabelle '") + target.connection.table +
                QStringLiteral("' existiert nicht am Server.\nSoll die Tabelle angelegt werden?")) != kYes) {
            inform(QStringLiteral(
                "Die Tabelle muss Export angelegt werden, damit Daten exportiert werden können. "
                "Die Verarbeitung wird daher jetzt abgebrochen!"));
            return -1;
        }
        // Creating the table stays outside the transaction, because MySQL commits implicitly at
        // CREATE TABLE. If the run fails later, the new table remains, without rows.
        if (!server.run(createStatement(target))) {
            inform(failedStep(
                QStringLiteral("Das Anlegen der Tabelle ist nicht erfolgreich durchgeführt worden."),
                server.errorNumberAndText()));
            return -1;
        }
    } else if (count->toLongLong() > 0) {
        if (Globales::AskYesNoGerman(
                QStringLiteral("Verbindung in Ordnung, es befinden sich ") + *count +
                QStringLiteral(" alte Termine in der Tabelle!\nSoll die Tabelle jetzt geleert "
                               "werden?")) != kYes) {
            inform(QStringLiteral("Die Tabelle '") + target.connection.table +
                   QStringLiteral(
                       "' muss vor dem erneuten Export geleert werden, damit keine doppelten "
                       "Termineinträge vorhanden sind. Die Verarbeitung wird daher jetzt abgebrochen!"));
            return -1;
        }
        empty = true;
    }
    // Taken after the last question, so that an unanswered dialog does not keep other workstations
    // from exporting.
    if (!exportsAlone(server, target, empty, heldLock))
        return -1;
    // Emptying and filling form one transaction, so a failed run leaves the
    // table as it was (where its engine keeps transactions).
    if (!server.run(QStringLiteral("START TRANSACTION;"))) {
        inform(QStringLiteral("Verbindungseinstellungen fehlerhaft!!!\n\n") + server.errorText());
        return -1;
    }
    // DELETE and not TRUNCATE, which MySQL commits at once and a ROLLBACK could not undo.
    if (empty && !server.run(QStringLiteral("DELETE FROM ") + table + QLatin1Char(';'))) {
        // Fetched before the ROLLBACK, as the next statement on the connection replaces the error.
        const QString error = server.errorNumberAndText();
        server.run(QStringLiteral("ROLLBACK;"));
        inform(failedStep(QStringLiteral("Das Leeren der Tabelle ist nicht erfolgreich durchgeführt worden."),
                          error));
        return -1;
    }
    // The order of the columns is that of the binds in InsertRow: the thirteen texts of the query,
    // then the code, then the appointment. A change here needs one there and in kColumns.
    MYSQL_STMT* insert =
        server.prepare(QStringLiteral("INSERT INTO ") + table +
                       QStringLiteral(" (KundenNr,Titel,Vorname,NAME1,NAME2,NAME3,STR,PLZ,ORT,"
                                      "EMAIL,TEL,TEL2,TEL3,Code2,Datum) VALUES "
                                      "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);"));
    if (!insert) {
        const QString error = server.errorNumberAndText();
        server.run(QStringLiteral("ROLLBACK;"));
        inform(QStringLiteral("Bei der Übertragung sind Fehler aufgetreten!\n\n") + error);
        return -1;
    }
    RecordsetPtr rows = connection.OpenForwardOnly(PlanPrintStatements::ExportRows(selection, true));
    InsertRow values(*rows);
    // A big year takes a while: the windows stay painted, and "Abbrechen"
    // takes the whole transfer back.
    std::optional<ProgressWithCancel> progress(std::in_place, nullptr,
                                               QStringLiteral("Termine werden übertragen ..."));
    long transferred = 0;
    for (; !rows->Eof(); rows->MoveNext()) {
        // Also true at 0, so the progress is shown before the first row. After that a cancel is
        // noticed at the next multiple of 100, with up to 100 more rows sent by then, which the
        // ROLLBACK takes back.
        if (transferred % kRowsPerProgressStep == 0 && !progress->step(int(transferred), int(total))) {
            server.run(QStringLiteral("ROLLBACK;"));
            inform(QStringLiteral("Die Übertragung wurde abgebrochen und zurückgenommen."));
            return -1;
        }
        values.fill(*rows);
        // Bound anew for every row, because fill() replaces the texts and their buffers may have
        // moved. A bind from the row before would point at memory no longer in use.
        if (mysql_stmt_bind_param(insert, values.binds()) != 0 || mysql_stmt_execute(insert) != 0) {
            const QString error = server.statementError();
            server.run(QStringLiteral("ROLLBACK;"));
            progress.reset(); // the report alone on screen
            // The failing row is not counted yet, hence the + 1: after 41 rows sent, the message
            // names Termin 42.
            inform(QStringLiteral("Bei der Übertragung sind Fehler aufgetreten!\n\n") +
                   QStringLiteral("Termin %1 (%2): ").arg(transferred + 1).arg(rowText(*rows)) + error +
                   QStringLiteral("\n\nDie Übertragung wurde zurückgenommen."));
            return -1;
        }
        ++transferred;
    }
    progress.reset();
    // Until this succeeds, other connections do not see the new rows as committed, so success is
    // reported only afterwards.
    if (!server.run(QStringLiteral("COMMIT;"))) {
        inform(QStringLiteral("Bei der Übertragung sind Fehler aufgetreten!\n\n") +
               server.errorNumberAndText());
        return -1;
    }
    // Gives the rows actually sent, not the total counted before the question.
    inform(QStringLiteral("Es wurden ") + QString::number(transferred) +
           QStringLiteral(" Termine erfolgreich übertragen!"));
    return transferred;
}

} // namespace AppointmentExport
