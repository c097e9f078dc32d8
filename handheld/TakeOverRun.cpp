#include "handheld/TakeOverRun.h"

#include "core/base/Clock.h"
#include "core/db/BoundStatement.h"
#include "core/db/DatabaseAccessLock.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "ledger/CashPayerRow.h"
#include "services/RowInserter.h"
#include "services/TransactionScope.h"

#include <QCoreApplication>
#include <QSet>
#include <tuple>
#include <map>
#include <memory>
#include <vector>

namespace {

const QString kTakeOverTitle = QStringLiteral("Übernahme");

// The staging row of a customer as the take-over reads it.
struct StagedCustomer {
    qint64 ID = 0;
    qint64 GeselleID = 0;
    QString KNR, Name, Strasse, PLZ, Ort, Anmerkung;
    bool Barzahler = false;
    QVariant BelegNummer, BezahlterBetrag;
    bool marked = false;

    QString label() const { return KNR + QLatin1Char(' ') + Name; }
};

struct StagedSignature {
    qint64 ID = 0;
    QVariant Jahr, Monat, TimeStamp;
    QByteArray Unterschrift;
};

// What a customer's take-over writes, each service with its answer.
struct CustomerWork {
    StagedCustomer customer;
    std::vector<StagedSignature> signatures;
    std::vector<std::pair<StagedService, int>> services;
};

// The reads and writes of one run on its connection, prepared once.
class RunStore {
public:
    RunStore(clsDatabase& database, const FirmTariff& tariff)
        : connection_(database.GetConnection()), services_(database, tariff) {}

    Connection& connection() { return connection_; }
    ServiceTakeOver& services() { return services_; }

    std::optional<StagedCustomer> customer(qint64 id) {
        BoundStatement& read = statement(
            customer_, "SELECT ID, GeselleID, KNR, Name, Strasse, PLZ, Ort, Barzahler, BelegNummer, "
                       "BezahlterBetrag, Anmerkung, Uebernommen FROM EKK_KUNDEN WHERE ID = ?");
        read.query(id);
        std::optional<StagedCustomer> found;
        if (read.next())
            found = StagedCustomer{.ID = read.integer(0),
                                   .GeselleID = read.integer(1),
                                   .KNR = read.text(2),
                                   .Name = read.text(3),
                                   .Strasse = read.text(4),
                                   .PLZ = read.text(5),
                                   .Ort = read.text(6),
                                   .Anmerkung = read.text(10),
                                   .Barzahler = read.flag(7),
                                   .BelegNummer = read.value(8),
                                   .BezahlterBetrag = read.value(9),
                                   .marked = !read.isNull(11)};
        read.finish();
        return found;
    }

    bool customerExists(qint64 id) {
        BoundStatement& read = statement(customerExists_, "SELECT ID FROM DS WHERE ID = ?");
        read.query(id);
        const bool exists = read.next();
        read.finish();
        return exists;
    }

    std::vector<StagedSignature> signatures(qint64 customerId) {
        BoundStatement& read = statement(
            signatures_, "SELECT ID, Jahr, Monat, Unterschrift, Timestamp FROM EKK_Signatur WHERE KundenID = ? "
                         "ORDER BY ID");
        read.query(customerId);
        std::vector<StagedSignature> rows;
        while (read.next())
            rows.push_back({.ID = read.integer(0),
                            .Jahr = read.value(1),
                            .Monat = read.value(2),
                            .TimeStamp = read.value(4),
                            .Unterschrift = read.value(3).toByteArray()});
        return rows;
    }

