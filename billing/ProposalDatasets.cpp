/*
 * Feeds two list prints from one row source, ProposalRows, which differ only in the deliveryNote
 * flag. Register hands ListDataset a factory for each. For a customer record, printDetail prints
 * one row with the arrears and then one row for each service still to be billed. The arrears come
 * from the object that defineStart builds, so defineStart has to run first. The services' SQL is
 * put together in servicesSql alone, either with a ? to bind or with the customer's number written
 * in.
 */
#include "billing/ProposalDatasets.h"

#include "core/db/Connection.h"
#include "ledger/clsRueckstaende.h"
#include "reports/DatasetRows.h"
#include "reports/LLDefinitions.h"
#include "reports/ListDataset.h"
#include "reports/engine/ReportValue.h"

#include <memory>
#include <optional>

namespace ProposalDatasets {

namespace {

using namespace ReportEngine;

// Declared ahead because the constructor below calls it; the definition stands in the second
// unnamed namespace, which is the same namespace as this one.
QString servicesSql(const QString& customer, bool deliveryNote);

class ProposalRows : public ListDataset {
public:
    explicit ProposalRows(bool deliveryNote)
        : deliveryNote_(deliveryNote), boundServices_(servicesSql(QStringLiteral("?"), deliveryNote)) {}

    // Prepares the arrears once for the whole print, from the date and the customer selection in
    // the list's two parameters, before the fields are declared with sample values.
    void defineStart(ListPrintContext& c) override {
        arrears_ = std::make_unique<clsRueckstaende>();
        arrears_->Datum(c.parameter1.toDate());
        arrears_->Kundenselektion(c.parameter2.toString());
        arrears_->Initialize();
        defineSample(c, QStringLiteral("L"), 0, 0);
    }
    void defineDesign(ListPrintContext& c) override { defineSample(c, QStringLiteral("K"), 1376.03, 100); }
    void defineRecord(ListPrintContext& c) override { DatasetRows::SetLineKind(c, QStringLiteral("K")); }

    bool printDetail(ListPrintContext& c, int& result) override {
        const long customer = long(DatasetRows::Id(c.record, QStringLiteral("ID")));
        // The arrears are keyed by the customer's ID behind a #, so ID 42 is looked up as #42. A
        // customer without an entry gets 0 in both fields, which also keeps the previous
        // customer's amounts off this row.
        const clsRueckstand* owed = arrears_ ? arrears_->Item(QStringLiteral("#%1").arg(customer)) : nullptr;
        DatasetRows::Field(c, QStringLiteral("RueckGuthATS"), owed ? owed->SummeATS().toDouble() : 0.0,
                           ValueType::Number);
        DatasetRows::Field(c, QStringLiteral("RueckGuthEUR"), owed ? owed->SummeEUR().toDouble() : 0.0,
                           ValueType::Number);
        // A nonzero result ends this customer's rows at once. The caller has to read it from
        // result, because the return value is true on every path.
        if ((result = c.printRow()) != 0)
            return true;
        // On the print's own connection one translation serves every customer.
        const RecordsetPtr lines =
            c.connection ? c.connection->OpenWithValues(boundServices_, {QVariant(qlonglong(customer))})
                         : c.query(ServicesStatement(customer, deliveryNote_));
        if (!lines || lines->Eof())
            return true;
        // Only the names the layout reads: the customer's, which stay the
        // same over his lines, at his first line (the columns worked out once
        // for the print), and the lines' (worked out per query, whose
        // computed columns take their types from its rows).
        if (!customerNames_)
            customerNames_.emplace(c.record, QStringLiteral("FakturaVorschlag"), c.msDate,
                                   LLDefinitions::Target::Fields, c.usedNames);
        const LLDefinitions::RecordDefinitions serviceNames(*lines, QStringLiteral("Leistungen"), c.msDate,
                                                            LLDefinitions::Target::Fields, c.usedNames);
        for (bool first = true; !lines->Eof(); lines->MoveNext(), first = false) {
            DatasetRows::SetLineKind(c, QStringLiteral("L"));
            if (first)
                customerNames_->define(c.names, c.record);
            serviceNames.define(c.names, *lines);
            if ((result = c.printRow()) != 0)
                return true;
        }
        return true;
    }

private:
    void defineSample(ListPrintContext& c, const QString& lineKind, double ats, double eur) {
        DatasetRows::SetLineKind(c, lineKind);
        // The sample names must match those the service query yields later under the Leistungen
        // prefix, or the layout would know fields that the print never fills.
        DatasetRows::Field(c, QStringLiteral("Leistungen.BANummer"), QStringLiteral("100"), ValueType::Text);
        DatasetRows::Field(c, QStringLiteral("Leistungen.BAText"), QStringLiteral("Bauart"), ValueType::Text);
        DatasetRows::Field(c, QStringLiteral("Leistungen.BAKurztext"), QStringLiteral("BAKu"), ValueType::Text);
        DatasetRows::Field(c, QStringLiteral("RueckGuthATS"), ats, ValueType::Number);
        DatasetRows::Field(c, QStringLiteral("RueckGuthEUR"), eur, ValueType::Number);
        DatasetRows::FirstRow(
            c,
            deliveryNote_ ? QStringLiteral("SELECT TOP 1 DLIst.KundenNr, DLIst.Z1 as Anzahl, DLIst.LNRNr, "
                                           "DLIst.lfdNr, DLIst.MEN, Now() as Datum, DLIst.Betrag From DLIst;")
                          : QStringLiteral("SELECT TOP 1 DLIst.KundenNr, DLIst.LNRNr, DLIst.lfdNr, DLIst.MEN, "
                                           "DLIst.Betrag From DLIst;"),
            QStringLiteral("Leistungen"), true, false);
        DatasetRows::RowAsFields(c, c.record, QStringLiteral("FakturaVorschlag"));
    }

