#pragma once

#include <QList>
#include <QString>

// The services of a customer as they stand on the journeymen's handhelds:
// each journeyman's handheld database (the setting "DBGesellen" + NN, by
// default "Ges" + NN + ".db" in the program folder), read only. A database
// that is missing or cannot be read adds nothing; the log says why.
namespace HandheldServices {

// "Aktuelle Leistungen": per journeyman whose database holds the customer's
// services, the line "Leistungen auf Gerät Geselle N: " and one line per
// service ("LNR: Bauart, MM/Jahr  MengeKennung"), every line ended by CR LF.
QString CurrentServicesText(long customerId, const QList<int>& journeymanNumbers);

// Where the handheld database of a journeyman lies.
QString DatabasePath(int journeymanNumber);

} // namespace HandheldServices
