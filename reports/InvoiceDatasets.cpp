#include "reports/InvoiceDatasets.h"

#include "core/db/SqlLiterals.h"
#include "core/settings/clsFS.h"
#include "core/util/AppError.h"
#include "core/util/ValueReading.h"
#include "reports/DatasetRows.h"
#include "reports/clsTruncation.h"
#include "reports/engine/ReportFormat.h"
#include "reports/engine/ReportNames.h"
#include "reports/engine/ReportValue.h"

#include <QDateTime>
#include <algorithm>

using namespace ReportEngine;

namespace InvoiceDatasets {
namespace {

const QString kEmptyDate = QStringLiteral("1E+100");

// The amounts a building group sums, each as "BG_" and the column.
const char* const kGroupSums[] = {"RGNettoATS",  "RGNettoEUR",    "RGMwStEUR",
                                  "RGBruttoEUR", "RGRabattEUR",   "RGHauptueberpruefungEUR",
                                  "RGBonusEUR",  "RGZuschlagEUR", "RGRueckGutEUR"};

QString eightDigits(const QVariant& value) {
    return QStringLiteral("%1").arg(qint64(DatasetRows::Number(value)), 8, 10, QLatin1Char('0'));
}

// An invoice's print is filed under its own number, so the prints of a run
// each keep a file of their own ("zahlschein_00000104.pdf").
void fileUnderInvoice(ListPrintContext& c) {
    c.customerNumber = DatasetRows::Text(DatasetRows::Column(c.record, QStringLiteral("DS.KNR")));
    c.documentKey = eightDigits(DatasetRows::Column(c.record, QStringLiteral("RGRechNr")));
}

// An alternative text stands for the three texts of its own line.
void defineAlternativeText(ListPrintContext& c, const Recordset& line, const QString& prefix) {
    const QString text = DatasetRows::Text(line.Value(QStringLiteral("RGDET_AlternativText")));
    if (text.isEmpty())
        return;
    for (const char* column : {"RGDET_Bauarttext", "RGDET_Preislistetext", "RGDET_PreislisteTarifText"})
        DatasetRows::Field(c, prefix + '.' + QString::fromLatin1(column), text, ValueType::Text);
}

// Until the job meets an advance-payment line, the variables of its invoice
// name none, so a layout may ask whether the invoice it prints has one.
void noAdvancePaymentLineYet(ListPrintContext& c) {
    DatasetRows::Variable(c, QStringLiteral("Positionen.IDRG"), 0, ValueType::Number);
}

// The lines of the record's invoice, each printed through `printLine` after
// its fields are defined; false when the invoice has none.
bool printInvoiceLines(ListPrintContext& c, const QString& prefix, const std::function<void()>& beforeRow,
                       int& result) {
    const bool merge = clsFS().IsUserCode(52);
    RecordsetPtr lines = c.query(LinesStatement(DatasetRows::Id(c.record, QStringLiteral("RG.ID")), merge));
    bool any = false;
    for (; lines && !lines->Eof(); lines->MoveNext()) {
        any = true;
        if (beforeRow)
            beforeRow();
        DatasetRows::RowAsFields(c, *lines, prefix);
        defineAlternativeText(c, *lines, prefix);
        // An advance-payment line stays on the document until the next one.
        if (DatasetRows::Text(lines->Value(QStringLiteral("RGDET_LNR"))) == QLatin1String("9986"))
            DatasetRows::RowAsVariables(c, *lines, QStringLiteral("Positionen"));
        if ((result = c.printRow()) != 0)
            return true;
    }
    return any;
}

// A column of an invoice row in cents, whether the row names it with its
// table or without; 0 when the row lacks it or leaves it Null.
Cents amountOf(const Recordset& row, const QString& column) {
    int index = row.FieldIndex(column);
    if (index < 0)
        index = row.FieldIndex(QStringLiteral("RG.") + column);
    return index < 0 ? Cents() : Cents::fromValueOrZero(row.Value(index));
}

// The amounts of a whole fee invoice as its customer reads them: the totals
// its header row carries (a collective invoice's member rows carry their
// own objects'), the bonus of all its rows and the cut-off date of the
// arrears or credit.
struct WholeInvoice {
    Cents gross, net, vat, arrearsOrCredit, bonus, toPay;
    QVariant arrearsDate;
    bool ofHeader = false; // read from the invoice's header row, not the record's own

