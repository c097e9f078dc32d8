#include "reference/StatistikDataset.h"

#include "core/db/Recordset.h"
#include "reference/Gesellenstatistik.h"
#include "reports/ListDataset.h"
#include "reports/engine/ReportNames.h"
#include "reports/engine/ReportValue.h"

namespace {

ReportEngine::ReportValue numberValue(int value) {
    return ReportEngine::ReportValue::fromContent(QString::number(value), ReportEngine::ValueType::Number);
}

class StatisticsRows : public ListDataset {
public:
    void defineStart(ListPrintContext& c) override {
        grenzen_ = c.parameter1.toStringList();
        grenzen_.removeAll(QString());
        c.names.defineVariable(QStringLiteral("Zwischensummen"), numberValue(int(grenzen_.size())));
    }

    void defineRecord(ListPrintContext& c) override {
        const int gruppe = Gesellenstatistik::Zwischensummengruppe(
            grenzen_, c.record.Value(QStringLiteral("LNRNr")).toString());
        c.names.defineField(c.dataset + QStringLiteral(".Zwischensumme"), numberValue(gruppe));
    }

private:
    QStringList grenzen_;
};

} // namespace

namespace StatistikDataset {

void Register() {
    ListDataset::Register(QStringLiteral("Statistik"), [] { return std::make_unique<StatisticsRows>(); });
}

} // namespace StatistikDataset