    std::vector<StagedService> services(qint64 customerId) {
        BoundStatement& read = statement(
            services_Read_, "SELECT LeistungsID, Gruppe, LNR, LfdNr, BauartKurz, BauartLang, Monat, Jahr, Preis, "
                            "Kennung, Menge, Durchgefuehrt, MonatVerschoben, JahrVerschoben, MengeDurchgefuehrt, "
                            "KennungNeu FROM EKK_LEISTUNGEN WHERE KundenID = ? ORDER BY Gruppe, LNR, LfdNr");
        read.query(customerId);
        std::vector<StagedService> rows;
        while (read.next()) {
            StagedService s{.KundenID = customerId,
                            .Gruppe = int(read.integer(1)),
                            .LNR = read.text(2),
                            .LfdNr = int(read.integer(3)),
                            .BauartKurz = read.text(4),
                            .BauartLang = read.text(5),
                            .Jahr = int(read.integer(7)),
                            .Preis = read.value(8),
                            .Kennung = read.text(9),
                            .Menge = read.number(10),
                            .Durchgefuehrt = read.flag(11),
                            .MonatVerschoben = int(read.integer(12)),
                            .JahrVerschoben = int(read.integer(13)),
                            .MengeDurchgefuehrt = int(read.integer(14)),
                            .KennungNeu = read.text(15)};
            if (!read.isNull(0))
                s.LeistungsID = read.integer(0);
            if (!read.isNull(6))
                s.Monat = int(read.integer(6));
            rows.push_back(s);
        }
        return rows;
    }

    // The signature kept in SIGNATUR: the row of the same handheld key,
    // customer and month, overwritten, or a new one. Its SIGNATURID.
    qint64 keepSignature(const StagedCustomer& customer, const StagedSignature& signature) {
        BoundStatement& find = statement(
            findSignature_, "SELECT SIGNATURID FROM SIGNATUR WHERE ID = ? AND KundenID = ? AND Monat = ? AND Jahr = ?");
        find.query(signature.ID, customer.ID, signature.Monat, signature.Jahr);
        const qint64 kept = find.next() ? find.integer(0) : 0;
        find.finish();
        const QVariant remark = customer.Anmerkung.isNull() ? QVariant() : QVariant(customer.Anmerkung);
        if (kept != 0) {
            statement(updateSignature_,
                      "UPDATE SIGNATUR SET Unterschrift = ?, Timestamp = ?, Anmerkung = ? WHERE SIGNATURID = ?")
                .execute(QVariant(signature.Unterschrift), signature.TimeStamp, remark, kept);
            return kept;
        }
        if (!signatureRows_)
            signatureRows_ =
                std::make_unique<RowInserter>(connection_, QStringLiteral("SIGNATUR"), QStringLiteral("SIGNATURID"));
        return signatureRows_->insert({{"ID", signature.ID},
                                       {"KundenID", customer.ID},
                                       {"Jahr", signature.Jahr},
                                       {"Monat", signature.Monat},
                                       {"Unterschrift", QVariant(signature.Unterschrift)},
                                       {"Timestamp", signature.TimeStamp},
                                       {"Anmerkung", remark}});
    }

    // The inspection slots the journeyman marked as done move to their date.
    void advanceRegister(qint64 customerId) {
        BoundStatement& read = statement(
            register_, "SELECT EvidenzID, Zeile, ErledigtDatum FROM EKK_EVIDENZ WHERE KundenID = ? AND Erledigt = True "
                       "ORDER BY ID");
        read.query(customerId);
        std::vector<std::tuple<qint64, int, QDate>> done;
        while (read.next())
            done.emplace_back(read.integer(0), int(read.integer(1)), read.date(2));
        for (const auto& [evidenzId, zeile, date] : done) {
            if (zeile < 1 || zeile > 8 || !date.isValid())
                continue;
            auto& [readSlot, writeSlot] = slots_[zeile];
            const QString slot = QString::number(zeile);
            if (!readSlot)
                readSlot = std::make_unique<BoundStatement>(
                    connection_, QStringLiteral("SELECT BefDat%1, BefDatVorl%1 FROM Evidenz WHERE ID = ?").arg(slot));
            readSlot->query(evidenzId);
            if (!readSlot->next())
                continue;
            const QDate befDat = readSlot->date(0);
            const QDate befDatVorl = readSlot->date(1);
            readSlot->finish();
            if (befDat == date)
                continue;
            const auto [newDate, previous] = TakeOverRun::RegisterDates(befDat, befDatVorl, date);
            if (!writeSlot)
                writeSlot = std::make_unique<BoundStatement>(
                    connection_,
                    QStringLiteral("UPDATE Evidenz SET BefDat%1 = ?, BefDatVorl%1 = ? WHERE ID = ?").arg(slot));
            writeSlot->execute(newDate, previous, evidenzId);
        }
    }