    void takeTotalsOf(const Recordset& row) {
        gross = amountOf(row, QStringLiteral("RGBruttoEUR"));
        net = amountOf(row, QStringLiteral("RGNettoEUR"));
        vat = amountOf(row, QStringLiteral("RGMwStEUR"));
        arrearsOrCredit = amountOf(row, QStringLiteral("RGRueckGutEUR"));
        arrearsDate = DatasetRows::Column(row, QStringLiteral("RG.RueckstandBisDatum"));
    }
};

const QString kWholeInvoice = QStringLiteral("Rechnungssumme.");
const char* const kWholeInvoiceNames[] = {"RGBruttoEUR", "RGNettoEUR",  "RGMwStEUR",         "RGRueckGutEUR",
                                          "RGBonusEUR",  "ZuZahlenEUR", "RueckstandBisDatum"};

// The header row of the record's invoice, under its number, date and main
// customer, with what the invoice asks. Null for a record without a number.
RecordsetPtr headerOfInvoice(ListPrintContext& c) {
    const QVariant number = DatasetRows::Column(c.record, QStringLiteral("RG.RGRechNr"));
    if (DatasetRows::IsNull(number))
        return nullptr;
    const QVariant date = DatasetRows::Column(c.record, QStringLiteral("RG.RGRechDatum"));
    return c.query(
        QStringLiteral("SELECT RG.RGBruttoEUR, RG.RGNettoEUR, RG.RGMwStEUR, RG.RGRueckGutEUR, "
                       "RG.RueckstandBisDatum, ") +
        AmountToPaySelect() +
        QStringLiteral(" FROM RG WHERE RG.RGRechNr = %1 AND RG.RGKundenNr = %2 AND RG.RGUnterKundenNr = 0 "
                       "AND RG.RGRechDatum ")
            .arg(DatasetRows::Id(c.record, QStringLiteral("RG.RGRechNr")))
            .arg(DatasetRows::Id(c.record, QStringLiteral("RG.RGKundenNr"))) +
        (DatasetRows::IsNull(date) ? QStringLiteral("Is Null")
                                   : QStringLiteral("= ") + Globales::SQLDate(date)));
}

WholeInvoice wholeInvoiceOf(ListPrintContext& c) {
    WholeInvoice invoice;
    RecordsetPtr header = headerOfInvoice(c);
    invoice.ofHeader = header && !header->Eof();
    const Recordset& row = invoice.ofHeader ? *header : c.record;
    invoice.takeTotalsOf(row);
    invoice.toPay = AmountToPay(row);
    invoice.bonus = row.FieldIndex(QStringLiteral("RechnungBonusEUR")) >= 0
                        ? amountOf(row, QStringLiteral("RechnungBonusEUR"))
                        : amountOf(row, QStringLiteral("RGBonusEUR"));
    return invoice;
}

// The fields "Rechnungssumme.…" of the record's whole invoice, which a
// layout prints once beneath a collective invoice's objects; read only when
// the layout asks for them. The rows of one invoice follow each other: its
// header is read once for all of them, and the fields stay as they are.
class WholeInvoiceFields {
public:
    void define(ListPrintContext& c) {
        if (std::none_of(std::begin(kWholeInvoiceNames), std::end(kWholeInvoiceNames),
                         [&c](const char* name) {
                             return DatasetRows::Reads(c, kWholeInvoice + QLatin1String(name));
                         }))
            return;
        const QVariantList key{DatasetRows::Column(c.record, QStringLiteral("RG.RGRechNr")),
                               DatasetRows::Column(c.record, QStringLiteral("RG.RGKundenNr")),
                               DatasetRows::Column(c.record, QStringLiteral("RG.RGRechDatum"))};
        if (!lastHeader_.isEmpty() && key == lastHeader_)
            return;
        const WholeInvoice invoice = wholeInvoiceOf(c);
        lastHeader_ = invoice.ofHeader ? key : QVariantList();
        defineFields(c, invoice);
    }

private:
    static void defineFields(ListPrintContext& c, const WholeInvoice& invoice) {
        const auto amount = [&c](const char* name, Cents value) {
            DatasetRows::Field(c, kWholeInvoice + QLatin1String(name), value.toDouble(), ValueType::Number);
        };
        amount("RGBruttoEUR", invoice.gross);
        amount("RGNettoEUR", invoice.net);
        amount("RGMwStEUR", invoice.vat);
        amount("RGRueckGutEUR", invoice.arrearsOrCredit);
        amount("RGBonusEUR", invoice.bonus);
        amount("ZuZahlenEUR", invoice.toPay);
        const std::optional<QDateTime> date = DatasetRows::IsNull(invoice.arrearsDate)
                                                  ? std::nullopt
                                                  : Globales::ReadDateTime(invoice.arrearsDate);
        DatasetRows::Field(c, kWholeInvoice + QStringLiteral("RueckstandBisDatum"),
                           date ? date->date().toString(QStringLiteral("dd.MM.yyyy")) : QString(),
                           ValueType::Text);
    }

