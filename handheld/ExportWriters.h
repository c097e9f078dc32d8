#pragma once

#include "core/util/Cents.h"
#include "handheld/ExportSettings.h"
#include "handheld/StagingColumns.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <map>
#include <memory>

class BoundStatement;
class Connection;

// A customer row of the export's customer query, its columns by name.
class ExportCustomer {
public:
    ExportCustomer() = default;
    ExportCustomer(const QStringList* columns, QVariantList values) : columns_(columns), values_(std::move(values)) {}
    // Null for a column the row does not have.
    QVariant value(const QString& column) const;
    bool has(const QString& column) const;
    qint64 id() const { return value(QStringLiteral("ID")).toLongLong(); }
    QString text(const QString& column) const { return value(column).toString(); }

private:
    const QStringList* columns_ = nullptr;
    QVariantList values_;
};

// The firm's values the writers use: gross or net tariff and the VAT rate.
struct ExportFirm {
    bool bruttoTarif = true;
    double mehrwertsteuer = 0;
    QStringList firmenkopf; // Firmenkopf1 to Firmenkopf5
    QString steuernummer;
    // The gross price of a priced amount: as it is when the tariff is gross,
    // with VAT added otherwise; to cents.
    Cents brutto(double betrag) const;
};

// The writers of the journeyman database: each finds its row by the row's
// key, updates it or adds it, with every value bound and every text cut to
// the width of its column in the journeyman file. They run inside the
// caller's transaction on the journeyman connection; a failure throws
// AppError. The statements are prepared once per export.
class ExportWriters {
public:
    // Every customer this export writes carries the same new mark, drawn
    // here (a file whose layout has no place for it gets none).
    ExportWriters(Connection& journeyman, qint64 geselleId, int jahr, int monatBis, const ExportFirm& firm);
    ~ExportWriters();
    ExportWriters(const ExportWriters&) = delete;
    ExportWriters& operator=(const ExportWriters&) = delete;

    // The mark of this export: a random text no other export repeats,
    // written into each customer row and returned by the handheld with his
    // results, so an import tells a round met again (the same mark) from a
    // second visit (another); a counter would start again with an emptied or
    // new file. Empty where the file has no column for it.
    const QString& Exportmarke() const { return exportmarke_; }

    // Whether the journeyman's row of the customer holds results the
    // handheld finished and the office has not imported yet.
    bool IstErledigt(qint64 kundenId);

    // The columns of the customer row; false when his number had to be cut.
    bool SchreibeKunde(const ExportCustomer& customer, bool barzahler, const Cents* rueckstand,
                       const QDate& letzteMessung, bool rueckstandImmerAnzeigen, const QDate& termin);
    void SchreibeLetzterTermin(qint64 kundenId, const QDate& datum);
    // A row of the services query; `preis` the gross unit price (0 for a
    // customer who does not pay cash).
    void SchreibeLeistung(const QVariantList& service, Cents preis);
    // A priced line without planned service: KundenNr, Gruppe, LNR, lfdNr,
    // Monat, Jahr, Menge, Betrag, BAKurztext, BAText.
    void SchreibePauschalLeistung(const QVariantList& line);
    // False when the customer's instalments per year are missing (no line).
    bool SchreibeAkontoLeistung(const ExportCustomer& customer);
    // A register row in the column order of RegisterColumns().
    void SchreibeEvidenz(const QVariantList& evidenz);
    static const QStringList& RegisterColumns();
    void SchreibeInfozeile(qint64 kundenId, int nr, const QVariant& text);
    // SignaturID, KundenID, Timestamp, Anmerkung of a signature with remark.
    void SchreibeAnmerkung(const QVariantList& signatur);
    // A crosstab row: LeistungsID, KundenID, Gruppe, LNR, lfdNr, Bauart and
    // the twelve month cells.
    void SchreibeLeistungsuebersicht(const QVariantList& row);
    void SchreibeLeistungsuebersichtIst(const QVariantList& row);
    void SchreibeLeereSignatur(qint64 kundenId);
    // ID, BANummer, BAKurztext, BAText.
    void SchreibeBauart(const QVariantList& bauart);
    // ID, LNR, BEZEICHNUNG, Gruppe.
    void SchreibePreisliste(const QVariantList& entry);
    void SchreibeOptionen(const ExportSettings& settings, const QString& xmlSpeicherort);
    // Replaces the text modules by the lines of the file (Windows-1252,
    // empty lines kept); a missing file is created empty.
    void SchreibeTextbausteine(const QString& path);

    // The handheld's order of its customer list for the sort criterion.
    static QString SortierungKunden(int sortierung);
    // The due date of a register entry: the month of the last inspection
    // plus the interval in months, a day beyond the month's end carried into
    // the next; 01.01.1980 without a last inspection.
    static QDate FaelligDatum(const QVariant& befDat, const QVariant& intMon);

private:
    class Upsert;
    Upsert& upsert(const QString& table, const QStringList& columns, const QStringList& keys,
                   const QStringList& insertOnly = {});

    Connection& journeyman_;
    qint64 geselleId_;
    int jahr_;
    int monatBis_;
    ExportFirm firm_;
    QString exportmarke_;
    std::map<QString, std::unique_ptr<Upsert>> upserts_;
    std::unique_ptr<BoundStatement> erledigt_;
    std::unique_ptr<BoundStatement> evidenzDelete_;
    std::unique_ptr<BoundStatement> evidenzInsert_;
    std::unique_ptr<StagingColumns> evidenzWidths_;
};
