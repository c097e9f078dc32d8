#include "tariff/PricedLinePositions.h"

#include "core/db/Recordset.h"
#include "reports/ListDataset.h"
#include "reports/engine/ReportNames.h"
#include "reports/engine/ReportValue.h"
#include "tariff/clsDLSollPauschal.h"

namespace PricedLinePositions {
namespace {

using ReportEngine::ReportValue;
namespace Type = ReportEngine::ValueType;

ReportValue positionText(const QString& value) {
    return ReportValue::fromContent(value, Type::Text);
}

ReportValue positionNumber(double value) {
    return ReportValue::fromContent(QString::number(value, 'g', 15), Type::Number);
}

ReportValue positionAmount(Cents value) {
    return ReportValue::fromContent(value.toPlainText(), Type::Number);
}

class Positions : public ListDataset {
public:
    void defineStart(ListPrintContext& c) override { defineEmpty(c); }

    bool printDetail(ListPrintContext& c, int& result) override {
        result = 0;
        const qint64 customer = c.record.Value(QStringLiteral("ID")).toLongLong();
        clsDLSollPauschal store;
        if (customer == 0 || !store.Initialize(customer, 0) || store.Count() == 0) {
            // A customer without priced lines still gets its document.
            defineEmpty(c);
            result = c.printRow();
            return true;
        }
        int nummer = 0;
        for (const clsDLSollPauschal::Gruppe& g : store.Gruppen()) {
            const QString prefix = c.dataset + QLatin1Char('.');
            const QList<std::pair<const char*, ReportValue>> values{
                {"PosNr", positionNumber(++nummer)},
                {"PosGruppe", positionNumber(g.Gruppe)},
                {"PosLNR", positionText(g.LNR)},
                {"PoslfdNr", positionNumber(g.lfdNr)},
                {"PosBauart", positionNumber(double(g.Bauart))},
                {"PosBauartText", positionText(g.BAText)},
                {"PosBauartText2", positionText(g.BAText2)},
                {"PosPLText", positionText(g.Bezeichnung)},
                {"PosTarif", positionText(g.Tariftext)},
                {"PosEinheit", positionText(g.Einheit)},
                {"PosMenge", positionNumber(g.Z1Menge)},
                {"PosAnzahl", positionNumber(g.SummeAnzahl)},
                {"PosZuschlag", positionAmount(g.SummeZuschlag)},
                {"PosRabatt", positionAmount(g.SummeRabatt)},
                {"PosEP", positionNumber(g.DurchschnittPreis())},
                {"PosBetrag", positionAmount(g.SummeBetrag)},
                {"PosHauptgebuehr", positionAmount(g.SummeHauptgebuehr)}};
            for (const auto& [name, value] : values)
                c.names.defineField(prefix + QLatin1String(name), value);
            result = c.printRow();
            if (result != 0)
                return true;
        }
        return true;
    }

private:
    static void defineEmpty(ListPrintContext& c) {
        for (const char* name : kFields) {
            const QString field = c.dataset + QLatin1Char('.') + QLatin1String(name);
            const bool isText = QByteArray(name).contains("Text") || QByteArray(name) == "PosLNR" ||
                                QByteArray(name) == "PosTarif" || QByteArray(name) == "PosEinheit";
            c.names.defineField(field, isText ? positionText(QString()) : ReportValue::fromContent({}, Type::Number));
        }
    }
};

} // namespace

void Register() {
    for (const char* dataset : {"Pauschal", "AngebotSoll"})
        ListDataset::Register(QString::fromLatin1(dataset), [] { return std::make_unique<Positions>(); });
}

} // namespace PricedLinePositions