    // The number, main customer and date of the invoice whose header the
    // fields hold; empty when they hold a record's own amounts.
    QVariantList lastHeader_;
};

const QString kObject = QStringLiteral("Objekt.");
const char* const kObjectNames[] = {"Drucken", "RGBruttoEUR", "RGNettoEUR"};

// The fields "Objekt.…" of the record's object in a collective invoice: whether
// the row is one of its objects ("Drucken"), and its own gross and net. A
// member row carries its own; the head's own row, which is the header of an
// invoice whose head has services, carries the whole invoice's totals, so
// its object's are those less its members'. A single invoice has no object.
void defineObjectFields(ListPrintContext& c) {
    if (std::none_of(std::begin(kObjectNames), std::end(kObjectNames),
                     [&c](const char* name) { return DatasetRows::Reads(c, kObject + QLatin1String(name)); }))
        return;
    Cents gross = amountOf(c.record, QStringLiteral("RGBruttoEUR"));
    Cents net = amountOf(c.record, QStringLiteral("RGNettoEUR"));
    bool object = DatasetRows::Id(c.record, QStringLiteral("RGUnterKundenNr")) != 0;
    const QVariant number = DatasetRows::Column(c.record, QStringLiteral("RG.RGRechNr"));
    const QVariant date = DatasetRows::Column(c.record, QStringLiteral("RG.RGRechDatum"));
    if (!object && !DatasetRows::IsNull(number)) {
        RecordsetPtr members =
            c.query(QStringLiteral(
                        "SELECT Count(*) AS Anzahl, Sum(Round(RGBruttoEUR, 2)) AS Brutto, "
                        "Sum(Round(RGNettoEUR, 2)) AS Netto FROM RG WHERE RGRechNr = %1 AND RGKundenNr = %2 "
                        "AND RGUnterKundenNr <> 0 AND RGRechDatum ")
                        .arg(DatasetRows::Id(c.record, QStringLiteral("RG.RGRechNr")))
                        .arg(DatasetRows::Id(c.record, QStringLiteral("RG.RGKundenNr"))) +
                    (DatasetRows::IsNull(date) ? QStringLiteral("Is Null")
                                               : QStringLiteral("= ") + Globales::SQLDate(date)));
        if (members && !members->Eof() && members->Value(0).toLongLong() > 0) {
            object = true;
            gross -= Cents::fromValueOrZero(members->Value(1));
            net -= Cents::fromValueOrZero(members->Value(2));
        }
    }
    DatasetRows::Field(c, kObject + QStringLiteral("Drucken"),
                       object ? QStringLiteral("T") : QStringLiteral("F"), ValueType::Boolean);
    DatasetRows::Field(c, kObject + QStringLiteral("RGBruttoEUR"), gross.toDouble(), ValueType::Number);
    DatasetRows::Field(c, kObject + QStringLiteral("RGNettoEUR"), net.toDouble(), ValueType::Number);
}

// "Rechnung": each invoice with its lines ("P") and, when asked, the
// customer's info lines ("I"); the invoice row itself is "R".
class InvoiceList : public ListDataset {
public:
    bool showsProgress() const override { return false; }