    void mark(qint64 customerId) {
        statement(mark_, "UPDATE EKK_KUNDEN SET Uebernommen = ? WHERE ID = ?").execute(Clock::now(), customerId);
    }

private:
    BoundStatement& statement(std::unique_ptr<BoundStatement>& slot, const char* sql) {
        return PreparedOnce(connection_, slot, sql);
    }

    Connection& connection_;
    ServiceTakeOver services_;
    std::unique_ptr<RowInserter> signatureRows_;
    std::unique_ptr<BoundStatement> customer_, customerExists_, signatures_, services_Read_, findSignature_,
        updateSignature_, register_, mark_;
    std::map<int, std::pair<std::unique_ptr<BoundStatement>, std::unique_ptr<BoundStatement>>> slots_;
};

ServiceQuestion questionFor(const StagedCustomer& c, const StagedService& s, int preselected) {
    return ServiceQuestion{.Kunde_ID = c.ID,
                           .Kunde_KNR = c.KNR,
                           .Kunde_Name = c.Name,
                           .Kunde_PLZOrt = c.PLZ + QLatin1Char(' ') + c.Ort,
                           .Kunde_Str = c.Strasse,
                           .Anmerkung = c.Anmerkung.isNull() ? QStringLiteral("") : c.Anmerkung,
                           .Leistung_Vorgabe = s.Kennung.isNull() ? QStringLiteral("") : s.Kennung,
                           .Leistung_VorgabeNeu = s.KennungNeu,
                           .Leistung_Bauart = s.BauartLang.isNull() ? QStringLiteral("") : s.BauartLang,
                           .Leistung_LNR = s.LNR,
                           .Leistung_Durchgefuehrt = s.Durchgefuehrt,
                           .Leistung_Gruppe = s.Gruppe,
                           .Leistung_LfdNr = s.LfdNr,
                           .Leistung_Menge = int(s.Menge),
                           .Leistung_MengeDurchgefuehrt = s.MengeDurchgefuehrt,
                           .Leistung_Monat = s.Monat.value_or(0),
                           .Leistung_MonatVerschoben = s.MonatVerschoben,
                           .Ergebnis = preselected};
}

// The staged customers to take over, each once, in the order of the
// selection of their signature rows. Marked customers are done already.
std::vector<qint64> stagedCustomersToTakeOver(clsDatabase& database, const TakeOverOptions& options) {
    QString sql = QStringLiteral("SELECT EKK_Kunden.ID FROM EKK_Signatur INNER JOIN EKK_KUNDEN ON EKK_Kunden.ID = "
                                 "EKK_Signatur.KundenID WHERE EKK_KUNDEN.Uebernommen Is Null");
    if (!options.rangeCondition.trimmed().isEmpty())
        sql += QStringLiteral(" AND ") + options.rangeCondition;
    if (!options.sortClause.trimmed().isEmpty())
        sql += QLatin1Char(' ') + options.sortClause;
    std::vector<qint64> ids;
    RecordsetPtr rows = database.ADORecordsetForwardOnly(sql);
    if (!rows)
        throw AppError(0, QString());
    QSet<qint64> seen;
    for (; !rows->Eof(); rows->MoveNext()) {
        const qint64 id = rows->Value(0).toLongLong();
        if (!seen.contains(id)) {
            seen.insert(id);
            ids.push_back(id);
        }
    }
    return ids;
}

const QString kMarked = QStringLiteral("(SELECT ID FROM EKK_KUNDEN WHERE Uebernommen Is Not Null)");

// The staging rows of the customers taken over, in the order they are
// deleted: services, signatures, customers, register lines.
QStringList markedRowStatements(const QString& verb) {
    return {verb + QStringLiteral(" FROM EKK_Leistungen WHERE KundenID IN ") + kMarked,
            verb + QStringLiteral(" FROM EKK_Signatur WHERE KundenID IN ") + kMarked,
            verb + QStringLiteral(" FROM EKK_Evidenz WHERE KundenID IN ") + kMarked,
            verb + QStringLiteral(" FROM EKK_Kunden WHERE Uebernommen Is Not Null")};
}

long countMarkedRows(Connection& connection) {
    long n = 0;
    for (const QString& sql : markedRowStatements(QStringLiteral("SELECT Count(*)")))
        n += connection.Execute(sql)->Value(0).toLongLong();
    return n;
}

// Asks, then deletes the marked staging rows in one transaction, counting
// again: rows that changed meanwhile leave everything as it was.
long deleteMarkedRows(Connection& connection) {
    const long n = countMarkedRows(connection);
    if (n == 0)
        return 0;
    const QString question = QStringLiteral("Wollen Sie die bearbeiteten Datensätze löschen? Es werden ") +
                             QString::number(n) +
                             QStringLiteral(" temporäre Datensätze (Kunden, Leistungen, Signaturen, Evidenzen) gelöscht.");
    if (Globales::AskYesNo(question) != MsgResult::Yes)
        return 0;
    TransactionScope transaction(connection);
    long deleted = 0;
    for (const QString& sql : markedRowStatements(QStringLiteral("DELETE"))) {
        long affected = 0;
        connection.Execute(sql, &affected);
        deleted += affected;
    }
    if (deleted != n) {
        Globales::ShowMessage(QStringLiteral("Die temporären Datensätze wurden inzwischen geändert und daher nicht "
                                             "gelöscht. Bitte starten Sie die Übernahme erneut."),
                              MsgStyle::Exclamation, kTakeOverTitle);
        return 0;
    }
    transaction.commit();
    return deleted;
}

void writeCustomer(RunStore& store, const CustomerWork& work, QStringList& performedOnly) {
    const StagedCustomer& c = work.customer;
    TakeOverSignature signature{.GeselleID = c.GeselleID};
    bool first = true;
    for (const StagedSignature& row : work.signatures) {
        // An empty picture is no signature: the services carry none.
        const qint64 kept = row.Unterschrift.isEmpty() ? 0 : store.keepSignature(c, row);
        if (first) {
            signature.SignaturID = kept;
            signature.TimeStamp = row.TimeStamp.toDateTime();
            first = false;
        }
    }
    if (c.Barzahler) {
        const QString receipt = c.BelegNummer.isNull() || c.BelegNummer.toString().isEmpty()
                                    ? QStringLiteral("EKK-Beleg")
                                    : c.BelegNummer.toString();
        if (CashPayerRow::Add(store.connection(), receipt, long(c.ID), long(c.GeselleID), signature.TimeStamp,
                              Cents::fromValueOrZero(c.BezahlterBetrag)) == 0)
            throw AppError(0, QStringLiteral("Der Barzahlerbeleg konnte nicht gebucht werden."));
    }
    store.advanceRegister(c.ID);
    for (const auto& [s, answer] : work.services)
        if (!store.services().TakeOver(s, answer, signature))
            performedOnly << c.label() + QStringLiteral(": Leistung ") + s.LNR;
    store.mark(c.ID);
}

} // namespace

