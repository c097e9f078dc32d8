/*
 * Books flat-rate instalments and settlements as performed service lines, customer by customer, up
 * to a target month. Run lists the customers, reads the firm's settings and price-list entries
 * into members, and then handles each customer in a transaction of its own. There runCustomer
 * walks the months still open; writeLine queues month entries in the Customer, writeMonths sends
 * them, and settle prices the year before it offsets the instalments. The helpers depend on the
 * members that Run sets first. An AppError fails one customer, and the run goes on with the next.
 */
#include "tariff/FlatRateRun.h"

#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "customers/CustomerRange.h"
#include "pricelist/ServiceNumberRules.h"
#include "services/SqlValue.h"
#include "services/clsDL_Ist.h"
#include "tariff/TariffSettingsCheck.h"
#include "tariff/clsTarifberechnung.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>

namespace {

// The least time between two rounds of event processing during a run, so that many short customers
// do not each pay for one.
constexpr qint64 kFlatRateEventInterval = 25; // ms
// The lines are written with these numbers as they stand; the mapping for the region serves only
// to find their price-list entries.
const QString kInstalment = QStringLiteral("9987");
const QString kSettlement = QStringLiteral("9986");

AppError flatRateError(const QString& text) {
    return AppError(5, text, QStringLiteral("Pauschalberechnung"));
}

} // namespace

// The working state of one customer. Run's list fills just the ID, the number and the progress
// text; the full record is read inside the customer's transaction and dropped at its end, also
// after a failure.
struct FlatRateRun::Customer {
    qint64 ID = 0;
    QString KNR{};
    QString text{};
    int AbrechArt = 0;
    int AnzAkonto = 0;
    Cents JahresPauschale{};
    // The instalments not yet offset by a settlement. It is raised in memory month by month and
    // stored once at the end of the customer.
    Cents Akontosummebisher{};
    // Year and month up to which the customer is done; the next run starts with the month after
    // them.
    int TarifberJahr = 0;
    int TarifberMonat = 0;
    bool Grossrechnung = false;
    bool Abhaengig = false;
    qint64 Stammgeselle = 0;
    Cents summe{}; // the amounts of the months this run wrote
    // The lines this run wrote for the customer: service number to line ID
    // and the amount written into it.
    QHash<QString, std::pair<qint64, Cents>> lines{};
    // Month entries not yet written, with their service numbers: they are
    // written together before the pricing of a settlement reads the lines
    // and at the end of the customer.
    QList<clsDL_Ist::Monatseintrag> months{};
    // Runs parallel to months: entry i of both lists belongs together, so they are appended and
    // cleared together.
    QStringList monthNumbers{};
};

QStringList FlatRateRun::Result::failedNumbers() const {
    QStringList numbers;
    for (const CustomerResult& customer : Kunden)
        if (customer.Fehlgeschlagen)
            numbers << customer.KNR;
    return numbers;
}

FlatRateRun::FlatRateRun(clsDatabase& database, QObject* parent) : QObject(parent), db_(database) {}

// Defined where the classes behind writer_ and engine_ are fully known, which deleting them needs.
FlatRateRun::~FlatRateRun() = default;

bool FlatRateRun::IsInstalmentMonth(int anzAkonto, int monat) {
    if (anzAkonto <= 0 || monat < 1)
        return false;
    // Four instalments give 12 / 4 = 3 and so the months 3, 6, 9 and 12. More than twelve give an
    // interval of 0 and no instalment month, and the check before the modulo avoids a division by
    // zero.
    const int interval = 12 / anzAkonto;
    return interval > 0 && monat % interval == 0;
}

QString FlatRateRun::Selection(const Settings& settings) {
    // Run reads the columns by position, so their order here has to match the indexes there.
    // Customers marked Nichtabrechnen and those with another AbrechArt than 1 or 2 stay out.
    QString sql = QStringLiteral(
                      "SELECT ID, KNR, Name1, Vorname, Str FROM DS WHERE (Nichtabrechnen=FALSE AND "
                      "(AbrechArt=1 OR Abrechart=2)) ") +
                  CustomerRange::AndCondition(settings.KNRVon, settings.KNRBis, QStringLiteral("KNR"));
    // The brackets keep an OR inside one criterion from loosening the others.
    for (const QString& fragment : settings.Kriterien)
        sql += QStringLiteral(" AND (") + fragment + QStringLiteral(") ");
    return sql + QStringLiteral(" ORDER BY KNR;");
}

