#pragma once

#include <QString>
#include <QtGlobal>

class Connection;

// Renews the company database's copy of the manufacturer catalogue
// (KesaKategorie, KesaBrennstoff, KesaFeuHer, KesaSchHer, KesaFeuDat,
// KesaSchDat and its version in KesaVersion) from the catalogue file when
// the file's version is greater than the copy's. The six tables are
// replaced together or not at all.
//
// The office is asked before any write transaction: the schema upgrade asks
// (Ask) before it begins, and then copies what was agreed and read
// (Run with its connection, inside its transaction), so no workstation
// waits on the upgrade while the question is open. A file that cannot be
// read is said in the reader's own words and nothing changes.
namespace KesaCatalogueRefresh {

// Compares the file's version with the copy's and asks; on yes reads the
// whole catalogue for the next Run. False when nothing is to be copied.
bool Ask(qint16 companyVersion);
bool AskFrom(const QString& catalogueFile, qint16 companyVersion);

// Inside a transaction of `connection`: copies what Ask read, unless the
// copy reached that version meanwhile; asks nothing. Outside one (or
// without a connection: on the current company's database): asks first,
// then copies in a transaction of its own.
void Run(qint16 companyVersion, Connection* connection);
// The same from a given catalogue file (tests, benchmarks).
void RunFrom(const QString& catalogueFile, qint16 companyVersion, Connection& connection);

} // namespace KesaCatalogueRefresh
