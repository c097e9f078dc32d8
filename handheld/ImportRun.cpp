#include "handheld/ImportRun.h"

#include "core/base/Clock.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/util/AppError.h"
#include "handheld/StagingWriter.h"
#include "handheld/clsEKKDatabase.h"
#include "reference/clsGS.h"

#include <QScopeGuard>
#include <array>
#include <memory>

namespace {

const QString kImportTitle = QStringLiteral("Import");

ImportRun::StagedHook& stagedHook() {
    static ImportRun::StagedHook hook;
    return hook;
}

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

// The reads of one journeyman's file: for each staging table the
// same-named columns of its journeyman table, by the customer's ID.
class JourneymanReads {
public:
    JourneymanReads(SqliteConnection& file, const StagingWriter& staging, int nummer) {
        for (int t = StagingWriter::Kunden; t <= StagingWriter::Signatur; ++t) {
            const auto table = StagingWriter::Tabelle(t);
            QStringList columns;
            for (const ColumnInfo& column : staging.Spalten(table)) {
                const ColumnInfo* own = file.file().catalogue().column(kSourceTables[t], column.name);
                if (!own)
                    DbError::raise(DbError::Provider,
                                   QStringLiteral("In der Gesellendatenbank %1 fehlt die Spalte %2 der Tabelle %3; "
                                                  "bitte aktualisieren Sie die Gesellendatenbanken.")
                                       .arg(nummer)
                                       .arg(column.name, kSourceTables[t]));
                columns << QStringLiteral("[%1]").arg(own->name);
            }
            reads_[t] = std::make_unique<BoundStatement>(
                file, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY ID")
                          .arg(columns.join(QStringLiteral(", ")), kSourceTables[t],
                               t == StagingWriter::Kunden ? QStringLiteral("ID") : QStringLiteral("KundenID")));
        }
    }

    // The rows of the customer in the journeyman table of `table`.
    QList<QVariantList> rows(StagingWriter::Tabelle table, qint64 kundenId) {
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

private:
    std::array<std::unique_ptr<BoundStatement>, 4> reads_;
};

QList<StagingWriter::Signaturmarke> marksOf(const StagingWriter& staging, const QList<QVariantList>& signatures) {
    QList<StagingWriter::Signaturmarke> marks;
    const QList<ColumnInfo>& columns = staging.Spalten(StagingWriter::Signatur);
    auto at = [&columns](const QVariantList& row, const char* name) {
        for (int c = 0; c < columns.size(); ++c)
            if (columns.at(c).name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return row.value(c);
        return QVariant();
    };
    for (const QVariantList& row : signatures)
        marks << StagingWriter::Signaturmarke{at(row, "ID"), at(row, "KundenID"), at(row, "Jahr"), at(row, "Monat"),
                                              at(row, "Timestamp")};
    return marks;
}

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
    BoundStatement options(file, QStringLiteral("SELECT ID, Manipulation, ManipulationAnzahl, ManipulationLetzte "
                                                "FROM Optionen WHERE Manipulation = True"));
    options.query();
    if (!options.next())
        return;
    const qint64 id = options.integer(0);
    const qint64 anzahl = options.integer(2);
    const QVariant letzte = options.value(3);
    options.finish();
    Globales::ShowMessage(ImportRun::Zeitmanipulation(nummer, anzahl, letzte.toDateTime()), MsgStyle::Information,
                          kImportTitle);
    BoundStatement reset(file, QStringLiteral("UPDATE Optionen SET Manipulation = False, ManipulationAnzahl = 0, "
                                              "ManipulationLetzte = ? WHERE ID = ?"));
    reset.execute(Clock::today(), id);
}

} // namespace

struct ImportRun::Company {
    clsDatabase database;
    std::unique_ptr<StagingWriter> staging;

