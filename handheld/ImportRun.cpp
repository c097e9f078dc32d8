/*
 * Moves finished customers from each journeyman's SQLite file into the staging tables of the
 * company database, then out of that file. ImportStarten fetches the numbers and runs
 * importJourneyman for each with one shared Company, whose StagingWriter supplies the column lists
 * that JourneymanReads turns into SELECTs and ReturnedCustomer checks its rows against. No
 * transaction spans both databases, so the order matters: commit the staging first, remove
 * afterwards. A stop in between leaves the customers in the file, where the next run recognises
 * their rounds and drops them without staging. Results are gathered per journeyman and reported
 * together at the end.
 */
#include "handheld/ImportRun.h"

#include "core/base/Clock.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/SqliteConnection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/util/AppError.h"
#include "handheld/GermanOnly.h"
#include "handheld/ReturnedValues.h"
#include "handheld/StagingWriter.h"
#include "handheld/clsEKKDatabase.h"
#include "reference/clsGS.h"

#include <QScopeGuard>
#include <array>
#include <memory>
#include <utility>

namespace {

const QString kImportTitle = QStringLiteral("Import");

// The hook is shared by every ImportRun. Returning a reference to the local static lets
// SetStagedHook assign it and importJourneyman call it, and it is constructed at first use.
ImportRun::StagedHook& stagedHook() {
    static ImportRun::StagedHook hook;
    return hook;
}

// Keeps the order of the enumeration, which becomes the order of import and of the entries in the
// closing message.
QList<int> journeymanNumbers() {
    QList<int> numbers;
    clsGS journeymen;
    for (const auto& entry : journeymen.EnumGesellenNummern())
        numbers.append(entry.second);
    return numbers;
}

// The journeyman tables the staging tables are filled from, by staging table.
const std::array<QString, 4> kSourceTables = {QStringLiteral("Kunden"), QStringLiteral("Leistungen"),
                                              QStringLiteral("Evidenz"), QStringLiteral("Signatur")};

// The rows one customer returned in his journeyman's file.
struct ReturnedCustomer {
    // Indexed by StagingWriter::Tabelle, as are kSourceTables and reads_. The loops from Kunden to
    // Signatur need these values to run from 0 to 3 without a gap.
    std::array<QList<QVariantList>, 4> rows;

