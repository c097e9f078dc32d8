/*
 * Supplies the data for two list prints, reminders and account sheets, each as a ListDataset that
 * AddTo registers under the print's name. A dataset first defines its variables and fields with
 * start or sample values, then defineRecord sets them for the current record and printDetail
 * prints that record's lines. Both pass their values through the ListPrintContext and choose the
 * kind of line with SetLineKind before printing. AccountSheets also carries state from one record
 * to the next, so its calls must keep that order.
 */
#include "reports/AccountDatasets.h"

#include "core/db/SqlLiterals.h"
#include "core/util/AppError.h"
#include "core/util/ValueReading.h"
#include "reports/DatasetRows.h"
#include "reports/engine/ReportNames.h"
#include "reports/engine/ReportValue.h"

#include <QDateTime>
#include <QRegularExpression>

using namespace ReportEngine;

namespace AccountDatasets {
namespace {

void definePaymentTerms(ListPrintContext& c, double net, double discountDays, double discount) {
    DatasetRows::Variable(c, QStringLiteral("ZB.FaelligNetto"), net, ValueType::Number);
    DatasetRows::Variable(c, QStringLiteral("ZB.FaelligSkonto"), discountDays, ValueType::Number);
    DatasetRows::Variable(c, QStringLiteral("ZB.Skonto"), discount, ValueType::Number);
}

// "Mahnung": each reminder ("M") with its lines ("P"), the customer's
// payment terms and the code line.
class DunningList : public ListDataset {
public:
    bool listPrintsTruncation() const override { return true; }
    // Names the amount columns in euro and in schilling, then the column with the customer number.
    // The parameter makes no difference here.
    TruncationColumns truncationColumns(bool) const override {
        return {{"BetragEUR", "MahnspesenEUR", "VerzugszinsenEUR"},
                {"BetragATS", "MahnspesenATS", "VerzugszinsenATS"},
                "DS.KNR"};
    }

    void defineStart(ListPrintContext& c) override {
        defineCommon(c);
        DatasetRows::EmptyPaymentSlip(c);
        defineFirstLine(c);
    }
    // Differs from defineStart in its payment slip: the design gets sample values, and only when
    // variables are being defined, while a real print starts with an empty slip.
    void defineDesign(ListPrintContext& c) override {
        defineCommon(c);
        if (c.variables)
            DatasetRows::SamplePaymentSlip(c);
        DatasetRows::DesignStep([&c] { defineFirstLine(c); });
    }
    void defineRecord(ListPrintContext& c) override {
        DatasetRows::SetLineKind(c, QStringLiteral("M"));
        DatasetRows::RowAsVariables(c, c.record, QStringLiteral("Mahnung"));
        c.customerNumber = DatasetRows::Text(DatasetRows::Column(c.record, QStringLiteral("DS.KNR")));
        const QVariant created = DatasetRows::Column(c.record, QStringLiteral("Mahnung.Erstellungsdatum"));
        const std::optional<QDateTime> moment = Globales::ReadDateTime(created);
        // The creation date as a sortable text, so 5 March 2024 gives "20240305"; a date that
        // cannot be read leaves the key empty.
        c.documentKey = moment ? moment->date().toString(QStringLiteral("yyyyMMdd")) : QString();
        // Set to 0 before the lookup, because both ways out below may leave the terms untouched:
        // no terms on the customer, or no matching row in ZB. Otherwise the previous customer's
        // terms, or the start values, would be printed.
        definePaymentTerms(c, 0, 0, 0);
        // A customer without payment terms has none to look up.
        const QVariant terms = DatasetRows::Column(c.record, QStringLiteral("ZahlBedRFK"));
        if (DatasetRows::IsNull(terms))
            return;
        RecordsetPtr rows = c.query(QStringLiteral("SELECT * From ZB Where ID = %1")
                                        .arg(DatasetRows::Id(c.record, QStringLiteral("ZahlBedRFK"))));
        if (rows && !rows->Eof())
            definePaymentTerms(c, DatasetRows::Number(rows->Value(QStringLiteral("FaelligNetto"))),
                               DatasetRows::Number(rows->Value(QStringLiteral("FaelligSkonto"))),
                               DatasetRows::Number(rows->Value(QStringLiteral("Skonto"))));
    }
    static void defineCommon(ListPrintContext& c) {
        DatasetRows::SetLineKind(c, QStringLiteral("M"));
        DatasetRows::RowAsVariables(c, c.record, QStringLiteral("Mahnung"));
        // Start values only, so that the variables exist; defineRecord replaces them for each
        // reminder.
        definePaymentTerms(c, 14, 7, 2);
    }
    static void defineFirstLine(ListPrintContext& c) {
        DatasetRows::FirstRow(c, QStringLiteral("SELECT TOP 1 * FROM MahnungDetail;"),
                              QStringLiteral("MahnungsPositionen"), true, false);
    }

