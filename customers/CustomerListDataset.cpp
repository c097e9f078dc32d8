/*
 * Supplies the rows of the printed customer list: a line of kind "K" for each customer, followed
 * on request by its info lines, planned services ("L") and installations ("D"). The flags read in
 * defineStart() steer the printing of every record, so it has to run before printDetail(). Field
 * names are announced to the layout beforehand from sample rows, and the same SQL builders serve
 * both the samples and the real rows. A non-zero result from printing a row stops the remaining
 * output of that customer and is handed back to the caller.
 */
#include "customers/CustomerListDataset.h"

#include "core/base/Clock.h"
#include "customers/DueRule.h"
#include "reports/DatasetRows.h"
#include "reports/LLDefinitions.h"
#include "reports/ListDataset.h"
#include "reports/engine/ReportNames.h"
#include "reports/engine/ReportValue.h"

#include <QDate>
#include <set>

using namespace ReportEngine;

namespace CustomerListDataset {
namespace {

const QString kServices = QStringLiteral("Leistungen");
const QString kInstallations = QStringLiteral("Kesseldaten");
const QString kDueMonths = QStringLiteral("SollLeistungen.Leistungsmonate");

QString today() {
    return Clock::today().toString(QStringLiteral("dd.MM.yyyy"));
}

// Sets the four info line fields together, so that no field keeps a value from an earlier line.
void defineInfoLine(ListPrintContext& c, const QVariant& number, const QString& text, bool remind,
                    const QString& date) {
    DatasetRows::Field(c, QStringLiteral("InfoZeile.NR"), number, ValueType::Number);
    DatasetRows::Field(c, QStringLiteral("InfoZeile.Text"), text, ValueType::Text);
    DatasetRows::Field(c, QStringLiteral("InfoZeile.Erinnern"),
                       remind ? QStringLiteral("T") : QStringLiteral("F"), ValueType::Boolean);
    DatasetRows::Field(c, QStringLiteral("InfoZeile.Datum"), date, ValueType::Date);
}

// Rows of a statement as fields with the date mode off, each printed as the
// kind. Only the columns the layout reads are defined: a customer's services
// have twenty columns, of which a list shows a few.
int printRows(ListPrintContext& c, const QString& sql, const QString& prefix, const QString& kind) {
    RecordsetPtr rows = c.query(sql);
    if (!rows || rows->Eof())
        return 0;
    // The column definitions are prepared once from the recordset and then filled from each row,
    // which saves examining the columns again for every line.
    const LLDefinitions::RecordDefinitions columns(*rows, prefix, false, LLDefinitions::Target::Fields,
                                                   c.usedNames);
    for (; !rows->Eof(); rows->MoveNext()) {
        DatasetRows::SetLineKind(c, kind);
        columns.define(c.names, *rows);
        // A non-zero result ends the loop at once and is passed up unchanged; 0 means that all
        // rows were printed or that there were none.
        if (const int result = c.printRow())
            return result;
    }
    return 0;
}

class CustomerRows : public ListDataset {
public:
    void defineStart(ListPrintContext& c) override {
        infoLines_ = DatasetRows::Required(c, QStringLiteral("Infozeilen")).toString() == QLatin1String("T");
        services_ = DatasetRows::Required(c, kServices).toString() == QLatin1String("T");
        installations_ = DatasetRows::IsSet(c, kInstallations);
        // The mere presence of this variable chooses between two ways of printing. With it, the
        // customer line itself carries one info line; without it, the info lines follow as rows of
        // their own.
        carriedInfoLine_ = DatasetRows::Exists(c, QStringLiteral("InfozeilenAnzahl"));
        if (carriedInfoLine_)
            highestInfoLine_ = DatasetRows::RequiredNumber(c, QStringLiteral("InfozeilenAnzahl"));
        defineNames(c, QString());
    }
    void defineDesign(ListPrintContext& c) override {
        // A made-up list of months, so the designer shows the shape that dueMonths() produces: the
        // year, a colon and the months.
        defineNames(c, QStringLiteral("2003: 1,2,3,4,5,6,12"));
    }
    void defineRecord(ListPrintContext& c) override { DatasetRows::SetLineKind(c, QStringLiteral("K")); }

