/*
 * Fills the handheld database of each chosen journeyman from the company database and reports the
 * outcome to the user and to a log file. ExportStarten builds one selection, opens the shared
 * readers and the tariff engine once, and gives them to a JourneymanRun for each journeyman. That
 * run opens the journeyman's file, selects the customers, and writes their rows and then the
 * general tables through ExportWriters in a single transaction. A database error while writing
 * ends only that journeyman's export, and its counts are discarded. Results and problems are
 * gathered along the way and shown in one closing message.
 */
#include "handheld/ExportRun.h"

#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/util/AppError.h"
#include "core/util/TextHelpers.h"
#include "customers/DueRule.h"
#include "customers/HandheldServices.h"
#include "handheld/CashPayerRule.h"
#include "handheld/ExportSelection.h"
#include "handheld/ExportWriters.h"
#include "handheld/GermanOnly.h"
#include "handheld/JourneymanUpgrade.h"
#include "handheld/clsEKKDatabase.h"
#include "ledger/clsRueckstaende.h"
#include "tariff/TariffOutcome.h"
#include "tariff/clsDLSollPauschal.h"
#include "tariff/clsTarifberechnung.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <optional>

namespace {

// An export of 100 customers runs without a question, one of 101 asks first. The text of the
// question names the 100 itself, so the two must be changed together.
constexpr int kAskAbove = 100;
const QString kTab = QStringLiteral("\t");

// Copies the current row by column position. The writers and the price lookup address these cells
// by index, so the column order of the SELECT statements must not change on its own.
QVariantList rowOf(const BoundStatement& statement) {
    QVariantList row;
    row.reserve(statement.columnCount());
    for (int c = 0; c < statement.columnCount(); ++c)
        row << statement.value(c);
    return row;
}

// Fills the placeholders from position 0 on. A statement with further placeholders gets the rest
// from its caller, as the services statement does with the customer.
void bindAll(BoundStatement& statement, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i, values.at(i));
}

// Builds twelve SELECT columns, one for each month, that turn the detail rows of a group into one
// line. Quantity 2 with code "K" in month 3 gives "2 K" in the third cell, quantity 1 gives just
// "K", and a month without a row stays Null. Max is needed because the query groups; of several
// entries for one month only the greatest text survives.
QString monthCells(const QString& monthColumn, const QString& quantity, const QString& code) {
    QStringList cells;
    for (int month = 1; month <= 12; ++month)
        cells << QStringLiteral("Max(IIf(%1 = %2, IIf(%3 > 1, %3 & ' ', '') & %4, Null))")
                     .arg(monthColumn)
                     .arg(month)
                     .arg(quantity, code);
    return cells.join(QStringLiteral(", "));
}