    void defineStart(ListPrintContext& c) override {
        DatasetRows::Required(c, QStringLiteral("InfozeilenDrucken"));
        defineNames(c, QStringLiteral("P"));
        wholeInvoice_.define(c);
        defineObjectFields(c);
        noAdvancePaymentLineYet(c);
    }
    void defineDesign(ListPrintContext& c) override {
        defineNames(c, QStringLiteral("R"));
        DatasetRows::DesignStep([this, &c] { wholeInvoice_.define(c); });
        DatasetRows::DesignStep([&c] { defineObjectFields(c); });
    }
    void defineRecord(ListPrintContext& c) override {
        DatasetRows::SetLineKind(c, QStringLiteral("R"));
        wholeInvoice_.define(c);
        defineObjectFields(c);
        c.customerNumber = DatasetRows::Text(DatasetRows::Column(c.record, QStringLiteral("DS.KNR")));
        c.documentKey = eightDigits(DatasetRows::Column(c.record, QStringLiteral("RGRechNr")));
    }
    bool printDetail(ListPrintContext& c, int& result) override {
        result = 0;
        const bool lines = printInvoiceLines(
            c, QStringLiteral("Positionen"), [&c] { DatasetRows::SetLineKind(c, QStringLiteral("P")); },
            result);
        if (result != 0)
            return true;
        if (!lines && (result = c.printRow()) != 0)
            return true;
        if (DatasetRows::Required(c, QStringLiteral("InfozeilenDrucken")).toString() == QLatin1String("T"))
            result = printInfoLines(c);
        return true;
    }

private:
    WholeInvoiceFields wholeInvoice_;

    static void defineNames(ListPrintContext& c, const QString& lineKind) {
        DatasetRows::SetLineKind(c, lineKind);
        DatasetRows::Field(c, QStringLiteral("InfoZeile.NR"), 1, ValueType::Number);
        DatasetRows::Field(c, QStringLiteral("InfoZeile.Text"), QStringLiteral("Infozeile ..."),
                           ValueType::Text);
        DatasetRows::RowAsVariables(c, c.record, QStringLiteral("Rechnung"));
        DatasetRows::DesignStep([&c] {
            DatasetRows::FirstRow(c, QStringLiteral("SELECT TOP 1 * FROM RGDetail;"),
                                  QStringLiteral("Positionen"), true, true);
        });
    }

    static int printInfoLines(ListPrintContext& c) {
        const qint64 member = DatasetRows::Id(c.record, QStringLiteral("RGUnterKundenNr"));
        const qint64 customer = member > 0 ? member : DatasetRows::Id(c.record, QStringLiteral("DS.ID"));
        const QString sql = QStringLiteral("Select * From DI Where KundenNr = %1 AND NR BETWEEN %2 AND %3 "
                                           "ORDER BY DI.NR;")
                                .arg(customer)
                                .arg(DatasetRows::RequiredNumber(c, QStringLiteral("InfozeilenVon")))
                                .arg(DatasetRows::RequiredNumber(c, QStringLiteral("InfozeilenBis")));
        return DatasetRows::PrintInfoLines(c, sql);
    }
};

// "Zahlschein": one slip per invoice line; the code line per record, and
// the sweep dates of the job's first customer. "ZahlscheinDrucken" tells the
// layout whether the invoice asks for a payment: for one with nothing to pay
// it prints the invoice without its slip.
class PaymentSlipList : public ListDataset {
public:
    bool showsProgress() const override { return false; }
    bool listPrintsTruncation() const override { return true; }

