// The standard sweep cards: per customer its address, owner and billing
// addresses, tour, journeyman, free and info lines, and a grid of its due
// services by month, spread over as many cards as they need; and the test
// card that checks the alignment on pre-printed card stock.
#include "core/base/ProcessValues.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "reports/clsFormulare.h"
#include "reports/engine/ReportJob.h"
#include "reports/engine/ReportProject.h"
#include "sweepcards/ServiceCrosstab.h"
#include "sweepcards/StandardCardServices.h"
#include "sweepcards/SweepDocuments.h"
#include "sweepcards/SweepSql.h"
#include "sweepcards/SweepVariables.h"

#include <QHash>
#include <QSet>
#include <optional>

namespace Type = ReportEngine::ValueType;
namespace JobResult = ReportEngine::JobResult;

namespace {

QString textOf(const QVariant& value) {
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

// The cards of one customer after another, on the print's connection.
class StandardCardPrinter {
public:
    // The services take connection_, not the print, so connection_ has to stay declared before
    // services_: members are initialised in the order of their declaration.
    StandardCardPrinter(SweepDocuments& print, const SweepArguments& a, CardGeometry geometry)
        : print_(print), a_(a), geometry_(geometry), switches_(print.Switches()),
          connection_(print.Database().GetConnection()), services_(connection_, a) {}

    // Defines what is the same on all the customer's cards once, then redefines the card number,
    // the carry-over mark, the service rows and the months before each printCard. The result goes
    // back to RunCardCourse, which aborts the whole job on anything but Ok.
    int printCustomer(SweepJob& job, const Recordset& customer) {
        const qint64 id = customer.Value(QStringLiteral("ID")).toLongLong();
        const QString knr = textOf(customer.Value(QStringLiteral("KNR")));
        SweepDocuments::DefiniereKundenVariablen(job, customer);
        // This name is not in the table behind DefiniereKundenVariablen, so it is set separately,
        // as in the design.
        job.defineVariable(QStringLiteral("Kunde.NichtAbrechnen"),
                           SweepVariables::Boolean(customer.Value(QStringLiteral("NichtAbrechnen"))),
                           Type::Boolean);
        job.defineVariable(QStringLiteral("Kehrkartei.Kesselnummern"),
                           switches_.bundesland == 5 ? SweepDocuments::Kesselnummern(connection_, id) : QString(), Type::Text);
        // Must come before the card loop, because defineMonths looks its dates up in what is read
        // here.
        readDates(id);
        defineInfoLines(job, id);

        const ServiceCrosstab crosstab = services_.Crosstab(id, knr);
        // The result is at least 1, so a customer without any due service still gets a card with
        // an empty grid.
        const int cards = StandardCardServices::Cards(services_.DueCount(id, knr), crosstab, geometry_.rows);
        for (int card = 0; card < cards; ++card) {
            job.defineVariable(QStringLiteral("Kehrkartei.Nummer"), QString::number(card + 1), Type::Text);
            // Marks each card that has a successor; on the last one the empty text replaces the
            // mark of the card before.
            job.defineVariable(QStringLiteral("Kehrkartei.Uebertrag"),
                               card + 1 < cards ? QString::fromUtf8("Übertrag") : QString(), Type::Text);
            defineRows(job, crosstab, card);
            defineMonths(job, crosstab, card);
            // A nonzero result leaves at once, and the customer's remaining cards are not printed.
            if (const int printed = job.printCard())
                return printed;
        }
        return JobResult::Ok;
    }

private:
    // Performed dates of the year before (user code 59) or planned dates
    // (16) by service number, running number and month; the first date of a
    // key stays.
    void readDates(qint64 id) {
        // Cleared before the switch is tested, so no date of the previous customer can remain.
        dates_.clear();
        if (!switches_.datesOnCards())
            return;
        // Both queries are read by position below: service number, running number, month, date. A
        // change to either one must keep this order.
        const QString sql =
            switches_.code59
                ? SweepSql::PerformedDatesOfYearBefore(id, a_.iJahr)
                : QStringLiteral(
                      "SELECT DLSoll.LNR, DLSoll.lfdNr, DLSollDetail.Monat, DLSollDetail.Datum FROM "
                      "DLSoll INNER JOIN DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL WHERE "
                      "(((DLSollDetail.Datum) Is Not Null)) AND KundenNr = %1;")
                      .arg(id);
        for (RecordsetPtr rows = connection_.Execute(sql); !rows->Eof(); rows->MoveNext()) {
            // A date without a day number is skipped before the key is stored, so a later usable
            // date of the same key can still take its place.
            const std::optional<QString> day = SweepVariables::DayNumber(rows->Value(3));
            if (!day)
                continue;
            const QString key =
                dateKey(textOf(rows->Value(0)), textOf(rows->Value(1)), rows->Value(2).toInt());
            if (!dates_.contains(key))
                dates_.insert(key, *day);
        }
    }

    // Service 12, running number 1 and month 3 give "#12|1|3". The bars keep 1 and 12 apart from
    // 11 and 2. defineMonths builds the same key from the parts of a column key, so both sides
    // have to use the same form.
    static QString dateKey(const QString& lnr, const QString& lfdNr, int month) {
        return QLatin1Char('#') + lnr + QLatin1Char('|') + lfdNr + QLatin1Char('|') + QString::number(month);
    }

    // The customer's info lines: NR 1 to 4 in their places (user code 56),
    // else NR 11, 22 and 25 (user code 9) or NR 1 to 3 in turn. The first
    // line of a number counts; a missing one is a blank.
    void defineInfoLines(SweepJob& job, qint64 id) {
        // User code 56 takes precedence over 9 when both are set. The order by NR decides which
        // line comes first where the places are filled in turn.
        const QString numbers = switches_.code56 ? QStringLiteral(" AND NR between 1 and 4 ORDER BY NR")
                                : switches_.code9
                                    ? QStringLiteral(" AND (NR=11 OR NR=22 OR NR=25) ORDER BY NR")
                                    : QStringLiteral(" AND NR between 1 and 3 ORDER BY NR");
        // DefiniereKehrkarteiDesign defines its sample lines by the same choice of 4 or 3; the two
        // must stay in step.
        const int places = switches_.code56 ? 4 : 3;
        QStringList lines(places, QStringLiteral(" "));
        QSet<int> seen;
        int next = 0;
        RecordsetPtr rows = connection_.Execute(QStringLiteral("SELECT * FROM DI WHERE KundenNr= ") +
                                                QString::number(id) + numbers);
        for (; !rows->Eof(); rows->MoveNext()) {
            const int nr = rows->Value(QStringLiteral("NR")).toInt();
            // Skipped before a place is given out, so a repeated number uses up none: NR 11, 11
            // and 25 fill places 1 and 2, and place 3 stays blank.
            if (seen.contains(nr))
                continue;
            seen.insert(nr);
            const int place = switches_.code56 ? nr - 1 : next++;
            if (place < 0 || place >= places)
                continue;
            const QString text = textOf(rows->Value(QStringLiteral("Text")));
            // An empty text becomes a blank too, yet its number counts as seen, so a second entry
            // of that number does not replace it.
            lines[place] = text.isEmpty() ? QStringLiteral(" ") : text;
        }
        for (int n = 1; n <= places; ++n)
            job.defineVariable(SweepVariables::Zusatztext(n), lines[n - 1], Type::Text);
    }

    // Rows 1 to R + 1 of a card: the parts of their columns' keys, empty
    // where the card has no column.
    void defineRows(SweepJob& job, const ServiceCrosstab& crosstab, int card) {
        for (int r = 1; r <= geometry_.rows + 1; ++r) {
            // Yields -1 past the last column. The names are still defined, as empty texts, which
            // clears what an earlier card put in those rows.
            const int column = CardSpread::Column(card, r, geometry_.rows, crosstab.columnCount());
            const QStringList parts =
                column >= 0 ? crosstab.keys().at(column).split(QLatin1Char('|')) : QStringList();
            // Keys may have fewer parts than are asked for. From "x|12|1|B", part 1 is "12", part
            // 2 is "1", part 3 is "B", and parts 4 to 6 are empty. Part 0 is not printed.
            const auto part = [&parts](int n) { return n < parts.size() ? parts.at(n) : QString(); };
            const QString row = QString::number(r);
            job.defineVariable(QStringLiteral("Leistung.LNR") + row, part(1), Type::Text);
            job.defineVariable(QStringLiteral("Leistung.Lfd") + row, part(2), Type::Text);
            job.defineVariable(QStringLiteral("Leistung.Bauart") + row, part(3), Type::Text);
            job.defineVariable(QStringLiteral("Leistung.Z1") + row, part(4), Type::Text);
            job.defineVariable(QStringLiteral("Leistung.TextFeld1_") + row, part(5), Type::Text);
            job.defineVariable(QStringLiteral("Leistung.TextFeld2_") + row, part(6), Type::Text);
            if (switches_.code57)
                job.defineVariable(QStringLiteral("Leistung.BauartText") + row,
                                   column >= 0 ? bauartText(part(3)) : QString(), Type::Text);
        }
    }

    // The month positions of the chosen months, and any further positions of
    // the form left empty.
    void defineMonths(SweepJob& job, const ServiceCrosstab& crosstab, int card) {
        // March to August gives 6 positions; an end before the start gives 0, and then all months
        // of the form are left empty.
        const int span = qMax(0, a_.MonatBis - a_.MonatVon + 1);
        // Goes by the larger of the two counts: three chosen months on a six-month form still
        // define positions 4 to 6 as empty, while twelve chosen months define twelve positions
        // even there.
        for (int m = 1; m <= qMax(span, geometry_.months); ++m) {
            // Positions count from the first chosen month. With October to December on a
            // twelve-month form, position 4 would be month 13, so the name and the cells are asked
            // for only where chosen is true.
            const int month = a_.MonatVon + m - 1;
            const bool chosen = m <= span;
            job.defineVariable(SweepVariables::Monat(m),
                               chosen ? SweepDocuments::MonatsName(month) : QString(), Type::Text);
            // Null also for a chosen month without a row in the crosstab; its cells then print
            // empty.
            const QStringList* cells = chosen ? crosstab.month(month) : nullptr;
            for (int r = 1; r <= geometry_.rows + 1; ++r) {
                const int column = CardSpread::Column(card, r, geometry_.rows, crosstab.columnCount());
                const QString cell = QString::number(m) + QLatin1Char('_') + QString::number(r);
                job.defineVariable(QStringLiteral("Leistung.Feld") + cell,
                                   cells && column >= 0 ? cells->at(column) : QString(), Type::Text);
                if (!switches_.datesOnCards())
                    continue;
                // Zero stands for no date. It is kept for empty columns, unchosen months and keys
                // without an entry in dates_, so the day variable has a number in each case.
                QString day = QStringLiteral("0");
                if (chosen && column >= 0) {
                    // Parts 1 and 2 are the service number and the running number, as in
                    // defineRows. value() gives an empty text for a missing part instead of
                    // reading past the end.
                    const QStringList parts = crosstab.keys().at(column).split(QLatin1Char('|'));
                    day = dates_.value(dateKey(parts.value(1), parts.value(2), month), day);
                }
                job.defineVariable(QStringLiteral("Leistung.Datum") + cell, day, Type::DayNumber);
            }
        }
    }

    // The long text of a construction type by its short text, read once per print.
    QString bauartText(const QString& kurztext) {
        const auto known = bauartTexts_.constFind(kurztext);
        if (known != bauartTexts_.cend())
            return *known;
        QString text;
        RecordsetPtr types =
            connection_.Execute(QStringLiteral("Select BAText, BAKurztext from BA where BAKurztext=") +
                                Globales::SQLString(kurztext));
        // The text is compared once more here, so only an exact match counts, upper and lower case
        // included, however the database compares.
        for (; !types->Eof(); types->MoveNext())
            if (textOf(types->Value(1)) == kurztext) {
                text = textOf(types->Value(0));
                break;
            }
        // An unknown short text is stored too, with an empty long text, so it is queried only
        // once.
        bauartTexts_.insert(kurztext, text);
        return text;
    }

    SweepDocuments& print_;
    const SweepArguments& a_;
    const CardGeometry geometry_;
    const FirmSwitches& switches_;
    Connection& connection_;
    // Holds one customer's dates and is refilled by readDates, whereas bauartTexts_ grows over the
    // whole print.
    QHash<QString, QString> dates_;
    QHash<QString, QString> bauartTexts_;
    StandardCardServices services_;
};

} // namespace

void SweepDocuments::DruckKehrunterlagen(const SweepArguments& a) {
    const CardGeometry geometry = CardGeometry::Of(a.strWelcheListe);
    // One printer serves all customers of the run, which lets its prepared statements and
    // construction texts be used again. The callbacks below hold it by reference and run before
    // this method returns.
    StandardCardPrinter printer(*this, a, geometry);
    RunCardCourse(
        a,
        {.title = QStringLiteral("Kehrkartei"),
         .phrase = QString::fromUtf8("Drucke Kehrkartei für Kunde "),
         .defineDesign =
             [&](SweepJob& job) { DefiniereKehrkarteiDesign(job, geometry.months, geometry.rows); },
         .printCustomer = [&](SweepJob& job,
                              const Recordset& customer) { return printer.printCustomer(job, customer); }});
}

void SweepDocuments::ProbeDruckKehrunterlagen(const SweepArguments& a) {
    // Declared outside the try block so that the handler can still abort a job that was already
    // opened.
    std::unique_ptr<SweepJob> job;
    try {
        const QString project = clsFormulare().FormularName(a.strWelcheListe);
        const CardGeometry geometry = CardGeometry::Of(a.strWelcheListe);
        job = openJob();
        // The names are defined before start, so that the project is opened with the variables its
        // form refers to.
        DefiniereKehrkarteiDesign(*job, geometry.months, geometry.rows);
        if (job->start({.file = project,
                        .kind = ReportEngine::ProjectKind::Card,
                        .title = QStringLiteral("Kehrkartei"),
                        .preview = true,
                        .optionsDialog = false}) != JobResult::Ok)
            return;
        // Drops the samples once the job has started; what gets a value for the card is the two
        // extra lines, each 60 characters wide.
        job->clearVariables();
        const QString line(60, QLatin1Char('X'));
        job->defineVariable(QStringLiteral("Kehrkartei.Zusatzzeile1"), line, Type::Text);
        job->defineVariable(QStringLiteral("Kehrkartei.Zusatzzeile2"), line, Type::Text);
        if (job->printCard() == JobResult::Ok)
            job->finish();
        else
            job->abort();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        if (job)
            job->abort();
    }
}

// Lists up to three boiler numbers in ascending order, with a leading "*" when there are more. The
// query runs in descending order and each number is put in front: 16000, then "15500, 16000", then
// "15000, 15500, 16000". A fourth row adds just the "*, ".
QString SweepDocuments::Kesselnummern(Connection& connection, qint64 id) {
    QString numbers;
    try {
        RecordsetPtr boilers = connection.Execute(
            QStringLiteral("SELECT KeNr FROM KDKesseldaten WHERE KundenID = %1 ORDER BY KENR Desc;").arg(id));
        for (int n = 0; n < 4 && !boilers->Eof(); ++n, boilers->MoveNext()) {
            const QVariant keNr = boilers->Value(0);
            if (n == 0)
                numbers = Globales::Format(keNr, QStringLiteral("00000"));
            else if (n < 3)
                numbers = textOf(keNr) + QStringLiteral(", ") + numbers;
            else
                numbers = QStringLiteral("*, ") + numbers;
        }
    } catch (const AppError&) {
        return QString(); // a customer whose boilers cannot be read shows none
    }
    return numbers;
}
