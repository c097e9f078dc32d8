#pragma once

#include "handheld/ExportSettings.h"

#include <QString>
#include <QStringList>
#include <functional>

// The export of due work into the journeymen's databases: for each
// journeyman of the settings, the customers the selection finds with their
// due services, prices for cash payers, advance and flat-rate lines,
// register lines, info lines, remarks, year overviews and an empty signature
// row; then the construction types, the options row, the price list and the
// text modules. Each journeyman's file is written in one transaction, so a
// run that fails or is stopped leaves it as it was. A customer whose results
// the handheld finished and the office has not imported yet is left as he
// is. Each journeyman's run appends its block to "EKKReport.txt".
class ExportRun {
public:
    explicit ExportRun(ExportSettings settings);

    // What one journeyman's export did.
    struct Ergebnis {
        int nummer = 0;
        bool exportiert = false;  // the file holds this run's export
        int kunden = 0;           // customers selected
        int leistungen = 0;       // service rows written
        int evidenzen = 0;        // register rows read
        QStringList uebersprungen; // finished customers left untouched: "KNR Name"
        QString fehler;           // why the journeyman was not exported
    };

    // Caption, value and maximum of the progress, after each step.
    std::function<void(const QString& caption, int value, int maximum)> Fortschritt;

    // Runs the whole export. False when the settings were refused (the user
    // was told) before anything was opened; otherwise true, with a closing
    // message when a journeyman or customer was not exported.
    bool ExportStarten();
    const QList<Ergebnis>& Ergebnisse() const { return ergebnisse_; }

    // The log file of the exports in the program folder.
    static QString LogPath();

private:
    ExportSettings settings_;
    QList<Ergebnis> ergebnisse_;
};