long FlatRateRun::Count(const Settings& settings) {
    long errorNumber = 0;
    RecordsetPtr rows = db_.ADORecordset(Selection(settings), &errorNumber);
    // -1 tells a query that gave no recordset from a selection without customers, which counts 0.
    return rows ? rows->RecordCount() : -1;
}

// The first price-list entries of the instalment and settlement numbers,
// read by themselves in one query: a quick invoice runs for one customer,
// and loading the whole price list for two entries cost more than all of
// its writes. The numbers are mapped as the price list maps them for the
// firm's region; one the rules cannot map counts as missing from the list.
void FlatRateRun::lookUpEntries(const ServiceNumberRegion& region) {
    // Cleared first, so entries of an earlier run with other settings cannot remain when a number
    // is not found now.
    instalment_ = {};
    settlement_ = {};
    const std::optional<QString> instalment =
        ServiceNumberRules::PlainNumber(ServiceNumberRules::FourDigits(kInstalment), region, 0);
    const std::optional<QString> settlement =
        ServiceNumberRules::PlainNumber(ServiceNumberRules::FourDigits(kSettlement), region, 0);
    QStringList numbers;
    for (const std::optional<QString>& number : {instalment, settlement})
        if (number)
            numbers << *number;
    if (numbers.isEmpty())
        return;
    // Sorting by ID together with the two flags below makes the entry with the lowest ID win when
    // a number occurs more than once.
    RecordsetPtr rows = db_.GetConnection().OpenForwardOnly(
        QStringLiteral("SELECT ID, Gruppe, SonderBauart, LNR FROM PL WHERE LNR IN (") +
        SqlValue::TextList(numbers) + QStringLiteral(") ORDER BY ID;"));
    bool instalmentFound = false;
    bool settlementFound = false;
    for (; !rows->Eof(); rows->MoveNext()) {
        const Entry entry{.PL_ID = rows->Value(0).toLongLong(),
                          .Gruppe = rows->Value(1).toInt(),
                          .Bauart = rows->Value(2).toLongLong()};
        const QString lnr = rows->Value(3).toString();
        if (!instalmentFound && instalment && lnr == *instalment) {
            instalment_ = entry;
            instalmentFound = true;
        }
        // A separate test instead of an else: if both numbers were mapped to the same one, a
        // single row would serve both.
        if (!settlementFound && settlement && lnr == *settlement) {
            settlement_ = entry;
            settlementFound = true;
        }
    }
}

FlatRateRun::Customer FlatRateRun::readCustomer(qint64 id) {
    RecordsetPtr row = db_.GetConnection().OpenForwardOnly(
        QStringLiteral("SELECT ID, KNR, AbrechArt, AnzAkonto, JahresPauschale, Akontosummebisher, "
                       "TarifberJahr, TarifberMonat, Grossrechnung, AbhaengigVon, Stammgeselle FROM DS "
                       "WHERE ID = ") +
        SqlValue::Whole(id) + QLatin1Char(';'));
    // The list was read before the first customer was handled, so a row may have gone by now; this
    // fails that customer alone.
    if (row->Eof())
        throw flatRateError(QStringLiteral("Der Kunde wurde inzwischen gelöscht."));
    // Null amounts become zero, and Abhaengig is set by any text in AbhaengigVon that is not
    // blank.
    return {.ID = id,
            .KNR = row->Value(1).toString(),
            .AbrechArt = row->Value(2).toInt(),
            .AnzAkonto = row->Value(3).toInt(),
            .JahresPauschale = Cents::fromValueOrZero(row->Value(4)),
            .Akontosummebisher = Cents::fromValueOrZero(row->Value(5)),
            .TarifberJahr = row->Value(6).toInt(),
            .TarifberMonat = row->Value(7).toInt(),
            .Grossrechnung = row->Value(8).toBool(),
            .Abhaengig = !row->Value(9).toString().trimmed().isEmpty(),
            .Stammgeselle = row->Value(10).toLongLong()};
}

