#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// What an export of due work is told by the exchange window (or a caller
// without a window): the journeymen, the period, the selection of customers
// and services, the cash-payer rule, the info lines and the handheld's
// permissions. The texts are the boxes' texts as typed; the export checks
// them before it opens anything.
struct ExportSettings {
    // GS.ID of each journeyman to export to, in order.
    QList<qint64> Gesellen;

    // Month mode: the month of Monat (any day of it). Date-range mode
    // (Datumsbereich): DatumVon to DatumBis.
    bool Datumsbereich = false;
    QDate Monat;
    QDate DatumVon;
    QDate DatumBis;

    // Customer numbers, "[Erster]"/"[Letzter]" (or empty) for an open end.
    QString KNRVon = QStringLiteral("[Erster]");
    QString KNRBis = QStringLiteral("[Letzter]");
    // Conditions on DS chosen in the criteria dialog, each an SQL fragment.
    QStringList Kriterien;
    // Service-number lists "xxxx-yyyy;aaaa": never exported, always exported.
    QString NichtDrucken;
    QString ImmerDrucken;
    // 1 number, 2 match code, 3 name, 4 postcode, 5 street, 6 classification
    // letters; anything else: no order.
    int Sortierung = 1;

    // "Column=Value" marking further customers as cash payers; empty: only
    // DS.Barzahler.
    QString Barzahlerkennung;
    // The range of info-line numbers exported, as typed.
    QString InfoVon = QStringLiteral("1");
    QString InfoBis = QStringLiteral("99");
    // Export every customer's arrears, not only those of cash payers.
    bool RueckstandImmerAnzeigen = false;
    // What the handheld lets its journeyman do (Optionen.Darf_01 to Darf_09).
    std::array<bool, 9> Darf{};
};