    // Prints the lines in the order of Zeile. A non-zero result from printRow ends the loop and is
    // handed back in result; the return value is true even then, so the caller has to look at
    // result.
    bool printDetail(ListPrintContext& c, int& result) override {
        result = 0;
        const QString sql = QStringLiteral("SELECT * FROM MahnungDetail WHERE MahnungID = %1 ORDER BY Zeile;")
                                .arg(DatasetRows::Id(c.record, QStringLiteral("Mahnung.ID")));
        for (RecordsetPtr lines = c.query(sql); lines && !lines->Eof(); lines->MoveNext()) {
            DatasetRows::SetLineKind(c, QStringLiteral("P"));
            DatasetRows::RowAsFields(c, *lines, QStringLiteral("MahnungsPositionen"));
            if ((result = c.printRow()) != 0)
                break;
        }
        return true;
    }
};

// "Konten": the lines of each customer's account sheet ("K") from "DatumVon"
// on, with the balance brought forward from the lines before it; a customer
// with earlier lines shows that balance once on a line "X".
class AccountSheets : public ListDataset {
public:
    void defineStart(ListPrintContext& c) override {
        // Has to be set before the first record, as defineRecord and printDetail both compare with
        // it. A "DatumVon" that holds no date ends the print here with an AppError.
        from_ = dateFrom(c);
        defineDesign(c);
    }
    void defineDesign(ListPrintContext& c) override {
        DatasetRows::SetLineKind(c, QStringLiteral("K"));
        defineBalance(c, 1999.99, 1999.99);
    }
    // Brings the balance forward on a customer's first record and sets it to 0 on the others, so
    // it is not counted again. With earlier amounts of 100 and -30 the first record gets 70. The
    // records must come grouped by customer: in the order A, B, A the second A would count as new
    // and get its balance twice.
    void defineRecord(ListPrintContext& c) override {
        const qint64 customer = DatasetRows::Id(c.record, QStringLiteral("DS.ID"));
        firstOfCustomer_ = !previousCustomer_ || *previousCustomer_ != customer;
        if (!firstOfCustomer_) {
            defineBalance(c, 0, 0);
            return;
        }
        // Sums the lines strictly before the start date, while printDetail treats that day itself
        // as current. A line is therefore either in the balance or on the sheet, never in both.
        const QString sql = QStringLiteral("SELECT Sum(KT.Betrag) AS [SummeBetrag], Sum(KT.BetragATS) AS "
                                           "[SummeBetragATS] From KT WHERE (((KT.BelegDatum)<%1) AND "
                                           "((KT.KundenNr)=%2));")
                                .arg(Globales::SQLDate(QVariant(from_)))
                                .arg(customer);
        RecordsetPtr sums = c.query(sql);
        const bool any = sums && !sums->Eof();
        defineBalance(c, any ? DatasetRows::Number(sums->Value(QStringLiteral("SummeBetrag"))) : 0,
                      any ? DatasetRows::Number(sums->Value(QStringLiteral("SummeBetragATS"))) : 0);
    }
    // Prints a current line as "K". An earlier line is printed only as the customer's first
    // record, as "X" with the balance; further ones are skipped. Earlier lines must come first
    // within a customer: if a current line leads, the balance goes out on that "K" line and no "X"
    // follows. A date that cannot be read counts as earlier.
    bool printDetail(ListPrintContext& c, int& result) override {
        result = 0;
        const std::optional<QDateTime> date =
            Globales::ReadDateTime(DatasetRows::Column(c.record, QStringLiteral("Belegdatum")));
        const bool current = date && date->date() >= from_;
        if (current) {
            DatasetRows::SetLineKind(c, QStringLiteral("K"));
            result = c.printRow();
        } else if (firstOfCustomer_) {
            DatasetRows::SetLineKind(c, QStringLiteral("X"));
            result = c.printRow();
        }
        // Set after the line is handled, also when nothing was printed, since the next
        // defineRecord needs it to tell whether the customer changes.
        previousCustomer_ = DatasetRows::Id(c.record, QStringLiteral("DS.ID"));
        return true;
    }

private:
    static void defineBalance(ListPrintContext& c, double euro, double schilling) {
        DatasetRows::Field(c, QStringLiteral("Konten.SaldoSummeEUR"), euro, ValueType::Number);
        DatasetRows::Field(c, QStringLiteral("Konten.SaldoSummeATS"), schilling, ValueType::Number);
    }

    // "DatumVon" comes as a date literal (#month/day/year#); a date or a
    // date text is taken as well.
    static QDate dateFrom(const ListPrintContext& c) {
        const QVariant value = DatasetRows::Required(c, QStringLiteral("DatumVon"));
        const QString text = DatasetRows::Text(value).trimmed();
        static const QRegularExpression literal(QStringLiteral("^#(\\d{1,2})/(\\d{1,2})/(\\d{4})#$"));
        // The month comes first: #3/5/2024# is 5 March 2024. A literal with an impossible date
        // such as #2/30/2024# matches the pattern but is not valid; it goes straight to the error
        // and is not tried as a date text.
        if (const QRegularExpressionMatch m = literal.match(text); m.hasMatch()) {
            const QDate date(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
            if (date.isValid())
                return date;
        } else if (const std::optional<QDateTime> moment = Globales::ReadDateTime(value)) {
            return moment->date();
        }
        throw AppError(13, QStringLiteral("Die Druckvariable \"DatumVon\" enthält kein Datum: %1").arg(text),
                       QStringLiteral("clsLLDesign"));
    }

    QDate from_;
    // Empty until the first record has been handled, so that record counts as a new customer
    // whatever its ID is.
    std::optional<qint64> previousCustomer_;
    bool firstOfCustomer_ = true;
};

} // namespace

// The table holds factories, not datasets: each call makes a new object, so the customer and start
// date kept by one account print do not reach the next. An entry already stored under the same
// name is replaced.
void AddTo(QHash<QString, ListDataset::Factory>& table) {
    table.insert(QStringLiteral("Mahnung"), [] { return std::make_unique<DunningList>(); });
    table.insert(QStringLiteral("Konten"), [] { return std::make_unique<AccountSheets>(); });
}

} // namespace AccountDatasets