// Every month of a run carries the same instalment: the line is written
// once and then only its months, unless the amount changed.
void FlatRateRun::writeLine(Customer& customer, const Entry& entry, const QString& lnr, int jahr, int monat,
                            Cents amount, qint64 geselle) {
    qint64 lineId = 0;
    const auto known = customer.lines.constFind(lnr);
    // The amount is part of the test because the same number can return with another one:
    // settlements of -300 and then -400 in two years each write their line, while equal
    // instalments share one.
    if (known != customer.lines.constEnd() && known->second == amount) {
        lineId = known->first;
    } else {
        clsDL_Ist::Kopfzeile line{.PL_ID = entry.PL_ID,
                                  .KundenID = customer.ID,
                                  .LNR = lnr,
                                  .lfdNr = 0,
                                  .Gruppe = entry.Gruppe,
                                  .Bauart = entry.Bauart,
                                  .Menge = 1,
                                  .Preis = amount,
                                  .Betrag = amount};
        // The line is written at once, since the month entry needs its ID; the month itself only
        // joins the queue.
        lineId = writer_->SchreibeKopfzeile(line);
        customer.lines.insert(lnr, {lineId, amount});
    }
    customer.months.append({.LineID = lineId,
                            .Jahr = jahr,
                            .Monat = monat,
                            .Code = QStringLiteral("o"),
                            .Menge = 1,
                            .Preis = amount,
                            .Betrag = amount,
                            .Geselle = geselle,
                            .Tarifberechnet = true,
                            .Durchgefuehrt = true});
    customer.monthNumbers.append(lnr);
    customer.summe += amount;
}

// The customer's waiting month entries, in their order; a month already
// invoiced fails the customer.
void FlatRateRun::writeMonths(Customer& customer) {
    const QList<clsDL_Ist::MonthWrite> written =
        writer_->SchreibeMonate(customer.months, clsDL_Ist::Calculated::Rewrite);
    // Relies on one outcome per entry in the order of the queue, which also lets the message name
    // the service number, month and year.
    for (qsizetype i = 0; i < written.size(); ++i)
        if (written.at(i) == clsDL_Ist::MonthWrite::KeptInvoiced)
            throw flatRateError(QStringLiteral("Die Leistung %1 im Monat %2/%3 ist bereits fakturiert.")
                                    .arg(customer.monthNumbers.at(i))
                                    .arg(customer.months.at(i).Monat)
                                    .arg(customer.months.at(i).Jahr));
    // Emptied after each write, because settle writes in the middle of a customer and the end of
    // the customer writes again.
    customer.months.clear();
    customer.monthNumbers.clear();
}

// Prices the year's performed services first: a settlement follows only a
// pricing without error, so the invoice never charges the balance of an
// unpriced year.
void FlatRateRun::settle(Customer& customer, int jahr, qint64 geselle) {
    if (!missingTariffSettings_.isEmpty()) {
        // Remembered for Run, which then names the missing settings in the result. Only
        // settlements are refused; customers with nothing but instalments are still handled.
        settlementRefused_ = true;
        throw flatRateError(TariffSettingsCheck::RefusalText(
            LangText{"Die Tarifberechnung der Endabrechnung", "Il calcolo delle tariffe del conguaglio"}.text(),
            missingTariffSettings_));
    }
    // Built at the first settlement and kept for later ones, so a run without settlements never
    // creates it. The connection is made here once, as connecting at each settlement would add a
    // handler every time.
    if (!engine_) {
        engine_ = std::make_unique<clsTarifberechnung>();
        engine_->Database(db_);
        connect(engine_.get(), &clsTarifberechnung::TarifFehler, this,
                [this](const AppError& error) { engineError_ = error.err.Description; });
    }
    // Otherwise the message of a failed customer could show up in the error text of a later one.
    engineError_.clear();
    writeMonths(customer); // the pricing reads the year's lines
    // The engine is shared by customers and years, so year, customer and Geselle have to be set
    // anew before each pricing.
    engine_->Jahr(jahr);
    engine_->MonatVon(0);
    engine_->MonatBis(12);
    engine_->Permanent(true);
    engine_->VerwendeSoll(false);
    engine_->Geselle(geselle);
    engine_->Bundesland(bundesland_);
    engine_->Land(land_);
    engine_->KundeID(customer.ID);
    engine_->BerechneTarifFuerEinenKunden(0, 0);
    if (engine_->lastOutcome() == TariffOutcome::Failed)
        throw flatRateError(QStringLiteral("Fehler in Tarifberechnung: ") + engineError_);
    // The pricing may have rewritten the customer's lines.
    customer.lines.clear();
    // Takes back what was charged in advance: after three instalments of 100 the sum is 300 and
    // the settlement line carries -300. With nothing charged the line is still written, with 0.
    const Cents amount = -customer.Akontosummebisher;
    writeLine(customer, settlement_, kSettlement, jahr, 12, amount, geselle);
    // Reset once the offset is queued, so a following year in the same run starts from zero.
    customer.Akontosummebisher = Cents();
}

