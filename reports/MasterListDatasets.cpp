/*
 * Supplies the special handling for five master-data and route lists. The print loop calls
 * defineStart for first values, defineRecord for the extra fields of a record, and printDetail
 * where a handler prints rows itself or suppresses them. Several handlers remember something from
 * one record to the next, such as a date, a counter or a prepared statement, so one object has to
 * serve the whole print and see its records in order.
 */
#include "reports/MasterListDatasets.h"

#include "core/base/Clock.h"
#include "core/db/BoundStatement.h"
#include "core/util/AppError.h"
#include "core/util/ValueReading.h"
#include "reports/DatasetRows.h"
#include "reports/LLDefinitions.h"
#include "reports/engine/ReportNames.h"
#include "reports/engine/ReportValue.h"

#include <QDateTime>
#include <QVector>
#include <memory>
#include <optional>

using namespace ReportEngine;

namespace MasterListDatasets {
namespace {

// The content given to a date place that has no date.
const QString kNoDate = QStringLiteral("1E+100");

// Keeps up to 15 significant digits, so a time of day survives as the fraction of the day number.
QString dayNumber(const QDateTime& moment) {
    return QString::number(Globales::DateToSerial(moment), 'g', 15);
}

// Takes the finished text instead of a moment, so that callers can pass kNoDate as well.
void defineDate(ListPrintContext& c, const QString& name, const QString& dayNumberText) {
    c.names.defineField(name, ReportValue::fromContent(dayNumberText, ValueType::DayNumber));
}

// "Kessel": with "Listenart" "Messung" only the installations whose latest
// measurement is the one of the row.
class InstallationList : public ListDataset {
public:
    // Returning false leaves the record to the print loop, which prints its plain row. Returning
    // true means the record is dealt with, even when no row came out.
    bool printDetail(ListPrintContext& c, int& result) override {
        result = 0;
        // The item is optional: a print without "Listenart" behaves like one with another value
        // and shows every installation.
        if (!DatasetRows::Exists(c, QStringLiteral("Listenart")) ||
            DatasetRows::Required(c, QStringLiteral("Listenart")).toString() != QLatin1String("Messung"))
            return false;
        const QString sql = QStringLiteral("Select Max(KDMessdaten.MDDat) as aktDatum from KDMessdaten Where "
                                           "KDMessdaten.KDID = %1;")
                                .arg(DatasetRows::Id(c.record, QStringLiteral("KDID")));
        // Max without grouping gives one row even if the installation has no measurement; its
        // value is then Null and newest stays empty.
        RecordsetPtr latest = c.query(sql);
        const std::optional<QDateTime> newest =
            latest && !latest->Eof() ? Globales::ReadDateTime(latest->Value(QStringLiteral("aktDatum")))
                                     : std::nullopt;
        const std::optional<QDateTime> own =
            Globales::ReadDateTime(DatasetRows::Column(c.record, QStringLiteral("LetztesMDDat")));
        // Both dates have to be present, so an installation without a measurement is left out. A
        // row that is skipped keeps the result 0, and the print goes on.
        if (newest && own && *newest == *own)
            result = c.printRow();
        return true;
    }
};

// "Artikel": each article ("A") followed by its text lines ("Z").
class ArticleList : public ListDataset {
public:
    void defineStart(ListPrintContext& c) override {
        DatasetRows::SetLineKind(c, QStringLiteral("A"));
        DatasetRows::Field(c, QStringLiteral("Zeile.Zeilentext"), QStringLiteral(" "), ValueType::Text);
    }
    void defineDesign(ListPrintContext& c) override {
        DatasetRows::SetLineKind(c, QStringLiteral("A"));
        DatasetRows::Field(c, QStringLiteral("Zeile.Zeilentext"), QStringLiteral("Text"), ValueType::Text);
    }
    // The article's own row goes out before the caller's fields of the row.
    void defineRecord(ListPrintContext& c) override {
        // The text lines of the previous article left the line kind at "Z", so it has to be set
        // back before this row is printed.
        DatasetRows::SetLineKind(c, QStringLiteral("A"));
        // defineRecord cannot return a result, so it is kept for printDetail, which reports it.
        articleResult_ = c.printRow();
    }
    bool printDetail(ListPrintContext& c, int& result) override {
        result = articleResult_;
        // The article row already ended the print: pass the result on and do not start on the text
        // lines.
        if (result != 0)
            return true;
        const QString sql = QStringLiteral("SELECT * FROM AS_Zeilen WHERE ID_AS = %1;")
                                .arg(DatasetRows::Id(c.record, QStringLiteral("ID")));
        // A query that gives no recordset counts as an article without text lines.
        for (RecordsetPtr lines = c.query(sql); lines && !lines->Eof(); lines->MoveNext()) {
            DatasetRows::SetLineKind(c, QStringLiteral("Z"));
            // A line without text is printed with a single blank, the same content that
            // defineStart sets.
            const QString text = DatasetRows::Text(lines->Value(QStringLiteral("Text")));
            DatasetRows::Field(c, QStringLiteral("Zeile.Zeilentext"),
                               text.isNull() ? QStringLiteral(" ") : text, ValueType::Text);
            // A result other than 0 stops the loop and reaches the print loop through the
            // reference parameter.
            if ((result = c.printRow()) != 0)
                break;
        }
        return true;
    }

private:
    int articleResult_ = 0;
};

// "KehrlisteDatum": the rows of one date share a "Nummer", counted from 1.
class SweepListByDate : public ListDataset {
public:
    void defineStart(ListPrintContext& c) override {
        // The field starts at 1 while the counter starts at 0: the first record raises the counter
        // to 1, so both agree.
        DatasetRows::Field(c, QStringLiteral("Nummer"), 1, ValueType::Number);
        counter_ = 0;
    }
    void defineRecord(ListPrintContext& c) override {
        const QVariant date = DatasetRows::Column(c.record, QStringLiteral("Datum"));
        // Only neighbouring rows are compared. Dates of 3 May, 3 May and 4 May give 1, 1 and 2; if
        // 3 May came again after that, it would get 3. The flag any_ is needed for a first row
        // without a date, which would otherwise equal the empty previous_ and stay at 0.
        if (!any_ || !sameValue(date, previous_))
            ++counter_;
        any_ = true;
        previous_ = date;
        DatasetRows::Field(c, QStringLiteral("Nummer"), counter_, ValueType::Number);
    }

private:
    // Two Nulls are equal, a Null and a date are not. Readable dates are compared as moments, so
    // different forms of the same date match; anything else is compared as it stands.
    static bool sameValue(const QVariant& a, const QVariant& b) {
        if (DatasetRows::IsNull(a) || DatasetRows::IsNull(b))
            return DatasetRows::IsNull(a) && DatasetRows::IsNull(b);
        const std::optional<QDateTime> x = Globales::ReadDateTime(a), y = Globales::ReadDateTime(b);
        return x && y ? *x == *y : a == b;
    }

