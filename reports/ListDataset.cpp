#include "reports/ListDataset.h"

#include "core/db/Recordset.h"
#include "reports/engine/ReportFormat.h"
#include "reports/engine/ReportNames.h"

#include <QHash>

using namespace ReportEngine;

namespace {

// The result of a direct query: its columns as "Feld01" to "Feld99", their
// names as the variables "Titel01" to "Titel99".
class SqlResultDataset : public ListDataset {
public:
    static constexpr int kColumns = 99;
    static QString number(int i) { return QStringLiteral("%1").arg(i, 2, 10, QChar('0')); }

    void defineStart(ListPrintContext& c) override {
        const QStringList columns = c.record.FieldNames();
        for (int i = 1; i <= kColumns; ++i) {
            c.names.defineField("Feld" + number(i), ReportValue::fromContent(QString(), ValueType::Text));
            c.names.defineVariable(
                "Titel" + number(i),
                ReportValue::fromContent(i <= columns.size() ? columns[i - 1] : QString(), ValueType::Text));
        }
    }
    void defineRecord(ListPrintContext& c) override {
        for (int i = 1; i <= kColumns; ++i) {
            const QVariant v = i <= c.record.FieldCount() ? c.record.Value(i - 1) : QVariant();
            c.names.defineField(
                "Feld" + number(i),
                ReportValue::fromContent(ReportFormat::apply(v), ValueType::Text)); // regional notation
        }
    }
};

// Payment slips printed as a list: no progress, and the code line carries
// the invoice's gross amount with arrears and bonus.
class PaymentSlipList : public ListDataset {
public:
    bool showsProgress() const override { return false; }
    bool listPrintsTruncation() const override { return true; }
    TruncationColumns truncationColumns(bool listPrint) const override {
        if (!listPrint)
            return ListDataset::truncationColumns(false);
        return {{"RGBruttoEUR", "RGRueckGutEUR", "RGBonusEUR"},
                {"RGBruttoATS", "RGRueckGutATS", "RGBonusATS"},
                "DS.KNR"};
    }
};

// Invoices: printed without progress.
class InvoiceList : public ListDataset {
public:
    bool showsProgress() const override { return false; }
};

// Dunning letters: the code line carries the amount due with fees and interest.
class DunningList : public ListDataset {
public:
    bool listPrintsTruncation() const override { return true; }
    TruncationColumns truncationColumns(bool) const override {
        return {{"BetragEUR", "MahnspesenEUR", "VerzugszinsenEUR"},
                {"BetragATS", "MahnspesenATS", "VerzugszinsenATS"},
                "DS.KNR"};
    }
};

// Payment slips of immediate invoices: the code line carries the document total.
class ImmediateInvoiceSlip : public ListDataset {
public:
    TruncationColumns truncationColumns(bool) const override {
        return {{"EndBetragEUR"}, {"EndBetragATS"}, "KNR"};
    }
};

QHash<QString, ListDataset::Factory>& factories() {
    static QHash<QString, ListDataset::Factory> table{
        {QStringLiteral("SQLErgebnis"), [] { return std::make_unique<SqlResultDataset>(); }},
        {QStringLiteral("Zahlschein"), [] { return std::make_unique<PaymentSlipList>(); }},
        {QStringLiteral("Rechnung"), [] { return std::make_unique<InvoiceList>(); }},
        {QStringLiteral("Mahnung"), [] { return std::make_unique<DunningList>(); }},
        {QStringLiteral("ARZahlschein"), [] { return std::make_unique<ImmediateInvoiceSlip>(); }}};
    return table;
}

} // namespace

void ListDataset::Register(const QString& dataset, Factory factory) {
    factories().insert(dataset, std::move(factory));
}

std::unique_ptr<ListDataset> ListDataset::Create(const QString& dataset) {
    const auto it = factories().constFind(dataset);
    return it == factories().constEnd() ? std::make_unique<ListDataset>() : it.value()();
}

TruncationColumns ListDataset::truncationColumns(bool) const {
    return {{"RGBruttoEUR"}, {"RGBruttoATS"}, "DS.KNR"};
}
