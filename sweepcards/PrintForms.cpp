/*
 * Answers which print forms the dialog offers and how its controls behave for each, from constant
 * tables keyed by item data. Offered filters the first table by the user codes and keeps its
 * order; the number in each resulting Form is then the key for RulesOf and the two half-year
 * questions. The same number selects the routine in PrintFormDispatch, so a new form needs its
 * entry in all of these places.
 */
#include "sweepcards/PrintForms.h"

#include <QHash>

namespace PrintForms {
namespace {

struct Offer {
    int itemData;
    const char* german;
    const char* italian; // null: the German caption in both languages
    QList<int> codes;    // offered when one of them is set; empty: always
};

// The order here is the order shown and does not follow the numbers: 11 stands after 6, and 28
// after 10.
const Offer kOffers[] = {
    {1, "Kehrkartei Klein (6 Monate/Seite)", "documenti per pulizia - piccolo (6 mese/pagina)", {}},
    {2, "Kehrkartei Gross (12 Monate/Seite)", "documenti per pulizia - grande (12 mese/pagina)", {}},
    {3, "Kehrliste", "documenti per pulizia - lista", {}},
    {4, "Kehrtourliste", "tratte di pulizia - lista", {}},
    {5, "Kehrkartei Klein (12 Monate/Seite)", "documenti per pulizia - piccolo (12 mese/pagina)", {}},
    {6, "Kehrkartei Wiesenhalter", nullptr, {50}},
    {11, "Kehrkartei mit Preis und Evidenz", nullptr, {63}},
    {7, "Kehrkartei Zandl Ottmar", nullptr, {62}},
    {8, "Kehrkartei Olsburger", nullptr, {52}},
    {9, "Evidenz KK Rückseite", nullptr, {}},
    {10, "Kehrkartei Gollmatz", nullptr, {55}},
    {28, "Kehrkartei mit SOLL-Datum", nullptr, {16}},
    {20, "Kehrunterlagen Kastelbrun Öl+Fest", nullptr, {89}},
    {21, "Kehrunterlagen Kastelbrun Gas", nullptr, {89}},
    {22, "Kehrunterlagen Kastelbrun Verständigung Gas", nullptr, {89}},
    {23, "Kehrunterlagen Kastelbrun Monatlich", nullptr, {89}},
    {24, "Kehrunterlagen Kastelbrun Verständigung Monat", nullptr, {89}},
    {25, "Kehrkartei Salzburg mit Preis (6 Monate/Seite)", nullptr, {59, 58}},
    {26, "Kehrkartei Salzburg mit Preis (12 Monate/Seite)", nullptr, {59, 58}},
    {27, "Kehrliste mit Preis", nullptr, {65}},
    {29, "Lieferschein", nullptr, {65}},
    {30, "Kehrliste mit Zeitangabe", nullptr, {}},
};

} // namespace

QList<Form> Offered(const std::function<bool(int code)>& isUserCode, bool italian) {
    QList<Form> forms;
    for (const Offer& offer : kOffers) {
        bool offered = offer.codes.isEmpty();
        // One set code is enough: 25 is offered with 59 or with 58. Once a code has matched, the
        // remaining ones are not asked for.
        for (int code : offer.codes)
            offered = offered || isUserCode(code);
        if (!offered)
            continue;
        // A form without an Italian caption falls back to the German one. The literals hold
        // umlauts, hence the conversion from UTF-8.
        QString caption = QString::fromUtf8(italian && offer.italian ? offer.italian : offer.german);
        // Code 56 changes the caption alone; item data 9 and with it the rules and the routine
        // stay the same. DruckKKEvidenz compares the form name with this very text, so both must
        // change together.
        if (offer.itemData == 9 && isUserCode(56))
            caption = QString::fromUtf8("Evidenz Zandl Ansgar KK Rückseite");
        forms.append({offer.itemData, caption});
    }
    return forms;
}

// The values in a row follow the member order of Rules. Form 3, for example, leaves the month
// range free and makes "akonto" and "unberechnet" usable, the other three not.
Rules RulesOf(int itemData) {
    //                              months                 alle   akonto unber. probe  zeit
    static const QHash<int, Rules> kRules{
        {1, {Months::FirstHalf, true, true, false, true, false}},
        {25, {Months::FirstHalf, true, true, false, true, false}},
        {8, {Months::FirstHalf, true, true, false, true, false}},
        {2, {Months::WholeYear, true, true, false, true, false}},
        {26, {Months::WholeYear, true, true, false, true, false}},
        {3, {Months::Free, false, true, true, false, false}},
        {27, {Months::Free, false, true, true, false, false}},
        {29, {Months::Free, false, true, true, false, false}},
        {4, {Months::Free, false, true, false, false, false}},
        {5, {Months::FixedYear, true, true, false, true, false}},
        {28, {Months::FixedYear, true, true, false, true, false}},
        {6, {Months::FixedYear, true, true, false, true, false}},
        {7, {Months::FixedYear, true, true, false, true, false}},
        {9, {Months::FixedYear, true, false, false, true, false}},
        {10, {Months::FixedYear, true, false, false, false, false}},
        {11, {Months::FixedYear, true, false, false, false, false}},
        {20, {Months::FixedYear, false, false, false, false, false}},
        {21, {Months::FixedYear, false, false, false, false, false}},
        {22, {Months::FixedYear, false, false, false, false, false}},
        {23, {Months::FixedYear, false, false, false, false, false}},
        {24, {Months::LockedWithMonth, false, false, false, false, false}},
        {30, {Months::Free, false, true, true, false, true}},
    };
    // A number without a row leaves the month range free and every option unusable.
    return kRules.value(itemData, {Months::Free, false, false, false, false, false});
}

// Not to be derived from Months::FirstHalf: form 8 has that range too, but its boxes do not
// exclude each other.
bool HalfYearsExclusive(int itemData) {
    return itemData == 1 || itemData == 25;
}

bool HalfYearsLocked(int itemData) {
    return itemData == 2 || itemData == 5 || itemData == 26;
}

} // namespace PrintForms
