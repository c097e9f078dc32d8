#pragma once

#include "core/util/Cents.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class clsDatabase;

// The flat-rate contracts of a range of customers, without a window: the
// planned services of a year priced into the store of priced lines, the
// selection the contract print runs over, and the booking of each
// customer's total as annual flat rate.
class FlatRateBatch : public QObject {
    Q_OBJECT

public:
    // Runs on the caller's database (which must outlive the batch).
    explicit FlatRateBatch(clsDatabase& database, QObject* parent = nullptr);

    // " WHERE " + the number range and the criteria, or "" for all customers;
    // the numbers are text literals.
    static QString Selection(const QString& von, const QString& bis, const QStringList& kriterien);
    // The statement of the contract print over the selection.
    static QString PrintStatement(const QString& selection);

    struct Pricing {
        int Kunden = 0;
        QSet<qint64> Fehlgeschlagen{}; // customers whose pricing failed
        QStringList Fehler{};          // "KNR: error" of each
        bool Abgebrochen = false;
    };
    // Prices every selected customer's plan of the year (store mode, the
    // customer alone). Throws AppError when the selection cannot be read.
    Pricing Price(const QString& selection, int jahr);
    // Books each selected customer's total (amounts and main-inspection
    // fees of its priced lines, each in cents), rounded to the step in cents
    // (0: not rounded) by the firm's rounding setting, in one transaction.
    // Customers whose pricing failed keep their annual flat rate. The sum of
    // the booked amounts; nullopt when the booking failed (rolled back,
    // reported).
    std::optional<Cents> VerbucheJahrespauschalen(const QString& selection, int stepCents, int codeRunden,
                                                  const QSet<qint64>& fehlgeschlagen);
    void Cancel() { cancelled_ = true; }

signals:
    void Kunde(int nummer, int anzahl, const QString& text);

private:
    clsDatabase& db_;
    bool cancelled_ = false;
};
