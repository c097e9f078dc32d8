#pragma once

#include <QByteArray>
#include <array>
#include <vector>

struct sqlite3_value;

// The digest a round's services are kept with in EKK_RUNDE, written without
// the program for the anchors: per service its planned service, number,
// running number, planned month and year and the day it was performed, one
// line each, the lines sorted and hashed (SHA-256, hex); "keine" without
// any.
namespace ServicesDigest {

// Each service's LeistungsID, LNR, LfdNr, Monat, Jahr and IstDatum as text
// (empty: Null).
using Service = std::array<QByteArray, 6>;
QByteArray Of(const std::vector<Service>& services);

// A stored value as text (empty: Null).
QByteArray Text(sqlite3_value* value);

} // namespace ServicesDigest