int FlatRateRun::runCustomer(Customer& customer, const Settings& settings) {
    const int targetYear = settings.BisMonat.year();
    const int targetMonth = settings.BisMonat.month();
    // At least 1, to avoid dividing by zero. A customer with AnzAkonto 0 still gets no instalment
    // line, because IsInstalmentMonth refuses that count.
    const int count = customer.AnzAkonto > 0 ? customer.AnzAkonto : 1;
    const Cents instalment = customer.JahresPauschale.dividedBy(count);
    // The customer's own Geselle counts only when the setting asks for it and one is entered;
    // otherwise the one from the settings is used.
    const qint64 geselle = settings.GesellenAusKundenstamm && customer.Stammgeselle > 0
                               ? customer.Stammgeselle
                               : settings.Geselle;
    const bool settles = customer.AbrechArt == 2 && settings.Dezemberabrechnung;
    // Without a stored year the run begins in the target year instead of at year 0.
    const int startYear = customer.TarifberJahr > 0 ? customer.TarifberJahr : targetYear;
    const int lastDone = customer.TarifberMonat;
    int written = 0;
    // Customers with AbrechArt 2 come in even without an instalment amount, since a settlement may
    // be due.
    if (customer.AbrechArt == 2 || instalment > Cents()) {
        for (int jahr = startYear; jahr <= targetYear; ++jahr) {
            // Done up to 10/2023 with target 3/2024 gives months 11 to 12 of 2023 and then 1 to 3
            // of 2024. If December was the last month done, from is 13 and that year adds nothing.
            int from = jahr == startYear ? lastDone + 1 : 1;
            const int to = jahr == targetYear ? targetMonth : 12;
            // The firm bills the whole year of a settling customer in December.
            if (userCode60_ && settings.UserCode60BillsDecemberOnly && settles && targetMonth == 12)
                from = 12;
            for (int monat = std::max(from, 1); monat <= to; ++monat) {
                // Tested before the instalment, so the settlement takes December's place: with
                // four instalments the months 3, 6 and 9 are instalments and month 12 settles
                // them.
                if (settles && monat == 12) {
                    settle(customer, jahr, geselle);
                    ++written;
                } else if (IsInstalmentMonth(customer.AnzAkonto, monat)) {
                    writeLine(customer, instalment_, kInstalment, jahr, monat, instalment, geselle);
                    ++written;
                    customer.Akontosummebisher += instalment;
                    // AbrechArt 1 has no settlement to clear the sum, so the December instalment
                    // closes the year. December is an instalment month for each count from 1 to
                    // 12, as the intervals 12, 6, 4, 3, 2 and 1 all divide 12.
                    if (customer.AbrechArt == 1 && monat == 12)
                        customer.Akontosummebisher = Cents();
                }
            }
        }
        writeMonths(customer);
    } else if (!customer.Grossrechnung || customer.Abhaengig) {
        return 0; // neither instalments nor a collective invoice: left alone
    }
    // Also reached by an independent customer with a collective invoice and no instalments, who
    // gets no lines but is marked as done. The mark moves only forward: done up to 8/2024 with
    // target 5/2024 stays at 8/2024.
    int jahr = customer.TarifberJahr;
    int monat = customer.TarifberMonat;
    if (jahr != targetYear && jahr < targetYear) {
        jahr = targetYear;
        monat = targetMonth;
    } else if (jahr == targetYear && monat < targetMonth) {
        monat = targetMonth;
    }
    // Runs in the same transaction as the lines, so the sum and the mark cannot move ahead of
    // lines that were not kept.
    db_.GetConnection().Execute(
        QStringLiteral("UPDATE DS SET Akontosummebisher = ") + SqlValue::Amount(customer.Akontosummebisher) +
        QStringLiteral(", TarifberJahr = ") + SqlValue::Whole(jahr) + QStringLiteral(", TarifberMonat = ") +
        SqlValue::Whole(monat) + QStringLiteral(" WHERE ID = ") + SqlValue::Whole(customer.ID) +
        QLatin1Char(';'));
    return written;
}

