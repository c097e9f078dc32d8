/*
 * Appends debits to a group's list, handing back a reference to the stored one, and totals them on
 * demand.
 */
#include "billing/DirDebLastschriften.h"

DirDebLastschrift& DirDebLastschriften::Add(const QString& referenz, Cents betrag, int waehrung,
                                            const QString& zweck, const QString& konto, const QString& name,
                                            const QString& kundennummer, const QString& bankleitzahl,
                                            const QString&) {
    // Growing a deque at its end leaves references to earlier debits valid, so a caller can still
    // fill the Textzeilen of one after adding others.
    return items_.emplace_back(DirDebLastschrift::Angaben{.referenz = referenz,
                                                          .betrag = betrag,
                                                          .waehrung = waehrung,
                                                          .zweck = zweck,
                                                          .konto = konto,
                                                          .name = name.left(35),
                                                          .kundennummer = kundennummer,
                                                          .bankleitzahl = bankleitzahl});
}

Cents DirDebLastschriften::Summe() const {
    // Summed afresh on each call and without regard to currency; a list with no debits gives zero.
    Cents sum;
    for (const DirDebLastschrift& debit : items_)
        sum += debit.Betrag();
    return sum;
}
