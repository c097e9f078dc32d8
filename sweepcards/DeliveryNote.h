#pragma once

#include <QString>

class SweepDocuments;
struct SweepArguments;

// The delivery note ("Lieferschein"): every planned month of the chosen
// months for the customers of the range and the criterion, as a list through
// the form "KKLieferschein" (dataset "KKLieferschein"); with
// BoolUnberechnete only what the tariff has not yet reached.
namespace DeliveryNote {

void DruckeLieferschein(SweepDocuments& print, const SweepArguments& a);
// The list's statement.
QString Statement(const SweepArguments& a, const QString& criterion);

} // namespace DeliveryNote
