// The sweep card with info lines: one card per customer with its master
// data, tour, journeyman, classification codes and first four info lines,
// and nothing of its services.
#include "core/db/clsDatabase.h"
#include "reports/engine/ReportJob.h"
#include "reports/engine/ReportProject.h"
#include "sweepcards/PricedCards.h"
#include "sweepcards/SweepDocuments.h"
#include "sweepcards/SweepVariables.h"

namespace Type = ReportEngine::ValueType;
namespace JobResult = ReportEngine::JobResult;

namespace {

// The designer's placeholders where this card's differ from the customer
// variables' usual samples.
struct Placeholder {
    const char* name;
    const char* sample;
};

constexpr Placeholder kPlaceholders[] = {
    {"Kunde.Name", "Name"},
    {"Kunde.Strasse", "Str"},
    {"Kunde.Telefon", "TEL"},
    {"Kunde.Telefon2", "TEL2"},
    {"Kunde.Telefon3", "TEL3"},
    {"Kunde.AnzahlAkontos", "0"},
    {"Kunde.AbrechnungsArt", "0"},
    {"Kunde.Ortsklasse", "0"},
    {"Kunde.FormularArt", "0"},
    {"Kunde.Jahrespauschale", "0"},
    {"Kunde.KehrtourTag", "0"},
    {"Kunde.KehrtourWoche", "0"},
    {"Kunde.KehrtourBez", "KehrtourBez"},
    {"Kunde.GeselleNummer", "00"},
    {"Kunde.GeselleRufName", "ABCD"},
    {"Kunde.GeselleName", "GESELLE"},
};

bool isNumeric(const char* name) {
    for (const char* numeric :
         {"Kunde.AnzahlAkontos", "Kunde.AbrechnungsArt", "Kunde.Ortsklasse", "Kunde.FormularArt",
          "Kunde.Jahrespauschale", "Kunde.KehrtourTag", "Kunde.KehrtourWoche"})
        if (qstrcmp(name, numeric) == 0)
            return true;
    return false;
}

void defineDesign(SweepJob& job) {
    job.clearVariables();
    SweepDocuments::DefiniereKundenDesign(job);
    for (const Placeholder& placeholder : kPlaceholders)
        job.defineVariable(QString::fromLatin1(placeholder.name), QString::fromLatin1(placeholder.sample),
                           isNumeric(placeholder.name) ? Type::Number : Type::Text);
    job.defineVariable(QStringLiteral("Kunde.Telefax"), QStringLiteral("FAX"), Type::Text);
    job.defineVariable(QStringLiteral("Kunde.Matchcode"), QStringLiteral("Matchcode"), Type::Text);
    for (int n = 1; n <= 4; ++n)
        job.defineVariable(ZusatztextName(n), QStringLiteral("Infozeile %1").arg(n), Type::Text);
}

// Line NR n goes to "Kehrkartei.Zusatztext0" + n; the first line of a
// number counts, so that a second line of one number hides none of the
// others.
void defineInfoLines(SweepJob& job, Connection& connection, qint64 customerId) {
    QStringList lines(4, QStringLiteral(" "));
    QList<int> seen;
    for (const InfoLine& line : ReadInfoLines(connection, customerId, 1, 4)) {
        if (seen.contains(line.nr))
            continue;
        seen << line.nr;
        lines[line.nr - 1] = line.text;
    }
    for (int n = 1; n <= 4; ++n)
        job.defineVariable(ZusatztextName(n), lines.at(n - 1), Type::Text);
}

} // namespace

void SweepDocuments::DruckKehrunterlagenGollmatz(const SweepArguments& a) {
    if (!FormularVorhanden(a.strWelcheListe, NoFormMessage(a.strWelcheListe)))
        return;
    Connection& connection = Database().GetConnection();
    const auto printCustomer = [&](SweepJob& job, const Recordset& customer) {
        DefiniereKundenVariablen(job, customer);
        job.defineVariable(QStringLiteral("Kunde.Telefax"),
                           SweepVariables::Text(customer.Value(QStringLiteral("FAX"))), Type::Text);
        job.defineVariable(QStringLiteral("Kunde.Matchcode"),
                           SweepVariables::Text(customer.Value(QStringLiteral("Matchcode"))), Type::Text);
        defineInfoLines(job, connection, customer.Value(QStringLiteral("ID")).toLongLong());
        return job.printCard();
    };
    // The year, the months, the excluded services and the additional lines
    // do not reach this card; the customers always come by number.
    RunCardCourse(a, {.title = QStringLiteral("Kehrkartei"),
                      .phrase = QString::fromUtf8("Drucke Kehrkartei für Kunde "),
                      .defineDesign = defineDesign,
                      .printCustomer = printCustomer,
                      .order = QStringLiteral(" ORDER BY DS.KNR;"),
                      .selection = {}});
}
