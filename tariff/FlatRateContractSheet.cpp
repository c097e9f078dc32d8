/*
 * Prints the flat-rate contract list or opens its designer. Both entry points open the caller's
 * customer query, define names from its first row, the firm's data and the caller's variables, and
 * report an AppError instead of letting it out. The print then walks the customers: one customer
 * row each, followed by a row for each grouped planned service read by a second query. All values
 * reach the layout through one shared name table, so each row has to overwrite what the row before
 * it left there. Lookups spares repeated reads of construction types and price-list entries.
 */
#include "tariff/FlatRateContractSheet.h"

#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Cents.h"
#include "core/util/clsMousepointer.h"
#include "pricelist/clsPL.h"
#include "reports/LLDefinitions.h"
#include "reports/clsLLDesign.h"
#include "reports/engine/ReportJob.h"
#include "reports/engine/ReportRun.h"
#include "reports/engine/ReportValue.h"
#include "services/SqlValue.h"
#include "tariff/FlatRatePositionPlaceholders.h"

#include <QHash>
#include <cmath>

namespace FlatRateContractSheet {
namespace {

using ReportEngine::ReportNames;
using ReportEngine::ReportValue;
namespace Type = ReportEngine::ValueType;
namespace JobResult = ReportEngine::JobResult;

// The code for failures found here and for caught errors that bring no number of their own.
constexpr qint32 kOwnError = -77;

void text(ReportNames& names, const char* name, const QString& value) {
    names.defineField(QString::fromLatin1(name), ReportValue::fromContent(value, Type::Text));
}

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is written as 0.3, not as
// 0.30000000000000004. QString::number writes a decimal point whatever the locale.
void number(ReportNames& names, const char* name, double value) {
    names.defineField(QString::fromLatin1(name), ReportValue::fromContent(QString::number(value, 'g', 15), Type::Number));
}

// A database null counts as 0, so sums over empty columns need no check at the call.
double numberOf(const QVariant& value) {
    return value.isValid() && !value.isNull() ? value.toDouble() : 0.0;
}

QString textOf(const QVariant& value) {
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

// The customer fields: the first customer's before the print, a design's
// samples in the designer.
struct Kunde {
    QString KNR;
    double AnzahlAkontos = 0;
    double Ortsklasse = 0;
    double GewerbePrivat = 0;
};

// Sets the four customer names for both the print and the designer, so a field added to Kunde has
// to be defined here to reach either of them.
void defineCustomer(ReportNames& names, const Kunde& kunde) {
    text(names, "Kunde.KNR", kunde.KNR);
    number(names, "Kunde.AnzahlAkontos", kunde.AnzahlAkontos);
    number(names, "Kunde.Ortsklasse", kunde.Ortsklasse);
    number(names, "Kunde.GewerbePrivat", kunde.GewerbePrivat);
}

// A customer row: "K" and the position fields at their placeholders, so it
// never shows the last position of the customer before.
void defineCustomerRow(ReportNames& names) {
    text(names, "ZeilenArt", QStringLiteral("K"));
    for (const FlatRatePositionPlaceholder& field : FlatRatePositionPlaceholders()) {
        // The type held in the placeholder decides the field type: a QString becomes a text field,
        // anything else a number. It has to agree with what definePosition sets for the same name.
        if (field.value.typeId() == QMetaType::QString)
            text(names, field.name, field.value.toString());
        else
            number(names, field.name, field.value.toDouble());
    }
}

// One planned service with its months summed. The average price of a
// service without any count is 0.
QString positionsSql(qint64 customerId) {
    // Geselle is part of the grouping, so a service whose months are assigned to different ones
    // gives a row for each. First(Menge) brings one month's quantity, which definePosition
    // compares with the average. Nz turns a sum over nothing but nulls into 0, so that case also
    // gets the price 0. Three months with Preis 12 and Anzahl 1 give 36 / 3 = 12 as EPreis.
    return QStringLiteral(
               "SELECT DLSoll_ID, DLSollPauschal.Gruppe, DLSollPauschal.LNR, DLSollPauschal.lfdNr, "
               "DLSollPauschal.KundenNr, DLSollPauschal.Bauart, First(DLSollPauschal.Menge) AS Z1Menge, "
               "Sum(DLSollPauschal.Menge) AS [SumMenge], Sum(DLSollPauschal.Rabatt) AS Rabatt, "
               "Sum(DLSollPauschal.Zuschlag) AS Zuschlag, Sum(DLSollPauschal.Anzahl) AS SumAnzahl, "
               "IIf(Nz(Sum([Anzahl]), 0) = 0, 0, Sum([Preis]) / Sum([Anzahl])) AS EPreis, "
               "Sum(DLSollPauschal.Betrag) AS [SumBetrag], Sum(DLSollPauschal.Hauptgebuehr) AS Hauptgebuehr, "
               "DLSollPauschal.Geselle From DLSollPauschal Where (((DLSollPauschal.KundenNr) = ") +
           SqlValue::Whole(customerId) +
           QStringLiteral(
               ")) GROUP BY DLSoll_ID, DLSollPauschal.Gruppe, DLSollPauschal.LNR, DLSollPauschal.lfdNr, "
               "DLSollPauschal.KundenNr, DLSollPauschal.Bauart, DLSollPauschal.Geselle ORDER BY "
               "DLSollPauschal.Gruppe, DLSollPauschal.LNR, DLSollPauschal.lfdNr;");
}

// Reads the construction types and price-list entries of the positions,
// each once per print: a firm's contracts share a few dozen of them.
class Lookups {
public:
    // Keeps a reference to the database, so the object must not outlive it; the print declares the
    // database first for that reason.
    explicit Lookups(clsDatabase& db) : db_(db), priceList_(db) {}

    // Number and text of a construction type; blanks when it is unknown.
    std::pair<QString, QString> bauart(qint64 id) {
        const auto known = bauarten_.constFind(id);
        if (known != bauarten_.constEnd())
            return *known;
        RecordsetPtr row = db_.GetConnection().OpenForwardOnly(QStringLiteral("Select * from BA where ID=") +
                                                               SqlValue::Whole(id) + QLatin1Char(';'));
        // The blanks stand until a row is found. A row with a null BAText keeps a blank as its
        // text, while a null BANummer becomes an empty string.
        std::pair<QString, QString> found{QStringLiteral(" "), QStringLiteral(" ")};
        if (!row->Eof()) {
            const QVariant text = row->Value(QStringLiteral("BAText"));
            found = {textOf(row->Value(QStringLiteral("BANummer"))),
                     text.isNull() || !text.isValid() ? QStringLiteral(" ") : text.toString()};
        }
        // Unknown types are stored as well, so an ID without a row is queried just once per print.
        bauarten_.insert(id, found);
        return found;
    }
    // Description and tariff text of a service number; empty when unknown.
    std::pair<QString, QString> leistung(const QString& lnr) {
        // The cache key is the number as the position carries it, before the price list maps it to
        // an ID.
        const auto known = leistungen_.constFind(lnr);
        if (known != leistungen_.constEnd())
            return *known;
        std::pair<QString, QString> found;
        // Stays 0 when the mapping throws; the query below is then skipped and the pair of empty
        // texts is what gets stored.
        qint64 id = 0;
        try {
            id = priceList_.LeistungsnummerToID(lnr);
        } catch (const AppError&) {
            // A number the rules cannot map has no entry.
        }
        if (id > 0) {
            RecordsetPtr row = db_.GetConnection().OpenForwardOnly(
                QStringLiteral("Select * from PL where ID=") + SqlValue::Whole(id) + QLatin1Char(';'));
            if (!row->Eof())
                found = {textOf(row->Value(QStringLiteral("BEZEICHNUNG"))),
                         textOf(row->Value(QStringLiteral("Tariftext")))};
        }
        leistungen_.insert(lnr, found);
        return found;
    }

private:
    clsDatabase& db_;
    clsPL priceList_;
    QHash<qint64, std::pair<QString, QString>> bauarten_;
    QHash<QString, std::pair<QString, QString>> leistungen_;
};

// Fills the name table for one "T" row from the current row of positionsSql. It sets each field
// that has a placeholder, so nothing of the customer row or of an earlier position remains.
void definePosition(ReportNames& names, const Recordset& row, Lookups& lookups) {
    const qint64 bauartId = qint64(numberOf(row.Value(QStringLiteral("Bauart"))));
    const auto [bauartNummer, bauartText] = lookups.bauart(bauartId);
    const QString lnr = textOf(row.Value(QStringLiteral("LNR")));
    const auto [bezeichnung, tariftext] = lookups.leistung(lnr);
    const double first = numberOf(row.Value(QStringLiteral("Z1Menge")));
    const double sumMenge = numberOf(row.Value(QStringLiteral("SumMenge")));
    const double sumAnzahl = numberOf(row.Value(QStringLiteral("SumAnzahl")));
    // Months with different quantities have no one quantity: the count then
    // carries the summed quantity, as the flat-rate dataset shows it.
    const bool sameEveryMonth = sumAnzahl != 0 && std::fabs(first - sumMenge / sumAnzahl) < 1e-9;

    text(names, "ZeilenArt", QStringLiteral("T"));
    number(names, "Position.BauartID", double(bauartId));
    text(names, "Position.BauartNummer", bauartNummer);
    text(names, "Position.BauartText", bauartText);
    // The amount goes through Cents and its plain text instead of the double formatting of
    // number(), so it is passed on as an exact cent amount; an unusable value becomes zero.
    names.defineField(QStringLiteral("Position.Betrag"),
                      ReportValue::fromContent(Cents::fromValueOrZero(row.Value(QStringLiteral("SumBetrag"))).toPlainText(),
                                               Type::Number));
    number(names, "Position.Geselle", numberOf(row.Value(QStringLiteral("Geselle"))));
    number(names, "Position.Gruppe", numberOf(row.Value(QStringLiteral("Gruppe"))));
    text(names, "Position.Preislistentext", bezeichnung);
    text(names, "Position.Tariftext", tariftext);
    number(names, "Position.ID", numberOf(row.Value(QStringLiteral("DLSoll_ID"))));
    number(names, "Position.lfdNr", numberOf(row.Value(QStringLiteral("lfdNr"))));
    text(names, "Position.LNR", lnr);
    // Twelve months with Menge 2 and Anzahl 1 give first 2 and 24 / 12 = 2, so Menge is 2 and
    // Kehrungen 12. Two months with Menge 1 and 3 give first 1 against 4 / 2 = 2, so Menge is 0
    // and Kehrungen 4.
    number(names, "Position.Menge", sameEveryMonth ? first : 0);
    number(names, "Position.Preis", numberOf(row.Value(QStringLiteral("EPreis"))));
    number(names, "Position.Rabatt", numberOf(row.Value(QStringLiteral("Rabatt"))));
    number(names, "Position.Zuschlag", numberOf(row.Value(QStringLiteral("Zuschlag"))));
    number(names, "Position.HauptGebuehr", numberOf(row.Value(QStringLiteral("Hauptgebuehr"))));
    // With a summed Anzahl of 0 the average cannot be formed, and the summed quantity stands here
    // too.
    number(names, "Position.Kehrungen", sameEveryMonth ? sumAnzahl : sumMenge);
}

// Customer and position rows are both printed this way; the caller goes on only while the result
// is JobResult::Ok.
int printRow(ReportEngine::ReportJob& job) {
    return ReportEngine::ReportRun::withPageBreaks(job, [&job] { return job.printFields(); });
}

// Reports the error and gives the code back, so an exit can report and return in one statement.
qint32 fail(qint32 code, const QString& source, const QString& text) {
    clsErrHandler::Report(AppError(code, text, source));
    return code;
}

// Reads the current row without moving the recordset. The caller's statement has to supply these
// columns, and the print loop needs its ID column as well.
Kunde firstCustomer(const Recordset& customers) {
    return {.KNR = textOf(customers.Value(QStringLiteral("KNR"))),
            .AnzahlAkontos = numberOf(customers.Value(QStringLiteral("AnzAkonto"))),
            .Ortsklasse = numberOf(customers.Value(QStringLiteral("Ortsklasse"))),
            .GewerbePrivat = numberOf(customers.Value(QStringLiteral("GewerbePrivat")))};
}

} // namespace

// The order matters: query, print job, definition of all names, start of the print, rows, end of
// the rows, closing of the job. Checks for an empty file name and an empty query come before the
// job is opened, so neither leaves a job behind.
qint32 DruckPauschalvertrag(clsLLDesign& print, const QString& myFile, const QString& strSQL,
                            const QString& DBSETName, clsLLVariablen* Variablen) {
    if (myFile.isEmpty())
        return fail(kOwnError, clsErrHandler::PrintSource("Pauschalvertrag"),
                    QStringLiteral("Leerer Dateiname angegeben!"));
    try {
        clsDatabase db;
        RecordsetPtr customers;
        {
            // The inner block limits the pointer object to the opening of the query; it is gone
            // before the print job is opened.
            clsMousepointer pointer;
            pointer.Hourglass();
            customers = db.GetConnection().OpenRecordset(strSQL);
        }
        if (customers->Eof())
            return fail(kOwnError, clsErrHandler::PrintSource("Liste"),
                        QStringLiteral("Für den Druck sind keine Datensätze vorhanden!"));
        qint32 result = JobResult::Ok;
        std::unique_ptr<ReportEngine::ReportJob> job =
            print.OpenPrintJob(myFile, ReportEngine::ProjectKind::List, QStringLiteral("Liste"), result);
        // No job means that result already holds the code to hand back, for instance after
        // cancelled print options, so nothing is reported here.
        if (!job)
            return result;
        ReportNames& names = job->names();
        // The names are defined from the first customer before job->print() starts, and the
        // position fields get their placeholders although no position has been read yet.
        LLDefinitions::DefiniereAusRecordset(names, *customers, DBSETName, false, LLDefinitions::Target::Variables);
        print.DefiniereFirmenstamm(names, false);
        text(names, "ZeilenArt", QStringLiteral("K"));
        defineCustomer(names, firstCustomer(*customers));
        defineCustomerRow(names);
        print.DefiniereVariablen(names, Variablen, false, false);

        Lookups lookups(db);
        job->print();
        // No MoveNext came before, so the first pass prints the customer whose values served for
        // the definitions above.
        for (; !customers->Eof(); customers->MoveNext()) {
            // The customer's columns are renewed both as fields and as variables, so that parts of
            // the layout reading either kind follow the current customer.
            LLDefinitions::DefiniereAusRecordset(names, *customers, DBSETName, false, LLDefinitions::Target::Fields);
            LLDefinitions::DefiniereAusRecordset(names, *customers, DBSETName, false,
                                                 LLDefinitions::Target::Variables);
            // Turns "ZeilenArt" back from the "T" of the last position to "K" before the customer
            // row is printed.
            defineCustomerRow(names);
            result = printRow(*job);
            print.DefiniereVariablen(names, Variablen, true, false);
            // The positions belong to the customer's ID, not to the number KNR. A customer without
            // priced lines gets the customer row alone.
            RecordsetPtr positions = db.GetConnection().Execute(
                positionsSql(qint64(numberOf(customers->Value(QStringLiteral("ID"))))));
            for (; result == JobResult::Ok && !positions->Eof(); positions->MoveNext()) {
                definePosition(names, *positions, lookups);
                result = printRow(*job);
            }
            // One check serves both kinds of row: after a failed customer row the loop above does
            // not start, and after a failed position it stops. The text comes from the job, which
            // is still open at this point.
            if (result != JobResult::Ok)
                return fail(result, clsErrHandler::PrintSource(), job->lastExpressionError());
        }
        ReportEngine::ReportRun::withPageBreaks(*job, [&job] { return job->printFieldsEnd(); });
        return print.ClosePrintJob(*job, DBSETName);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        // An error numbered 0 would read as a successful print, so it is replaced by the own code.
        return error.err.Number != 0 ? error.err.Number : kOwnError;
    }
}

// Works on a name table of its own, since no print job exists here. The designer gets the same
// groups of names as the print, so a name added to one function belongs in the other too.
void StartDesignPauschalvertrag(clsLLDesign& print, const QString& myFile, const QString& strSQL,
                                const QString& DBSETName, clsLLVariablen* Variablen) {
    try {
        clsDatabase db;
        RecordsetPtr customers;
        {
            clsMousepointer pointer;
            pointer.Hourglass();
            customers = db.GetConnection().OpenRecordset(strSQL);
        }
        if (customers->Eof())
            return;
        ReportNames names;
        LLDefinitions::DefiniereAusRecordset(names, *customers, DBSETName, false, LLDefinitions::Target::Variables);
        print.DefiniereFirmenstamm(names, false);
        defineCustomerRow(names);
        // Fixed samples stand in for the "Kunde." fields, while the dataset's variables above
        // carry the real values of the first customer.
        defineCustomer(names, {.KNR = QStringLiteral("9999"), .AnzahlAkontos = 0, .Ortsklasse = 1, .GewerbePrivat = 1});
        print.DefiniereVariablen(names, Variablen, false, true);
        print.DefiniereVariablen(names, Variablen, true, false);
        print.OpenDesigner(myFile, ReportEngine::ProjectKind::List, QStringLiteral("Liste"), names);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

} // namespace FlatRateContractSheet
