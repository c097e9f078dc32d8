/*
 * Prints the priced lines of a customer as detail rows, for the flat-rate print and for the offer.
 * The outer record is the customer; for it printDetail queries DLSollPauschal, grouped by
 * position, fills the "Position." fields and prints one row per group. The fields are defined once
 * before the first row, so the layout knows their names, and are overwritten line by line
 * afterwards. Construction types and price-list texts are kept in the object, so repeated numbers
 * cost no further query.
 */
#include "tariff/PricedLinePositions.h"

#include "core/db/Recordset.h"
#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"
#include "core/util/Cents.h"
#include "pricelist/clsPL.h"
#include "reports/DatasetRows.h"
#include "reports/ListDataset.h"
#include "reports/engine/ReportValue.h"
#include "tariff/FlatRatePositionPlaceholders.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <memory>

namespace PricedLinePositions {
namespace {

namespace Type = ReportEngine::ValueType;

// Compared with the dataset's name to decide whether bank and payment terms are defined, so it has
// to equal the name used in Register().
const QString kOffer = QStringLiteral("AngebotSoll");

void numberField(ListPrintContext& c, const char* name, double value) {
    DatasetRows::Field(c, QString::fromLatin1(name), value, Type::Number);
}

void textField(ListPrintContext& c, const char* name, const QString& value) {
    DatasetRows::Field(c, QString::fromLatin1(name), value, Type::Text);
}

// Amounts of the single-precision columns, to the cent.
double cents(const QVariant& value) {
    // A single-precision 12.3 reads back as about 12.3000002 in double; going through Cents makes
    // it 12.30 again. A value that cannot be read as an amount counts as zero.
    return Cents::fromValueOrZero(value).toDouble();
}

// Null becomes one blank, not an empty text; an empty text in the column stays empty.
QString blankForNull(const QVariant& value) {
    return DatasetRows::IsNull(value) ? QStringLiteral(" ") : value.toString();
}

// The position fields before the first line: the names the layouts read,
// with values that show they are no line of a customer.
void definePlaceholders(ListPrintContext& c) {
    // The type of the placeholder's value decides whether the field is text or number, so a number
    // written as a string there would change the field's type.
    for (const FlatRatePositionPlaceholder& field : FlatRatePositionPlaceholders()) {
        if (field.value.typeId() == QMetaType::QString)
            textField(c, field.name, field.value.toString());
        else
            numberField(c, field.name, field.value.toDouble());
    }
    // the summed lines of an offer, and the second language's text
    numberField(c, "Position.Z1Menge", 0);
    numberField(c, "Position.SumMenge", 0);
    textField(c, "Position.BauartText2", QStringLiteral("Bauarttext ital."));
}

// The first customer's fields; a Null number counts as 0.
void defineCustomer(ListPrintContext& c) {
    textField(c, "Kunde.KNR", DatasetRows::Text(DatasetRows::Column(c.record, QStringLiteral("KNR"))));
    numberField(c, "Kunde.AnzahlAkontos",
                DatasetRows::Number(DatasetRows::Column(c.record, QStringLiteral("AnzAkonto"))));
    numberField(c, "Kunde.Ortsklasse",
                DatasetRows::Number(DatasetRows::Column(c.record, QStringLiteral("Ortsklasse"))));
    numberField(c, "Kunde.GewerbePrivat",
                DatasetRows::Number(DatasetRows::Column(c.record, QStringLiteral("GewerbePrivat"))));
}

// The texts default to blanks when the type has no row in BA.
struct ConstructionType {
    QString number, text, text2;
};

// Both texts stay empty when the service number leads to no entry in PL.
struct PriceListTexts {
    QString description, tariff;
};

// Holds what it has looked up for as long as the object lives, so a change to BA or PL during a
// print does not show in numbers already read.
class FlatRateLines : public ListDataset {
public:
    void defineStart(ListPrintContext& c) override {
        DatasetRows::RowAsVariables(c, c.record, c.dataset);
        if (c.dataset != kOffer)
            DatasetRows::Field(c, QStringLiteral("Zeilenart"), QStringLiteral("T"), Type::Text);
        defineCustomer(c);
        definePlaceholders(c);
        // Only the offer has bank and payment terms. They come from the customer record that is
        // current at the start and are not read again in defineRecord.
        if (c.dataset == kOffer) {
            defineBank(c);
            definePaymentTerms(c);
        }
    }