    int counter_ = 0;
    bool any_ = false;
    QVariant previous_;
};

// "KehrlisteStrasse": the customer's first four planned dates and whether
// each is a main sweeping (an upper-case code).
class SweepListByStreet : public ListDataset {
public:
    static constexpr int kPlaces = 4;

    void defineStart(ListPrintContext& c) override {
        // Sample values for the time before the first record, and for the designer, which runs
        // this step by default.
        const QString sample = dayNumber(QDateTime(QDate(1972, 5, 31), QTime(0, 0)));
        for (int i = 1; i <= kPlaces; ++i) {
            defineDate(c, name("Datum", i), sample);
            defineMainSweeping(c, i, i == 1);
        }
    }
    void defineRecord(ListPrintContext& c) override {
        const qint64 customer = DatasetRows::Id(c.record, QStringLiteral("ID"));
        // Two kinds of nothing are kept apart: an empty optional means the query gave no answer,
        // an empty list means the customer has no planned months. The first marks place 1 as a
        // main sweeping, the second marks none.
        std::optional<QVector<PlannedMonth>> months;
        try {
            // The prepared statement needs the print's own connection; without one the text query
            // is sent for each customer.
            months = c.connection ? boundMonths(*c.connection, customer) : queriedMonths(c, customer);
        } catch (const AppError&) {
            months.reset(); // as without planned months
        }
        for (int i = 1; i <= kPlaces; ++i) {
            // Places beyond the found months get an empty entry, so they are written with kNoDate
            // and "F" and do not keep the previous customer's dates.
            const PlannedMonth month = months && i <= months->size() ? months->at(i - 1) : PlannedMonth();
            defineDate(c, name("Datum", i), month.date ? dayNumber(*month.date) : kNoDate);
            // A code counts as upper case when toUpper leaves it unchanged: "K" passes, "k" does
            // not, and a code without letters passes too. The separate Null test is needed because
            // an empty text would also pass.
            const QString text = DatasetRows::Text(month.code);
            // Without an answer at all the first place reads as a main sweeping.
            defineMainSweeping(c, i,
                               months ? month.date && !DatasetRows::IsNull(month.code) && text == text.toUpper()
                                      : i == 1);
        }
    }

private:
    struct PlannedMonth {
        std::optional<QDateTime> date;
        QVariant code;
    };

