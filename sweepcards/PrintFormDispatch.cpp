/*
 * Turns the item data of a print form into the call that prints it. Small adapters bring the print
 * routines, whose names and parameters differ, to one signature, so that a single constant table
 * can hold them. RoutineOf looks the number up and the caller invokes what it gets with the
 * document printer, the arguments and the test flag. Adapters that leave the flag unnamed print
 * the same way whether it is set or not.
 */
#include "sweepcards/PrintFormDispatch.h"

#include "sweepcards/DeliveryNote.h"
#include "sweepcards/SweepDocuments.h"

#include <QHash>

namespace PrintFormDispatch {
namespace {

void standardCards(SweepDocuments& print, const SweepArguments& a, bool testPrint) {
    if (testPrint)
        print.ProbeDruckKehrunterlagen(a);
    else
        print.DruckKehrunterlagen(a);
}

void pricedCards(SweepDocuments& print, const SweepArguments& a, bool testPrint) {
    if (testPrint) {
        print.ProbeDruckKehrunterlagen(a);
        return;
    }
    // The arguments belong to the caller, so the two settings are changed in a copy. The test
    // print above has already returned and sees the caller's own values.
    SweepArguments priced = a;
    priced.UserCode = 0;
    priced.BoolUnberechnete = false;
    print.DruckKehrunterlagenMitPreisProX(priced);
}

// Ends in the same routine as pricedCards, but passes UserCode and BoolUnberechnete on as the
// caller set them.
void salzburgPricedCards(SweepDocuments& print, const SweepArguments& a, bool testPrint) {
    if (testPrint)
        print.ProbeDruckKehrunterlagen(a);
    else
        print.DruckKehrunterlagenMitPreisProX(a);
}

void installationCards(SweepDocuments& print, const SweepArguments& a, bool testPrint) {
    if (testPrint)
        print.ProbeDruckKehrunterlagen(a);
    else
        print.DruckKehrunterlagenWiesenhalter(a);
}

void registerCards(SweepDocuments& print, const SweepArguments& a, bool) {
    print.DruckKehrunterlagenMitPreisUndEvidenz(a);
}

void registerBacks(SweepDocuments& print, const SweepArguments& a, bool) {
    print.DruckKKEvidenz(a);
}

void deliveryNote(SweepDocuments& print, const SweepArguments& a, bool) {
    DeliveryNote::DruckeLieferschein(print, a);
}

void oilAndSolidFuel(SweepDocuments& print, const SweepArguments& a, bool) {
    print.DruckKehrUnterlagenKastelbrunOelFest(a);
}

// The gas documents are always for May.
void gasCard(SweepDocuments& print, const SweepArguments& a, bool) {
    print.DruckKehrUnterlagenKastelbrunGas(a, false, 5);
}

// Shares its routine with gasCard; the flag alone tells the two apart.
void gasNotice(SweepDocuments& print, const SweepArguments& a, bool) {
    print.DruckKehrUnterlagenKastelbrunGas(a, true, 5);
}

void monthlyCard(SweepDocuments& print, const SweepArguments& a, bool) {
    print.DruckKehrUnterlagenKastelbrunMonatlich(a);
}

void monthlyNotice(SweepDocuments& print, const SweepArguments& a, bool) {
    print.DruckKehrUnterlagenKastelbrunVerstaendigungMonat(a);
}

void infoLineCards(SweepDocuments& print, const SweepArguments& a, bool) {
    print.DruckKehrunterlagenGollmatz(a);
}

void sweepList(SweepDocuments& print, const SweepArguments& a, bool) {
    print.DruckKehrListe(a);
}

void pricedSweepList(SweepDocuments& print, const SweepArguments& a, bool) {
    print.DruckKehrListePreis(a);
}

void timedSweepList(SweepDocuments& print, const SweepArguments& a, bool) {
    print.DruckKehrListePreisZeit(a);
}

// One line per print form; a form without a line is offered but cannot be
// chosen yet ("Kehrtourliste" never has a routine).
const QHash<int, Routine>& routines() {
    // Built on the first call and constant afterwards, which keeps the pointers that RoutineOf
    // hands out valid until the program ends.
    static const QHash<int, Routine> table{
        {1, standardCards}, {2, standardCards}, {5, standardCards}, {28, standardCards}, {29, deliveryNote},
        {6, installationCards}, {7, pricedCards}, {8, pricedCards}, {9, registerBacks}, {11, registerCards},
        {25, salzburgPricedCards}, {26, salzburgPricedCards},
        {20, oilAndSolidFuel}, {21, gasCard}, {22, gasNotice}, {23, monthlyCard}, {24, monthlyNotice},
        {10, infoLineCards},
        {3, sweepList}, {27, pricedSweepList}, {30, timedSweepList},
    };
    return table;
}

} // namespace

const Routine* RoutineOf(int itemData) {
    // The pointer leads into the table, so a missing form can be told by null: 21 gives gasCard, 4
    // gives null. Callers must test it before the call.
    const auto found = routines().constFind(itemData);
    return found == routines().cend() ? nullptr : &found.value();
}

} // namespace PrintFormDispatch
