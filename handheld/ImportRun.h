#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

// The import of the handhelds' results from the journeymen's databases into
// the staging tables, where the review and take-over find them. For each
// journeyman in number order: a clock change the handheld recorded is
// reported once and reset; his finished customers are staged with their
// services, register lines and signatures in one transaction on the company
// database; only after that commit are exactly these customers removed from
// his file, in one transaction there. A journeyman that fails is rolled back
// and named in the closing message; the others are imported all the same.
// Each customer's values are checked first: a customer with a value no
// handheld returns (a month 13, a negative cash receipt, text in a number
// column) is named with the column and stays in the file, the others are
// staged. A round staged or taken over before (its mark is kept, see
// StagingWriter) is not staged again, only removed from the file, so a run
// that was stopped between the two commits, or a file that refused the
// removal, leaves nothing doubled.
class ImportRun {
public:
    // What one journeyman's import did.
    struct Ergebnis {
        int nummer = 0;
        int eingelesen = 0;        // customers staged by this run
        int bereitsEingelesen = 0; // customers staged before: only removed from his file
        QStringList bereitsEingeleseneRunden; // those rounds: customer, receipt and amount
        int entfernt = 0;          // customers removed from his file
        bool keineKunden = false;  // his file held no finished customer
        QStringList abgewiesen;    // customers not staged for values no handheld returns, each with them
        QStringList gekuerzt;      // customers staged with texts cut to their columns, each with them
        QStringList gleicheRunden; // rounds that may be a kept one again, staged all the same, each named
                                   // with what it shares with that one and where it differs
        QString fehler;            // why his customers were not staged or not removed
    };

    // Caption, value and maximum of the progress, after each customer.
    std::function<void(const QString& caption, int value, int maximum)> Fortschritt;

    // Imports from every journeyman's file. Messages: the clock change of a
    // handheld, a file without finished customers, and at the end, when a
    // journeyman failed, one message naming each.
    void ImportStarten();
    const QList<Ergebnis>& Ergebnisse() const { return ergebnisse_; }
    // Customers staged by the run, over all journeymen.
    int Eingelesen() const;

    // Called after a journeyman's customers were committed to the staging
    // tables and before they are removed from his file (for tests that stop
    // a run there); null for none.
    using StagedHook = std::function<void(int nummer)>;
    static void SetStagedHook(StagedHook hook);

    // The message of a handheld whose clock was changed `anzahl` times, the
    // last time at `letzte`.
    static QString Zeitmanipulation(int nummer, qint64 anzahl, const QDateTime& letzte);

private:
    // The company file, held open for the whole run (its schema is read
    // once), with the staging writer prepared at the first journeyman that
    // has finished customers.
    struct Company;
    Ergebnis importJourneyman(int nummer, Company& company);
    QList<Ergebnis> ergebnisse_;
};