// The statements read from the company database for each customer,
// prepared once per run.
struct CompanyReads {
    // The period decides the text of earliestPlanned: a date range needs two leading placeholders,
    // a month one. exportCustomer makes the same distinction when binding, so both must change
    // together. plannedOverview keeps a row when the years between its Jahr and the asked year
    // divide evenly by the interval: where that is 2, a row of 2023 shows in 2027 (4 MOD 2 = 0)
    // but not in 2026 (3 MOD 2 = 1).
    CompanyReads(Connection& c, const ExportSelection& selection)
        : newestPerformed(c, QStringLiteral("SELECT Max(DLIstDetail.Datum) FROM DLIst INNER JOIN DLIstDetail ON "
                                            "DLIst.ID = DLIstDetail.ID_Dlist WHERE DLIst.KundenNr = ? AND "
                                            "DLIstDetail.Datum < ?")),
          newestMeasurement(c, QStringLiteral("SELECT Max(KDMessdaten.MDDat) FROM KDMessdaten INNER JOIN "
                                              "KDKesseldaten ON KDMessdaten.KDID = KDKesseldaten.ID WHERE "
                                              "KDKesseldaten.KundenID = ?")),
          earliestPlanned(c, QStringLiteral("SELECT Min(DLSollDetail.Datum) FROM DLSoll INNER JOIN DLSollDetail ON "
                                            "DLSoll.ID = DLSollDetail.ID_DLSOLL WHERE ") +
                                 (selection.period().datumsbereich
                                      ? QStringLiteral("DLSollDetail.Datum BETWEEN ? AND ?")
                                      : QStringLiteral("DLSollDetail.Monat = ?")) +
                                 QStringLiteral(" AND DLSoll.KundenNr = ? AND ") + ExportSelection::DueCondition()),
          services(c, selection.servicesQuery().text),
          flatRateLines(c, QStringLiteral("SELECT DLSollPauschal.KundenNr, DLSollPauschal.Gruppe, DLSollPauschal.LNR, "
                                          "DLSollPauschal.lfdNr, DLSollPauschal.Monat, DLSollPauschal.Jahr, "
                                          "DLSollPauschal.Menge, DLSollPauschal.Betrag, BA.BAKurztext, BA.BAText FROM "
                                          "DLSollPauschal LEFT JOIN BA ON BA.ID = DLSollPauschal.Bauart WHERE "
                                          "DLSollPauschal.KundenNr = ? AND DLSollPauschal.DLSoll_ID = 0 ORDER BY "
                                          "DLSollPauschal.Gruppe, DLSollPauschal.LNR, DLSollPauschal.lfdNr")),
          register_(c, QStringLiteral("SELECT ") + ExportWriters::RegisterColumns().join(QStringLiteral(", ")) +
                           QStringLiteral(" FROM Evidenz WHERE KundenID = ? ORDER BY lfdNr")),
          infoLines(c, QStringLiteral("SELECT NR, Text FROM DI WHERE KundenNr = ? AND NR BETWEEN ? AND ? ORDER BY NR")),
          remarks(c, QStringLiteral("SELECT SIGNATURID, KundenID, Timestamp, Anmerkung FROM SIGNATUR WHERE KundenID "
                                    "= ? AND Len(Anmerkung) > 0 ORDER BY Timestamp DESC")),
          plannedOverview(
              c, QStringLiteral("SELECT DLSoll.ID, DLSoll.KundenNr, DLSoll.Gruppe, DLSoll.LNR, DLSoll.lfdNr, "
                                "BA.BAKurztext, ") +
                     monthCells(QStringLiteral("DLSollDetail.Monat"), QStringLiteral("DLSoll.Z1"),
                                QStringLiteral("DLSollDetail.SollVorgabe")) +
                     QStringLiteral(" FROM DLSollDetail INNER JOIN (DLSoll INNER JOIN BA ON DLSoll.Bauart = BA.ID) "
                                    "ON DLSoll.ID = DLSollDetail.ID_DLSoll WHERE DLSoll.KundenNr = ? AND ((? - "
                                    "DLSollDetail.Jahr) MOD ") +
                     DueRule::IntervalSql(QStringLiteral("Nz(DLSollDetail.Intervall, 0)")) +
                     QStringLiteral(") = 0 GROUP BY DLSoll.ID, DLSollDetail.Jahr, "
                                    "DLSollDetail.Intervall, DLSoll.Gruppe, DLSoll.KundenNr, DLSoll.LNR, "
                                    "DLSoll.lfdNr, BA.BAKurztext, BA.BANummer ORDER BY DLSoll.Gruppe, DLSoll.LNR, "
                                    "DLSoll.lfdNr")),
          performedOverview(
              c, QStringLiteral("SELECT DLIst.ID, DLIst.KundenNr, DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr, "
                                "BA.BAKurztext, ") +
                     monthCells(QStringLiteral("DLIstDetail.Monat"), QStringLiteral("DLIstDetail.Z1"),
                                QStringLiteral("DLIstDetail.IstVorgabe")) +
                     QStringLiteral(" FROM DLIstDetail INNER JOIN (DLIst INNER JOIN BA ON DLIst.Bauart = BA.ID) ON "
                                    "DLIst.ID = DLIstDetail.ID_DLIst WHERE DLIst.KundenNr = ? AND DLIstDetail.Jahr "
                                    "= ? GROUP BY DLIst.ID, DLIstDetail.Jahr, DLIst.Gruppe, DLIst.KundenNr, "
                                    "DLIst.LNRNr, DLIst.lfdNr, BA.BAKurztext, BA.BANummer ORDER BY DLIst.Gruppe, "
                                    "DLIst.LNRNr, DLIst.lfdNr")) {}

    // Bound with the customer and the present moment, so dates entered ahead of time do not count
    // as performed.
    BoundStatement newestPerformed;
    BoundStatement newestMeasurement;
    // Takes the period first, then the customer, then the year twice for the due condition at the
    // end.
    BoundStatement earliestPlanned;
    // The selection's own values come first; the customer is the last placeholder.
    BoundStatement services;
    // Restricted to lines with DLSoll_ID 0, which belong to no single planned service.
    BoundStatement flatRateLines;
    // Its column list comes from ExportWriters, so the reader and the writer of these rows share
    // one order.
    BoundStatement register_;
    BoundStatement infoLines;
    BoundStatement remarks;
    // Takes the customer, then the year; the twelve month cells follow the first six columns, at
    // positions 6 to 17. performedOverview has the same layout.
    BoundStatement plannedOverview;
    BoundStatement performedOverview;
};

// For queries that deliver a single date. finish releases the statement so that it can be queried
// again for the next customer; a query without a row gives an invalid date.
QDate singleDate(BoundStatement& statement) {
    const QDate date = statement.next() ? statement.date(0) : QDate();
    statement.finish();
    return date;
}

