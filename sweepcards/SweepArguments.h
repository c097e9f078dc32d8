#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>

class clsLLVariablen;

// What the print dialog hands to a sweep document's routine; each routine
// reads the members it needs.
struct SweepArguments {
    QString strWelcheListe{}; // the form key: the chosen print form's caption
    int iJahr = 0;
    int MonatVon = 1;
    int MonatBis = 12;
    QString strKNRVon{};  // "[Erster]" (any case) or empty: no lower bound
    QString strKNRBis{};  // "[Letzter]" (any case) or empty: no upper bound
    bool nDesign = false; // open the designer instead of printing
    QString strLNR{};     // the excluded-service condition, empty or " AND NOT (...)"
    QString Zusatztext1{};
    QString Zusatztext2{};
    clsLLVariablen* Variablen = nullptr;
    bool optCountAlleLeistungen = false; // excluded services count for the number of cards
    int UserCode = 0;                    // the price code of the priced Salzburg cards: 59, else 58
    bool BoolUnberechnete = false;       // only services not yet billed
};

// The appointment window and time per customer of the timed sweep list:
// from DatumVon to DatumBis; the first day starts at UhrzeitersterTag, every
// later one at UhrzeitFolgetagVon; every day but the last ends at
// UhrzeitFolgetagBis, the last at UhrzeitLetzterTag. Zeitbedarf minutes per
// customer, or with 0 the customer's own time and ZeitbedarfAlternativ
// minutes where it has none.
struct Zeitangabe {
    QDateTime DatumVon{};
    QDateTime DatumBis{};
    QTime UhrzeitersterTag{};
    QTime UhrzeitFolgetagVon{};
    QTime UhrzeitFolgetagBis{};
    QTime UhrzeitLetzterTag{};
    int Zeitbedarf = 0;
    int ZeitbedarfAlternativ = 0;
};