    // The order of the steps is the order on paper. Whatever the customer line shows, due months
    // and carried info line included, must be set before the first printRow(), and the dependent
    // rows come after it.
    bool printDetail(ListPrintContext& c, int& result) override {
        result = 0;
        // The due months cost a query per customer: only for a layout that
        // shows them.
        if (DatasetRows::Reads(c, kDueMonths))
            DatasetRows::Field(c, kDueMonths, dueMonths(c, firstColumnId(c)), ValueType::Text);
        // The customer is looked up only when info lines are wanted, so a query without the ID
        // columns is not asked for them needlessly.
        const qint64 customer = infoLines_ ? infoLineCustomer(c) : 0;
        if (infoLines_ && carriedInfoLine_)
            defineCarriedInfoLine(c, customer);
        if ((result = c.printRow()) != 0)
            return true;
        // Printing separate info lines excludes the carried one, so the same line does not appear
        // twice for a customer.
        if (infoLines_ && !carriedInfoLine_ && (result = printInfoLines(c, customer)) != 0)
            return true;
        // Services and installations are always looked up by "DS.ID"; the fallback to "ID" applies
        // to the info lines alone.
        const qint64 id = DatasetRows::Id(c.record, QStringLiteral("DS.ID"));
        if (services_ &&
            (result = printRows(c, PlannedServicesStatement(id), kServices, QStringLiteral("L"))) != 0)
            return true;
        if (installations_)
            result = printRows(c, InstallationsStatement(id), kInstallations, QStringLiteral("D"));
        return true;
    }

private:
    // The names of the rows: sample info line, one customer's services (the
    // names and types are those of every customer's), the first installation.
    void defineNames(ListPrintContext& c, const QString& dueMonths) {
        // Starts with the line kind of a customer row, since the names defined here describe the
        // list before any record has been read.
        DatasetRows::SetLineKind(c, QStringLiteral("K"));
        defineInfoLine(c, 1, QStringLiteral("Infozeile ..."), true, today());
        DatasetRows::DesignStep([&c] {
            RecordsetPtr first = c.query(QStringLiteral("SELECT TOP 1 KundenNr FROM DLSoll;"));
            if (!first || first->Eof())
                return;
            // Any customer with a planned service will do as the sample, because the statement
            // returns the same columns for each one. Without such a customer, or without rows, no
            // service names are defined.
            RecordsetPtr rows =
                c.query(PlannedServicesStatement(DatasetRows::Id(*first, QStringLiteral("KundenNr"))));
            if (rows && !rows->Eof())
                LLDefinitions::DefiniereAusRecordset(c.names, *rows, kServices, false,
                                                     LLDefinitions::Target::Fields);
        });
        DatasetRows::Field(c, QStringLiteral("SollLeistungen.Leistungsmonate"), dueMonths, ValueType::Text);
        if (DatasetRows::IsSet(c, kInstallations))
            DatasetRows::DesignStep([&c] {
                // Customer 0 asks for a single installation of whichever customer comes first.
                RecordsetPtr rows = c.query(InstallationsStatement(0));
                if (rows && !rows->Eof())
                    LLDefinitions::DefiniereAusRecordset(c.names, *rows, kInstallations, false,
                                                         LLDefinitions::Target::Fields);
            });
    }

    static qint64 firstColumnId(const ListPrintContext& c) {
        // A record without columns has no first field name to read, so it gives customer 0.
        if (c.record.FieldCount() == 0)
            return 0;
        return DatasetRows::Id(c.record, c.record.FieldNames().first());
    }

    static QString dueMonths(ListPrintContext& c, qint64 customer) {
        // The set removes duplicates and sorts by number, not as text. For the year 2024, due
        // months read as 12, 3 and 3 give "2024: 3,12". When nothing is due the text is empty,
        // without the year.
        std::set<qint64> months;
        for (RecordsetPtr rows = c.query(PlannedMonthsStatement(customer)); rows && !rows->Eof();
             rows->MoveNext())
            if (IsDue(rows->Value(QStringLiteral("Jahr")), rows->Value(QStringLiteral("Intervall")), c.year))
                months.insert(qint64(DatasetRows::Number(rows->Value(QStringLiteral("Monat")))));
        QStringList texts;
        for (const qint64 month : months)
            texts << QString::number(month);
        return texts.isEmpty() ? QString() : QString::number(c.year) + QStringLiteral(": ") + texts.join(',');
    }

    // The info lines belong to "DS.ID", or to "ID" when the query has no such column.
    static qint64 infoLineCustomer(const ListPrintContext& c) {
        // FieldIndex() is negative for a missing column, which is how the two kinds of query are
        // told apart.
        return DatasetRows::Id(c.record, c.record.FieldIndex(QStringLiteral("DS.ID")) >= 0
                                             ? QStringLiteral("DS.ID")
                                             : QStringLiteral("ID"));
    }

    // The customer row carries its info line with the highest number up to the limit.
    void defineCarriedInfoLine(ListPrintContext& c, qint64 customer) const {
        // Clears the fields first. Without this, a customer with no matching info line would print
        // the one of the customer before.
        defineInfoLine(c, 0, QString(), true, today());
        const QString sql =
            QStringLiteral("Select * From DI Where DI.NR <= %1 AND KundenNr = %2 ORDER BY DI.NR;")
                .arg(highestInfoLine_)
                .arg(customer);
        for (RecordsetPtr lines = c.query(sql); lines && !lines->Eof(); lines->MoveNext())
            DatasetRows::InfoLine(c, *lines);
    }

    static int printInfoLines(ListPrintContext& c, qint64 customer) {
        return DatasetRows::PrintInfoLines(
            c, QStringLiteral("Select * From DI Where KundenNr = %1 ORDER BY DI.NR;").arg(customer));
    }

