#pragma once

#include <QString>

class clsDatabase;

// Deleting a customer as one all-or-nothing step. A customer with financial
// history is never deleted: invoices, open items, account lines, journal
// entries, booking batches, cash-payer batches, immediate invoices, dunning
// letters and billed performed services refuse the delete. Everything else
// that belongs only to the customer goes with it in the same transaction:
// stored files and file links, findings with their defects, info lines,
// contact persons, installations with their measurements, planned services,
// priced flat-rate lines, unbilled performed services
// and the inspection register, then whatever the installed deletion hooks
// remove.
namespace CustomerDeletion {

// The reason that forbids deleting, in the user's language; empty when the
// customer may go. Throws AppError when a table cannot be read.
QString Objection(clsDatabase& db, long customerId);

// Deletes the customer and its dependent rows in one transaction, which
// first asks Objection again; returns the number of DS rows deleted (0 or
// 1), with the objection in `objection` when it refused. Throws AppError
// after rolling back.
long Delete(clsDatabase& db, long customerId, QString* objection = nullptr);

} // namespace CustomerDeletion