    // Defines the names for the layout designer with sample values, so neither bank nor payment
    // terms have to be queried. A variable added to defineBank is needed here too, or the designer
    // does not offer it.
    void defineDesign(ListPrintContext& c) override {
        DatasetRows::RowAsVariables(c, c.record, c.dataset);
        DatasetRows::SetLineKind(c, QStringLiteral("K"));
        DatasetRows::DesignStep([&c] { defineCustomer(c); });
        definePlaceholders(c);
        if (c.dataset != kOffer)
            return;
        DatasetRows::Variable(c, QStringLiteral("Banken.BankText"), QStringLiteral("Bank"), Type::Text);
        DatasetRows::Variable(c, QStringLiteral("Banken.BankBLZ"), 12345, Type::Number);
        DatasetRows::Variable(c, QStringLiteral("Banken.BankKontonummer"), QStringLiteral("Bank"),
                              Type::Text);
        DatasetRows::Variable(c, QStringLiteral("Banken.BankIBAN"), QStringLiteral("AT611904300234573201"),
                              Type::Text);
        DatasetRows::Variable(c, QStringLiteral("Banken.BankBIC"), QStringLiteral("ABCDATWW"), Type::Text);
        definePaymentTermVariables(c, 14, 7, 2);
    }

    // The customer's own row has the kind "K"; printDetail switches to "T" for the positions, so
    // the kind has to be set back for the next customer.
    void defineRecord(ListPrintContext& c) override {
        DatasetRows::SetLineKind(c, QStringLiteral("K"));
        DatasetRows::RowAsVariables(c, c.record, c.dataset);
    }

    bool printDetail(ListPrintContext& c, int& result) override {
        result = 0;
        const qint64 customer = DatasetRows::Id(c.record, QStringLiteral("ID"));
        // The customer kind goes along to the price-list lookup, because the number rules depend
        // on it.
        const int privat =
            int(DatasetRows::Number(DatasetRows::Column(c.record, QStringLiteral("GewerbePrivat"))));
        bool any = false;
        for (RecordsetPtr lines = c.query(LinesStatement(customer)); lines && !lines->Eof();
             lines->MoveNext()) {
            any = true;
            DatasetRows::SetLineKind(c, QStringLiteral("T"));
            defineLine(c, *lines, privat);
            // A result other than 0 ends the detail rows at once and reaches the caller through
            // the reference; the remaining lines are not printed.
            if ((result = c.printRow()) != 0)
                return true;
        }
        // The fields keep their last values between customers, so they are set back to the
        // placeholders before the single row is printed. That row keeps the line kind set before,
        // as no line has switched it to "T".
        if (!any) {
            // The contract of a customer without lines shows none of the
            // customer before.
            definePlaceholders(c);
            result = c.printRow();
        }
        return true;
    }

private:
    static void defineBank(ListPrintContext& c) {
        const qint64 bank = DatasetRows::RequiredNumber(c, QStringLiteral("BankID"));
        RecordsetPtr row =
            c.query(QStringLiteral("SELECT BankText, BankBLZ, BankKontonummer, BankIBAN, BankBIC From Banken "
                                   "Where BankID = %1")
                        .arg(bank));
        // Without a matching bank the variables are still defined, with Null values, so the layout
        // finds their names.
        const bool found = row && !row->Eof();
        DatasetRows::Variable(c, QStringLiteral("Banken.BankText"),
                              found ? row->Value(QStringLiteral("BankText")) : QVariant(), Type::Text);
        DatasetRows::Variable(c, QStringLiteral("Banken.BankBLZ"),
                              found ? row->Value(QStringLiteral("BankBLZ")) : QVariant(), Type::Number);
        DatasetRows::Variable(c, QStringLiteral("Banken.BankKontonummer"),
                              found ? row->Value(QStringLiteral("BankKontonummer")) : QVariant(), Type::Text);
        for (const char* column : {"BankIBAN", "BankBIC"})
            DatasetRows::Variable(c, QStringLiteral("Banken.") + QLatin1String(column),
                                  found ? row->Value(QLatin1String(column)) : QVariant(), Type::Text);
    }

