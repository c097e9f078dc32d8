/*
 * Takes a direct-debit run from the settings and the unsettled items to a booked bank file under
 * its final name. The message is first written beside the target under a temporary name; then one
 * transaction reads the items again, books them and records the file with its checksum; only after
 * the commit does the file get its final name. A run that stops between commit and renaming leaves
 * a record with Abgelegt = False, from which RecoverFiles finds the file by checksum and finishes
 * the move. WriteAndBook relies on the collection lock being held and the recovery having run,
 * because it deletes whatever lies under the temporary name.
 */
#include "billing/DirectDebitFile.h"

#include "billing/DirDebAuftrag.h"
#include "billing/DirDebWriter.h"
#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseAccessLock.h"
#include "core/db/Recordset.h"
#include "core/db/SqlLiterals.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/settings/clsOption.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/FileNames.h"
#include "core/util/FilePlacement.h"
#include "core/util/Format.h"
#include "ledger/JournalPage.h"
#include "ledger/LedgerPosting.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cerrno>

namespace DirectDebitFile {

namespace {

const QString kFileTitle = QStringLiteral("Ruvol 7100");
// The lock one collection at a time holds beside the database.
const QString kCollectionTask = QStringLiteral("bankeinzug");

void warnAboutFile(const LangText& text, const QString& tail) {
    Globales::ShowMessage(text.text() + tail, MsgStyle::Exclamation, kFileTitle);
}

QString fileOption(const char* key, const char* fallback) {
    return clsOption().TextBoxRegistryValue(QString::fromLatin1(key), QString::fromUtf8(fallback));
}

// The ending goes behind the whole name: DTAus.txt becomes DTAus.txt.neu. With an empty target the
// result is the ending alone, which the search pattern and the way back from a temporary name to
// its target both use.
QString temporaryOf(const QString& target) {
    return target + QStringLiteral(".neu");
}

// A free name beside the target: "<name>_<tag>.<suffix>", with a counter
// when that is taken too.
QString besideTarget(const QString& target, const QString& tag) {
    QString candidate = Globales::NameBeside(target, tag);
    // A name also counts as taken when only its temporary file exists, since that may be the
    // booked file of a run not yet put in place. The first try carries the tag alone, the next
    // ones the tag with 2, 3 and so on.
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo::exists(temporaryOf(candidate)); ++n)
        candidate = Globales::NameBeside(target, tag, n);
    return candidate;
}

// Puts a committed run's temporary file in place: under the target's name
// when it is free, else under a free name beside it, never over a file
// already there (nor over a link). The path it has now; empty when it
// could not be moved.
QString placeBeside(const QString& temporary, const QString& target, const QString& tag) {
    QString why;
    // Any outcome but Placed leads on to the second name, not just a taken target. When that move
    // fails too, the caller learns it from the empty path alone; the reason in `why` is not passed
    // on.
    if (FilePlacement::MoveIntoFreePlace(temporary, target, &why) == FilePlacement::Outcome::Placed)
        return target;
    const QString beside = besideTarget(target, tag);
    return FilePlacement::MoveIntoFreePlace(temporary, beside, &why) == FilePlacement::Outcome::Placed
               ? beside
               : QString();
}

// The temporary files of the target and of the names beside it.
QStringList temporariesBeside(const QString& target) {
    // RecoverAtStart passes an empty target when the configured name is unusable. Without this
    // return the search would run in the current directory, and RecoverFiles deletes the leftovers
    // it is given.
    if (target.isEmpty())
        return {};
    const QFileInfo info(target);
    // For DTAus.txt the pattern below becomes DTAus_*.txt.neu, which fits the temporary files of
    // the names besideTarget makes. A target without a suffix gets no stray full stop in the
    // pattern.
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QStringList found;
    if (QFileInfo::exists(temporaryOf(target)))
        found << temporaryOf(target);
    for (const QString& name : info.dir().entryList(
             {info.completeBaseName() + QStringLiteral("_*") + suffix + temporaryOf(QString())}, QDir::Files))
        found << info.dir().filePath(name);
    return found;
}

// A new run's own name when the target is taken: the moment it was made.
QString runStamp() {
    return Clock::now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

// Both kinds of slash are refused on every platform, and so are the two dot names, because the
// name is joined to the folder from the options and must not lead out of it.
bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

// True means the caller has to stop; the user has been told why by then.
bool RefusedForPendingBatch(Connection& connection) {
    if (!LedgerPosting::BookingBatchPending(connection))
        return false;
    Globales::ShowMessage(
        QStringLiteral("Sie können NICHT mit dem Ausbuchen fortfahren, bitte wechseln Sie in die "
                       "Kundenbuchhaltung und lösen Sie den Stapel dort auf!"),
        MsgStyle::Information, kFileTitle);
    return true;
}

QString Zielordner() {
    // The root of drive C is the default of this option and is read as "not set", with or without
    // the backslash and in either case. The file then goes to the program's own folder, so the
    // root itself cannot be chosen here.
    const QString stored = fileOption("DTADateiPfad", "C:\\").trimmed();
    if (stored.isEmpty() || stored.compare(QStringLiteral("C:\\"), Qt::CaseInsensitive) == 0 ||
        stored.compare(QStringLiteral("C:"), Qt::CaseInsensitive) == 0)
        return Globales::AppPath();
    return QDir::fromNativeSeparators(stored);
}

// With `tell` false an unusable name gives nullopt without a message. ConfirmDebits and
// RecoverAtStart ask that way, as they only compare with the configured file or look for leftovers
// beside it.
std::optional<QString> ConfiguredTarget(bool tell) {
    const QString name = fileOption("DTADateiname", "DTAus.txt").trimmed();
    if (!isPlainFileName(name)) {
        if (tell)
            warnAboutFile({"Der Dateiname der DTA-Datei darf keinen Ordner enthalten: ",
                           "Il nome del file bancario non può contenere una cartella: "},
                          QStringLiteral("'%1'").arg(name));
        return std::nullopt;
    }
    return QDir(Zielordner()).filePath(name);
}

std::optional<QString> Zieldatei() {
    const std::optional<QString> configured = ConfiguredTarget(true);
    if (!configured)
        return std::nullopt;
    // The folder is tested before anything is written or booked, so that a wrong setting ends the
    // run with a message naming the folder. Each nullopt from this function comes after such a
    // message.
    const QString folder = Zielordner();
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable()) {
        warnAboutFile(
            {"Der Ordner für die DTA-Datei ist nicht vorhanden oder kann nicht beschrieben werden: ",
             "La cartella del file bancario non esiste o non è scrivibile: "},
            QStringLiteral("'%1'").arg(QDir::toNativeSeparators(folder)));
        return std::nullopt;
    }
    // A file already there may hold debits booked but not yet handed to the
    // bank: the run writes its own file beside it and never replaces it.
    return QFileInfo::exists(*configured) ? besideTarget(*configured, runStamp()) : *configured;
}

bool ConfirmDebits(const DirDebWriter& writer, const QString& target, const QString& leftOut) {
    Cents total;
    bool euro = true;
    // The question names one total and one currency: 0 stands for ATS, any other value for EUR.
    // The flag ends as that of the last group, which fits a writer with the single group that
    // NeuerSchreiber opens.
    for (const DirDebAuftrag& group : writer.Auftraege()) {
        total += group.Summe();
        euro = group.Waehrung() != 0;
    }
    // The hint appears only when the run writes under another name than the configured one while a
    // file lies there, which is the case where Zieldatei chose a name beside it.
    QString kept;
    if (const std::optional<QString> configured = ConfiguredTarget(false);
        configured && *configured != target && QFileInfo::exists(*configured))
        kept = LangText{"Die vorhandene Datei '%1' wird nicht ersetzt; sie kann gebuchte Lastschriften "
                        "enthalten, die die Bank noch nicht erhalten hat.\r\n",
                        "Il file esistente '%1' non viene sostituito; può contenere addebiti registrati che "
                        "la banca non ha ancora ricevuto.\r\n"}
                   .text()
                   .arg(QDir::toNativeSeparators(*configured));
    if (!leftOut.isEmpty())
        kept += leftOut + QStringLiteral("\r\n");
    // The count fills %1 first; the three texts then go in with one call, so a percent sign
    // followed by a digit in the file's path is not taken for a further placeholder.
    return Globales::AskYesNo(
               kept +
               LangText{"%1 Lastschriften über %2 %3 werden in die Datei '%4' geschrieben und als bezahlt "
                        "gebucht (Ordner und Name der Datei: Extras - Optionen, Bankeinzug). Fortfahren?",
                        "%1 addebiti per %2 %3 vengono scritti nel file '%4' e registrati come pagati "
                        "(cartella e nome del file: Extra - Opzioni, addebito bancario). Continuare?"}
                   .text()
                   .arg(writer.AnzahlLastschriften())
                   .arg(Globales::Format(total.toDouble(), QStringLiteral("#,##0.00")),
                        euro ? QStringLiteral("EUR") : QStringLiteral("ATS"),
                        QDir::toNativeSeparators(target))) == MsgResult::Yes;
}

// Returns the writer with its one order group already opened. The group pointer leads into the
// writer's own deque: moving the unique_ptr does not move the writer, so the pointer holds exactly
// as long as the writer lives.
Schreiber NeuerSchreiber(Connection& connection, int bankId, int waehrung) {
    auto writer = std::make_unique<DirDebWriter>();
    RecordsetPtr bank = connection.Execute(
        QStringLiteral("SELECT BankKontoNummer, BankBLZ FROM Banken WHERE BankID = %1").arg(bankId));
    // A bank that is not found leaves account number and bank code empty. Nothing is said here;
    // the content check in WriteTemporary refuses a missing bank account before a file is made.
    if (!bank->Eof()) {
        writer->setKontonummer(bank->Value(QStringLiteral("BankKontoNummer")).toString().trimmed());
        writer->setBankleitzahl(bank->Value(QStringLiteral("BankBLZ")).toString().trimmed());
    }
    writer->setBankKennung(fileOption("DTABankKennung", "ATKENNUNG"));
    writer->setAuftraggeber(fileOption("DTAAuftraggeber", "RFK"));
    writer->setMessageSender(fileOption("DTAMessageSender", "00000000H"));
    writer->setModus(0);
    writer->setBankKontaktAbteilung(fileOption("DTABankKontaktAbteilung", "Keine"));
    writer->setBankKontaktName(fileOption("DTABankKontaktName", "RFK"));
    writer->setBankKontaktTelefon(fileOption("DTABankKontaktTelefon", "0000/000000"));
    writer->setBuchungsreferenz(fileOption("DTABuchungsreferenz", "Rfk-Rechnung"));
    writer->setKennungAbsender(fileOption("DTAKennungAbsender", "RFK"));
    // Text that is no whole number would come out of toInt as 0 and be written with each debit;
    // the flag tells that case apart and 83, the writer's own default, is used.
    bool whole = false;
    const int seqTyp = fileOption("SEQTyp", "83").trimmed().toInt(&whole);
    writer->setSEQTyp(whole ? seqTyp : 83);

    clsFS firm;
    const auto head = [&firm](const char* column) {
        const auto field = firm.FeldByName(QString::fromLatin1(column));
        return field ? field->Value.toString() : QString();
    };
    DirDebAuftrag& group =
        writer->NeuerAuftrag(QStringLiteral("SCV"), waehrung, head("Firmenkopf1"), head("Firmenkopf2"));
    // The group keeps its own account and bank code, copied from the writer. They must therefore
    // be read from the bank's row before this point.
    group.setBankleitzahl(writer->Bankleitzahl());
    group.setKontonummer(writer->Kontonummer());
    group.setWaehrung(waehrung);
    return {.writer = std::move(writer), .auftrag = &group};
}

namespace {

// Writes the writer's message beside the target under a temporary name and
// asks to retry after a failure; the temporary file, or nullopt when the user
// gave up (nothing is left on disk then). Runs under the collection lock,
// after the recovery: what lies under the temporary name holds no booked debit.
std::optional<QString> WriteTemporary(const DirDebWriter& writer, const QString& target,
                                      const ErrorReport& report) {
    // Bad content is reported once and not offered for a retry, as writing the same debits again
    // cannot change it. Nothing on disk has been touched yet.
    if (const QString fehler = writer.ContentError(); !fehler.isEmpty()) {
        report(fehler);
        return std::nullopt;
    }
    const QString temporary = temporaryOf(target);
    while (true) {
        // What stands under the temporary name holds no booked debit; the
        // new file is made anew there, never through a link.
        QFile::remove(temporary);
        FilePlacement::NewFile file(temporary);
        // The file counts as written only when all three steps succeed, finish() included; a
        // failure there leads to the retry question just as a refused piece does.
        if (file.created() && writer.WriteTo(file) && file.finish())
            return temporary;
        file.finish();
        // The text speaks of the target, the name the user knows, though it was the temporary file
        // that failed. When no error number was left behind, a general input/output error stands
        // in for it.
        const QString reason = FilePlacement::UnwritableText(target, file.failure() ? file.failure() : EIO);
        QFile::remove(temporary);
        report(reason);
        // No and Cancel both give up. The incomplete file was removed before the question, so no
        // answer can leave it behind.
        if (Globales::ShowMessage(QStringLiteral("Soll die Ausgabe erneut versucht werden?"),
                                  MsgStyle::YesNoCancel | MsgStyle::Question, kFileTitle) != MsgResult::Yes)
            return std::nullopt;
    }
}

// After the commit the temporary file takes the target's name, or a free
// name beside it when a file came there meanwhile; the path it has, or
// empty after telling the user where the file lies.
QString PutInPlace(const QString& temporary, const QString& target, const ErrorReport& report) {
    // The tag is the moment of placing, not the one Zieldatei may have put into the target's name.
    // A target already carrying a stamp can thus get a second one if its place was taken during
    // the run.
    const QString placed = placeBeside(temporary, target, runStamp());
    if (!placed.isEmpty())
        return placed;
    // The bookings are committed and cannot be taken back, so the temporary file must stay. Its
    // record still says Abgelegt = False, which is what the next RecoverFiles looks for.
    report(LangText{"Die Buchungen sind gespeichert, die Datei liegt unter '%1'. Sie wird beim nächsten "
                    "Bankeinzug oder Programmstart an ihren Platz gelegt.",
                    "Le registrazioni sono salvate, il file si trova in '%1'. Sarà messo al suo posto al "
                    "prossimo addebito o avvio del programma."}
               .text()
               .arg(QDir::toNativeSeparators(temporary)));
    return {};
}

// One row for each booked file: moment, path, number of debits, total, checksum and whether the
// file has reached its place.
const QString kRunTable = QStringLiteral("Bankeinzugslauf");

// The SHA-256 of the content in hexadecimal digits, independent of the file's name. Empty when the
// file cannot be opened or read, so an empty value never identifies a file and has to be ruled out
// before two are compared.
QByteArray fileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

// Together with atLeast this limits a value to a range: atLeast(atMost(v, 100), 0) gives 100 for
// 120, 60 for 60 and 0 for -5.
Cents atMost(Cents value, Cents high) {
    return value < high ? value : high;
}

Cents atLeast(Cents value, Cents low) {
    return value > low ? value : low;
}

// The part of the arrears (positive) or credit (negative) still there when
// the customer's other unsettled items come to `other`.
Cents stillThere(Cents printed, Cents other) {
    // The result keeps the sign of the printed sum and never exceeds it in size. Arrears of 50
    // give 30 when the other items come to 30, 50 when they come to 80, and 0 when they come to
    // -10. A credit of -20 gives -5 against -5, and 0 against 10.
    if (printed > Cents())
        return atLeast(atMost(other, printed), Cents());
    if (printed < Cents())
        return atMost(atLeast(other, printed), Cents());
    return Cents();
}

LedgerAmount plus(const LedgerAmount& a, const LedgerAmount& b) {
    return {a.EUR + b.EUR, a.ATS + b.ATS};
}

LedgerAmount minus(const LedgerAmount& a, const LedgerAmount& b) {
    return {a.EUR - b.EUR, a.ATS - b.ATS};
}

// An item that meets the run's condition is counted in both members. Claims relies on this when it
// subtracts the documents' items from the balance to get what the customer owes besides them.
struct Unsettled {
    QHash<long, LedgerAmount> balance;                   // per customer, every unsettled item
    QHash<LedgerDocument, QList<ClaimedItem>> documents; // the items of the documents' code
};

Unsettled unsettledItems(Connection& connection, const QList<qint64>& customers,
                         const QString& itemCondition) {
    Unsettled found;
    // The ids go out in portions to keep each statement short. The list must hold no customer
    // twice: an id in two portions would have its items added to the balance twice.
    for (qsizetype at = 0; at < customers.size(); at += kIdsPerStatement) {
        // The condition stands in the SELECT as a 1 or 0 and not in the WHERE, so the customer's
        // other items still reach the balance. The order by ID has two uses: a second reading can
        // be compared with the first item by item, and part payments go to the lowest ID first.
        for (const RecordsetPtr rows = connection.OpenForwardOnly(
                 QStringLiteral(
                     "SELECT ID, KundenNr, BelegNr, Betrag, Zahlungsbetrag, BetragATS, ZahlungATS, "
                     "IIf(") +
                 itemCondition +
                 QStringLiteral(", 1, 0) AS Eigen FROM OP WHERE AusgleichsKZ = False AND KundenNr IN (") +
                 IdList(customers.mid(at, kIdsPerStatement)) + QStringLiteral(") ORDER BY ID"));
             !rows->Eof(); rows->MoveNext()) {
            const long customer = long(rows->Value(1).toLongLong());
            // What is left of an item is its amount less what was paid: 100.00 with 40.00 paid
            // leaves 60.00. EUR and ATS are reckoned apart from their own columns and never
            // converted. A credit comes out negative.
            const LedgerAmount open{
                Cents::fromValueOrZero(rows->Value(3)) - Cents::fromValueOrZero(rows->Value(4)),
                Cents::fromValueOrZero(rows->Value(5)) - Cents::fromValueOrZero(rows->Value(6))};
            found.balance[customer] = plus(found.balance.value(customer), open);
            if (rows->Value(7).toInt() != 0)
                found.documents[{customer, rows->Value(2).toLongLong()}].append(
                    {rows->Value(0).toLongLong(), open});
        }
    }
    return found;
}

void tellAboutFile(const QString& text) {
    Globales::ShowMessage(text, MsgStyle::Exclamation, kFileTitle);
}

// A row of the run table. `datei` is the path the run aimed at until the file is in place, and
// from then on the path it really has.
struct RecordedRun {
    qint64 id = 0;
    QDateTime zeitpunkt;
    QString datei;
    int anzahl = 0;
    double summe = 0;
    QByteArray hash;
};

// The condition is put behind WHERE as it stands, so callers add their ORDER BY to it. The values
// are read by position and have to follow the order of the SELECT list.
QList<RecordedRun> recordedRuns(Connection& connection, const QString& condition) {
    QList<RecordedRun> runs;
    for (const RecordsetPtr rows = connection.OpenForwardOnly(
             QStringLiteral("SELECT ID, Zeitpunkt, Datei, Anzahl, Summe, Pruefsumme FROM ") + kRunTable +
             QStringLiteral(" WHERE ") + condition);
         !rows->Eof(); rows->MoveNext())
        runs.append({.id = rows->Value(0).toLongLong(),
                     .zeitpunkt = rows->Value(1).toDateTime(),
                     .datei = rows->Value(2).toString(),
                     .anzahl = rows->Value(3).toInt(),
                     .summe = rows->Value(4).toDouble(),
                     .hash = rows->Value(5).toString().toLatin1()});
    return runs;
}

QList<RecordedRun> unplacedRuns(Connection& connection) {
    return recordedRuns(connection, QStringLiteral("Abgelegt = False ORDER BY ID"));
}

// The path is written along with the flag because the file may have ended beside its target.
// OtherFilesText later looks for it under exactly this path.
void markPlaced(Connection& connection, qint64 run, const QString& path) {
    connection.Execute(QStringLiteral("UPDATE ") + kRunTable +
                       QStringLiteral(" SET Abgelegt = True, Datei = ") + Globales::SQLString(path) +
                       QStringLiteral(" WHERE ID = ") + QString::number(run));
}

// "'<file>' vom <moment>: <n> Lastschriften, Summe <total>"
QString holdsText(const RecordedRun& run) {
    return LangText{"'%1' vom %2: %3 Lastschriften, Summe %4", "'%1' del %2: %3 addebiti, totale %4"}
        .text()
        .arg(QDir::toNativeSeparators(run.datei),
             Globales::Format(run.zeitpunkt, QStringLiteral("dd.MM.yyyy hh:mm")))
        .arg(run.anzahl)
        .arg(Globales::Format(run.summe, QStringLiteral("#,##0.00")));
}

// The text ends with a blank so that callers can add a sentence on where the file lies;
// tellUnrecovered trims it off.
QString runText(const RecordedRun& run) {
    return LangText{
        "Die Bankeinzugsdatei vom %1 (%2 Lastschriften, Summe %3) war gebucht, aber noch nicht "
        "abgelegt. ",
        "Il file di addebito del %1 (%2 addebiti, totale %3) era registrato ma non ancora salvato. "}
        .text()
        .arg(Globales::Format(run.zeitpunkt, QStringLiteral("dd.MM.yyyy hh:mm")))
        .arg(run.anzahl)
        .arg(Globales::Format(run.summe, QStringLiteral("#,##0.00")));
}

// The start cannot put the files of booked runs in place while the
// collection's lock file cannot be used: the office hears of each such run
// and why; with none waiting the cause goes to the log, and the next
// collection names it.
void tellUnrecovered(Connection& connection, const QString& refusal) {
    QString text;
    // Runs without a checksum are left out, as RecoverFiles passes over them too: there is nothing
    // to recognise their file by.
    for (const RecordedRun& run : unplacedRuns(connection))
        if (!run.hash.isEmpty())
            text += runText(run).trimmed() + QStringLiteral("\r\n");
    if (text.isEmpty()) {
        Globales::WriteLog(refusal, 2);
        return;
    }
    tellAboutFile(text + QStringLiteral("\r\n") + refusal + QStringLiteral("\r\n\r\n") +
                  LangText{"Es wurde nichts abgelegt; das geschieht beim nächsten Start oder Bankeinzug, "
                           "sobald das behoben ist.",
                           "Non è stato salvato nulla; avverrà al prossimo avvio o addebito, una volta "
                           "risolto il problema."}
                      .text());
}

} // namespace

// Null means another collection holds the lock or it could not be had, and the user has been told.
// The caller keeps the returned object from the recovery until WriteAndBook is done, so that no
// second run deletes or moves its temporary file.
std::unique_ptr<DatabaseAccessLock> CollectionLock(clsDatabase& db) {
    auto lock = std::make_unique<DatabaseAccessLock>(db.FileName(), kCollectionTask);
    if (!lock->refused())
        return lock;
    Globales::ShowMessage(
        lock->refusalText(LangText{"Ein anderer Arbeitsplatz erstellt gerade eine Bankeinzugsdatei. Bitte "
                                   "starten Sie den Bankeinzug erneut, wenn er fertig ist.",
                                   "Un'altra postazione sta creando un file di addebito bancario. Avviare di "
                                   "nuovo l'addebito quando avrà finito."}
                              .text()) +
            QLatin1Char(' ') + LangText{"Es wurde nichts geschrieben.", "Non è stato scritto nulla."}.text(),
        MsgStyle::Information, kFileTitle);
    return nullptr;
}

// Whole numbers need no quoting inside an IN list. An empty list gives an empty text, which makes
// no valid IN list; unsettledItems does not get that far, since its loop is not entered without
// customers.
QString IdList(const QList<qint64>& ids) {
    QStringList texts;
    texts.reserve(ids.size());
    for (const qint64 id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

// Gives one claim for each request in the same order, so one index fits both lists. Example: a
// customer has an invoice of 100 in the run and 30 unsettled besides. The balance is 130, less the
// invoice 30. A request for 100 with printed arrears of 50 then yields 100 for the invoice and 30
// for the arrears, and nothing remains for arrears printed on the customer's next document.
QList<Claim> Claims(Connection& connection, const QList<Request>& requests, const QString& itemCondition) {
    QList<qint64> customers;
    for (const Request& request : requests)
        customers.append(request.kundenId);
    // A customer with several documents in the run appears several times here. Sorting brings
    // equal ids together for unique(), and unsettledItems needs each id once.
    std::sort(customers.begin(), customers.end());
    customers.erase(std::unique(customers.begin(), customers.end()), customers.end());
    const Unsettled unsettled = unsettledItems(connection, customers, itemCondition);

    // What the customer's items claim beside the documents of the run: the
    // arrears and credits printed on them are taken from there.
    QHash<long, LedgerAmount> other = unsettled.balance;
    // A document listed twice is subtracted from the customer's balance once. A second subtraction
    // would make the rest too small and cut the arrears printed on the documents.
    QSet<LedgerDocument> counted;
    for (const Request& request : requests) {
        const LedgerDocument document{request.kundenId, request.belegNr};
        if (counted.contains(document))
            continue;
        counted.insert(document);
        for (const ClaimedItem& item : unsettled.documents.value(document))
            other[request.kundenId] = minus(other.value(request.kundenId), item.open);
    }

    // The deduction above has to be finished for all requests before the first claim is measured.
    // Otherwise arrears printed on one document could be drawn from a later document of the same
    // run, which is collected itself.
    QList<Claim> claims;
    claims.reserve(requests.size());
    QSet<LedgerDocument> claimed;
    for (const Request& request : requests) {
        const LedgerDocument document{request.kundenId, request.belegNr};
        Claim claim;
        // A document listed twice is collected once.
        if (!claimed.contains(document))
            claim.items = unsettled.documents.value(document);
        claimed.insert(document);
        // Not open means that nothing is left to collect: the document's items are settled or not
        // found, or the document came earlier in the list. The amounts of such a claim keep their
        // initial values.
        claim.open = !claim.items.isEmpty();
        if (claim.open) {
            LedgerAmount open;
            for (const ClaimedItem& item : claim.items)
                open = plus(open, item.open);
            // No more is collected than the items still claim, and never less than nothing: a
            // request for 100 against 60 still open gives 60, and against items in credit it gives
            // 0.
            claim.eigen = {atLeast(atMost(request.eigen.EUR, open.EUR), Cents()),
                           atLeast(atMost(request.eigen.ATS, open.ATS), Cents())};
            // A reference into the hash, so that what this document takes is gone for the
            // customer's next one. The order of the requests therefore decides which document
            // carries the arrears or the credit.
            LedgerAmount& rest = other[request.kundenId];
            claim.rueckGut = {stillThere(request.rueckGut.EUR, rest.EUR),
                              stillThere(request.rueckGut.ATS, rest.ATS)};
            rest = minus(rest, claim.rueckGut);
        }
        claims.append(claim);
    }
    return claims;
}

// Books the chosen debits inside the caller's transaction and returns the customers for whom
// arrears or a credit were booked. The entries of `debited` are positions that hold for both
// `requests` and `claims`.
QSet<long> BookDebits(LedgerPosting& posting, const Collection& collection, const QDate& day) {
    posting.DrawNumbersForRun(int(collection.debited.size()));
    QList<qint64> settled;
    for (const qsizetype at : collection.debited) {
        const Claim& claim = collection.claims[at];
        LedgerAmount open;
        for (const ClaimedItem& item : claim.items)
            open = plus(open, item.open);
        // When the debit covers the document in both currencies, its items are only gathered here
        // and settled together after the loop. Any difference goes the slower way, item by item.
        if (open == claim.eigen) {
            for (const ClaimedItem& item : claim.items)
                settled.append(item.id);
            continue;
        }
        // Less than the items claim: paid into them one after the other.
        LedgerAmount rest = claim.eigen;
        // A debit of 60 against items of 40 and 50 pays 40 into the first and 20 into the second,
        // and leaves a rest of 0. An item in credit gets 0 and is passed over, as are the items
        // after the money has run out.
        for (const ClaimedItem& item : claim.items) {
            const LedgerAmount paid{atLeast(atMost(rest.EUR, item.open.EUR), Cents()),
                                    atLeast(atMost(rest.ATS, item.open.ATS), Cents())};
            if (paid.EUR.isZero() && paid.ATS.isZero())
                continue;
            posting.ApplyPayment(item.id, paid, day);
            rest = minus(rest, paid);
        }
    }
    posting.SettleAllByPayment(settled, day);
    QSet<long> arrears;
    for (const qsizetype at : collection.debited) {
        const Request& request = collection.requests[at];
        const Claim& claim = collection.claims[at];
        // Arrears collected with the invoice belong to older items, not to this document. They go
        // in as an item of their own with a payment and no amount, to stand against what they were
        // printed for; a credit goes the same way with the opposite sign.
        if (!claim.rueckGut.EUR.isZero() || !claim.rueckGut.ATS.isZero()) {
            posting.AddOpenItem({.KundenNr = request.kundenId,
                                 .BelegDatum = day,
                                 .BelegNr = request.belegNr,
                                 .BelegArt = LedgerCode::EB,
                                 .Zahlung = claim.rueckGut,
                                 .ZahlDatum = day});
            arrears.insert(request.kundenId);
        }
        // Each debit gets exactly one sheet line with the collected sum as a negative amount,
        // whether its items were settled whole or in part and whether arrears were included or
        // not.
        posting.AddSheetLine({.KundenNr = request.kundenId,
                              .BelegDatum = day,
                              .BelegNr = request.belegNr,
                              .BelegArt = LedgerCode::EB,
                              .Betrag = -claim.collected(),
                              .RechNr = QString::number(request.belegNr),
                              .RunningNumber = true},
                             JournalEntry{.Herkunft = LedgerCode::OriginDirectDebit,
                                          .Art = collection.kind.journalArt,
                                          .BankNr = collection.bank,
                                          .BuchungsText = collection.kind.text,
                                          .Buchungsdatum = day});
    }
    return arrears;
}

namespace {

// After ChangedMeanwhile and Failed alike nothing is booked. The difference is the message: a
// failure has been reported inside bookCollection, while a change is still to be told by the
// caller.
enum class Booking { Booked, ChangedMeanwhile, Failed };

struct FileRecord {
    QString path;
    int debits = 0;
    Cents total;
    QByteArray hash;
};

// Reads the file's documents again under the write lock and books them
// with the record of the file, all in one transaction.
Booking bookCollection(clsDatabase& db, const Collection& collection, const std::optional<FileRecord>& file,
                       QSet<long>& arrears, qint64& runId, const ErrorReport& report) {
    // The page is declared outside the try block so that the handlers can still reach it. The
    // transaction lives inside the block and has ended by the time a handler runs.
    JournalPage page;
    try {
        Connection& connection = db.GetConnection();
        TransactionScope transaction(connection);
        // Both checks come before the first write and under the transaction's lock, so nobody can
        // change the items between check and commit. Returning here leaves the transaction without
        // a commit.
        if (collection.stillUnmarked && !collection.stillUnmarked(connection))
            return Booking::ChangedMeanwhile;
        // A single payment, a new item or one settled elsewhere makes the lists differ, since
        // balances, items and amounts all enter the claims. The file was written from the earlier
        // figures and would no longer match the bookings, so the whole run is dropped and not just
        // the changed document.
        if (Claims(connection, collection.requests, collection.kind.itemCondition) != collection.claims)
            return Booking::ChangedMeanwhile;
        LedgerPosting posting(db, Ledger::Writer::DirectDebit);
        posting.SetJournalPage(page);
        // A run that only sets marks has no debits, and then no numbers are drawn.
        if (!collection.debited.isEmpty())
            arrears = BookDebits(posting, collection, Clock::today());
        if (collection.mark)
            collection.mark(connection);
        // The record goes into the same transaction as the bookings: either both exist or neither
        // does. It starts with Abgelegt = False because the file still has its temporary name, and
        // with the target as the path to aim at.
        if (file) {
            connection.Execute(
                QStringLiteral("INSERT INTO ") + kRunTable +
                QStringLiteral(" (Zeitpunkt, Datei, Anzahl, Summe, Pruefsumme, Abgelegt) VALUES (") +
                Globales::SQLDateTime(Clock::now()) + QStringLiteral(", ") + Globales::SQLString(file->path) +
                QStringLiteral(", ") + QString::number(file->debits) + QStringLiteral(", ") +
                file->total.toPlainText() + QStringLiteral(", ") +
                Globales::SQLString(QString::fromLatin1(file->hash)) + QStringLiteral(", False)"));
            // Read before the commit and under the same write lock, so the highest ID is that of
            // the row just inserted.
            runId =
                connection.Execute(QStringLiteral("SELECT Max(ID) FROM ") + kRunTable)->Value(0).toLongLong();
        }
        // The page is told of the commit only once it has succeeded. If commit() throws, control
        // goes to a handler, which tells the page of the rollback instead.
        transaction.commit();
        page.Committed();
        return Booking::Booked;
    } catch (const AppError& error) {
        page.RolledBack();
        clsErrHandler::Report(error);
    } catch (const std::exception& error) {
        page.RolledBack();
        report(QString::fromUtf8(error.what()));
    }
    return Booking::Failed;
}

void tellChangedMeanwhile() {
    Globales::ShowMessage(
        LangText{
            "Inzwischen hat ein anderer Arbeitsplatz Rechnungen dieser Auswahl eingezogen oder Zahlungen "
            "dazu gebucht. Es wurde nichts gebucht und keine Datei geschrieben; bitte starten Sie den "
            "Bankeinzug erneut.",
            "Nel frattempo un'altra postazione ha incassato fatture di questa selezione o registrato "
            "pagamenti. Non è stato registrato nulla e non è stato scritto nessun file; avviare di nuovo "
            "l'addebito bancario."}
            .text(),
        MsgStyle::Exclamation, kFileTitle);
}

} // namespace

// Called by WriteAndBook, when set, between the commit and the renaming: the debits are booked,
// but the file still has its temporary name. This is the state RecoverFiles has to cope with.
std::function<void()> afterCommitHook;

Written WriteAndBook(clsDatabase& db, const DirDebWriter& writer, const QString& target,
                     const Collection& collection, const ErrorReport& report) {
    Written written;
    // The whole file is on disk before anything is booked, so a full disk or a refused folder ends
    // the run without a trace in the ledger. The other order could leave debits marked as paid
    // that no file contains.
    const std::optional<QString> temporary = WriteTemporary(writer, target, report);
    if (!temporary)
        return written;
    Cents total;
    for (const DirDebAuftrag& group : writer.Auftraege())
        total += group.Summe();
    // The checksum is taken from the temporary file. Renaming leaves the content alone, so it fits
    // the file under whatever name it gets later.
    const FileRecord file{
        .path = target, .debits = writer.AnzahlLastschriften(), .total = total, .hash = fileHash(*temporary)};
    qint64 runId = 0;
    switch (bookCollection(db, collection, file, written.arrearsCustomers, runId, report)) {
    case Booking::Booked:
        break;
    case Booking::ChangedMeanwhile:
        // Nothing was committed, so the file must go: left lying, it could be handed to the bank
        // with debits that are not booked.
        QFile::remove(*temporary);
        tellChangedMeanwhile();
        written.result = Result::ChangedMeanwhile;
        return written;
    case Booking::Failed:
        QFile::remove(*temporary);
        return written;
    }
    if (afterCommitHook)
        afterCommitHook();
    // From here on the temporary file holds booked debits, and no path below deletes it. When it
    // cannot be placed, the caller gets BookedNotPlaced and the run stays recorded as not in
    // place.
    written.file = PutInPlace(*temporary, target, report);
    if (written.file.isEmpty()) {
        written.result = Result::BookedNotPlaced;
        return written;
    }
    // A failure here does not undo the result: the debits are booked and the file has its name, so
    // the run still counts as written.
    try {
        markPlaced(db.GetConnection(), runId, written.file);
    } catch (const AppError& error) {
        // The file is in place; the next recovery finds it there by its checksum.
        clsErrHandler::Report(error);
    }
    written.result = Result::Written;
    return written;
}

// Runs the marking through the same transaction and error handling as a real run. With no requests
// the claims are empty on both sides and compare equal, and with no debits and no file only `mark`
// changes the database.
bool MarkOnly(clsDatabase& db, const std::function<void(Connection&)>& mark, const ErrorReport& report) {
    Collection marks;
    marks.mark = mark;
    QSet<long> none;
    qint64 runId = 0;
    return bookCollection(db, marks, std::nullopt, none, runId, report) == Booking::Booked;
}

// False when a file could not be renamed or the database failed. A run whose file is not found
// does not count as a failure; its record stays as it is for a later attempt.
bool RecoverFiles(clsDatabase& db, const QString& target) {
    try {
        Connection& connection = db.GetConnection();
        const QList<RecordedRun> runs = unplacedRuns(connection);
        // Temporary files beside the target: its own and those of runs that
        // wrote under a name of their own beside it.
        QMap<QString, QByteArray> strays;
        // The leftovers are hashed once before the loop, since each recorded run may have to be
        // compared with all of them.
        for (const QString& path : temporariesBeside(target))
            strays.insert(path, fileHash(path));
        for (const RecordedRun& run : runs) {
            // An unreadable file also has an empty checksum, so a run without one would match the
            // first such file and claim it.
            if (run.hash.isEmpty())
                continue;
            // The run's own temporary file, or one beside the target with its
            // checksum when the run wrote it under another spelling of the
            // same folder.
            QString temporary = temporaryOf(run.datei);
            QString placeAt = run.datei;
            // The name alone proves nothing, because every run with the same target uses the same
            // temporary name. Only an equal checksum shows that this is the file of the booked
            // run.
            if (!QFileInfo::exists(temporary) || fileHash(temporary) != run.hash) {
                temporary.clear();
                for (auto stray = strays.begin(); stray != strays.end(); ++stray)
                    if (stray.value() == run.hash) {
                        temporary = stray.key();
                        // Taking the four characters of the ending off DTAus.txt.neu gives
                        // DTAus.txt, so the file is placed in the folder where it was found and
                        // not under the recorded spelling.
                        placeAt = temporary.chopped(temporaryOf(QString()).size());
                        break;
                    }
            }
            // A file that belongs to a run must not be among the leftovers deleted at the end.
            // With no file found the key is empty and nothing is removed from the map.
            strays.remove(temporary);
            if (temporary.isEmpty()) {
                // Put in place already, only not recorded so.
                if (QFileInfo::exists(run.datei) && fileHash(run.datei) == run.hash)
                    markPlaced(connection, run.id, run.datei);
                continue; // else the file lies where this workstation cannot see it
            }
            // The same content already lies under the final name, so the temporary file is a
            // second copy. It is deleted and not placed beside the first, or the office would have
            // two files with the same debits to hand over.
            if (QFileInfo::exists(placeAt) && fileHash(placeAt) == run.hash) {
                QFile::remove(temporary);
                markPlaced(connection, run.id, placeAt);
                continue;
            }
            // The run's ID serves as the tag here, so files of different runs recovered in one go
            // get different names.
            const QString placed = placeBeside(temporary, placeAt, QString::number(run.id));
            if (placed.isEmpty()) {
                tellAboutFile(
                    runText(run) +
                    LangText{"Sie liegt unter '%1' und konnte nicht umbenannt werden. Bitte übergeben "
                             "Sie diese Datei der Bank.",
                             "Si trova in '%1' e non ha potuto essere rinominato. Consegnare questo "
                             "file alla banca."}
                        .text()
                        .arg(QDir::toNativeSeparators(temporary)));
                // Leaving at once also skips the clearing up below. That matters, as the leftovers
                // may still include files of booked runs the loop has not reached.
                return false;
            }
            // Recorded before the message appears, so the database is up to date even while the
            // message waits for an answer.
            markPlaced(connection, run.id, placed);
            tellAboutFile(runText(run) +
                          LangText{"Sie liegt jetzt unter '%1'. Bitte übergeben Sie diese Datei der Bank.",
                                   "Ora si trova in '%1'. Consegnare questo file alla banca."}
                              .text()
                              .arg(QDir::toNativeSeparators(placed)));
        }
        // What is left under a temporary name belongs to no committed run
        // and holds no booked debit.
        for (auto stray = strays.cbegin(); stray != strays.cend(); ++stray)
            QFile::remove(stray.key());
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

// Returns a text to add to the message about a finished run, or nothing when no earlier file is
// left. Newest runs come first, so the oldest are the ones merely counted.
QString OtherFilesText(Connection& connection, const QString& written) {
    constexpr int kListed = 20;
    QStringList lines;
    int more = 0;
    // Both paths are cleaned before the comparison, so doubled slashes or dot parts do not make
    // the file just written look like one of an earlier run.
    const QString writtenPath = QDir::cleanPath(written);
    for (const RecordedRun& run :
         recordedRuns(connection, QStringLiteral("Abgelegt = True ORDER BY ID DESC"))) {
        // A file is named only if it still has the content that was booked. One that was deleted,
        // changed or replaced under the same name is passed over.
        if (QDir::cleanPath(run.datei) == writtenPath || !QFileInfo::exists(run.datei) ||
            fileHash(run.datei) != run.hash)
            continue;
        // With 25 files found, 20 are listed and the last line counts 5 more, which keeps the
        // message box to a readable height.
        if (lines.size() < kListed)
            lines << holdsText(run);
        else
            ++more;
    }
    if (lines.isEmpty())
        return {};
    if (more > 0)
        lines << LangText{"und %1 weitere", "e altri %1"}.text().arg(more);
    return QStringLiteral("\r\n\r\n") +
           LangText{"Daneben liegen Bankeinzugsdateien früherer Läufe mit gebuchten Lastschriften. Übergeben "
                    "Sie der Bank jede, die sie noch nicht erhalten hat:",
                    "Accanto si trovano file di addebito di esecuzioni precedenti con addebiti registrati. "
                    "Consegnare alla banca ognuno che non ha ancora ricevuto:"}
               .text() +
           QStringLiteral("\r\n") + lines.join(QStringLiteral("\r\n"));
}

void RecoverAtStart() {
    try {
        clsDatabase db;
        if (!db.IsOpen())
            return; // the open said why
        DatabaseAccessLock lock(db.FileName(), kCollectionTask);
        // Asked before the general refusal because the two need different answers. With an
        // unusable lock file no other workstation is known to be at work on the files, so the
        // office has to hear of the waiting ones.
        if (lock.state() == DatabaseAccessLock::State::Unsafe) {
            tellUnrecovered(db.GetConnection(), lock.refusalText(QString()));
            return;
        }
        if (lock.refused())
            return; // a collection runs elsewhere; it recovers on its own
        // An unusable file name in the options gives an empty target. Leftovers are then neither
        // searched nor deleted, but recorded runs are still looked for under their own paths.
        RecoverFiles(db, ConfiguredTarget(false).value_or(QString()));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

} // namespace DirectDebitFile