    // The customer's planned months, one per month, code and date, by month.
    static QString monthsSql(const QString& customer) {
        // Grouping by all three selected columns drops identical rows. boundMonths reads the
        // columns by position, 1 for the code and 2 for the date, so their order must not change.
        // The argument is either the number itself or the "?" of the prepared statement.
        return QStringLiteral(
                   "SELECT DLSollDetail.Monat, DLSollDetail.SollVorgabe, DLSollDetail.Datum FROM DLSoll "
                   "INNER JOIN DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL Where (((DLSoll.KundenNr) "
                   "= ") +
               customer +
               QStringLiteral(")) GROUP BY DLSollDetail.Monat, DLSollDetail.SollVorgabe, DLSollDetail.Datum "
                              "ORDER BY DLSollDetail.Monat;");
    }

    // Prepared at the first record and bound to each customer: a list of
    // every customer runs one statement, not a translated text per customer.
    std::optional<QVector<PlannedMonth>> boundMonths(Connection& connection, qint64 customer) {
        // Prepared once and kept with the handler, so later records reuse the statement made for
        // the first connection.
        if (!months_)
            months_ = std::make_unique<BoundStatement>(connection, monthsSql(QStringLiteral("?")));
        QVector<PlannedMonth> result;
        months_->query(customer);
        // The size is tested first, so no fifth row is fetched once four places are filled.
        while (result.size() < kPlaces && months_->next())
            result.append({Globales::ReadDateTime(months_->value(2)), months_->value(1)});
        // Ends this run before the same statement is started again for the next customer.
        months_->finish();
        return result;
    }

    static std::optional<QVector<PlannedMonth>> queriedMonths(ListPrintContext& c, qint64 customer) {
        QVector<PlannedMonth> result;
        // The customer number goes in as digits, so the text needs no quoting. No recordset is
        // reported as no answer, not as an empty list.
        RecordsetPtr months = c.query(monthsSql(QString::number(customer)));
        if (!months)
            return std::nullopt;
        for (; result.size() < kPlaces && !months->Eof(); months->MoveNext())
            result.append({Globales::ReadDateTime(months->Value(QStringLiteral("Datum"))),
                           months->Value(QStringLiteral("SollVorgabe"))});
        return result;
    }

    // Two digits with a leading zero: "Datum" and 3 give "Datum03".
    static QString name(const char* stem, int place) {
        return QString::fromLatin1(stem) + QStringLiteral("%1").arg(place, 2, 10, QLatin1Char('0'));
    }
    static void defineMainSweeping(ListPrintContext& c, int place, bool main) {
        DatasetRows::Field(c, name("Hauptkehrung", place), main ? QStringLiteral("T") : QStringLiteral("F"),
                           ValueType::Boolean);
    }

    std::unique_ptr<BoundStatement> months_;
};

// "EKKZeitWeg": the minutes between the signatures of a handheld, the first
// of a day counted from the start of the working day, with the signature's
// services in twenty places.
class HandheldRouteAndTime : public ListDataset {
public:
    static constexpr int kPlaces = 20;