    void defineStart(ListPrintContext& c) override {
        DatasetRows::RowAsVariables(c, c.record, QStringLiteral("Zahlschein"));
        DatasetRows::EmptyPaymentSlip(c);
        defineRecord(c);
        defineSweepDates(c);
        defineFirstLine(c);
    }
    // A collective invoice's slip lists every object's lines; its totals are
    // the whole invoice's, whichever row printed last.
    void defineRecord(ListPrintContext& c) override {
        defineSlipWanted(c);
        wholeInvoice_.define(c);
        fileUnderInvoice(c);
    }
    void defineDesign(ListPrintContext& c) override {
        DatasetRows::RowAsVariables(c, c.record, QStringLiteral("Zahlschein"));
        defineSlipWanted(c);
        DatasetRows::DesignStep([this, &c] { wholeInvoice_.define(c); });
        if (c.variables)
            DatasetRows::SamplePaymentSlip(c);
        DatasetRows::Variable(c, QStringLiteral("Kehrtour.Wochentag"), QStringLiteral("Montag"),
                              ValueType::Text);
        QList<QDate> dates;
        for (int month = 1; month <= 12; ++month)
            dates.append(QDate(2001, month, 1));
        defineDates(c, dates);
        DatasetRows::DesignStep([&c] { defineFirstLine(c); });
    }
    bool printDetail(ListPrintContext& c, int& result) override {
        result = 0;
        printInvoiceLines(c, QStringLiteral("Leistungen"), {}, result);
        return true; // an invoice without lines prints nothing
    }

private:
    WholeInvoiceFields wholeInvoice_;

    static void defineSlipWanted(ListPrintContext& c) {
        // A record without the invoice's amounts cannot tell: its slip stays.
        const bool wanted = c.record.FieldIndex(QStringLiteral("RGBruttoEUR")) < 0 ||
                            clsTruncation::AsksForPayment(AmountToPay(c.record));
        DatasetRows::Variable(c, QStringLiteral("ZahlscheinDrucken"),
                              wanted ? QStringLiteral("T") : QStringLiteral("F"), ValueType::Boolean);
    }
    static void defineFirstLine(ListPrintContext& c) {
        DatasetRows::FirstRow(c, QStringLiteral("SELECT TOP 1 * FROM RGDetail;"),
                              QStringLiteral("Leistungen"), true, true);
    }
    static void defineDates(ListPrintContext& c, const QList<QDate>& dates) {
        for (int i = 0; i < 12; ++i)
            c.names.defineVariable(
                QStringLiteral("Kehrtour.Datum%1").arg(i + 1),
                ReportValue::fromContent(
                    i < dates.size() ? QString::number(QDate(1899, 12, 30).daysTo(dates[i])) : kEmptyDate,
                    ValueType::DayNumber));
    }

