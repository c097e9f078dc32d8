#pragma once

#include "core/util/Cents.h"

#include <QList>
#include <QPointer>
#include <QStandardItemModel>
#include <QString>

class clsDatabase;

// What the quick invoice shows before it bills a customer: the customer's
// done, calculated, not invoiced months summed per priced line, as a grid
// of nine columns, and their total.
class CalculationDisplay {
public:
    struct Zeile {
        int Gruppe = 0;
        QString LNRNr{};
        int lfdNr = 0;
        QString BAText{}; // empty without a construction type
        qint64 SummeZ1 = 0;
        Cents SummePreis{};
        Cents SummeBetrag{};
        Cents SummeRabatt{};
        Cents SummeZuschlag{};
        Cents SummeHauptGebuehr{};
        // (amount + discount − surcharge) per quantity, 0 counting as 1.
        Cents Einzelpreis() const;
    };

    // Reads the customer's rows; throws AppError.
    void read(clsDatabase& db, qint64 kundeId);
    const QList<Zeile>& rows() const { return rows_; }

    // Sets up the grid: nine columns with their headers and alignment.
    void Container(QStandardItemModel* model);
    // Fills the grid from the rows read and totals their amounts.
    void FillContainer();
    Cents Gesamtbetrag() const { return gesamtbetrag_; }

private:
    QList<Zeile> rows_;
    QPointer<QStandardItemModel> container_;
    Cents gesamtbetrag_{};
};