    void defineStart(ListPrintContext& c) override {
        DatasetRows::Field(c, QStringLiteral("Dauer"), 200, ValueType::Number);
        c.names.defineField(QStringLiteral("Start"),
                            ReportValue::fromContent(dayNumber(Clock::now()), ValueType::DayNumber));
        // One row is enough here, since only the column names and types are used to define
        // placeholders for the twenty places.
        DatasetRows::DesignStep([&c] {
            RecordsetPtr first = c.query(QStringLiteral("SELECT TOP 1 * FROM Leistungsnachweis;"));
            if (first)
                for (int i = 1; i <= kPlaces; ++i)
                    LLDefinitions::DefiniereDesign(c.names, *first, prefix(i), false,
                                                   LLDefinitions::Target::Fields);
        });
    }
    void defineRecord(ListPrintContext& c) override {
        // The time stamp is the basis of both "Start" and "Dauer", so a record without one raises
        // an error before any field is defined.
        const std::optional<QDateTime> stamp =
            Globales::ReadDateTime(DatasetRows::Column(c.record, QStringLiteral("TimeStamp")));
        if (!stamp)
            throw AppError(13, QStringLiteral("Die Signatur hat keinen Zeitstempel."),
                           QStringLiteral("clsLLDesign"));
        QDateTime start;
        // The first signature of a day counts from "TagesBeginn", each later one from the
        // signature before it. With a start at 07:00, signatures at 07:45 and 08:15 give 45 and 30
        // minutes. The start takes over the stamp's time specification, so that the difference
        // compares like with like.
        if (!previous_ || previous_->date() != stamp->date())
            start = QDateTime(stamp->date(), dayBegin(c), stamp->timeSpec());
        else
            start = *previous_;
        // Replaced only after the start has been worked out from the old value.
        previous_ = stamp;
        c.names.defineField(QStringLiteral("Start"),
                            ReportValue::fromContent(dayNumber(start), ValueType::DayNumber));
        // Parts of a minute are kept: 90 seconds give 1.5. The records have to come in ascending
        // time, because a stamp before its start gives a negative duration.
        DatasetRows::Field(c, QStringLiteral("Dauer"), start.msecsTo(*stamp) / 60000.0, ValueType::Number);

        const QString sql = QStringLiteral("SELECT * FROM Leistungsnachweis Where SignaturID = %1;")
                                .arg(DatasetRows::Id(c.record, QStringLiteral("SignaturID")));
        RecordsetPtr services = c.query(sql);
        for (int i = 1; i <= kPlaces; ++i) {
            // Each place takes one service and moves on. Services after the twentieth are not
            // defined.
            if (services && !services->Eof()) {
                LLDefinitions::DefiniereAusRecordset(c.names, *services, prefix(i), false,
                                                     LLDefinitions::Target::Fields);
                services->MoveNext();
            } else if (services) {
                // The remaining places are overwritten with placeholders, so they do not show
                // services of the previous signature.
                LLDefinitions::DefiniereDesign(c.names, *services, prefix(i), false,
                                               LLDefinitions::Target::Fields);
            }
        }
    }

private:
    // Used as the dataset name, so place 7 yields fields that begin with "Leistungen07." followed
    // by the column name.
    static QString prefix(int place) {
        return QStringLiteral("Leistungen%1").arg(place, 2, 10, QLatin1Char('0'));
    }
    // The hour and minute of "TagesBeginn".
    static QTime dayBegin(const ListPrintContext& c) {
        const QVariant value = DatasetRows::Required(c, QStringLiteral("TagesBeginn"));
        const std::optional<QDateTime> moment = Globales::ReadDateTime(value);
        // Without a readable start of day the first duration cannot be worked out, so the error
        // names the variable and shows its content.
        if (!moment)
            throw AppError(13,
                           QStringLiteral("Die Druckvariable \"TagesBeginn\" enthält keine Uhrzeit: %1")
                               .arg(DatasetRows::Text(value)),
                           QStringLiteral("clsLLDesign"));
        // Seconds are dropped: 07:30:45 counts as 07:30.
        return QTime(moment->time().hour(), moment->time().minute());
    }

    // The last signature's time stamp, empty before the first record.
    std::optional<QDateTime> previous_;
};

} // namespace

// Each factory makes a new object, so counters, remembered dates and prepared statements begin
// afresh with every handler created. An entry already in the table under the same name is
// replaced.
void AddTo(QHash<QString, ListDataset::Factory>& table) {
    table.insert(QStringLiteral("Kessel"), [] { return std::make_unique<InstallationList>(); });
    table.insert(QStringLiteral("Artikel"), [] { return std::make_unique<ArticleList>(); });
    table.insert(QStringLiteral("KehrlisteDatum"), [] { return std::make_unique<SweepListByDate>(); });
    table.insert(QStringLiteral("KehrlisteStrasse"), [] { return std::make_unique<SweepListByStreet>(); });
    table.insert(QStringLiteral("EKKZeitWeg"), [] { return std::make_unique<HandheldRouteAndTime>(); });
}

} // namespace MasterListDatasets