    static void defineSweepDates(ListPrintContext& c) {
        QString weekday;
        QList<QDate> dates;
        if (DatasetRows::IsSet(c, QStringLiteral("KehrtermineDrucken"))) {
            const QString sql =
                QStringLiteral(
                    "SELECT DISTINCT WeekDay([Datum]) AS Tag, DLSollDetail.Datum, Year([Datum]) AS Jahr "
                    "FROM (DS INNER JOIN DLSoll ON DS.ID = DLSoll.KundenNr) INNER JOIN DLSollDetail ON "
                    "DLSoll.ID = DLSollDetail.ID_DLSOLL Where (((DS.ID) = %1) And ((Year([Datum])) = %2)) "
                    "ORDER BY DLSollDetail.Datum;")
                    .arg(DatasetRows::Id(c.record, QStringLiteral("DS.ID")))
                    .arg(DatasetRows::RequiredNumber(c, QStringLiteral("KehrtermineJahr")));
            for (RecordsetPtr rows = c.query(sql); rows && !rows->Eof() && dates.size() < 12;
                 rows->MoveNext())
                dates.append(rows->Value(QStringLiteral("Datum")).toDate());
            if (!dates.isEmpty())
                weekday = ReportFormat::apply(QVariant(dates.first()), QStringLiteral("dddd"));
        }
        DatasetRows::Variable(c, QStringLiteral("Kehrtour.Wochentag"), weekday, ValueType::Text);
        defineDates(c, dates);
    }
};

// "GruppGross": the building-group totals of each collective invoice, and
// the invoice's own totals beneath them.
class BuildingGroupTotals : public ListDataset {
public:
    // The group names stand from the start with the first invoice's first
    // group, or with nothing where it has no member rows: a layout that
    // prints them beneath an invoice never shows another's amounts.
    void defineStart(ListPrintContext& c) override {
        DatasetRows::RowAsVariables(c, c.record, QStringLiteral("GruppGross"));
        RecordsetPtr groups = c.query(groupsOf(c));
        if (groups && !groups->Eof()) {
            DatasetRows::RowAsFields(c, *groups, QStringLiteral("Positionen"));
        } else {
            DatasetRows::Field(c, QStringLiteral("Positionen.BaugruppeNr"), QString(), ValueType::Text);
            for (const char* column : kGroupSums)
                DatasetRows::Field(c, QStringLiteral("Positionen.BG_") + QLatin1String(column), 0,
                                   ValueType::Number);
        }
        wholeInvoice_.define(c);
    }
    // The designer shows the first groups of the whole firm as samples.
    void defineDesign(ListPrintContext& c) override {
        DatasetRows::RowAsVariables(c, c.record, QStringLiteral("GruppGross"));
        DatasetRows::DesignStep([&c] {
            DatasetRows::FirstRow(c, BuildingGroupStatement(), QStringLiteral("Positionen"), true, false);
        });
        DatasetRows::DesignStep([this, &c] { wholeInvoice_.define(c); });
    }
    void defineRecord(ListPrintContext& c) override {
        wholeInvoice_.define(c);
        fileUnderInvoice(c);
    }
    bool printDetail(ListPrintContext& c, int& result) override {
        result = 0;
        for (RecordsetPtr rows = c.query(groupsOf(c)); rows && !rows->Eof(); rows->MoveNext()) {
            DatasetRows::RowAsFields(c, *rows, QStringLiteral("Positionen"));
            if ((result = c.printRow()) != 0)
                break;
        }
        return true;
    }

private:
    WholeInvoiceFields wholeInvoice_;

