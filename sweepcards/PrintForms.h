#pragma once

#include <QList>
#include <QString>
#include <functional>

// The print forms of the sweep document dialog: each with its item data,
// which chooses the routine, and the caption shown, which is the form key of
// its report project.
namespace PrintForms {

struct Form {
    int itemData;
    QString caption;
};

// The forms offered, in the dialog's order: the first five in the firm's
// language, the others by the firm's user codes.
QList<Form> Offered(const std::function<bool(int code)>& isUserCode, bool italian);

// What choosing a form does to the dialog's month range.
enum class Months {
    FirstHalf, // "Jahr" chosen and usable, "Monat" not; first half-year checked, both boxes usable; 1 to 6
    WholeYear, // "Jahr" chosen, "Monat" not usable; both half-years checked and locked; 1 to 12
    Free,      // both options and both half-year boxes usable, the range unchanged
    FixedYear, // "Jahr" chosen, neither option usable; both half-years checked and locked; 1 to 12
    LockedWithMonth, // as FixedYear, the month fields usable
};

struct Rules {
    Months months;
    bool alleLeistungenZaehlen; // "Alle Leistungen zählen ..." usable
    bool akonto;                // "Akonto drucken?" usable
    bool unberechnet;           // "Nur unberechnete Leistungen ausgeben?" usable
    bool probedruck;            // the menu entry "Probedruck" usable
    bool zeitangabe;            // the options of the timed sweep list usable
};

Rules RulesOf(int itemData);

// The half-year boxes of these forms exclude each other.
bool HalfYearsExclusive(int itemData);
// These forms lock both half-year boxes checked again when one is clicked.
bool HalfYearsLocked(int itemData);

} // namespace PrintForms
