#pragma once

#include <QString>

class clsLLVariablen;

// The print of flat-rate contracts (form key "Pauschalvertrag", dataset
// "Pauschal", whose positions are the customers' priced lines): the
// switches the contract project reads, for one customer or a batch.
namespace FlatRateContractPrint {

inline const QString kFormKey = QStringLiteral("Pauschalvertrag");
inline const QString kDataset = QStringLiteral("Pauschal");

struct Kennung {
    bool Preislistentext = true;
    int MonatVon = 1;
    int MonatBis = 12;
    QString Jahr{}; // as the window shows it
};
void AddVariables(clsLLVariablen& variables, const Kennung& kennung);

// Prints (or designs) the contracts of the statement's customers; false when
// nothing was printed.
bool Print(const QString& sql, const Kennung& kennung, bool design);

} // namespace FlatRateContractPrint