// Combines the tariff settings with the letterhead, read once for all journeymen. When FS has no
// row, firmenkopf stays an empty list instead of holding five texts.
ExportFirm readFirm(Connection& company) {
    clsFS fs;
    ExportFirm firm{.bruttoTarif = fs.BruttoTarif(), .mehrwertsteuer = fs.Mehrwertsteuer(), .firmenkopf = {},
                    .steuernummer = {}};
    BoundStatement row(company, QStringLiteral("SELECT Firmenkopf1, Firmenkopf2, Firmenkopf3, Firmenkopf4, "
                                               "Firmenkopf5, Steuernummer FROM FS"));
    row.query();
    if (row.next()) {
        for (int i = 0; i < 5; ++i)
            firm.firmenkopf << row.text(i);
        firm.steuernummer = row.text(5);
    }
    row.finish();
    return firm;
}

// The block one journeyman's export appends to the log.
class LogBlock {
public:
    // Each block opens with a rule of 40 dashes, the time and an empty line. Nothing reaches the
    // file before append, so every way out of a run that should leave a trace has to call it.
    LogBlock() {
        line(QString(40, QLatin1Char('-')));
        line(QStringLiteral("Export in Gesellendatenbank ") +
             Clock::now().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
        line(QString());
    }
    // The line ends are written out because the file is opened without text translation.
    void line(const QString& text) { text_ += text + QStringLiteral("\r\n"); }
    // Appends the block to the file; a log that cannot be written does not
    // stop the export.
    void append(const QString& path) const {
        QFile file(path);
        // Append mode keeps the blocks of earlier exports. The text is written as Windows-1252
        // bytes, so the whole log stays in one encoding.
        if (file.open(QIODevice::Append))
            file.write(Globales::Windows1252Bytes(text_));
        else
            Globales::WriteLog(QStringLiteral("Das Exportprotokoll '%1' kann nicht geschrieben werden.").arg(path), 2);
    }

private:
    QString text_;
};

struct Journeyman {
    qint64 id = 0;
    int nummer = 0;
    QString rufname;
    QString speicherort;
};

// An id without a row in GS gives nullopt, which run reports as an error before it touches any
// file.
std::optional<Journeyman> readJourneyman(Connection& company, qint64 id) {
    BoundStatement gs(company,
                      QStringLiteral("SELECT ID, Geselle_Nummer, Geselle_Rufname, EKKSpeicherort FROM GS WHERE ID = ?"));
    gs.query(id);
    if (!gs.next())
        return std::nullopt;
    Journeyman j{gs.integer(0), int(gs.integer(1)), gs.text(2), gs.text(3)};
    gs.finish();
    return j;
}

// One journeyman's export, from the selected customers to the log block.
class JourneymanRun {
public:
    // Apart from the id and the parsed cash-payer rule, the arguments are kept as references, so
    // they must outlive the run. ExportStarten holds them for the whole loop.
    JourneymanRun(const ExportSettings& settings, const ExportSelection& selection, clsDatabase& company,
                  CompanyReads& reads, clsTarifberechnung& engine, const ExportFirm& firm,
                  const std::function<void(const QString&, int, int)>& progress, qint64 ohneTarifjahr)
        : settings_(settings), selection_(selection), company_(company), reads_(reads), engine_(engine),
          firm_(firm), progress_(progress), ohneTarifjahr_(ohneTarifjahr),
          rule_(settings.Barzahlerkennung, &ruleError_) {}

    ExportRun::Ergebnis run(qint64 geselleId, QStringList& problems);

private:
    QList<ExportCustomer> selectCustomers();
    // Adds to the log, the result and the problems as it goes. After a rollback run resets the
    // result, while log lines and problems already noted remain.
    void exportCustomer(ExportWriters& writers, const ExportCustomer& customer, const clsRueckstaende& arrears,
                        LogBlock& log, ExportRun::Ergebnis& result, QStringList& problems);
    bool price(const ExportCustomer& customer);
    void writeOnceRows(ExportWriters& writers, const Journeyman& journeyman);
    // Without a value the current count of finished customers is reported, so the caption can
    // change within a customer while the bar stands still. No callback means no display.
    void show(const QString& caption, int value = -1) {
        if (progress_)
            progress_(caption, value < 0 ? value_ : value, maximum_);
    }