    // What cannot be staged, each naming the table and the column; values
    // are typed on the way.
    QStringList faults(StagingWriter& staging, qint64 kundenId) {
        QStringList all;
        for (int t = StagingWriter::Kunden; t <= StagingWriter::Signatur; ++t) {
            const auto table = StagingWriter::Tabelle(t);
            // Taken by non-const reference because the check converts the values in place.
            // RundeAus and the staging writes later use these converted rows, so faults must run
            // before them.
            for (QVariantList& row : rows[t]) {
                QStringList found =
                    ReturnedValues::Pruefen(StagingWriter::TabellenName(table), staging.Spalten(table), row);
                // Foreign keys are looked up just for a row whose own values passed, so a value
                // already found faulty is not used as a key.
                if (found.isEmpty())
                    found = staging.FremdeSchluessel(table, kundenId, row);
                for (const QString& fault : found)
                    all << kSourceTables[t] + QStringLiteral(", ") + fault;
            }
        }
        // Rows failing in the same way give the same text; two services with an identical fault
        // are named once.
        all.removeDuplicates();
        return all;
    }
    // The texts longer than their column, which the staging cuts, each
    // naming the table and the column.
    QStringList cut(const StagingWriter& staging) const {
        QStringList all;
        for (int t = StagingWriter::Kunden; t <= StagingWriter::Signatur; ++t)
            for (const QVariantList& row : rows[t])
                for (const QString& text :
                     ReturnedValues::Gekuerzt(staging.Spalten(StagingWriter::Tabelle(t)), row))
                    all << kSourceTables[t] + QStringLiteral(", ") + text;
        all.removeDuplicates();
        return all;
    }
    // value(0) yields an empty row when no customer row was read, so the label can be asked for
    // without checking first.
    QString label(const StagingWriter& staging) const {
        return QStringLiteral("Kunde ") + ReturnedValues::Kunde(staging.Spalten(StagingWriter::Kunden),
                                                                rows[StagingWriter::Kunden].value(0));
    }
};

// The reads of one journeyman's file: for each staging table the
// same-named columns of its journeyman table, by the customer's ID.
class JourneymanReads {
public:
    // The columns are selected in the order of staging.Spalten, so value n of a row belongs to
    // column n of that list. The checks, the label and the writer receive rows without names and
    // depend on this position.
    JourneymanReads(SqliteConnection& file, const StagingWriter& staging, int nummer) {
        for (int t = StagingWriter::Kunden; t <= StagingWriter::Signatur; ++t) {
            const auto table = StagingWriter::Tabelle(t);
            QStringList columns;
            for (const ColumnInfo& column : staging.Spalten(table)) {
                const ColumnInfo* own = file.file().catalogue().column(kSourceTables[t], column.name);
                // A file written before the export marked its customers
                // returns them without a mark.
                if (!own &&
                    column.name.compare(StagingColumns::ExportmarkeSpalte(), Qt::CaseInsensitive) == 0) {
                    // The literal holds the column's place; leaving it out would shift the values
                    // behind it by one column.
                    columns << QStringLiteral("Null");
                    continue;
                }
                // Raised while the reads are being built, before the staging transaction opens, so
                // one outdated file stops its own journeyman with nothing staged.
                if (!own)
                    DbError::raise(DbError::Provider,
                                   QStringLiteral("In der Gesellendatenbank %1 fehlt die Spalte %2 der Tabelle %3; "
                                                  "bitte aktualisieren Sie die Gesellendatenbanken.")
                                       .arg(nummer)
                                       .arg(column.name, kSourceTables[t]));
                columns << QStringLiteral("[%1]").arg(own->name);
            }
            // One statement per table is kept and run again with another ID bound for each
            // customer. Kunden is matched by its own ID, the other three by KundenID.
            reads_[t] = std::make_unique<BoundStatement>(
                file, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY ID")
                          .arg(columns.join(QStringLiteral(", ")), kSourceTables[t],
                               t == StagingWriter::Kunden ? QStringLiteral("ID") : QStringLiteral("KundenID")));
        }
    }

    // The rows of the customer in the journeyman table of `table`.
    QList<QVariantList> rows(StagingWriter::Tabelle table, qint64 kundenId) {
        // A customer without entries in this table gives an empty list, which is no fault here.
        BoundStatement& read = *reads_[table];
        read.query(kundenId);
        QList<QVariantList> all;
        while (read.next()) {
            QVariantList row;
            row.reserve(read.columnCount());
            for (int c = 0; c < read.columnCount(); ++c)
                row << read.value(c);
            all << row;
        }
        return all;
    }

    // Every row the customer returned, by staging table.
    ReturnedCustomer customer(qint64 kundenId) {
        ReturnedCustomer customer;
        for (int t = StagingWriter::Kunden; t <= StagingWriter::Signatur; ++t)
            customer.rows[t] = rows(StagingWriter::Tabelle(t), kundenId);
        return customer;
    }

private:
    std::array<std::unique_ptr<BoundStatement>, 4> reads_;
};

// The IDs are collected completely before any customer is read, so their number is known as the
// maximum of the progress.
QList<qint64> finishedCustomers(Connection& file) {
    BoundStatement finished(file, QStringLiteral("SELECT ID FROM Kunden WHERE Erledigt = True ORDER BY ID"));
    finished.query();
    QList<qint64> ids;
    while (finished.next())
        ids << finished.integer(0);
    return ids;
}

// Reports a clock change the handheld recorded, then resets the record.
void checkClock(Connection& file, int nummer) {
    // Handles the first marked row; without one the function returns silently and writes nothing.
    BoundStatement options(file, QStringLiteral("SELECT ID, Manipulation, ManipulationAnzahl, ManipulationLetzte "
                                                "FROM Optionen WHERE Manipulation = True"));
    options.query();
    if (!options.next())
        return;
    const qint64 id = options.integer(0);
    const qint64 anzahl = options.integer(2);
    const QVariant letzte = options.value(3);
    // The values are copied out above, so the read can be ended before the UPDATE changes the same
    // table.
    options.finish();
    // Shown before the reset: if the run ends while the message is open, the mark is still set and
    // the change is reported again next time.
    GermanOnly::ShowMessage(ImportRun::Zeitmanipulation(nummer, anzahl, letzte.toDateTime()), MsgStyle::Information,
                          kImportTitle);
    BoundStatement reset(file, QStringLiteral("UPDATE Optionen SET Manipulation = False, ManipulationAnzahl = 0, "
                                              "ManipulationLetzte = ? WHERE ID = ?"));
    reset.execute(Clock::today(), id);
}

} // namespace

