#pragma once

#include <QString>

// The datasets of the billing proposal and the delivery note: each listed
// customer with his arrears up to the proposal's date, then his services
// that are performed and tariff-calculated but not yet billed.
namespace ProposalDatasets {

// Makes "FakturVorschlag" and "Lieferschein" known to the list print.
void Register();

// The services of one customer still to be billed; the delivery note lists
// them by day.
QString ServicesStatement(long customerId, bool deliveryNote);

} // namespace ProposalDatasets