    const ExportSettings& settings_;
    const ExportSelection& selection_;
    clsDatabase& company_;
    CompanyReads& reads_;
    clsTarifberechnung& engine_;
    const ExportFirm& firm_;
    const std::function<void(const QString&, int, int)>& progress_;
    qint64 ohneTarifjahr_;
    // Must be declared before rule_: members are constructed in this order, and the constructor of
    // rule_ writes its message into this string.
    QString ruleError_;
    CashPayerRule rule_;
    // Customers finished so far, out of maximum_. Both stay 0 until the selection is known.
    int value_ = 0;
    int maximum_ = 0;
};

QList<ExportCustomer> JourneymanRun::selectCustomers() {
    // Each customer is given the address of this list, which is static so that it outlasts the
    // call. The row's cells are matched to it by position, so the customer query must deliver its
    // columns in this order.
    static const QStringList& columns = ExportSelection::CustomerColumns();
    const BoundSql sql = selection_.customerQuery();
    BoundStatement query(company_.GetConnection(), sql.text);
    bindAll(query, sql.values);
    query.query();
    QList<ExportCustomer> customers;
    while (query.next())
        customers.append(ExportCustomer(&columns, rowOf(query)));
    return customers;
}

// Calculates one customer's tariff for the selected period with the shared engine. All inputs are
// set anew on each call, so nothing depends on what an earlier customer left behind. False means
// there are no usable prices; the export of the customer still goes on without them.
bool JourneymanRun::price(const ExportCustomer& customer) {
    const ExportPeriod& p = selection_.period();
    engine_.Jahr(p.J);
    engine_.MonatVon(p.M1);
    engine_.MonatBis(p.M2);
    engine_.Permanent(false);
    engine_.VerwendeSoll(true);
    engine_.KundeID(long(customer.id()));
    engine_.BerechneTarifFuerKunden(0, -1);
    return engine_.lastOutcome() == TariffOutcome::Priced;
}

void JourneymanRun::exportCustomer(ExportWriters& writers, const ExportCustomer& customer,
                                   const clsRueckstaende& arrears, LogBlock& log, ExportRun::Ergebnis& result,
                                   QStringList& problems) {
    const ExportPeriod& p = selection_.period();
    const qint64 id = customer.id();
    const QString knr = customer.text(QStringLiteral("KNR"));
    const QString name = customer.text(QStringLiteral("NAME1")) + QLatin1Char(' ') +
                         customer.text(QStringLiteral("Vorname"));
    // A customer whose results on the handheld have not been read in yet is left untouched, as new
    // rows could overwrite them. He is noted for the warning, and this has to happen before the
    // first write.
    if (writers.IstErledigt(id)) {
        result.uebersprungen << knr + QLatin1Char(' ') + name;
        return;
    }
    show(QStringLiteral("Export: Schreibe Kunden"));
    const bool barzahler = rule_.holds(customer);

    // The bound is the present moment and the comparison is strict, so an entry dated today
    // without a time still counts, as midnight has passed.
    reads_.newestPerformed.query(id, Clock::now());
    const QDate letzterTermin = singleDate(reads_.newestPerformed);
    reads_.newestMeasurement.query(id);
    const QDate letzteMessung = singleDate(reads_.newestMeasurement);
    // The order of the values follows the two texts built in CompanyReads. The year is passed
    // twice because the due condition takes it in two places.
    if (p.datumsbereich)
        reads_.earliestPlanned.query(p.D1, p.D2, id, p.J, p.J);
    else
        reads_.earliestPlanned.query(p.M1, id, p.J, p.J);
    QDate termin = singleDate(reads_.earliestPlanned);
    // With nothing planned in the period the far date 31.12.2999 stands in, so SchreibeKunde
    // always receives a valid date.
    if (!termin.isValid())
        termin = QDate(2999, 12, 31);
    // No entry and an entry of zero are kept apart: the writer gets a null pointer for the first
    // and an amount of 0 for the second.
    const clsRueckstand* entry = arrears.ItemByKundenID(long(id));
    const Cents rueckstand = entry ? entry->SummeEUR() : Cents();

    // False tells that the customer number had to be shortened to fit; the row is written all the
    // same, and the log keeps the full number.
    if (!writers.SchreibeKunde(customer, barzahler, entry ? &rueckstand : nullptr, letzteMessung,
                               settings_.RueckstandImmerAnzeigen, termin))
        log.line(kTab + QStringLiteral("Kundennummer gekürzt: ") + knr);
    log.line(kTab + knr + kTab + name);
    // 30.12.1899 is the zero of the database's date type, so a date that is not later is an empty
    // value and not a visit.
    if (letzterTermin.isValid() && letzterTermin > QDate(1899, 12, 30))
        writers.SchreibeLetzterTermin(id, letzterTermin);

    // Only cash payers are priced, which spares the calculation for everyone else. For them, and
    // for a cash payer whose calculation failed, prices stays empty.
    const bool priced = barzahler && price(customer);
    std::optional<QList<clsDLSollPauschal::Wertzeile>> prices;
    // Fetched once for the customer and filtered below for each service, instead of being asked
    // for again with every row.
    if (priced)
        prices = engine_.DLSollPauschal().WertzeilenDesKunden(id);

    show(QStringLiteral("Export: Schreibe Leistungen"));
    bindAll(reads_.services, selection_.servicesQuery().values);
    // The customer goes right behind the selection's values: with two of them at positions 0 and 1
    // he is bound at 2.
    reads_.services.bind(int(selection_.servicesQuery().values.size()), id);
    reads_.services.query();
    log.line(kTab + kTab + QStringLiteral("Leistungen:"));
    while (reads_.services.next()) {
        const QVariantList service = rowOf(reads_.services);
        // Stays at the default amount when the customer was not priced; the service is exported
        // either way.
        Cents preis;
        if (prices) {
            QList<clsDLSollPauschal::Wertzeile> lines;
            // A planned service can have value lines in several months, so both its id (cell 0)
            // and the month of this row (cell 8) must agree. A service due in March and September
            // thus gets each month's own price.
            for (const clsDLSollPauschal::Wertzeile& line : *prices)
                if (line.DLSoll_ID == service.value(0).toLongLong() && line.Monat == service.value(8).toInt())
                    lines.append(line);
            // WertAus has to come first, as it loads the matching lines from which EinzelPreis
            // then gives the unit price.
            engine_.DLSollPauschal().WertAus(lines);
            preis = engine_.DLSollPauschal().EinzelPreis();
        }
        writers.SchreibeLeistung(service, preis);
        ++result.leistungen;
        log.line(kTab + kTab + service.value(2).toString() + QLatin1Char('/') + service.value(3).toString() +
                 QLatin1Char('/') + service.value(4).toString() + kTab + service.value(5).toString() +
                 QLatin1Char(' ') + service.value(6).toString());
    }
    log.line(QString());

    if (barzahler) {
        // AbrechArt 0 means flat-rate lines, anything else an instalment line. An empty field
        // reads as 0 and so takes the flat-rate way. Those lines need a successful calculation,
        // while the instalment line is written from the customer row alone.
        if (customer.value(QStringLiteral("AbrechArt")).toInt() == 0) {
            if (priced) {
                reads_.flatRateLines.query(id);
                while (reads_.flatRateLines.next())
                    writers.SchreibePauschalLeistung(rowOf(reads_.flatRateLines));
            }
        } else if (!writers.SchreibeAkontoLeistung(customer)) {
            problems << QStringLiteral("%1 %2: keine Anzahl der Akontozahlungen, keine Akontozeile exportiert")
                            .arg(knr, name);
        }
    }

    show(QStringLiteral("Export: Schreibe Evidenz"));
    // From here on every customer gets the same treatment, cash payer or not. Each statement is
    // read to its end before the next one starts.
    reads_.register_.query(id);
    while (reads_.register_.next()) {
        writers.SchreibeEvidenz(rowOf(reads_.register_));
        ++result.evidenzen;
    }
    show(QStringLiteral("Export: Schreibe Infozeilen"));
    reads_.infoLines.query(id, selection_.infoVon(), selection_.infoBis());
    while (reads_.infoLines.next())
        writers.SchreibeInfozeile(id, int(reads_.infoLines.integer(0)), reads_.infoLines.value(1));
    show(QStringLiteral("Export: Schreibe Anmerkungen"));
    reads_.remarks.query(id);
    while (reads_.remarks.next())
        writers.SchreibeAnmerkung(rowOf(reads_.remarks));
    show(QStringLiteral("Export: Schreibe Leistungsübersicht"));
    // The planned and the performed overview are both read for the year of the period, not for its
    // months, so the journeyman sees the whole year.
    reads_.plannedOverview.query(id, p.J);
    while (reads_.plannedOverview.next())
        writers.SchreibeLeistungsuebersicht(rowOf(reads_.plannedOverview));
    reads_.performedOverview.query(id, p.J);
    while (reads_.performedOverview.next())
        writers.SchreibeLeistungsuebersichtIst(rowOf(reads_.performedOverview));
    show(QStringLiteral("Export: Schreibe leeren Signatureintrag"));
    // Comes last, so the customer's signature entry is prepared only when all his other rows are
    // in place.
    writers.SchreibeLeereSignatur(id);
}

// Writes the tables that do not depend on a customer, once for each journeyman. It runs inside the
// same transaction as the customers, so a failure here undoes them as well.
void JourneymanRun::writeOnceRows(ExportWriters& writers, const Journeyman& journeyman) {
    Connection& company = company_.GetConnection();
    show(QStringLiteral("Export: Bauarten"));
    BoundStatement ba(company, QStringLiteral("SELECT ID, BANummer, BAKurztext, BAText FROM BA"));
    ba.query();
    while (ba.next())
        writers.SchreibeBauart(rowOf(ba));
    writers.SchreibeOptionen(settings_, journeyman.speicherort);
    show(QStringLiteral("Export: Preisliste"));
    BoundStatement pl(company, QStringLiteral("SELECT ID, LNR, BEZEICHNUNG, Gruppe FROM PL"));
    pl.query();
    while (pl.next())
        writers.SchreibePreisliste(rowOf(pl));
    writers.SchreibeTextbausteine(Globales::AppFile(QStringLiteral("txtbausteine.txt")));
}

// The period of the settings for messages: "Monat 03/2027" or
// "Zeitraum 10.03.2024 bis 20.04.2024".
QString periodText(const ExportSettings& s) {
    if (s.Datumsbereich)
        return QStringLiteral("Zeitraum %1 bis %2")
            .arg(s.DatumVon.toString(QStringLiteral("dd.MM.yyyy")),
                 s.DatumBis.toString(QStringLiteral("dd.MM.yyyy")));
    return QStringLiteral("Monat ") + s.Monat.toString(QStringLiteral("MM/yyyy"));
}

// One tab-separated line for the end of the log block. A date range is shown in short form, such
// as "Zeitr. 10.03.24-20.04.24", a month as "Monat 03/2027".
QString summaryLine(const ExportSettings& s, const Journeyman& j, const ExportRun::Ergebnis& r) {
    const QString period =
        s.Datumsbereich ? QString(QStringLiteral("Zeitr. ") + s.DatumVon.toString(QStringLiteral("dd.MM.yy")) +
                                  QLatin1Char('-') + s.DatumBis.toString(QStringLiteral("dd.MM.yy")))
                        : QString(QStringLiteral("Monat ") + s.Monat.toString(QStringLiteral("MM/yyyy")));
    return Clock::now().toString(QStringLiteral("yy-MM-dd hh:mm:ss")) + kTab +
           QStringLiteral("Geselle: (%1) %2").arg(j.nummer).arg(j.rufname) + kTab + s.KNRVon + QLatin1Char('-') +
           s.KNRBis + kTab + period + kTab + QStringLiteral("Kunden: %1").arg(r.kunden) + kTab +
           QStringLiteral("Leistungen: %1").arg(r.leistungen) + kTab + QStringLiteral("Evidenzen: %1").arg(r.evidenzen);
}

// Carries out one journeyman's export in fixed steps: find him, make sure his file exists, open
// it, select, write, commit, log, close. Until the commit each early return leaves exportiert
// false. Errors while writing are caught here and end only this journeyman; an AppError from the
// steps before reaches ExportStarten and ends the whole loop.
ExportRun::Ergebnis JourneymanRun::run(qint64 geselleId, QStringList& problems) {
    const GermanOnly german;
    ExportRun::Ergebnis result;
    const std::optional<Journeyman> journeyman = readJourneyman(company_.GetConnection(), geselleId);
    if (!journeyman) {
        result.fehler = QStringLiteral("Fehler bei Zugriff auf Gesellenstamm!");
        return result;
    }
    result.nummer = journeyman->nummer;
    LogBlock log;
    show(QStringLiteral("Export: Initialisiere Gesellendatenbank"), 0);
    // A new journeyman has no file yet: offered here as the upgrade of the
    // journeyman databases offers it.
    QString notCreated;
    // False means there is still no file. An empty notCreated says that no failure was behind it,
    // and the user is told how the file can be created later.
    if (!JourneymanUpgrade::DateiAnbieten(journeyman->nummer, &notCreated)) {
        result.fehler =
            notCreated.isEmpty()
                ? QStringLiteral("Es gibt noch keine Gesellendatenbank ('%1'). Sie wird beim nächsten "
                                 "Export oder unter Verwaltung mit \"Gesellendatenbanken Netzwerk "
                                 "aktualisieren...\" angelegt.")
                      .arg(QDir::toNativeSeparators(HandheldServices::DatabasePath(journeyman->nummer)))
                : notCreated;
        log.line(kTab + result.fehler);
        log.append(ExportRun::LogPath());
        return result;
    }
    clsEKKDatabase database;
    // Display by the database object is switched off and the number set before it is opened; a
    // failure is taken from LastError into the result and the log instead.
    database.ZeigeFehler = false;
    database.SetDatenBankNummer(journeyman->nummer);
    if (!database.DBInitialize()) {
        result.fehler = database.LastError();
        log.line(kTab + result.fehler);
        log.append(ExportRun::LogPath());
        return result;
    }

    show(QStringLiteral("Export: Selektiere Kunden"));
    const QList<ExportCustomer> customers = selectCustomers();
    // After a refusal both exportiert and fehler stay unset. ExportStarten recognises this pair
    // and reports "nicht exportiert" without a warning.
    if (customers.size() > kAskAbove &&
        GermanOnly::AskYesNo(QStringLiteral("Mit diesem Export werden mehr als 100 Kunden auf das Handheld "
                                          "exportiert (%1 Kunden). Wollen Sie diesen Export wirklich "
                                          "durchführen?")
                               .arg(customers.size())) != MsgResult::Yes) {
        // The user said no: nothing is written, nothing to report.
        database.Close(false);
        log.append(ExportRun::LogPath());
        return result;
    }
    result.kunden = int(customers.size());
    maximum_ = result.kunden;

    // The arrears are prepared for all selected customers together, so exportCustomer only has to
    // look up an entry. Customers and due date must be set before Initialize.
    clsRueckstaende arrears(company_.GetConnection());
    QList<long> ids;
    for (const ExportCustomer& customer : customers)
        ids << long(customer.id());
    arrears.KundenselektionIDs(ids);
    arrears.Datum(Clock::today());
    arrears.Initialize();

    Connection& file = *database.GetConnection();
    try {
        // The scope lies inside the try block so that it is destroyed, and the transaction rolled
        // back, before the handler closes the database.
        TransactionScope transaction(file);
        const ExportPeriod& p = selection_.period();
        ExportWriters writers(file, geselleId, p.J, p.M2, firm_);
        log.line(kTab + QStringLiteral("Kunden:"));
        for (const ExportCustomer& customer : customers) {
            exportCustomer(writers, customer, arrears, log, result, problems);
            ++value_;
            // Rounded to whole percent: 1 of 3 customers shows 33%, 2 of 3 show 67%. With no
            // customers the loop does not run, so maximum_ is never 0 here.
            show(QStringLiteral("Fortschritt %1%").arg(qRound(100.0 * value_ / maximum_)));
        }
        writeOnceRows(writers, *journeyman);
        transaction.commit();
    } catch (const AppError& error) {
        database.Close(false);
        // The customers and services counted so far were rolled back with the transaction, so the
        // result starts afresh with only the number and the cause.
        result = ExportRun::Ergebnis();
        result.nummer = journeyman->nummer;
        result.fehler = GermanOnly::Cause(error.err.Description);
        log.line(kTab + QStringLiteral("Export abgebrochen, die Gesellendatenbank bleibt unverändert: ") +
                 result.fehler);
        log.line(QString(40, QLatin1Char('-')));
        log.append(ExportRun::LogPath());
        return result;
    }
    // Set only after the commit, as ExportStarten counts the journeyman as exported by this flag
    // alone.
    result.exportiert = true;
    for (const QString& skipped : result.uebersprungen)
        log.line(kTab + QStringLiteral("Nicht exportiert, Ergebnisse noch nicht eingelesen: ") + skipped);
    // Due customers the selection leaves out because their tariff was never
    // calculated: named here so that the office can look at them.
    if (ohneTarifjahr_ > 0)
        log.line(kTab + QStringLiteral("Nicht exportiert, ohne Jahr der Tarifberechnung: %1 Kunden").arg(ohneTarifjahr_));
    log.line(summaryLine(settings_, *journeyman, result));
    log.line(QString(40, QLatin1Char('-')));
    log.append(ExportRun::LogPath());
    QString error;
    // The rows are already committed at this point, so a failure in closing is added to the
    // problems and the export still counts as done.
    if (!database.Close(true, &error))
        problems << QStringLiteral("Gesellendatenbank %1: %2").arg(journeyman->nummer).arg(error);
    return result;
}

} // namespace