FlatRateRun::Result FlatRateRun::Run(const Settings& settings) {
    // A cancel left over from an earlier run must not stop this one.
    cancelled_ = false;
    Result result;
    QList<Customer> customers;
    try {
        // The whole list is read before the first customer is changed, which gives the total for
        // the progress and keeps the query apart from the transactions.
        RecordsetPtr rows = db_.GetConnection().OpenForwardOnly(Selection(settings));
        for (; !rows->Eof(); rows->MoveNext())
            customers.append({.ID = rows->Value(0).toLongLong(),
                              .KNR = rows->Value(1).toString(),
                              .text = CustomerRange::ProgressText(rows->Value(1), rows->Value(3),
                                                                  rows->Value(2), rows->Value(4))});
        // Read through the run's own database: a second one would announce
        // this user on the company file again.
        const clsFS firm(db_);
        userCode60_ = firm.IsUserCode(60);
        land_ = firm.Land();
        bundesland_ = firm.Bundesland();
        missingTariffSettings_ = TariffSettingsCheck::Missing(firm);
        settlementRefused_ = false;
        // Comes after the settings, because region and user codes decide how the two numbers are
        // mapped.
        lookUpEntries({.land = land_,
                       .bundesland = int(bundesland_),
                       .userCode3 = firm.IsUserCode(3),
                       .userCode10 = firm.IsUserCode(10),
                       .userCode49 = firm.IsUserCode(49)});
    } catch (const AppError& error) {
        // Without the list or the settings nothing has been written yet, so the result goes back
        // without customers.
        emit Fehler(error);
        return result;
    }
    writer_ = std::make_unique<clsDL_Ist>(db_);
    Connection& connection = db_.GetConnection();
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    for (int n = 0; n < customers.size(); ++n) {
        const Customer& listed = customers.at(n);
        emit Kunde(n + 1, static_cast<int>(customers.size()), listed.text);
        // The first customer always lets events through, so the progress shows at once; later ones
        // do so after 25 ms at the earliest. A cancel from the user interface can arrive here.
        if (n == 0 || sinceEvents.elapsed() >= kFlatRateEventInterval) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        // Created outside the try block, so a failed customer is also entered in the result.
        CustomerResult done{.ID = listed.ID, .KNR = listed.KNR};
        try {
            // One transaction per customer: an error leaves the block before commit, and customers
            // committed earlier keep their lines.
            TransactionScope transaction(connection);
            Customer customer = readCustomer(listed.ID);
            done.Zeilen = runCustomer(customer, settings);
            done.Summe = customer.summe;
            transaction.commit();
        } catch (const AppError& error) {
            done.Fehlgeschlagen = true;
            done.Fehler = error.err.Description;
            // Both values are already filled when the commit itself fails, so they are set back to
            // match what was kept.
            done.Zeilen = 0;
            done.Summe = Cents();
            emit Fehler(error);
        }
        result.Kunden.append(done);
        // Looked at only after a customer is finished, so none is left half done. A cancel during
        // the last customer does not count as an abort, since nothing was left out.
        if (cancelled_ && n + 1 < customers.size()) {
            result.Abgebrochen = true;
            break;
        }
    }
    // Settings that are missing but were not needed by any settlement of this run are not named.
    if (settlementRefused_)
        result.FehlendeEinstellungen = missingTariffSettings_;
    return result;
}
