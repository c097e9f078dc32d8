#include "reference/StatistikDataset.h"

#include "core/db/Recordset.h"
#include "core/util/AppError.h"
#include "reports/DatasetRows.h"
#include "reports/ListDataset.h"
#include "reports/engine/ReportValue.h"

namespace {

// The rows "N" of the statistics, ordered by service number; before the first
// row at or past the next threshold comes a subtotal row "S". A number below
// the one before starts the thresholds again (the next journeyman).
class StatisticsRows : public ListDataset {
public:
    void defineStart(ListPrintContext& c) override {
        if (c.parameter1.metaType() != QMetaType::fromType<QStringList>())
            throw AppError(13, QStringLiteral("Die Zwischensummen der Statistik fehlen."),
                           QStringLiteral("clsLLDesign"));
        thresholds_ = c.parameter1.toStringList();
        thresholds_.removeAll(QString()); // an empty entry of the window's list marks no subtotal
        defineDesign(c);
    }
    void defineDesign(ListPrintContext& c) override { DatasetRows::SetLineKind(c, QStringLiteral("N")); }
    void defineRecord(ListPrintContext& c) override { DatasetRows::SetLineKind(c, QStringLiteral("N")); }

    bool printDetail(ListPrintContext& c, int& result) override {
        result = 0;
        const QString number = DatasetRows::Text(DatasetRows::Column(c.record, QStringLiteral("LNRNr")));
        if (previous_ && number < *previous_) {
            previous_.reset();
            next_ = 0;
        }
        if (next_ < thresholds_.size() && number >= thresholds_[next_]) {
            if (previous_) {
                DatasetRows::SetLineKind(c, QStringLiteral("S"));
                if ((result = c.printRow()) != 0)
                    return true;
            }
            while (next_ < thresholds_.size() && thresholds_[next_] <= number)
                ++next_;
        }
        previous_ = number;
        DatasetRows::SetLineKind(c, QStringLiteral("N"));
        result = c.printRow();
        return true;
    }

private:
    QStringList thresholds_;
    qsizetype next_ = 0;
    std::optional<QString> previous_;
};

} // namespace

namespace StatistikDataset {

void Register() {
    ListDataset::Register(QStringLiteral("Statistik"), [] { return std::make_unique<StatisticsRows>(); });
}

} // namespace StatistikDataset
