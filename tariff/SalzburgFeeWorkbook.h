#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

class clsDatabase;

// The Salzburg fee-calculation workbook of a flat-rate customer: the
// customer's address and object type, up to four chimneys, the base fee and
// the measurement from the customer's priced lines, written into the cells
// laid out in SALZBURG_WORKBOOK.md (a sheet of our own; no template needed).
class SalzburgFeeWorkbook {
public:
    // Reads through the caller's database (which must outlive this).
    explicit SalzburgFeeWorkbook(clsDatabase& database);

    // Cell address ("I5") → value (text, or a number as double).
    using Cells = QMap<QString, QVariant>;
    // The cells of the customer, empty when the customer is not found; the
    // customer number is handed back. Missing burn-out or measurement
    // entries are told to the user, who then gets the numbers "9999" and
    // "9995". Throws AppError when a query fails.
    Cells Read(qint64 kundeId, QString* knr);
    // Writes a workbook with the cells on our layout; false after an error,
    // which was reported (a half-written file is removed).
    static bool Write(const QString& path, const Cells& cells);
    // Read, Write to Dokumente\GebBerechnung_Sbg_<KNR>.xlsx in the program
    // folder and open it; the file written, empty when none was.
    QString Erstellen(qint64 kundeId);

private:
    QString serviceNumberOfCode(const QString& code, const QString& fallback, const QString& message);
    clsDatabase& db_;
};