    static void definePaymentTerms(ListPrintContext& c) {
        const qint64 terms = DatasetRows::RequiredNumber(c, QStringLiteral("ZBID"));
        RecordsetPtr row = c.query(QStringLiteral("SELECT * From ZB Where ID = %1").arg(terms));
        // Unknown payment terms count as 0 days and 0 discount.
        if (!row || row->Eof())
            return definePaymentTermVariables(c, 0, 0, 0);
        definePaymentTermVariables(c, DatasetRows::Number(row->Value(QStringLiteral("FaelligNetto"))),
                                   DatasetRows::Number(row->Value(QStringLiteral("FaelligSkonto"))),
                                   DatasetRows::Number(row->Value(QStringLiteral("Skonto"))));
    }

    // Design and print both go through here, which keeps the names and types of the three
    // variables the same.
    static void definePaymentTermVariables(ListPrintContext& c, double net, double discountDays,
                                           double discount) {
        DatasetRows::Variable(c, QStringLiteral("ZB.FaelligNetto"), net, Type::Number);
        DatasetRows::Variable(c, QStringLiteral("ZB.FaelligSkonto"), discountDays, Type::Number);
        DatasetRows::Variable(c, QStringLiteral("ZB.Skonto"), discount, Type::Number);
    }

    void defineLine(ListPrintContext& c, const Recordset& line, int privat) {
        // A line without a construction type has a Null here, which counts as 0 and is looked up
        // like any other id.
        const qint64 bauart = qint64(DatasetRows::Number(line.Value(QStringLiteral("Bauart"))));
        // The reference points into the hash and holds only until the next insertion there. The
        // same goes for the texts below; both are used up before another line is looked up.
        const ConstructionType& type = constructionType(c, bauart);
        numberField(c, "Position.BauartID", double(bauart));
        textField(c, "Position.BauartNummer", type.number);
        textField(c, "Position.BauartText", type.text);
        textField(c, "Position.BauartText2", type.text2);

        numberField(c, "Position.Betrag", cents(line.Value(QStringLiteral("SumBetrag"))));
        numberField(c, "Position.Geselle", DatasetRows::Number(line.Value(QStringLiteral("Geselle"))));
        numberField(c, "Position.Gruppe", DatasetRows::Number(line.Value(QStringLiteral("Gruppe"))));

        const QString lnr = DatasetRows::Text(line.Value(QStringLiteral("LNR")));
        const PriceListTexts& texts = priceListTexts(c, lnr, privat);
        textField(c, "Position.Preislistentext", texts.description);
        textField(c, "Position.Tariftext", texts.tariff);
        numberField(c, "Position.lfdNr", DatasetRows::Number(line.Value(QStringLiteral("lfdNr"))));
        textField(c, "Position.LNR", lnr);

        // Sweepings with different quantities have no one quantity: the
        // number of sweepings then carries the summed quantity.
        const double first = DatasetRows::Number(line.Value(QStringLiteral("Z1Menge")));
        const double sum = DatasetRows::Number(line.Value(QStringLiteral("SumMenge")));
        const double count = DatasetRows::Number(line.Value(QStringLiteral("SumAnzahl")));
        // A first quantity of 2, a sum of 6 and 3 sweepings agree, as 6 / 3 = 2: the row shows
        // quantity 2 and 3 sweepings. With a sum of 7 they differ, and it shows quantity 0 and 7
        // sweepings. The tolerance grows with the quantity, to 0.0005 at 500, and absorbs the
        // rounding of the division. A count of 0 is checked first, so nothing is divided by it.
        const bool oneQuantity =
            count != 0 && std::fabs(first - sum / count) <= 1e-6 * std::max(1.0, std::fabs(first));
        numberField(c, "Position.Menge", oneQuantity ? first : 0);
        numberField(c, "Position.Kehrungen", oneQuantity ? count : sum);

        numberField(c, "Position.Preis", cents(line.Value(QStringLiteral("EPreis"))));
        numberField(c, "Position.Zuschlag", cents(line.Value(QStringLiteral("Zuschlag"))));
        numberField(c, "Position.Rabatt", cents(line.Value(QStringLiteral("Rabatt"))));
        numberField(c, "Position.HauptGebuehr", cents(line.Value(QStringLiteral("Hauptgebuehr"))));
    }

