#pragma once

#include <QString>

// The list-print datasets of the flat-rate contract ("Pauschal") and of the
// offer from planned services ("AngebotSoll"). Each customer record prints
// one row "T" per flat-rate line (the priced lines grouped per planned
// service), whose values are the fields "Position.*"; a customer without
// such lines prints its own row "K" once. The first customer's "Kunde.*"
// fields stand for the job; the offer also shows the bank and payment terms
// its caller chose ("BankID", "ZBID").
namespace PricedLinePositions {

// The flat-rate lines of one customer, one row per planned service with the
// summed quantities and amounts and the average unit price (0 without any
// count).
QString LinesStatement(qint64 customerId);

// Registers the handling of both datasets with the report engine.
void Register();

} // namespace PricedLinePositions