    // Throws AppError when a staging table is missing, for each journeyman
    // that needs it.
    StagingWriter& writer() {
        if (!staging)
            staging = std::make_unique<StagingWriter>(database.GetConnection());
        return *staging;
    }
};

void ImportRun::SetStagedHook(StagedHook hook) {
    stagedHook() = std::move(hook);
}

QString ImportRun::Zeitmanipulation(int nummer, qint64 anzahl, const QDateTime& letzte) {
    return QStringLiteral("Bei dem PocketPC des Gesellen %1 wurde eine Zeitmanipulation festgestellt. Die Zeit wurde "
                          "%2 mal umgestellt, das letzte Mal am: %3")
        .arg(nummer)
        .arg(anzahl)
        .arg(letzte.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
}

int ImportRun::Eingelesen() const {
    int total = 0;
    for (const Ergebnis& e : ergebnisse_)
        total += e.eingelesen;
    return total;
}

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
    SqliteConnection& file = *database.Sqlite();
    QList<qint64> staged;
    try {
        checkClock(file, nummer);
        const QList<qint64> finished = finishedCustomers(file);
        if (finished.isEmpty()) {
            result.keineKunden = true;
            database.Close(true);
            Globales::ShowMessage(QStringLiteral("In dieser Gesellendatenbank (%1) sind keine "
                                                 "Kunden/Leistungen/Signaturen zum Importieren vorhanden!")
                                      .arg(nummer),
                                  MsgStyle::Information, kImportTitle);
            return result;
        }
        const int maximum = int(finished.size());
        if (Fortschritt)
            Fortschritt(QStringLiteral("Import: Selektiere Kunden"), 0, maximum);

        Connection& c = company.database.GetConnection();
        StagingWriter& staging = company.writer();
        JourneymanReads reads(file, staging, nummer);
        c.BeginTrans();
        try {
            int done = 0;
            for (qint64 id : finished) {
                const QList<QVariantList> signatures = reads.rows(StagingWriter::Signatur, id);
                if (staging.BereitsEingelesen(id, marksOf(staging, signatures))) {
                    ++result.bereitsEingelesen;
                } else {
                    for (const QVariantList& row : reads.rows(StagingWriter::Kunden, id))
                        staging.SchreibeKunde(row);
                    for (const QVariantList& row : reads.rows(StagingWriter::Leistungen, id))
                        staging.FuegeHinzu(StagingWriter::Leistungen, row);
                    for (const QVariantList& row : reads.rows(StagingWriter::Evidenz, id))
                        staging.FuegeHinzu(StagingWriter::Evidenz, row);
                    for (const QVariantList& row : signatures)
                        staging.FuegeHinzu(StagingWriter::Signatur, row);
                    ++result.eingelesen;
                }
                staged << id;
                ++done;
                if (Fortschritt)
                    Fortschritt(QStringLiteral("Fortschritt %1%").arg(qRound(100.0 * done / maximum)), done, maximum);
            }
            c.CommitTrans();
        } catch (...) {
            if (c.TransactionInProgress())
                c.RollbackTrans();
            throw;
        }
    } catch (const AppError& error) {
        result.eingelesen = 0;
        result.bereitsEingelesen = 0;
        result.fehler = QStringLiteral("Nichts eingelesen, die Kunden bleiben in der Gesellendatenbank: ") +
                        error.err.Description;
        database.Close(false);
        return result;
    }

    if (stagedHook())
        stagedHook()(nummer);

    try {
        file.BeginTrans();
        BoundStatement remove(file, QStringLiteral("DELETE FROM Kunden WHERE ID = ?"));
        for (qint64 id : staged)
            result.entfernt += int(remove.execute(id));
        file.CommitTrans();
    } catch (const AppError& error) {
        if (file.TransactionInProgress())
            file.RollbackTrans();
        result.entfernt = 0;
        result.fehler = QStringLiteral("Die eingelesenen Kunden konnten nicht aus der Gesellendatenbank entfernt "
                                       "werden; der nächste Import liest sie nicht doppelt ein: ") +
                        error.err.Description;
        database.Close(false);
        return result;
    }
    // The handheld reads its customer list from the table's XML copy.
    QString xmlError;
    if (!database.SaveTablesAsXML({kSourceTables[StagingWriter::Kunden]}, &xmlError))
        result.fehler = xmlError;
    database.Close(false);
    return result;
}

void ImportRun::ImportStarten() {
    ergebnisse_.clear();
    Globales::MouseBusy();
    const auto normal = qScopeGuard([] { Globales::MouseNormal(); });
    QList<int> numbers;
    try {
        numbers = journeymanNumbers();
    } catch (const AppError& error) {
        Globales::ShowMessage(error.err.Description, MsgStyle::Exclamation, kImportTitle);
        return;
    }
    Company company;
    for (int nummer : numbers)
        ergebnisse_.append(importJourneyman(nummer, company));

    QStringList failures;
    for (const Ergebnis& e : ergebnisse_)
        if (!e.fehler.isEmpty())
            failures << QStringLiteral("Geselle %1: %2").arg(e.nummer).arg(e.fehler);
    if (!failures.isEmpty()) {
        Globales::MouseNormal();
        Globales::ShowMessage(QStringLiteral("Der Import war nicht für alle Gesellen erfolgreich:\n\n") +
                                  failures.join(QStringLiteral("\n")),
                              MsgStyle::Exclamation, kImportTitle);
    }
}