    bool deliveryNote_;
    QString boundServices_;
    std::unique_ptr<clsRueckstaende> arrears_;
    std::optional<LLDefinitions::RecordDefinitions> customerNames_;
};

} // namespace

namespace {

// The services of the customer `customer` stands for (a number or a ?).
QString servicesSql(const QString& customer, bool deliveryNote) {
    // The delivery note also groups by Datum: a service performed on three dates gives three rows
    // there, while the proposal sums it into one.
    const QString groups = QStringLiteral("DLIst.KundenNr, DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr, BA.BANummer, "
                                          "BA.BAText, BA.BAKurztext") +
                           (deliveryNote ? QStringLiteral(", DLIstDetail.Datum") : QString());
    // The join repeats a DLIst row for each of its details, so its Z1 is averaged and not summed:
    // Z1 = 4 with three details stays 4, where a sum would give 12. The right join keeps services
    // whose Bauart has no row in BA. Only the proposal drops groups whose amounts cancel out, such
    // as 50 and -50.
    return QStringLiteral(
               "SELECT DLIst.KundenNr, DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr, Avg(DLIst.Z1) AS Anzahl, "
               "Sum(DLIstDetail.Z1) AS MEN, Sum(DLIstDetail.Betrag) AS Betrag, BA.BANummer, BA.BAText, "
               "BA.BAKurztext") +
           (deliveryNote ? QStringLiteral(", DLIstDetail.Datum AS Datum") : QString()) +
           QStringLiteral(
               " FROM BA RIGHT JOIN (DLIst INNER JOIN DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst) ON "
               "BA.BANummer = DLIst.Bauart WHERE DLIst.KundenNr = ") +
           customer +
           // The customer is a grouping column, so it filters before grouping
           // (through the index) with the same rows as a HAVING condition.
           QStringLiteral(" AND DLIstDetail.Durchgefuehrt = True AND DLIstDetail.Tarifberechnet = True AND "
                          "DLIstDetail.Fakturiert = False GROUP BY ") +
           groups +
           (deliveryNote
                ? QStringLiteral(" ORDER BY DLIstDetail.Datum, DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr;")
                : QStringLiteral(" HAVING Sum(DLIstDetail.Betrag) <> 0 ORDER BY DLIst.Gruppe, DLIst.LNRNr, "
                                 "DLIst.lfdNr;"));
}

} // namespace

QString ServicesStatement(long customerId, bool deliveryNote) {
    return servicesSql(QString::number(customerId), deliveryNote);
}

// Each factory call builds a new ProposalRows, so arrears and column definitions never carry over
// from one print to the next.
void Register() {
    ListDataset::Register(QStringLiteral("FakturVorschlag"),
                          [] { return std::make_unique<ProposalRows>(false); });
    ListDataset::Register(QStringLiteral("Lieferschein"),
                          [] { return std::make_unique<ProposalRows>(true); });
}

} // namespace ProposalDatasets
