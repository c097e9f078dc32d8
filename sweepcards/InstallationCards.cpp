// The priced sweep cards with installation data: each cell carries the
// month code and the stored value of its service; the card adds the
// customer's first three installations with fuel, latest measurement and
// its occasion, and three info lines.
#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"
#include "reports/engine/ReportJob.h"
#include "reports/engine/ReportValue.h"
#include "sweepcards/PricedCards.h"
#include "sweepcards/SweepDocuments.h"
#include "sweepcards/SweepJob.h"
#include "sweepcards/SweepVariables.h"

namespace Type = ReportEngine::ValueType;
namespace JobResult = ReportEngine::JobResult;

namespace {

// Invalid, NULL and empty values all become one blank; text made only of blanks is passed through
// as it is.
QString blankIfEmpty(const QVariant& value) {
    const QString text = value.isValid() && !value.isNull() ? value.toString() : QString();
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

// Installations 1 to 3 by installation number: number, type and fuel, and
// the date and occasion of the latest measurement. A missing installation
// is blanks and no date; one without measurement has no date and an empty
// occasion.
void defineInstallations(SweepJob& job, Connection& connection, qint64 customerId) {
    // The columns are read by position below (1 ID, 2 number, 3 type, 4 fuel), so the select list
    // must keep its order. The LEFT JOIN keeps an installation whose fuel code has no match; its
    // fuel name then prints as a blank.
    RecordsetPtr installations = connection.Execute(
        QStringLiteral("SELECT TOP 3 KDKesseldaten.KundenID, KDKesseldaten.ID, KDKesseldaten.KeNr, "
                       "KDKesseldaten.KType, KDBrennstoffarten.Brennstoffname FROM KDKesseldaten LEFT JOIN "
                       "KDBrennstoffarten ON KDKesseldaten.HAR = KDBrennstoffarten.Brennstoffnummer WHERE "
                       "KDKesseldaten.KundenID = %1 ORDER BY KDKesseldaten.KeNr;")
            .arg(customerId));
    // Runs three times whatever the query returns, so that all fifteen names are defined on each
    // card. With one installation, pass 1 reads it and moves to the end, and passes 2 and 3 define
    // blanks.
    for (int i = 1; i <= 3; ++i) {
        const QString n = QString::number(i);
        const bool exists = !installations->Eof();
        QString date = QStringLiteral("1E+100");
        QString occasion = QStringLiteral(" ");
        if (exists) {
            occasion.clear();
            // Grouping by occasion gives one row per occasion with its latest date, newest first,
            // and only the first row is used. With occasion A measured in 2021 and 2023 and B in
            // 2022, the rows are A 2023, B 2022, and A is printed.
            RecordsetPtr latest = connection.Execute(
                QStringLiteral("SELECT KDMessdaten.KDID, Max(KDMessdaten.MDDat) AS [MaxMDDat], KDAnlass.AnlassText "
                               "FROM KDMessdaten LEFT JOIN KDAnlass ON KDMessdaten.Mes = KDAnlass.AnlassNummer "
                               "WHERE KDMessdaten.KDID = %1 GROUP BY KDMessdaten.KDID, KDAnlass.AnlassText "
                               "ORDER BY Max(KDMessdaten.MDDat) DESC;")
                    .arg(installations->Value(1).toLongLong()));
            if (!latest->Eof()) {
                // A value that yields no day number leaves the "1E+100" set above, which is the
                // empty date of these cards.
                date = SweepVariables::DayNumber(latest->Value(1)).value_or(date);
                occasion = blankIfEmpty(latest->Value(2));
            }
        }
        job.defineVariable(QStringLiteral("Kehrkartei.KesselMess.KesselNr") + n,
                           exists ? blankIfEmpty(installations->Value(2)) : QStringLiteral(" "), Type::Text);
        job.defineVariable(QStringLiteral("Kehrkartei.KesselMess.KType") + n,
                           exists ? blankIfEmpty(installations->Value(3)) : QStringLiteral(" "), Type::Text);
        job.defineVariable(QStringLiteral("Kehrkartei.KesselMess.Brennstoffname") + n,
                           exists ? blankIfEmpty(installations->Value(4)) : QStringLiteral(" "), Type::Text);
        job.defineVariable(QStringLiteral("Kehrkartei.KesselMess.LetztesMDDat") + n, date, Type::DayNumber);
        job.defineVariable(QStringLiteral("Kehrkartei.KesselMess.AnlassText") + n, occasion, Type::Text);
        if (exists)
            installations->MoveNext();
    }
}

} // namespace

// Each customer passes through fixed steps: empty values, pricing, customer data, extras, then the
// grid, which prints the cards. The run, the grid and the collected names are captured by
// reference and serve all customers, so they must outlive RunCardCourse.
void SweepDocuments::DruckKehrunterlagenWiesenhalter(const SweepArguments& a) {
    if (!FormularVorhanden(a.strWelcheListe,
                           NoFormMessage(a.strWelcheListe)))
        return;
    const CardGeometry geometry = PricedCardGeometry(a.strWelcheListe);
    const auto defineDesign = [&](SweepJob& job) {
        DefiniereKehrkarteiPreisDesign(job, geometry.months, geometry.rows);
    };
    // Runs the design function once without a real job, just to learn its names and types; this
    // has to happen before the first customer is printed.
    const DesignNames designNames(defineDesign);
    PricedRun run(Database());
    PricedGrid grid(a,
                    {.rows = geometry.rows,
                     .months = geometry.months,
                     .quantityPad = 1,
                     .unitPrice = false,
                     .performedDates = switches_.code59,
                     .sixLabels = false},
                    Database().GetConnection());
    Connection& connection = Database().GetConnection();
    const auto printCustomer = [&](SweepJob& job, const Recordset& customer) {
        const qint64 id = customer.Value(QStringLiteral("ID")).toLongLong();
        // Must come before the other definitions: it sets the design's names to empty values, so
        // called later it would wipe the customer's data. It also keeps the previous customer's
        // values off this card.
        designNames.defineEmpty(job);
        // Has to precede grid.read, which fetches the lines the engine stored for this customer.
        // When it returns false the grid gets no store, and the card still prints, with zero
        // amounts.
        const bool priced = run.price(a, customer, false, false);
        DefiniereKundenVariablen(job, customer);
        const QVariant fax = customer.Value(QStringLiteral("FAX"));
        job.defineVariable(QStringLiteral("Kunde.Telefax"), fax.isNull() ? QString() : fax.toString(), Type::Text);
        if (switches_.code59)
            grid.readPerformedDates(id);
        // Lines are placed by their position in the list, not by their number: a customer with
        // only NR 2 and NR 3 gets them in Zusatztext01 and Zusatztext02, and the third stays
        // blank.
        const QList<InfoLine> lines = ReadInfoLines(connection, id, 1, 3);
        for (int n = 1; n <= 3; ++n)
            job.defineVariable(ZusatztextName(n), n <= lines.size() ? lines.at(n - 1).text : QStringLiteral(" "),
                               Type::Text);
        defineInstallations(job, connection, id);
        grid.read(customer, priced ? &run.store() : nullptr);
        return grid.printCards(job);
    };
    RunCardCourse(a, {.title = QStringLiteral("Kehrkartei"),
                      .phrase = QString::fromUtf8("Drucke Kehrkartei für Kunde "),
                      .defineDesign = defineDesign,
                      .printCustomer = printCustomer});
    // Called once after the whole course, so that the user sees one message for all customers
    // instead of one for each.
    run.reportWhatWasNotPriced();
}