TakeOverRun::TakeOverRun(TakeOverOptions options, TakeOverQuestion question)
    : options_(std::move(options)), question_(std::move(question)) {}

std::pair<QDate, QDate> TakeOverRun::RegisterDates(const QDate& befDat, const QDate& befDatVorl, const QDate& done) {
    if (!done.isValid() || befDat == done)
        return {befDat, befDatVorl};
    return {done, befDat};
}

TakeOverOutcome TakeOverRun::UebernahmeStarten() {
    TakeOverOutcome outcome;
    DatabaseAccessLock running(clsDatabase::CurrentCompanyDatabasePath(), QStringLiteral("EKKUebernahme"));
    if (running.refused()) {
        Globales::ShowMessage(QStringLiteral("Die Übernahme der Handheld-Daten läuft bereits an einem anderen "
                                             "Arbeitsplatz. Bitte versuchen Sie es später noch einmal."),
                              MsgStyle::Exclamation, kTakeOverTitle);
        return outcome;
    }
    clsDatabase database;
    if (!database.IsOpen())
        return outcome;
    RunStore store(database, options_.tariff);
    std::vector<qint64> customers;
    try {
        customers = stagedCustomersToTakeOver(database, options_);
        if (customers.empty() && countMarkedRows(store.connection()) == 0) {
            Globales::ShowMessage(QStringLiteral("Es sind keine Daten zur Bearbeitung vorhanden!"),
                                  MsgStyle::Information, kTakeOverTitle);
            return outcome;
        }
    } catch (const AppError& error) {
        if (!error.err.Description.isEmpty())
            clsErrHandler::Report(error);
        return outcome;
    }
    outcome.started = true;
    int dialogAnswer = TakeOverAnswer::NoChange;
    for (const qint64 id : customers) {
        QCoreApplication::processEvents();
        CustomerWork work;
        try {
            const std::optional<StagedCustomer> staged = store.customer(id);
            if (!staged || staged->marked)
                continue;
            work.customer = *staged;
            if (!store.customerExists(id)) {
                outcome.skipped << work.customer.label() + QStringLiteral(": Kunde nicht mehr vorhanden");
                continue;
            }
            work.signatures = store.signatures(id);
            const std::vector<StagedService> services = store.services(id);
            bool ask = false;
            if (options_.askChanged)
                for (const StagedService& s : services)
                    ask = ask || s.changed();
            bool skip = false;
            for (const StagedService& s : services) {
                int answer = options_.answer;
                if (ask) {
                    answer = question_(questionFor(work.customer, s, dialogAnswer));
                    dialogAnswer = answer;
                }
                if (answer == TakeOverAnswer::SkipCustomer) {
                    skip = true;
                    break;
                }
                if (answer < TakeOverAnswer::NoChange || answer > TakeOverAnswer::Both)
                    answer = TakeOverAnswer::NoChange;
                work.services.emplace_back(s, answer);
            }
            if (skip) {
                outcome.skipped << work.customer.label() + QStringLiteral(": übersprungen");
                continue;
            }
        } catch (const AppError& error) {
            clsErrHandler::Report(error);
            outcome.skipped << QStringLiteral("Kunde %1: nicht lesbar").arg(id);
            continue;
        }
        QStringList performedOnly;
        try {
            TransactionScope transaction(store.connection());
            writeCustomer(store, work, performedOnly);
            if (options_.customerWritten)
                options_.customerWritten(id);
            transaction.commit();
            ++outcome.takenOver;
            outcome.performedOnly << performedOnly;
        } catch (const AppError& error) {
            clsErrHandler::Report(error);
            outcome.skipped << work.customer.label() + QStringLiteral(": nicht übernommen (Fehler)");
        }
    }
    try {
        outcome.deleted = deleteMarkedRows(store.connection());
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    QStringList closing;
    if (!outcome.skipped.isEmpty())
        closing << QStringLiteral("Nicht übernommen (die Daten bleiben für die nächste Übernahme erhalten):")
                << outcome.skipped;
    if (!outcome.performedOnly.isEmpty())
        closing << QStringLiteral("Ohne Soll-Leistung, nur als IST-Leistung übernommen:") << outcome.performedOnly;
    if (!closing.isEmpty())
        Globales::ShowMessage(closing.join(QLatin1Char('\n')), MsgStyle::Information, kTakeOverTitle);
    return outcome;
}