// The writer works on the connection of database. Being declared after it, it is destroyed first
// and never outlives that connection.
struct ImportRun::Company {
    clsDatabase database;
    std::unique_ptr<StagingWriter> staging;

    // Throws AppError when a staging table is missing, for each journeyman
    // that needs it.
    StagingWriter& writer() {
        // If the constructor throws, the pointer stays null, so the next journeyman with finished
        // customers tries again and gets the error in his own result.
        if (!staging)
            staging = std::make_unique<StagingWriter>(database.GetConnection());
        return *staging;
    }
};

void ImportRun::SetStagedHook(StagedHook hook) {
    stagedHook() = std::move(hook);
}

// The number and count are inserted first and contain no percent sign, so the later arg calls
// cannot mistake them for placeholders. An invalid date leaves the end of the sentence empty.
QString ImportRun::Zeitmanipulation(int nummer, qint64 anzahl, const QDateTime& letzte) {
    return QStringLiteral("Bei dem Handheld des Gesellen %1 wurde eine Zeitmanipulation festgestellt. Die Zeit "
                          "wurde %2 mal umgestellt, das letzte Mal am: %3")
        .arg(nummer)
        .arg(anzahl)
        .arg(letzte.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
}

// Counts newly staged customers; rejected ones and rounds read before are left out, and a
// journeyman rolled back contributes 0.
int ImportRun::Eingelesen() const {
    int total = 0;
    for (const Ergebnis& e : ergebnisse_)
        total += e.eingelesen;
    return total;
}

// An AppError from the reading or staging is caught here and becomes the result's fehler, so the
// loop in ImportStarten goes on with the next journeyman.
ImportRun::Ergebnis ImportRun::importJourneyman(int nummer, Company& company) {
    Ergebnis result;
    result.nummer = nummer;
    clsEKKDatabase database;
    database.ZeigeFehler = false;
    database.SetDatenBankNummer(nummer);
    if (!database.DBInitialize()) {
        result.fehler = QStringLiteral("Fehler bei Zugriff auf Gesellenstamm Geselle '%1'! ").arg(nummer) +
                        database.LastError();
        return result;
    }
    // Valid as long as database stays open; nothing may use it after Close.
    SqliteConnection& file = *database.Sqlite();
    // Declared outside the try because the removal after the commit needs it.
    QList<qint64> staged;
    try {
        // Runs before the customers are looked at, so a clock change is reported even for a file
        // with nothing to import.
        checkClock(file, nummer);
        const QList<qint64> finished = finishedCustomers(file);
        // Not a failure: fehler stays empty and the closing message does not mention it. The
        // company database is not touched, and the file is closed before the message waits for the
        // user.
        if (finished.isEmpty()) {
            result.keineKunden = true;
            database.Close(true);
            GermanOnly::ShowMessage(QStringLiteral("In dieser Gesellendatenbank (%1) sind keine "
                                                 "Kunden/Leistungen/Signaturen zum Importieren vorhanden!")
                                      .arg(nummer),
                                  MsgStyle::Information, kImportTitle);
            return result;
        }
        // At least 1 here, since an empty list has returned above; the percentage below divides by
        // it.
        const int maximum = int(finished.size());
        if (Fortschritt)
            Fortschritt(QStringLiteral("Import: Selektiere Kunden"), 0, maximum);

        Connection& c = company.database.GetConnection();
        StagingWriter& staging = company.writer();
        // Lives inside the try block, so its statements on the file are gone before the removal
        // and the closing further down.
        JourneymanReads reads(file, staging, nummer);
        {
            // Leaving this block by an exception before commit rolls back what was staged for this
            // journeyman. The file itself is just read in here.
            TransactionScope transaction(c);
            int done = 0;
            for (qint64 id : finished) {
                ReturnedCustomer customer = reads.customer(id);
                // Must precede RundeAus, which needs the converted values.
                const QStringList faults = customer.faults(staging, id);
                if (!faults.isEmpty()) {
                    // Left in his file, so that nothing he returned is lost.
                    result.abgewiesen
                        << customer.label(staging) + QStringLiteral(": ") + faults.join(QStringLiteral("; "));
                } else {
                    const StagingWriter::Runde round =
                        staging.RundeAus(id, customer.rows[StagingWriter::Kunden].value(0),
                                         staging.MarkenAus(customer.rows[StagingWriter::Signatur]),
                                         customer.rows[StagingWriter::Leistungen]);
                    QString alikeEarlier;
                    // A round already known is not written again but still reaches staged below,
                    // so it leaves the file. A merely similar one comes back in alikeEarlier and
                    // is staged with a note.
                    if (staging.BereitsEingelesen(round, &alikeEarlier)) {
                        ++result.bereitsEingelesen;
                        result.bereitsEingeleseneRunden << customer.label(staging) + QStringLiteral(": ") +
                                                               StagingWriter::RundeText(round);
                    } else {
                        if (!alikeEarlier.isEmpty())
                            result.gleicheRunden
                                << customer.label(staging) + QStringLiteral(": ") + alikeEarlier;
                        // Recorded in the same transaction as the rows, so the round and its data
                        // are kept or lost together; a round known without its rows would make the
                        // next run drop the customer unread.
                        staging.NeueRunde(round);
                        for (const QVariantList& row : customer.rows[StagingWriter::Kunden])
                            staging.SchreibeKunde(row);
                        for (int t :
                             {StagingWriter::Leistungen, StagingWriter::Evidenz, StagingWriter::Signatur})
                            for (const QVariantList& row : customer.rows[t])
                                staging.FuegeHinzu(StagingWriter::Tabelle(t), row);
                        ++result.eingelesen;
                        // Checked for customers staged just now; a rejected or already known one
                        // has no text cut by this run.
                        if (const QStringList cut = customer.cut(staging); !cut.isEmpty())
                            result.gekuerzt << customer.label(staging) + QStringLiteral(": ") +
                                                   cut.join(QStringLiteral("; "));
                    }
                    // Reached by new and already known rounds, but not by rejected customers,
                    // whose IDs must stay out of the removal.
                    staged << id;
                }
                // Rejected customers count too, so the progress reaches its maximum. With three
                // finished customers the caption shows 33%, 67% and 100%.
                ++done;
                if (Fortschritt)
                    Fortschritt(QStringLiteral("Fortschritt %1%").arg(qRound(100.0 * done / maximum)), done, maximum);
            }
            transaction.commit();
        }
    } catch (const AppError& error) {
        // The rollback undid the whole journeyman, so counts and lists gathered so far would
        // report customers that are not staged. Returning here also skips the removal.
        result.eingelesen = 0;
        result.bereitsEingelesen = 0;
        result.bereitsEingeleseneRunden.clear();
        result.abgewiesen.clear();
        result.gekuerzt.clear();
        result.gleicheRunden.clear();
        result.fehler = QStringLiteral("Nichts eingelesen, die Kunden bleiben in der Gesellendatenbank: ") +
                        GermanOnly::Cause(error.err.Description);
        database.Close(false);
        return result;
    }

    // Outside the try: an exception from the hook leaves the method with the rows staged and the
    // customers still in the file.
    if (stagedHook())
        stagedHook()(nummer);

    // With every customer rejected there is nothing to remove. An empty text means success; a text
    // with entfernt at 0 means the customers are still in the file, and a text with a count above
    // 0 means they are gone but a later step failed.
    const QString removal = staged.isEmpty() ? QString() : database.KundenEntfernen(staged, &result.entfernt);
    if (!removal.isEmpty() && result.entfernt == 0)
        result.fehler =
            QStringLiteral("Die eingelesenen Kunden konnten nicht aus der Gesellendatenbank entfernt "
                           "werden; der nächste Import liest sie nicht doppelt ein: ") +
            removal;
    else if (!removal.isEmpty())
        result.fehler = removal; // the XML copies the handheld reads
    database.Close(false);
    return result;
}

void ImportRun::ImportStarten() {
    const GermanOnly german;
    // Ergebnisse and Eingelesen therefore describe the latest run alone.
    ergebnisse_.clear();
    Globales::MouseBusy();
    // Restores the pointer on the early return and on an exception too. Before the closing
    // messages it is restored by hand, as the guard acts only when the method is left.
    const auto normal = qScopeGuard([] { Globales::MouseNormal(); });
    QList<int> numbers;
    // Without the numbers there is nothing to loop over, so this error ends the run with no
    // results.
    try {
        numbers = journeymanNumbers();
    } catch (const AppError& error) {
        GermanOnly::ShowMessage(GermanOnly::Cause(error.err.Description), MsgStyle::Exclamation, kImportTitle);
        return;
    }
    // One instance serves the whole loop, so the database and the writer are set up once and
    // shared.
    Company company;
    for (int nummer : numbers)
        ergebnisse_.append(importJourneyman(nummer, company));

    // A journeyman can appear twice, once for his error and once for his rejected customers, as
    // when one is rejected and the removal of the others fails.
    QStringList failures;
    for (const Ergebnis& e : ergebnisse_) {
        if (!e.fehler.isEmpty())
            failures << QStringLiteral("Geselle %1: %2").arg(e.nummer).arg(e.fehler);
        if (!e.abgewiesen.isEmpty())
            failures << QStringLiteral(
                            "Geselle %1: Diese Kunden wurden nicht eingelesen, weil ihre Daten Werte "
                            "enthalten, die kein Handheld liefert; sie bleiben in der "
                            "Gesellendatenbank:\n  %2")
                            .arg(e.nummer)
                            .arg(e.abgewiesen.join(QStringLiteral("\n  ")));
    }
    // A round read before (an import stopped before it left his file, or a
    // file that refused the removal) is only dropped; the office hears so,
    // and of every text staged cut.
    QStringList notes;
    // Notes are grouped by kind, not by journeyman: cut texts, then similar rounds, then rounds
    // read before. The two-argument arg fills both places at once, so a percent sign in the first
    // text is not taken for a placeholder.
    for (const Ergebnis& e : ergebnisse_)
        if (!e.gekuerzt.isEmpty())
            notes << QStringLiteral("Geselle %1: %2\n  %3")
                         .arg(e.nummer)
                         .arg(ReturnedValues::GekuerztHinweis(), e.gekuerzt.join(QStringLiteral("\n  ")));
    for (const Ergebnis& e : ergebnisse_)
        if (!e.gleicheRunden.isEmpty())
            notes << QStringLiteral("Geselle %1: %2\n  %3")
                         .arg(e.nummer)
                         .arg(StagingWriter::GleicheRundeHinweis(),
                              e.gleicheRunden.join(QStringLiteral("\n  ")));
    for (const Ergebnis& e : ergebnisse_)
        if (!e.bereitsEingeleseneRunden.isEmpty())
            notes << QStringLiteral("Geselle %1: Diese Runden waren bereits eingelesen und wurden nicht noch "
                                    "einmal eingelesen, nur aus der Gesellendatenbank entfernt:\n  %2")
                         .arg(e.nummer)
                         .arg(e.bereitsEingeleseneRunden.join(QStringLiteral("\n  ")));
    // One box at most: failures take the notes along under the exclamation style, notes alone
    // appear as information, and a run with neither ends without a message.
    if (!failures.isEmpty()) {
        Globales::MouseNormal();
        GermanOnly::ShowMessage(QStringLiteral("Der Import war nicht für alle Gesellen erfolgreich:\n\n") +
                                  (failures + notes).join(QStringLiteral("\n")),
                              MsgStyle::Exclamation, kImportTitle);
    } else if (!notes.isEmpty()) {
        Globales::MouseNormal();
        GermanOnly::ShowMessage(notes.join(QStringLiteral("\n")), MsgStyle::Information, kImportTitle);
    }
}
