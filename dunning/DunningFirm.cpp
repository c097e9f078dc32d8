/*
 * Translates the firm's stored settings into the values a dunning calculates with: Load reads them
 * column by column through helpers that turn a missing, Null or unreadable value into 0, and
 * FeeFor later picks one of the loaded fees.
 */
#include "dunning/DunningFirm.h"

#include "billing/BillingFirm.h"
#include "core/settings/clsFS.h"
#include "core/util/ValueReading.h"
#include "ledger/EuroFactor.h"

#include <cmath>

namespace {

double firmTypedNumber(const clsFS& firm, const char* column) {
    const std::optional<Field> field = firm.FeldByName(QString::fromLatin1(column));
    if (!field || field->Value.isNull())
        return 0;
    return TypedSingle(Globales::ReadNumber(field->Value).value_or(0.0));
}

// Rounds to the nearest whole number, halves away from zero: 2.5 becomes 3.
int firmWholeNumber(const clsFS& firm, const char* column) {
    return int(std::lround(firmTypedNumber(firm, column)));
}

} // namespace

DunningFirm DunningFirm::Load(const clsFS& firm) {
    DunningFirm values{
        .BagatellMahnung = Cents::fromAmount(firmTypedNumber(firm, "BagatellMahnung")),
        .VerzugsZinsenAbMahnstufe = firmWholeNumber(firm, "VerzugsZinsenAbMahnstufe"),
        .Verzugszinsen = firmTypedNumber(firm, "Verzugszinsen"),
        .CodeMahnspesen = firmWholeNumber(firm, "Code_Mahnspesen") == 1,
        .Ueberziehungstage = firmWholeNumber(firm, "Ueberziehungstage"),
        .Mahnintervall = firmWholeNumber(firm, "Mahnintervall"),
        .euroCurrency = firm.Waehrung() != 0,
        .EuroFaktor = Ledger::TypedEuroFactor(firm),
    };
    // The order matters, since FeeFor picks by index: Mahnspesen[0] is the fee of level 1.
    const char* const fees[] = {"Mahnspesen1", "Mahnspesen2", "Mahnspesen3"};
    for (int i = 0; i < 3; ++i)
        values.Mahnspesen[i] = Cents::fromAmount(firmTypedNumber(firm, fees[i]));
    return values;
}

// In a euro firm a fee of 10.00 at a factor of 13.76 gives 10.00 EUR and 137.60 ATS.
LedgerAmount DunningFirm::FeeFor(int level) const {
    const Cents fee = level == 0 || level == 1 ? Mahnspesen[0] : level == 2 ? Mahnspesen[1] : Mahnspesen[2];
    if (euroCurrency)
        return {fee, fee.times(EuroFaktor)};
    return {fee.dividedBy(EuroFaktor), fee};
}
