/*
 * Keeps the table that leads from a dataset name to the code that handles it in a print, and holds
 * two of the handlers itself. The table is filled on first use with these two and the entries of
 * three other modules; Register can add to it later. Create runs the stored factory, so each call
 * yields a new handler with its own state, or the plain base class when the name is not in the
 * table.
 */
#include "reports/ListDataset.h"

#include "core/db/Recordset.h"
#include "reports/AccountDatasets.h"
#include "reports/InvoiceDatasets.h"
#include "reports/MasterListDatasets.h"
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
    // Pads to two digits, so 7 gives "07" and the field "Feld07".
    static QString number(int i) { return QStringLiteral("%1").arg(i, 2, 10, QChar('0')); }

    // All 99 places are defined whatever the width of the result, so a layout that names a place
    // beyond the last column finds an empty text.
    void defineStart(ListPrintContext& c) override {
        const QStringList columns = c.record.FieldNames();
        for (int i = 1; i <= kColumns; ++i) {
            c.names.defineField("Feld" + number(i), ReportValue::fromContent(QString(), ValueType::Text));
            c.names.defineVariable(
                "Titel" + number(i),
                ReportValue::fromContent(i <= columns.size() ? columns[i - 1] : QString(), ValueType::Text));
        }
    }
    // The designer has no query result to name the columns by.
    void defineDesign(ListPrintContext& c) override {
        for (int i = 1; i <= kColumns; ++i) {
            c.names.defineField("Feld" + number(i), ReportValue::fromContent(QString(), ValueType::Text));
            c.names.defineVariable("Titel" + number(i), ReportValue::fromContent(QString(), ValueType::Text));
        }
    }
    void defineRecord(ListPrintContext& c) override {
        for (int i = 1; i <= kColumns; ++i) {
            // Places count from 1 and recordset columns from 0. Places past the last column get an
            // invalid value, which replaces what the field held before.
            const QVariant v = i <= c.record.FieldCount() ? c.record.Value(i - 1) : QVariant();
            c.names.defineField(
                "Feld" + number(i),
                ReportValue::fromContent(ReportFormat::apply(v), ValueType::Text)); // regional notation
        }
    }
};

// Payment slips of immediate invoices: the code line carries what the slip
// asks, the document total with the arrears or credit beside it.
class ImmediateInvoiceSlip : public ListDataset {
public:
    // The parameter is ignored: list and card print use the same columns. Each currency adds its
    // total and its arrears or credit column.
    TruncationColumns truncationColumns(bool) const override {
        return {{"EndBetragEUR", "RueckGutEUR"},
                {"EndBetragATS", "RueckGutATS"},
                "KNR",
                {"RueckGutEUR", "RueckGutATS"}};
    }
};

QHash<QString, ListDataset::Factory>& factories() {
    // Built once, at the first call. Code that registers during program start therefore finds the
    // table ready, whatever the order of initialisation.
    static QHash<QString, ListDataset::Factory> table = [] {
        QHash<QString, ListDataset::Factory> builtIn{
            {QStringLiteral("SQLErgebnis"), [] { return std::make_unique<SqlResultDataset>(); }},
            {QStringLiteral("ARZahlschein"), [] { return std::make_unique<ImmediateInvoiceSlip>(); }}};
        InvoiceDatasets::AddTo(builtIn);
        AccountDatasets::AddTo(builtIn);
        MasterListDatasets::AddTo(builtIn);
        return builtIn;
    }();
    return table;
}

} // namespace

// An existing entry for the same name is replaced, built-in ones included.
void ListDataset::Register(const QString& dataset, Factory factory) {
    factories().insert(dataset, std::move(factory));
}

std::unique_ptr<ListDataset> ListDataset::Create(const QString& dataset) {
    const auto it = factories().constFind(dataset);
    return it == factories().constEnd() ? std::make_unique<ListDataset>() : it.value()();
}

bool ListDataset::HasOwnHandling(const QString& dataset) {
    return factories().contains(dataset);
}

// The default for handlers that do not override it, for list and card print alike.
TruncationColumns ListDataset::truncationColumns(bool) const {
    return InvoiceDatasets::AmountToPayColumns();
}
