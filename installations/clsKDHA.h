#pragma once

#include "installations/FlueGas.h"
#include "installations/InstallationLookup.h"

// Fuel kinds (table KDBrennstoffarten) with the four constants of the
// flue-gas loss calculation, which the measurement window reads.
class clsKDHA : public InstallationLookup {
public:
    clsKDHA();
    static const InstallationLookupDefinition& TableDefinition();

    void MoveFirst();
    void MoveNext();
    // True past the last row, and when the table could not be read.
    bool Eof() const;
    // A column of the current row by name (any case); Null when there is
    // no such column or no current row.
    QVariant FeldByName(const QString& column) const;

    // The constants of the fuel kind with that number; all 0 for a number
    // that is not in the table and for an installation without fuel kind.
    FlueGas::FuelConstants Konstanten(const QVariant& brennstoffNummer);
    // The constants of every fuel kind, in number order.
    QList<FlueGas::FuelConstants> AlleKonstanten();

private:
    FlueGas::FuelConstants CurrentConstants() const;
};
