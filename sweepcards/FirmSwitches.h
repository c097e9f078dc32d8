#pragma once

// The firm switches the sweep documents obey, read once when a print object
// is made: user codes and the federal state.
struct FirmSwitches {
    bool code9 = false;  // info lines NR 11, 22 and 25
    bool code16 = false; // planned dates on the cards
    bool code51 = false; // customers ordered by Code2a to Code2j, then KNR
    bool code56 = false; // four info lines
    bool code57 = false; // long texts of the construction types
    bool code59 = false; // performed dates of the previous year
    int bundesland = 0;  // 5: boiler numbers on the cards

    // From the firm settings; all off when they cannot be read.
    static FirmSwitches Read();
    bool datesOnCards() const { return code59 || code16; }
};
