#pragma once

#include "core/util/Cents.h"

#include <QDate>
#include <QString>
#include <array>

// One performed-service line of a customer-year as the editor holds it in
// memory: the line's own values and thirteen month slots (0 is the line's
// entry without a fixed month), with the sums of its done months. Amounts
// are exact cents.
class clsIstLeistung {
public:
    // One month of the line. IDDetail 0: the month has no stored entry.
    struct Monat {
        qint64 Signatur = 0;
        qint64 Geselle = 0;
        bool Durchgefuehrt = false;
        bool Tarifberechnet = false;
        bool Fakturiert = false;
        QDate Datum{};     // null: no date
        QString Vorgabe{}; // the month code; empty: no entry
        int Zaehler = 0;
        qint64 IDDetail = 0;
        int DetailJahr = 0;
        Cents DetailPreis{};
        Cents DetailBetrag{};
        Cents DetailRabatt{};
        Cents DetailZuschlag{};

        // Whether the save keeps the month as an entry.
        bool Gespeichert() const { return !Vorgabe.isEmpty() || Durchgefuehrt; }
        bool operator==(const Monat&) const = default;
    };

    // The sums of one block of done months.
    struct Summe {
        Cents Preis{};
        qint64 Menge = 0;
        Cents Zuschlag{};
        Cents Rabatt{};
        Cents Betrag{};
    };

    QString Key; // DLIst.ID as text
    qint64 ID = 0;
    double Menge = 0;
    Cents Betrag{};
    Cents Preis{};
    QString BauartText;
    QString AlternativText;
    QString Bauart; // BA.BANummer
    qint64 BauartID = 0;
    int lfdNr = 0;
    QString LNR;
    int Gruppe = 0;
    int Z1 = 0;
    std::array<Monat, 13> Monate{};
    // The months and the text as they were read or last saved: the save
    // writes only what changed and checks that billing did not change the
    // stored month meanwhile.
    std::array<Monat, 13> Gelesen{};
    QString AlternativTextGelesen;

    Summe SummeFakt;   // done and invoiced
    Summe SummeTarif;  // done, tariff-calculated, not invoiced
    Summe SummeOhne;   // done, neither
    Summe SummeGesamt; // all done months

    // Recomputes the four blocks from months 1 to 12.
    void Aufsummieren();
};
