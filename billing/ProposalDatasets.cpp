#include "billing/ProposalDatasets.h"

#include "ledger/clsRueckstaende.h"
#include "reports/DatasetRows.h"
#include "reports/ListDataset.h"
#include "reports/engine/ReportValue.h"

#include <memory>

namespace ProposalDatasets {

namespace {

using namespace ReportEngine;

class ProposalRows : public ListDataset {
public:
    explicit ProposalRows(bool deliveryNote) : deliveryNote_(deliveryNote) {}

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
        const clsRueckstand* owed = arrears_ ? arrears_->Item(QStringLiteral("#%1").arg(customer)) : nullptr;
        DatasetRows::Field(c, QStringLiteral("RueckGuthATS"), owed ? owed->SummeATS().toDouble() : 0.0,
                           ValueType::Number);
        DatasetRows::Field(c, QStringLiteral("RueckGuthEUR"), owed ? owed->SummeEUR().toDouble() : 0.0,
                           ValueType::Number);
        if ((result = c.printRow()) != 0)
            return true;
        for (RecordsetPtr lines = c.query(ServicesStatement(customer, deliveryNote_)); lines && !lines->Eof();
             lines->MoveNext()) {
            DatasetRows::SetLineKind(c, QStringLiteral("L"));
            DatasetRows::RowAsFields(c, c.record, QStringLiteral("FakturaVorschlag"));
            DatasetRows::RowAsFields(c, *lines, QStringLiteral("Leistungen"));
            if ((result = c.printRow()) != 0)
                return true;
        }
        return true;
    }

private:
    void defineSample(ListPrintContext& c, const QString& lineKind, double ats, double eur) {
        DatasetRows::SetLineKind(c, lineKind);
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
    std::unique_ptr<clsRueckstaende> arrears_;
};

} // namespace

QString ServicesStatement(long customerId, bool deliveryNote) {
    const QString groups = QStringLiteral("DLIst.KundenNr, DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr, BA.BANummer, "
                                          "BA.BAText, BA.BAKurztext") +
                           (deliveryNote ? QStringLiteral(", DLIstDetail.Datum") : QString());
    return QStringLiteral(
               "SELECT DLIst.KundenNr, DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr, Avg(DLIst.Z1) AS Anzahl, "
               "Sum(DLIstDetail.Z1) AS MEN, Sum(DLIstDetail.Betrag) AS Betrag, BA.BANummer, BA.BAText, "
               "BA.BAKurztext") +
           (deliveryNote ? QStringLiteral(", DLIstDetail.Datum AS Datum") : QString()) +
           QStringLiteral(
               " FROM BA RIGHT JOIN (DLIst INNER JOIN DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst) ON "
               "BA.BANummer = DLIst.Bauart WHERE DLIst.KundenNr = ") +
           QString::number(customerId) +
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

void Register() {
    ListDataset::Register(QStringLiteral("FakturVorschlag"), [] { return std::make_unique<ProposalRows>(false); });
    ListDataset::Register(QStringLiteral("Lieferschein"), [] { return std::make_unique<ProposalRows>(true); });
}

} // namespace ProposalDatasets