    static QString groupsOf(const ListPrintContext& c) {
        return BuildingGroupStatement(DatasetRows::Id(c.record, QStringLiteral("DS.ID")),
                                      DatasetRows::Id(c.record, QStringLiteral("RGRechNr")));
    }
};

// "Sofortfaktura": each immediate invoice with its lines.
class ImmediateInvoiceList : public ListDataset {
public:
    void defineStart(ListPrintContext& c) override {
        DatasetRows::RowAsVariables(c, c.record, QStringLiteral("Sofortfaktura"));
        DatasetRows::FirstRow(c, QStringLiteral("SELECT TOP 1 * FROM ARDetail;"),
                              QStringLiteral("Positionen"), true, false);
    }
    void defineDesign(ListPrintContext& c) override {
        DatasetRows::RowAsVariables(c, c.record, QStringLiteral("Sofortfaktura"));
        DatasetRows::DesignStep([&c] {
            DatasetRows::FirstRow(c, QStringLiteral("SELECT TOP 1 * FROM ARDetail;"),
                                  QStringLiteral("Positionen"), true, false);
        });
    }
    void defineRecord(ListPrintContext& c) override {
        DatasetRows::RowAsVariables(c, c.record, QStringLiteral("Sofortfaktura"));
        c.customerNumber = DatasetRows::Text(DatasetRows::Column(c.record, QStringLiteral("KNR")));
        c.documentKey = eightDigits(DatasetRows::Column(c.record, QStringLiteral("BelegNr")));
    }
    bool printDetail(ListPrintContext& c, int& result) override {
        result = 0;
        const qint64 id = documentId(c);
        for (RecordsetPtr lines =
                 c.query(QStringLiteral("SELECT * FROM ARDetail WHERE ARID = %1 ORDER BY ZEILE;").arg(id));
             lines && !lines->Eof(); lines->MoveNext()) {
            DatasetRows::RowAsFields(c, *lines, QStringLiteral("Positionen"));
            if ((result = c.printRow()) != 0)
                break;
        }
        return true;
    }

private:
    // The caller may name the document; else it is the record's.
    static qint64 documentId(const ListPrintContext& c) {
        if (DatasetRows::IsNull(c.parameter1) || c.parameter1.toString().isEmpty())
            return DatasetRows::Id(c.record, QStringLiteral("AR.ID"));
        const std::optional<double> id = Globales::ReadNumber(c.parameter1);
        if (!id || qint64(*id) != *id)
            throw AppError(
                13, QStringLiteral("Die Belegnummer \"%1\" ist keine Nummer.").arg(c.parameter1.toString()),
                QStringLiteral("clsLLDesign"));
        return qint64(*id);
    }
};

// "ZSRechnungA4" prints as a card; its list designer offers the first record as variables.
class A4InvoiceSlip : public ListDataset {
public:
    void defineDesign(ListPrintContext& c) override {
        DatasetRows::RowAsVariables(c, c.record, QStringLiteral("ZSRechnungA4"));
    }
};

} // namespace

QString LinesStatement(qint64 invoiceId, bool mergeRunningNumbers) {
    const QString runningNumber = mergeRunningNumbers ? QString() : QStringLiteral("RGDetail.RGDET_LfdNr, ");
    const QString groups =
        QStringLiteral("RGDetail.IDRG, RGDetail.RGDET_Gruppe, RGDetail.RGDET_LNR, ") + runningNumber +
        QStringLiteral("RGDetail.RGDET_Bauarttext, RGDetail.RGDET_Alternativtext, "
                       "RGDetail.RGDET_PreislisteText, RGDetail.RGDET_PreislisteTarifText, "
                       "RGDetail.RGDET_Datum");
    return QStringLiteral("SELECT ") + groups +
           QStringLiteral(
               ", Avg(RGDetail.RGDET_Einzelpreis) AS [RGDET_Einzelpreis], Sum(RGDetail.RGDET_Menge) AS "
               "[RGDET_Menge], Sum(RGDetail.RGDET_Anzahl) AS [RGDET_Anzahl], Sum(RGDetail.RGDET_Betrag) AS "
               "[RGDET_Betrag], Sum(RGDetail.RGDET_Zuschlag) AS [RGDET_Zuschlag], Avg(RGDetail.RGDET_Rabatt) "
               "AS [RGDET_Rabatt], Sum(RGDetail.RGDET_Haupueberpruefung) AS [RGDET_Haupueberpruefung] "
               "From RGDetail Where ((RGDetail.IDRG = %1)) GROUP BY ")
               .arg(invoiceId) +
           groups + QStringLiteral(" ORDER BY Min(RGDetail.RGDET_Zeile);");
}

// The member rows of the statement's RG row's invoice.
const QString kMembersOfInvoice = QStringLiteral(
    " FROM RG AS RGObjekt WHERE RGObjekt.RGKundenNr = RG.RGKundenNr AND RGObjekt.RGRechNr = RG.RGRechNr AND "
    "RGObjekt.RGUnterKundenNr <> 0");

QString BuildingGroupStatement(qint64 customerId, qint64 invoiceNumber) {
    const QString group = QStringLiteral("Left(Format(RG.RGReihenfolge,'00000'),2)");
    const bool oneInvoice = customerId != 0 || invoiceNumber != 0;
    QString sql = QStringLiteral("SELECT ") + group + QStringLiteral(" AS BaugruppeNr");
    for (const char* column : kGroupSums) {
        const QString name = QString::fromLatin1(column);
        // The head's own row of an invoice whose head has services carries
        // the invoice's totals (its bonus alone is its own): its object's
        // amounts are those less the members'.
        if (oneInvoice && name != QLatin1String("RGBonusEUR"))
            sql += QStringLiteral(", Sum(IIf(RG.RGUnterKundenNr <> 0, Round(RG.%1, 2), Round(RG.%1, 2) - "
                                  "(SELECT Nz(Sum(Round(RGObjekt.%1, 2)), 0)") +
                   kMembersOfInvoice + QStringLiteral("))) AS BG_%1");
        else
            sql += QStringLiteral(", Sum(Round(RG.%1, 2)) AS BG_%1");
        sql = sql.arg(name);
    }
    sql += QStringLiteral(" FROM RG");
    // The head's own object counts where it had services (its row has lines)
    // beside members of its invoice.
    if (oneInvoice)
        sql +=
            QStringLiteral(" WHERE RG.RGKundenNr = %1 AND RG.RGRechNr = %2 AND (RG.RGUnterKundenNr <> 0 OR "
                           "(EXISTS (SELECT RGDetail.IDRG FROM RGDetail WHERE RGDetail.IDRG = RG.ID) AND "
                           "EXISTS (SELECT RGObjekt.ID") +
            kMembersOfInvoice + QStringLiteral(")))");
    if (oneInvoice)
        sql = sql.arg(customerId).arg(invoiceNumber);
    return sql + QStringLiteral(" GROUP BY ") + group + QStringLiteral(" ORDER BY ") + group + ';';
}

namespace {

// The rows of the invoice of the statement's RG row. An invoice billed again
// keeps its number and takes a new date: a member row it no longer bills
// keeps the old date and is not one of its rows.
const QString kRowsOfInvoice = QStringLiteral(
    " FROM RG AS RGTeil WHERE RGTeil.RGRechNr = RG.RGRechNr AND RGTeil.RGKundenNr = RG.RGKundenNr AND "
    "(RGTeil.RGRechDatum = RG.RGRechDatum OR (RGTeil.RGRechDatum Is Null AND RG.RGRechDatum Is Null)))");

QString bonusSelect(QLatin1String currency) {
    return QStringLiteral("(SELECT Round(Nz(Sum(RGTeil.RGBonus%1), 0), 2)").arg(currency) + kRowsOfInvoice +
           QStringLiteral(" AS RechnungBonus") + currency;
}

// Only the header's gross and arrears: a member row carries its own
// object's gross, and the first one the arrears as well.
QString toPaySelect(QLatin1String currency) {
    return QStringLiteral("(SELECT Round(Sum(IIf(Nz(RGTeil.RGUnterKundenNr, 0) = 0, "
                          "Nz(RGTeil.RGBrutto%1, 0) + Nz(RGTeil.RGRueckGut%1, 0), 0) + "
                          "Nz(RGTeil.RGBonus%1, 0)), 2)")
               .arg(currency) +
           kRowsOfInvoice + QStringLiteral(" AS ZuZahlen") + currency;
}

const QLatin1String kCurrencies[] = {QLatin1String("EUR"), QLatin1String("ATS")};

} // namespace

QString AmountToPaySelect() {
    QStringList items;
    for (const QLatin1String currency : kCurrencies)
        items << toPaySelect(currency) << bonusSelect(currency);
    return items.join(QStringLiteral(", "));
}

QString EuroAmountToPaySelect() {
    return toPaySelect(kCurrencies[0]);
}

QString InvoiceBonusSelect() {
    QStringList items;
    for (const QLatin1String currency : kCurrencies)
        items << bonusSelect(currency);
    return items.join(QStringLiteral(", "));
}

TruncationColumns AmountToPayColumns() {
    return {{QStringLiteral("ZuZahlenEUR")}, {QStringLiteral("ZuZahlenATS")}, QStringLiteral("DS.KNR")};
}

Cents AmountToPay(const Recordset& invoice) {
    if (invoice.FieldIndex(QStringLiteral("ZuZahlenEUR")) >= 0)
        return amountOf(invoice, QStringLiteral("ZuZahlenEUR"));
    return amountOf(invoice, QStringLiteral("RGBruttoEUR")) +
           amountOf(invoice, QStringLiteral("RGRueckGutEUR")) +
           amountOf(invoice, QStringLiteral("RGBonusEUR"));
}

void AddTo(QHash<QString, ListDataset::Factory>& table) {
    table.insert(QStringLiteral("Rechnung"), [] { return std::make_unique<InvoiceList>(); });
    table.insert(QStringLiteral("Zahlschein"), [] { return std::make_unique<PaymentSlipList>(); });
    table.insert(QStringLiteral("GruppGross"), [] { return std::make_unique<BuildingGroupTotals>(); });
    table.insert(QStringLiteral("Sofortfaktura"), [] { return std::make_unique<ImmediateInvoiceList>(); });
    table.insert(QStringLiteral("ZSRechnungA4"), [] { return std::make_unique<A4InvoiceSlip>(); });
}

} // namespace InvoiceDatasets