    // Each construction type is read once per print.
    const ConstructionType& constructionType(ListPrintContext& c, qint64 id) {
        auto it = constructionTypes_.find(id);
        if (it != constructionTypes_.end())
            return *it;
        // The blanks are stored for an unknown id as well, so it is not queried again on the next
        // line.
        ConstructionType type{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")};
        RecordsetPtr row = c.query(QStringLiteral("Select * from BA where ID=%1;").arg(id));
        if (row && !row->Eof())
            type = {DatasetRows::Text(row->Value(QStringLiteral("BANummer"))),
                    blankForNull(row->Value(QStringLiteral("BAText"))),
                    blankForNull(row->Value(QStringLiteral("BAText2")))};
        // The reference returned is to the stored copy, not to the local variable.
        return *constructionTypes_.insert(id, type);
    }

    // The price-list entry of a service number under the customer kind's
    // number rules; empty texts for a number without one.
    const PriceListTexts& priceListTexts(ListPrintContext& c, const QString& lnr, int privat) {
        // The kind is part of the key, since the same number can lead to another entry under the
        // other kind: "0/0510" and "1/0510" are kept apart.
        const QString key = QString::number(privat) + QLatin1Char('/') + lnr;
        auto it = priceListTexts_.find(key);
        if (it != priceListTexts_.end())
            return *it;
        // The price list is created at the first number looked up, so a print without lines does
        // without it.
        if (!priceList_)
            priceList_ = std::make_unique<clsPL>();
        // The kind has to be set before the number is mapped, because the object is shared by
        // customers of different kinds.
        priceList_->Privat(privat);
        PriceListTexts texts;
        qint64 id = 0;
        // One number that cannot be mapped leaves its texts empty and does not end the print.
        try {
            id = priceList_->LeistungsnummerToID(lnr);
        } catch (const AppError&) {
            id = 0; // a number the rules cannot map has no entry
        }
        if (id != 0) {
            RecordsetPtr row = c.query(QStringLiteral("Select * from PL where ID=%1;").arg(id));
            if (row && !row->Eof())
                texts = {DatasetRows::Text(row->Value(QStringLiteral("BEZEICHNUNG"))),
                         DatasetRows::Text(row->Value(QStringLiteral("Tariftext")))};
        }
        // Empty texts are stored too, so a number without an entry is tried once per customer
        // kind.
        return *priceListTexts_.insert(key, texts);
    }

    QHash<qint64, ConstructionType> constructionTypes_;
    QHash<QString, PriceListTexts> priceListTexts_;
    std::unique_ptr<clsPL> priceList_;
};

} // namespace

// Months and years are not in the grouping, so the stored months of a position collapse into one
// row with summed amounts. First() takes the quantity of one row of the group, which is why
// defineLine compares it with the average. The unit price is the summed price over the summed
// count: 30.00 and 34.00 with a count of 1 each give 32.00. Nz and IIf turn a missing or zero
// count into a price of 0.
QString LinesStatement(qint64 customerId) {
    return QStringLiteral(
               "SELECT DLSollPauschal.Gruppe, DLSollPauschal.LNR, DLSollPauschal.lfdNr, "
               "DLSollPauschal.KundenNr, "
               "DLSollPauschal.Bauart, DLSollPauschal.Geselle, First(DLSollPauschal.Menge) AS Z1Menge, "
               "Sum(DLSollPauschal.Menge) AS SumMenge, Sum(DLSollPauschal.Rabatt) AS Rabatt, "
               "Sum(DLSollPauschal.Zuschlag) AS Zuschlag, Sum(DLSollPauschal.Anzahl) AS SumAnzahl, "
               "Sum(DLSollPauschal.Betrag) AS SumBetrag, Sum(DLSollPauschal.Hauptgebuehr) AS Hauptgebuehr, "
               "IIf(Nz(Sum([Anzahl]), 0) = 0, 0, Sum([Preis]) / Sum([Anzahl])) AS EPreis "
               "FROM DLSollPauschal WHERE (((DLSollPauschal.KundenNr) = %1)) "
               "GROUP BY DLSollPauschal.Gruppe, DLSollPauschal.LNR, DLSollPauschal.lfdNr, "
               "DLSollPauschal.KundenNr, "
               "DLSollPauschal.Bauart, DLSollPauschal.Geselle "
               "ORDER BY DLSollPauschal.Gruppe, DLSollPauschal.LNR, DLSollPauschal.lfdNr;")
        .arg(customerId);
}

// The factory makes a new object when asked, so lookups are not shared between prints. Both names
// have to be registered before a print of these datasets starts.
void Register() {
    for (const char* dataset : {"Pauschal", "AngebotSoll"})
        ListDataset::Register(QString::fromLatin1(dataset), [] { return std::make_unique<FlatRateLines>(); });
}

} // namespace PricedLinePositions
