#pragma once

#include <QString>
#include <QtGlobal>

class Connection;

// Renews the company database's copy of the manufacturer catalogue
// (KesaKategorie, KesaBrennstoff, KesaFeuHer, KesaSchHer, KesaFeuDat,
// KesaSchDat and its version in KesaVersion) from the catalogue file when
// the file's version is greater than the copy's. The schema upgrade calls it
// with its own connection, inside its transaction; without a connection it
// works on the current company's database. The six tables are replaced
// together or not at all.
namespace KesaCatalogueRefresh {

void Run(qint16 companyVersion, Connection* connection);
// The same from a given catalogue file (tests, benchmarks).
void RunFrom(const QString& catalogueFile, qint16 companyVersion, Connection& connection);

} // namespace KesaCatalogueRefresh
