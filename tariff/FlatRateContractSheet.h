#pragma once

#include <QString>

class clsLLDesign;
class clsLLVariablen;

// The flat-rate contract list: for each customer of a query a customer row
// ("ZeilenArt" "K") and one row ("T") per planned service priced into the
// store of flat-rate lines, summed over its months, with its construction
// type and price-list texts. It runs on the print object's options and
// medium.
namespace FlatRateContractSheet {

// 0 after the print, -99 when the print options were cancelled, -77 for an
// empty project name or a query without rows, the engine's code after any
// other failure (each reported).
qint32 DruckPauschalvertrag(clsLLDesign& print, const QString& myFile, const QString& strSQL,
                            const QString& DBSETName, clsLLVariablen* Variablen);
// The designer on the project with the first customer's columns and sample
// values; nothing opens when the query yields no customer.
void StartDesignPauschalvertrag(clsLLDesign& print, const QString& myFile, const QString& strSQL,
                                const QString& DBSETName, clsLLVariablen* Variablen);

} // namespace FlatRateContractSheet
