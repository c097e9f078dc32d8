#pragma once

#include "core/db/ColumnCatalogue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// The rescue import of the XML files a handheld writes beside its database:
// the finished customers of the chosen files are staged with their
// signature and services like the import from the journeymen's databases.
// Each file is read whole and every value checked against its column before
// anything is written; a file that does not read is refused with its name
// and stays where it is, as does a file with a signature picture larger
// than any handheld's. Each file's customers are staged in one transaction;
// a customer with a value no handheld returns is named and left out. Only
// after the commit is the file moved into the folder "EKK_SIG_SICHERUNG" of
// the program folder, under a name no older copy there has. A round staged
// or taken over before is not staged again. At the end the imported
// customers are removed from the files of the journeymen they came from.
class RescueImport {
public:
    struct Ergebnis {
        int gesichert = 0;         // files moved into the backup folder
        int eingelesen = 0;        // customers staged
        int bereitsEingelesen = 0; // customers staged before: not staged again
        QStringList bereitsEingeleseneRunden; // those rounds: file, customer, receipt and amount
        QStringList abgewiesen;    // files left where they were, each with the reason
        QStringList
            kundenAbgewiesen; // customers not staged for values no handheld returns: file, customer, values
        QStringList gekuerzt; // customers staged with texts cut to their columns: file, customer, texts
        // rounds that may be a kept one again, staged all the same: file, customer, what it shares
        // with that one and where it differs
        QStringList gleicheRunden;
        QStringList fehler;        // journeyman files the customers could not be removed from
    };

    // Caption, value and maximum of the progress, after each file.
    std::function<void(const QString& caption, int value, int maximum)> Fortschritt;

    // Asks for the files to import, several at once; empty when cancelled.
    static QStringList DateienWaehlen(const QString& folder = QString());

    // Imports the files in the given order. One closing message names the
    // files refused and the journeyman files that failed, when there are any.
    void RettungsimportXML(const QStringList& dateien);
    const Ergebnis& Ergebnisse() const { return ergebnis_; }

    // "EKK_SIG_SICHERUNG" in the program folder.
    static QString SicherungsOrdner();

    // The value the text of an attribute gives its column: text as it
    // stands; for any other column "NULL" or nothing is no value, whole
    // numbers, decimals with "." or ",", dates as ISO 8601 or
    // "dd.MM.yyyy HH:mm:ss", Booleans as true/false/-1/0/1. Nullopt when the
    // text is no value of the column's kind.
    static std::optional<QVariant> Wert(const JetColumnType& type, const QString& text);
    // The signature image from its Base64 text (line breaks ignored, the
    // padding completed); nullopt when the text is no Base64.
    static std::optional<QByteArray> Unterschrift(const QString& text);

private:
    Ergebnis ergebnis_;
};