    bool infoLines_ = false, services_ = false, installations_ = false;
    bool carriedInfoLine_ = false;
    qint64 highestInfoLine_ = 0;
};

} // namespace

// A crosstab with one row per group, LNR and lfdNr, and the planned values spread over the months.
// The fixed list after PIVOT creates all twelve month columns even when a month has no value, so
// field names taken from one customer fit every other.
QString PlannedServicesStatement(qint64 customerId) {
    return QStringLiteral(
               "TRANSFORM First(DLSollDetail.SollVorgabe) AS [ErsterWert von SollVorgabe] SELECT "
               "DLSoll.Gruppe, "
               "DLSoll.LNR, DLSoll.lfdNr, First(DLSollDetail.Intervall) AS [Intervall], "
               "First(DLSollDetail.Jahr) AS "
               "[Jahr], First(DLSoll.Z1) AS [Z1], First(BA.BAText) AS [BAText], First(BA.BANummer) as "
               "[BANummer], "
               "First(BA.BAKurztext) AS [BAKurztext] FROM (DLSoll LEFT JOIN BA ON BA.ID = DLSoll.Bauart) "
               "INNER JOIN "
               "DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL Where (((DLSoll.KundenNr) = %1)) GROUP BY "
               "DLSoll.Gruppe, DLSoll.LNR, DLSoll.lfdNr ORDER BY DLSoll.Gruppe, DLSoll.LNR, DLSoll.lfdNr, "
               "DLSollDetail.Monat PIVOT DLSollDetail.Monat In (1,2,3,4,5,6,7,8,9,10,11,12);")
        .arg(customerId);
}

// The statement has two uses: a real ID selects all installations of that customer, while 0 drops
// the filter and returns one row as a sample. The joins are inner joins, so an installation
// appears only if each of its codes has an entry in the matching lookup table.
QString InstallationsStatement(qint64 customerId) {
    return QStringLiteral(
               "SELECT %1KDKesseldaten.*, KDAnlagenarten.Anlagenbezeichnung, KDBrennerarten.Brennerart, "
               "KDBrennstoffarten.Brennstoffname, KDKesselbauarten.Kesselbauart, "
               "KDZusHeizungen.HeizngenZusatzBezeichnung, KDTankarten.Tankbezeichnung, "
               "KDSituierung.Situierungsbezeichung FROM KDSituierung INNER JOIN (KDTankarten INNER JOIN "
               "((KDBrennstoffarten INNER JOIN (KDKesselbauarten INNER JOIN (KDBrennerarten INNER JOIN "
               "(KDKesseldaten "
               "INNER JOIN KDAnlagenarten ON KDKesseldaten.Art = KDAnlagenarten.Anlagenartnummer) ON "
               "KDBrennerarten.Brennernummer = KDKesseldaten.BAR) ON KDKesselbauarten.Kesselartnummer = "
               "KDKesseldaten.Kar) ON KDBrennstoffarten.Brennstoffnummer = KDKesseldaten.HAR) INNER JOIN "
               "KDZusHeizungen ON KDKesseldaten.SON = KDZusHeizungen.HeizungenZusatz) ON "
               "KDTankarten.Tankartennummer "
               "= KDKesseldaten.Tar) ON KDSituierung.Situierungsnummer = KDKesseldaten.Ort Where %2 ORDER BY "
               "KDKesseldaten.KeNr%3;")
        .arg(customerId == 0 ? QStringLiteral("TOP 1 ") : QString(),
             customerId == 0 ? QStringLiteral("1=1")
                             : QStringLiteral("KDKesseldaten.KundenID = %1").arg(customerId),
             // TOP keeps every row tied with the first: one per customer
             // without the key as the last order.
             customerId == 0 ? QStringLiteral(", KDKesseldaten.ID") : QString());
}

// Leaves out details without a month or without a planned value, so that dueMonths() only has to
// decide about the year.
QString PlannedMonthsStatement(qint64 customerId) {
    return QStringLiteral(
               "SELECT DLSollDetail.Monat, DLSollDetail.Jahr, DLSollDetail.Intervall FROM DLSoll INNER JOIN "
               "DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL Where (((DLSoll.KundenNr) = %1) And "
               "((DLSollDetail.Monat) > 0) And ((DLSollDetail.SollVorgabe) Is Not Null));")
        .arg(customerId);
}

// A missing start year or interval means not due. The test comes before the conversion to numbers,
// so Null never enters the due rule as a year or an interval.
bool IsDue(const QVariant& startYear, const QVariant& interval, int year) {
    if (DatasetRows::IsNull(startYear) || DatasetRows::IsNull(interval))
        return false;
    return DueRule::IsDue(year, int(DatasetRows::Number(startYear)), int(DatasetRows::Number(interval)));
}

// Each call of the factory creates a new object, so flags read for one print run are not carried
// into an object made for another.
void Register() {
    ListDataset::Register(QStringLiteral("Kunden"), [] { return std::make_unique<CustomerRows>(); });
}

} // namespace CustomerListDataset
