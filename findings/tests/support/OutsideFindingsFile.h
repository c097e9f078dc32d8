#pragma once

#include "findings/tests/support/JetFileWriter.h"

#include <QDateTime>
#include <QTimeZone>
#include <QVariant>

// An outside findings database (the eleven tables the import reads) written
// with JetFileWriter. Each add… takes the values in the order of the
// table's columns below; missing trailing values are Null.
class OutsideFindingsFile {
public:
    enum Table {
        Objektstamm,       // Kundennummer, Nummer
        Faenge,            // Objektnummer, Nummer, Fangnummer, Baufuehrer, Rauchfangart, Lage, Querschnitt, Höhe,
                           // Anschluss, Baustoff
        Feuerstaetten,     // Fangnummer, Nummer, Anlagennummer, BrennerFabrikat, BrennerType, Fabrikat, Type,
                           // Brennstoff, Anlagenart, VerbindungsstueckDurch, VerbindungsstueckLaenge, OelGasFest,
                           // AufstellungsOrt, BrennerBaujahr, Baujahr, PDatum, Pruefintervall, BrennerLeistung,
                           // Leistung, Messintervall
        OelAbnahmebefund,  // FeuerstätteNummer, Gutachtennummer, Datum
        GasAbnahmebefund,  // the same
        FestAbnahmebefund, // the same
        Gutachtentexte,    // GutachtenNummer, Gutachtentext
        MessProtokoll,     // Feuerstaettennummer, Datum, RauchTemp, LuftTemp, O2, CO2, CO, Russzahl1, NOX, SO2,
                           // Staub, Verbrennungsgasverlust, ZugStaerke
        PruefProtokoll,    // Nummer, Datum
        PruefFeuerstaette, // Feuerstaettennummer, Pruefnummer, MaengelText
        PruefFang,         // FangNummer, Pruefnummer, MaengelText
    };

    // Fangnummer and Anlagennummer are texts when textNumbers is set (the
    // outside program allows "3a"), else whole numbers. A table named in
    // `without` is left out, a column `withoutColumn` ("Table.Column") too.
    explicit OutsideFindingsFile(bool textNumbers = true, const QString& without = QString(),
                                 const QString& withoutColumn = QString());

    void add(Table table, const QVariantList& values);
    bool write(const QString& path) const { return writer_.write(path); }

    static QDateTime day(int year, int month, int dayOfMonth) {
        return QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0), Qt::UTC);
    }

private:
    JetFileWriter writer_;
    int tables_[11];
    QList<int> dropped_[11]; // positions of a left-out column
};