ExportRun::ExportRun(ExportSettings settings) : settings_(std::move(settings)) {}

QString ExportRun::LogPath() {
    return Globales::AppFile(QStringLiteral("EKKReport.txt"));
}

// Returns false only when the settings allow no selection, in which case nothing was started.
// Every other outcome returns true, even if single journeymen failed; ergebnisse_ tells them
// apart.
bool ExportRun::ExportStarten() {
    const GermanOnly german;
    ergebnisse_.clear();
    QString refusal;
    const std::optional<ExportSelection> selection = ExportSelection::Build(settings_, &refusal);
    if (!selection) {
        GermanOnly::ShowMessage(refusal, MsgStyle::Exclamation, QStringLiteral("Export"));
        return false;
    }
    Globales::MouseBusy();
    QStringList problems;
    try {
        clsDatabase company;
        const ExportFirm firm = readFirm(company.GetConnection());
        // The readers and the engine are set up once, since all journeymen are served from the
        // same selection and company database.
        CompanyReads reads(company.GetConnection(), *selection);
        clsTarifberechnung engine;
        engine.Database(company);
        QString engineError;
        // Each new message replaces the one before, so the closing text carries at most one line
        // about the tariff calculation, however many customers failed.
        QObject::connect(&engine, &clsTarifberechnung::TarifFehler,
                         [&engineError](const AppError& error) { engineError = error.err.Description; });

        // Runs a counting query of the selection; a query without a row counts as 0.
        const auto count = [&company](const BoundSql& sql) {
            BoundStatement statement(company.GetConnection(), sql.text);
            bindAll(statement, sql.values);
            statement.query();
            const qint64 n = statement.next() ? statement.integer(0) : 0;
            statement.finish();
            return n;
        };
        // Counted once before the loop: the number holds for the whole selection, so each
        // journeyman's log names it, but the user sees it in a single warning.
        const qint64 ohneTarifjahr = count(selection->customersWithoutTariffYear());

        for (qint64 geselle : settings_.Gesellen) {
            JourneymanRun run(settings_, *selection, company, reads, engine, firm, Fortschritt,
                              ohneTarifjahr);
            ergebnisse_.append(run.run(geselle, problems));
        }
        if (ohneTarifjahr > 0)
            problems << QStringLiteral("%1 Kunden mit fälligen Leistungen wurden nicht exportiert, weil bei ihnen "
                                       "das Jahr der Tarifberechnung fehlt.")
                            .arg(ohneTarifjahr);
        // An export that took nobody says why, so that a wrong month or a
        // month already calculated is seen before the journeyman goes out.
        if (std::any_of(ergebnisse_.cbegin(), ergebnisse_.cend(),
                        [](const Ergebnis& e) { return e.exportiert && e.kunden == 0; })) {
            const QString period = periodText(settings_);
            // The reasons are tried in order. Customers already calculated for the period explain
            // an empty export best; failing that, nothing due is reported, but only when no
            // customers lack their tariff year, because the warning above has then already given
            // the reason.
            if (const qint64 berechnet = count(selection->customersTariffCalculated()); berechnet > 0)
                problems << QStringLiteral("Es wurde kein Kunde exportiert: %1 Kunden haben im %2 fällige "
                                           "Leistungen, ihr Tarif ist aber dafür bereits berechnet.")
                                .arg(berechnet)
                                .arg(period);
            else if (ohneTarifjahr == 0)
                problems << QStringLiteral("Es wurde kein Kunde exportiert: Im %1 hat kein Kunde der Auswahl "
                                           "fällige Leistungen.")
                                .arg(period);
        }
        if (!engineError.isEmpty())
            problems << QStringLiteral("Tarifberechnung: ") + engineError;
    } catch (const AppError& error) {
        // The failure ends the loop, but results of journeymen finished earlier stay in
        // ergebnisse_ and still appear in the message.
        problems << GermanOnly::Cause(error.err.Description);
    }
    // Placed after the handler so that the pointer returns to normal whether the run succeeded or
    // failed with an AppError.
    Globales::MouseNormal();

    QStringList lines;
    // Journeymen with an error get no line here, since the warnings below name them together with
    // the cause.
    for (const Ergebnis& e : ergebnisse_) {
        if (e.exportiert && e.kunden == 0)
            lines << QStringLiteral("Geselle %1: kein Kunde exportiert.").arg(e.nummer);
        else if (e.exportiert)
            lines << QStringLiteral("Geselle %1: %2 Kunden mit %3 Leistungen exportiert.")
                         .arg(e.nummer)
                         .arg(e.kunden)
                         .arg(e.leistungen);
        else if (e.fehler.isEmpty())
            lines << QStringLiteral("Geselle %1: nicht exportiert.").arg(e.nummer);
    }
    QStringList warnings;
    QString rule;
    // Built only for its error text. Asking once here keeps a faulty rule from being reported anew
    // for each journeyman.
    CashPayerRule(settings_.Barzahlerkennung, &rule);
    if (!rule.isEmpty())
        warnings << rule +
                        QStringLiteral(" Barzahler sind nur die Kunden mit gesetztem Barzahler-Kennzeichen.");
    // A journeyman can be exported and still appear here, when some of his customers were passed
    // over.
    for (const Ergebnis& e : ergebnisse_) {
        if (!e.fehler.isEmpty())
            warnings << QStringLiteral("Geselle %1: %2").arg(e.nummer).arg(e.fehler);
        if (!e.uebersprungen.isEmpty())
            warnings << QStringLiteral(
                            "Geselle %1: %2 Kunden wurden nicht exportiert, weil ihre Ergebnisse noch nicht "
                            "eingelesen sind. Bitte lesen Sie zuerst die Daten ein:\n  %3")
                            .arg(e.nummer)
                            .arg(e.uebersprungen.size())
                            .arg(e.uebersprungen.join(QStringLiteral("\n  ")));
    }
    // The general problems follow the warnings tied to a journeyman. Together they also decide the
    // icon: one entry is enough to turn the message from information into a warning.
    warnings += problems;
    // The run ends saying what it did, and what it could not.
    QString text = QStringLiteral("Export beendet.");
    if (!lines.isEmpty())
        text += QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
    if (!warnings.isEmpty())
        text += QStringLiteral("\n\n") + warnings.join(QStringLiteral("\n\n"));
    GermanOnly::ShowMessage(text, warnings.isEmpty() ? MsgStyle::Information : MsgStyle::Exclamation,
                          QStringLiteral("Export"));
    return true;
}
