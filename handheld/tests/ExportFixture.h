#pragma once

#include "core/db/ColumnCatalogue.h"
#include "core/db/DatabaseFile.h"
#include "core/db/JetAlterTable.h"
#include "core/db/SqliteConnection.h"
#include "customers/HandheldServices.h"
#include "handheld/ExportRun.h"
#include "handheld/JourneymanLayout.h"
#include "tariff/tests/support/TariffFixture.h"

#include <QDate>
#include <QStringList>

// A Wien firm whose journeymen have empty handheld databases, with helpers
// for customers due in March 2026 and for reading a journeyman's file.
class ExportFixture : public TariffFixture {
protected:
    ExportFixture() {
        JetAlterTable::install();
        exec("UPDATE FS SET Code_BruttoNetto = 0, Mehrwertsteuer = 20, Firmenkopf1 = 'Rauchfang Huber', "
             "Firmenkopf2 = 'Linz', Steuernummer = '12/345';");
        addEntry("1200", {{"BerechnungAb", 1}, {"Preis1", 40}, {"Zuschlag1", 5}});
        kamin = addRow("BA", "ID", {{"BANummer", "01"}, {"BAKurztext", "KAM"}, {"BAText", "Kamin gemauert"}})
                    .toLongLong();
        geselle = addJourneyman(1);
    }

    qint64 addJourneyman(int number) {
        const qint64 id = addRow("GS", "ID",
                                 {{"Geselle_Nummer", number},
                                  {"Geselle_Name", QStringLiteral("Geselle %1").arg(number)},
                                  {"Geselle_Rufname", QStringLiteral("Hans%1").arg(number)},
                                  {"EKKSpeicherort", "\\Ruvol"},
                                  {"EKKPfad", env.file(QStringLiteral("GES_%1").arg(number))}})
                              .toLongLong();
        JourneymanLayout::CreateDatabase(HandheldServices::DatabasePath(number));
        return id;
    }
    QString file(int number = 1) const { return HandheldServices::DatabasePath(number); }

    // A customer whose tariff is calculated up to December 2025.
    qint64 customer(const QString& knr, const QVariantMap& columns = {}) {
        QVariantMap values{{"TarifberJahr", 2025}, {"TarifberMonat", 12}, {"Barzahler", false}, {"AbrechArt", 0}};
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            values.insert(it.key(), it.value());
        return addCustomer(knr, values);
    }
    // A planned service (a chimney sweep, 1203, unless told) in one month.
    qint64 plan(qint64 customerId, int monat, const QString& code, const QVariantMap& month = {},
                const QVariantMap& line = {}, const QString& lnr = QStringLiteral("1203")) {
        QVariantMap lineValues{{"Gruppe", 1}, {"lfdNr", 0}, {"Bauart", kamin}, {"Z1", 1}, {"Preis", 0}};
        for (auto it = line.cbegin(); it != line.cend(); ++it)
            lineValues.insert(it.key(), it.value());
        const qint64 id = addPlanned(customerId, lnr, lineValues);
        QVariantMap monthValues{{"Intervall", 1}, {"Jahr", 2020}};
        for (auto it = month.cbegin(); it != month.cend(); ++it)
            monthValues.insert(it.key(), it.value());
        addPlannedMonth(id, monat, code, monthValues);
        return id;
    }

    ExportSettings settings() const {
        ExportSettings s;
        s.Gesellen = {geselle};
        s.Monat = QDate(2026, 3, 1);
        return s;
    }
    ExportRun exportWith(const ExportSettings& s) {
        ExportRun run(s);
        run.ExportStarten();
        return run;
    }

    // The rows of a journeyman table, each "a|b|c", in the order given.
    QStringList rows(const QString& sql, int number = 1) const {
        SqliteConnection connection(file(number));
        QStringList all;
        for (RecordsetPtr r = connection.Execute(sql); !r->Eof(); r->MoveNext()) {
            QStringList cells;
            for (int c = 0; c < r->FieldCount(); ++c)
                cells << r->Value(c).toString();
            all << cells.join(QLatin1Char('|'));
        }
        return all;
    }
    // Every table of the file, for a before/after comparison. The register
    // lines and the text modules are replaced by each export, so they are
    // compared without their counter key, the customers without the
    // export's mark.
    QStringList everything(int number = 1) const {
        QStringList all;
        for (const QString& table : JourneymanLayout::TableNames()) {
            all << table;
            if (table == QLatin1String("Evidenz") || table == QLatin1String("Textbausteine")) {
                for (const QString& row : rows(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") +
                                                   (table == QLatin1String("Evidenz") ? "EvidenzID, Zeile" : "ID"),
                                               number))
                    all << row.section(QLatin1Char('|'), 1);
            } else if (table == QLatin1String("Kunden")) {
                // The export's mark is new with every export: looked at on its own.
                QStringList columns;
                SqliteConnection connection(file(number));
                for (const ColumnInfo& column : connection.file().catalogue().columns(table))
                    if (column.name != QLatin1String("Exportmarke"))
                        columns << QLatin1Char('[') + column.name + QLatin1Char(']');
                all << rows(
                    QStringLiteral("SELECT %1 FROM Kunden ORDER BY 1").arg(columns.join(QLatin1Char(','))),
                    number);
            } else {
                all << rows(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY 1"), number);
            }
        }
        return all;
    }

    qint64 kamin = 0;
    qint64 geselle = 0;
};
