#include "handheld/TakeOverRun.h"

#include "core/base/Clock.h"
#include "core/db/BoundStatement.h"
#include "core/db/DatabaseAccessLock.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "handheld/GermanOnly.h"
#include "handheld/StagingWriter.h"
#include "ledger/CashPayerRow.h"
#include "services/RowInserter.h"

#include <QCoreApplication>
#include <QSet>
#include <map>
#include <memory>
#include <tuple>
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
    QVariant Exportmarke{};
    bool marked = false;

    QString label() const { return QString(KNR + QLatin1Char(' ') + Name).trimmed(); }
};

struct StagedSignature {
    qint64 ID = 0;
    QVariant Jahr{}, Monat{}, TimeStamp{};
    QByteArray Unterschrift{};
    // False for the stand-in of a visit returned without any signature row:
    // it is taken over unsigned. The stand-in of a kept round names it.
    bool staged = true;
    qint64 roundId = 0;
};

// One round the customer returned that is not taken over yet: the cash he
// paid in it, the signature row it came with and the day of its visit.
struct StagedRound {
    qint64 ID = 0;
    bool Barzahler = false;
    QVariant BezahlterBetrag, BelegNummer, Zeitpunkt, EKKSignaturID, Jahr, Monat;
};

// What a customer's take-over writes, each service with its answer.
struct CustomerWork {
    StagedCustomer customer;
    std::vector<StagedSignature> signatures;
    std::vector<StagedRound> rounds;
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
                       "BezahlterBetrag, Anmerkung, Uebernommen, Exportmarke FROM EKK_KUNDEN WHERE ID = ?");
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
                                   .Exportmarke = read.value(12),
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

    std::vector<StagedRound> rounds(qint64 customerId) {
        BoundStatement& read = statement(
            rounds_,
            "SELECT ID, Barzahler, BezahlterBetrag, BelegNummer, Zeitpunkt, EKKSignaturID, Jahr, Monat FROM "
            "EKK_RUNDE WHERE KundenID = ? AND Uebernommen Is Null ORDER BY ID");
        read.query(customerId);
        std::vector<StagedRound> rows;
        while (read.next())
            rows.push_back({.ID = read.integer(0),
                            .Barzahler = read.flag(1),
                            .BezahlterBetrag = read.value(2),
                            .BelegNummer = read.value(3),
                            .Zeitpunkt = read.value(4),
                            .EKKSignaturID = read.value(5),
                            .Jahr = read.value(6),
                            .Monat = read.value(7)});
        return rows;
    }

    std::vector<StagedService> services(qint64 customerId) {
        BoundStatement& read =
            statement(services_Read_,
                      "SELECT LeistungsID, Gruppe, LNR, LfdNr, BauartKurz, BauartLang, Monat, Jahr, Preis, "
                      "Kennung, Menge, Durchgefuehrt, MonatVerschoben, JahrVerschoben, MengeDurchgefuehrt, "
                      "KennungNeu, IstDatum FROM EKK_LEISTUNGEN WHERE KundenID = ? ORDER BY Gruppe, LNR, "
                      "LfdNr");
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
                            .KennungNeu = read.text(15),
                            .IstDatum = read.date(16)};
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

    // The staged rows whose key names another customer's planned service or
    // register row, each as the closing message names it: nothing of such a
    // customer is taken over.
    QStringList foreignKeys(qint64 customerId) {
        QStringList found;
        BoundStatement& services =
            statement(foreignPlans_,
                      "SELECT EKK_LEISTUNGEN.LNR, EKK_LEISTUNGEN.LeistungsID FROM EKK_LEISTUNGEN INNER JOIN "
                      "DLSoll ON DLSoll.ID = EKK_LEISTUNGEN.LeistungsID WHERE EKK_LEISTUNGEN.KundenID = ? "
                      "AND (DLSoll.KundenNr Is Null OR DLSoll.KundenNr <> ?) ORDER BY EKK_LEISTUNGEN.ID");
        services.query(customerId, customerId);
        while (services.next())
            found << QStringLiteral("Leistung %1 nennt die Soll-Leistung %2 eines anderen Kunden")
                         .arg(services.text(0))
                         .arg(services.integer(1));
        BoundStatement& lines =
            statement(foreignRegister_,
                      "SELECT EKK_EVIDENZ.EvidenzID FROM EKK_EVIDENZ INNER JOIN Evidenz ON Evidenz.ID = "
                      "EKK_EVIDENZ.EvidenzID WHERE EKK_EVIDENZ.KundenID = ? AND EKK_EVIDENZ.Erledigt = "
                      "True AND (Evidenz.KundenID Is Null OR Evidenz.KundenID <> ?) ORDER BY "
                      "EKK_EVIDENZ.ID");
        lines.query(customerId, customerId);
        while (lines.next())
            found << QStringLiteral("Evidenzzeile %1 eines anderen Kunden").arg(lines.integer(0));
        return found;
    }

    // What the customer's staged services say of his round, for a round
    // kept without a signature row.
    StagingWriter::StagedServiceMarks stagedServiceMarks(qint64 customerId) {
        BoundStatement& read = statement(stagedServices_, StagingWriter::StagedServicesSql());
        read.query(customerId);
        return StagingWriter::StagedServices(read);
    }

    // The inspection slots the journeyman marked as done move to their date;
    // only the customer's own register rows.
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
                    connection_,
                    QStringLiteral("SELECT BefDat%1, BefDatVorl%1 FROM Evidenz WHERE ID = ? AND KundenID = ?")
                        .arg(slot));
            readSlot->query(evidenzId, customerId);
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
                    QStringLiteral(
                        "UPDATE Evidenz SET BefDat%1 = ?, BefDatVorl%1 = ? WHERE ID = ? AND KundenID = ?")
                        .arg(slot));
            writeSlot->execute(newDate, previous, evidenzId, customerId);
        }
    }

    // The customer and the rounds he returned are taken over. A customer
    // staged before the rounds were kept has none: his round is written now,
    // taken over, with the marks of his signature rows and his services, so
    // that an import meeting the same round again in a file that kept him
    // does not stage it (and book its cash) a second time. `days` are the
    // days of his visits, one per signature row.
    void mark(const CustomerWork& work, const std::vector<TakeOverSignature>& days) {
        const QDateTime now = Clock::now();
        const StagedCustomer& c = work.customer;
        statement(mark_, "UPDATE EKK_KUNDEN SET Uebernommen = ? WHERE ID = ?").execute(now, c.ID);
        if (!work.rounds.empty()) {
            statement(markRounds_,
                      "UPDATE EKK_RUNDE SET Uebernommen = ? WHERE KundenID = ? AND Uebernommen Is Null")
                .execute(now, c.ID);
            return;
        }
        BoundStatement& keep = statement(
            keepRound_, "INSERT INTO EKK_RUNDE (KundenID, GeselleID, EKKSignaturID, Jahr, Monat, Zeitpunkt, "
                        "Barzahler, BezahlterBetrag, BelegNummer, Uebernommen, Exportmarke, Leistungen) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        const StagingWriter::StagedServiceMarks services = stagedServiceMarks(c.ID);
        for (size_t i = 0; i < work.signatures.size(); ++i) {
            const StagedSignature& signature = work.signatures[i];
            // Unsigned, the round is known by the month of the export its
            // services came with, as the import keeps such a round.
            const bool row = signature.staged;
            keep.execute(c.ID, c.GeselleID, row ? QVariant(signature.ID) : QVariant(),
                         row ? signature.Jahr : services.jahr, row ? signature.Monat : services.monat,
                         days.at(i).TimeStamp, c.Barzahler, c.BezahlterBetrag, c.BelegNummer, now,
                         c.Exportmarke, services.leistungen);
        }
    }

private:
    BoundStatement& statement(std::unique_ptr<BoundStatement>& slot, const char* sql) {
        return PreparedOnce(connection_, slot, sql);
    }
    BoundStatement& statement(std::unique_ptr<BoundStatement>& slot, const QString& sql) {
        if (!slot)
            slot = std::make_unique<BoundStatement>(connection_, sql);
        return *slot;
    }

    Connection& connection_;
    ServiceTakeOver services_;
    std::unique_ptr<RowInserter> signatureRows_;
    std::unique_ptr<BoundStatement> customer_, customerExists_, signatures_, services_Read_, findSignature_,
        updateSignature_, register_, mark_, markRounds_, rounds_, foreignPlans_, foreignRegister_, keepRound_,
        stagedServices_;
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
// selection. Marked customers are done already. A customer returned without
// a signature row is among them: he is taken over unsigned, never left
// behind in the staging tables alone.
std::vector<qint64> stagedCustomersToTakeOver(clsDatabase& database, const TakeOverOptions& options) {
    QString sql =
        QStringLiteral("SELECT EKK_Kunden.ID FROM EKK_KUNDEN LEFT JOIN EKK_Signatur ON EKK_Kunden.ID = "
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
    if (GermanOnly::AskYesNo(question) != MsgResult::Yes)
        return 0;
    {
        TransactionScope transaction(connection);
        long deleted = 0;
        for (const QString& sql : markedRowStatements(QStringLiteral("DELETE"))) {
            long affected = 0;
            connection.Execute(sql, &affected);
            deleted += affected;
        }
        if (deleted == n) {
            transaction.commit();
            return deleted;
        }
    } // rolled back before the user is told: other workstations wait on no message
    GermanOnly::ShowMessage(
        QStringLiteral("Die temporären Datensätze wurden inzwischen geändert und daher nicht "
                       "gelöscht. Bitte starten Sie die Übernahme erneut."),
        MsgStyle::Exclamation, kTakeOverTitle);
    return 0;
}

// Returns the receipt number the batch row carries.
QString bookCash(Connection& connection, const StagedCustomer& c, const QVariant& receipt,
                 const QVariant& amount, const QDateTime& date) {
    const QString number =
        receipt.isNull() || receipt.toString().isEmpty() ? QStringLiteral("EKK-Beleg") : receipt.toString();
    if (CashPayerRow::Add(connection, number, long(c.ID), long(c.GeselleID), date,
                          Cents::fromValueOrZero(amount)) == 0)
        throw AppError(0, QStringLiteral("Der Barzahlerbeleg konnte nicht gebucht werden."));
    return number;
}

// What one customer's take-over wrote; counted into the run's outcome once
// his transaction is committed.
struct CustomerCounts {
    int services = 0, signatures = 0, receipts = 0;
    QStringList performedOnly, datesNotKept, billedChanged, billedKept, nothingPaid, receiptsAsZero,
        daysUnknown;
};

// A cash payer's receipt, when he paid anything: a receipt of 0,00 (his
// amount missing, 0 or -0) books nothing and is named instead. The number
// booked, empty when none.
QString bookPaid(RunStore& store, const StagedCustomer& c, const QVariant& receipt, const QVariant& amount,
                 const QDateTime& date, CustomerCounts& counts) {
    if (Cents::fromValueOrZero(amount).isZero()) {
        counts.nothingPaid << c.label();
        return {};
    }
    const QString number = bookCash(store.connection(), c, receipt, amount, date);
    ++counts.receipts;
    // The account sheet and the journal hold whole numbers only: such a
    // receipt is posted with number 0, and only the journal text keeps it.
    if (!CashPayerRow::ReceiptNumberRefusal(number).isEmpty())
        counts.receiptsAsZero << c.label() + QStringLiteral(": ") + number;
    return number;
}

QString monthOf(const StagedService& s) {
    return QStringLiteral("Leistung %1, Monat %2/%3")
        .arg(s.LNR)
        .arg(s.MonatVerschoben, 2, 10, QLatin1Char('0'))
        .arg(s.JahrVerschoben);
}

// The day of each of the customer's visits, one per signature row: a signed
// visit keeps the moment the customer signed; an unsigned one (an empty
// picture, whose moment is only the day of the export that wrote the row,
// or the stand-in of a customer returned without any row) took place on
// the last day its services were performed. A visit none of whose services
// names a day is dated the day of the take-over, and `unknown` says so.
struct VisitDays {
    std::vector<TakeOverSignature> signatures;
    std::vector<bool> unknown;
    std::vector<size_t> ofService; // the visit each service belongs to
};

// The day of each stand-in of a round kept without a signature row, as the
// round was kept with it; invalid for every other visit.
std::vector<QDate> keptRoundDays(const CustomerWork& work) {
    std::vector<QDate> days(work.signatures.size());
    for (size_t i = 0; i < work.signatures.size(); ++i) {
        const StagedSignature& row = work.signatures[i];
        if (!row.Unterschrift.isEmpty() || row.roundId == 0)
            continue;
        for (const StagedRound& round : work.rounds)
            if (round.ID == row.roundId && !round.Zeitpunkt.isNull())
                days[i] = round.Zeitpunkt.toDate();
    }
    return days;
}

// The visit a service belongs to: by its month, and among the rounds of
// that month kept with their day, the first whose day is not before the
// day the service was performed (a round's day is that of its last
// service).
size_t visitOfService(const StagedService& service, const std::vector<TakeOverRun::SignatureMonth>& months,
                      const std::vector<QDate>& keptDays) {
    const size_t byMonth = size_t(TakeOverRun::SignaturFuer(service, months));
    if (!keptDays[byMonth].isValid() || !service.IstDatum.isValid())
        return byMonth;
    std::optional<size_t> first;
    for (size_t i = 0; i < months.size(); ++i)
        if (keptDays[i].isValid() && keptDays[i] >= service.IstDatum &&
            StagingColumns::sameKey(months[i].Jahr, months[byMonth].Jahr) &&
            StagingColumns::sameKey(months[i].Monat, months[byMonth].Monat) &&
            (!first || keptDays[i] < keptDays[*first]))
            first = i;
    return first.value_or(byMonth);
}

VisitDays visitDays(RunStore& store, const CustomerWork& work, CustomerCounts& counts) {
    const StagedCustomer& c = work.customer;
    VisitDays visits;
    std::vector<TakeOverRun::SignatureMonth> months;
    for (const StagedSignature& row : work.signatures) {
        // An empty picture is no signature: the services carry none.
        const qint64 kept = row.Unterschrift.isEmpty() ? 0 : store.keepSignature(c, row);
        if (kept != 0)
            ++counts.signatures;
        visits.signatures.push_back(
            {.SignaturID = kept, .GeselleID = c.GeselleID, .TimeStamp = row.TimeStamp.toDateTime()});
        visits.unknown.push_back(false);
        months.push_back({.Jahr = row.Jahr, .Monat = row.Monat});
    }
    // A round kept without a row knows the last day of its own services,
    // which the month cannot tell from those of another round of the same
    // month staged beside it.
    const std::vector<QDate> keptDays = keptRoundDays(work);
    std::vector<QDate> lastDone = keptDays;
    for (const auto& [s, answer] : work.services) {
        const size_t visit = visitOfService(s, months, keptDays);
        visits.ofService.push_back(visit);
        if (!keptDays[visit].isValid() && s.IstDatum.isValid() &&
            (!lastDone[visit].isValid() || s.IstDatum > lastDone[visit]))
            lastDone[visit] = s.IstDatum;
    }
    for (size_t i = 0; i < work.signatures.size(); ++i) {
        if (!work.signatures[i].Unterschrift.isEmpty())
            continue;
        visits.unknown[i] = !lastDone[i].isValid();
        visits.signatures[i].TimeStamp = lastDone[i].isValid() ? Clock::wallClock(lastDone[i]) : Clock::now();
    }
    return visits;
}

// The day a round's receipt is booked on: that of the visit it came with
// (its signature row, or the stand-in of a round without one), else the day
// it was kept with, else that of the customer's first visit. Whether the day
// is not known.
std::pair<QDateTime, bool> roundDay(const CustomerWork& work, const VisitDays& visits,
                                    const StagedRound& round) {
    for (size_t i = 0; i < work.signatures.size(); ++i) {
        const StagedSignature& row = work.signatures[i];
        const bool itsRow = row.staged && !round.EKKSignaturID.isNull() &&
                            round.EKKSignaturID.toLongLong() == row.ID &&
                            StagingColumns::sameKey(round.Jahr, row.Jahr) &&
                            StagingColumns::sameKey(round.Monat, row.Monat);
        if (itsRow || (!row.staged && row.roundId == round.ID))
            return {visits.signatures[i].TimeStamp, visits.unknown[i]};
    }
    if (!round.Zeitpunkt.isNull())
        return {round.Zeitpunkt.toDateTime(), false};
    return {visits.signatures.front().TimeStamp, visits.unknown.front()};
}

void writeCustomer(RunStore& store, const CustomerWork& work, CustomerCounts& counts) {
    const StagedCustomer& c = work.customer;
    const VisitDays visits = visitDays(store, work, counts);
    const auto book = [&](const QVariant& receipt, const QVariant& amount,
                          const std::pair<QDateTime, bool>& day) {
        const QString number = bookPaid(store, c, receipt, amount, day.first, counts);
        if (day.second && !number.isEmpty())
            counts.daysUnknown << c.label() + QStringLiteral(": Barzahlerbeleg ") + number;
    };
    if (work.rounds.empty()) {
        // Staged before each round was kept: the customer row's cash, once.
        if (c.Barzahler)
            book(c.BelegNummer, c.BezahlterBetrag,
                 {visits.signatures.front().TimeStamp, visits.unknown.front()});
    } else {
        for (const StagedRound& round : work.rounds)
            if (round.Barzahler)
                book(round.BelegNummer, round.BezahlterBetrag, roundDay(work, visits, round));
    }
    store.advanceRegister(c.ID);
    for (size_t i = 0; i < work.services.size(); ++i) {
        const auto& [s, answer] = work.services[i];
        const size_t visit = visits.ofService[i];
        const TakeOverSignature& signature = visits.signatures.at(visit);
        if (visits.unknown[visit])
            counts.daysUnknown << c.label() + QStringLiteral(": ") + monthOf(s);
        ServiceTakeOver::Billed billed = ServiceTakeOver::Billed::No;
        const ServiceTakeOver::Result result = store.services().TakeOver(s, answer, signature, &billed);
        if (billed == ServiceTakeOver::Billed::Changed)
            counts.billedChanged << c.label() + QStringLiteral(": ") + monthOf(s);
        else if (billed == ServiceTakeOver::Billed::Kept)
            counts.billedKept << c.label() + QStringLiteral(": ") + monthOf(s);
        switch (result) {
        case ServiceTakeOver::Result::PlannedGone:
            counts.performedOnly << c.label() + QStringLiteral(": Leistung ") + s.LNR;
            break;
        case ServiceTakeOver::Result::DateNotKept: {
            const QString when = visits.unknown[visit]
                                     ? QStringLiteral("Tag der Durchführung nicht bekannt")
                                     : QStringLiteral("durchgeführt am ") +
                                           signature.TimeStamp.toString(QStringLiteral("dd.MM.yyyy"));
            counts.datesNotKept << c.label() + QStringLiteral(": Leistung %1, Monat %2/%3, %4")
                                                   .arg(s.LNR)
                                                   .arg(s.Monat.value_or(0), 2, 10, QLatin1Char('0'))
                                                   .arg(s.Jahr)
                                                   .arg(when);
            break;
        }
        case ServiceTakeOver::Result::Done:
            break;
        }
        ++counts.services;
    }
    store.mark(work, visits.signatures);
}

// What the run did, in one closing message.
QString closingText(const TakeOverOutcome& outcome) {
    QStringList closing{
        QStringLiteral("Übernommen: %1 Kunden, %2 Leistungen, %3 Unterschriften, %4 Barzahlerbelege.")
            .arg(outcome.takenOver)
            .arg(outcome.services)
            .arg(outcome.signatures)
            .arg(outcome.receipts)};
    if (outcome.deleted > 0)
        closing << QStringLiteral("Gelöschte temporäre Datensätze: %1.").arg(outcome.deleted);
    if (!outcome.skipped.isEmpty())
        closing << QString()
                << QStringLiteral("Nicht übernommen (die Daten bleiben für die nächste Übernahme erhalten):")
                << outcome.skipped;
    if (!outcome.performedOnly.isEmpty())
        closing << QString() << QStringLiteral("Ohne Soll-Leistung, nur als IST-Leistung übernommen:")
                << outcome.performedOnly;
    if (!outcome.datesNotKept.isEmpty())
        closing << QString()
                << QStringLiteral(
                       "Für diese Leistungen gibt es noch keine IST-Leistung des Monats; das Soll ist als "
                       "erledigt markiert, das Datum der Durchführung wurde aber nirgends gespeichert:")
                << outcome.datesNotKept;
    if (!outcome.daysUnknown.isEmpty())
        closing << QString()
                << QStringLiteral(
                       "Ohne Unterschrift und ohne Tag der Durchführung zurückgekommen, daher mit dem "
                       "Tag der Übernahme (%1) gespeichert und gebucht; bitte prüfen Sie den Tag:")
                       .arg(Clock::today().toString(QStringLiteral("dd.MM.yyyy")))
                << outcome.daysUnknown;
    if (!outcome.billedChanged.isEmpty())
        closing << QString()
                << QStringLiteral(
                       "Bereits fakturierte IST-Leistungen, die trotzdem mit den Angaben des Handhelds "
                       "überschrieben wurden:")
                << outcome.billedChanged;
    if (!outcome.billedKept.isEmpty())
        closing << QString()
                << QStringLiteral("Bereits fakturierte IST-Leistungen, die nicht geändert wurden:")
                << outcome.billedKept;
    if (!outcome.nothingPaid.isEmpty())
        closing << QString()
                << QStringLiteral("Barzahler ohne bezahlten Betrag (kein Barzahlerbeleg gebucht):")
                << outcome.nothingPaid;
    if (!outcome.receiptsAsZero.isEmpty())
        closing << QString()
                << QStringLiteral("Barzahlerbelege, deren Belegnummer nicht nur aus Ziffern besteht: "
                                  "Kundenkonto und Journal buchen sie mit der Belegnummer 0, nur der "
                                  "Buchungstext behält sie:")
                << outcome.receiptsAsZero;
    return closing.join(QLatin1Char('\n'));
}

} // namespace

TakeOverRun::TakeOverRun(TakeOverOptions options, TakeOverQuestion question)
    : options_(std::move(options)), question_(std::move(question)) {}

int TakeOverRun::SignaturFuer(const StagedService& service, const std::vector<SignatureMonth>& signatures) {
    int atOrAfter = -1, latest = -1;
    for (int i = 0; i < int(signatures.size()); ++i) {
        const SignatureMonth& signature = signatures[size_t(i)];
        if (signature.Jahr.isNull() || signature.Jahr.toInt() != service.Jahr || signature.Monat.isNull())
            continue;
        const int month = signature.Monat.toInt();
        if (service.Monat && month >= *service.Monat &&
            (atOrAfter < 0 || month < signatures[size_t(atOrAfter)].Monat.toInt()))
            atOrAfter = i;
        if (latest < 0 || month > signatures[size_t(latest)].Monat.toInt())
            latest = i;
    }
    return atOrAfter >= 0 ? atOrAfter : latest >= 0 ? latest : 0;
}

std::pair<QDate, QDate> TakeOverRun::RegisterDates(const QDate& befDat, const QDate& befDatVorl, const QDate& done) {
    if (!done.isValid() || befDat == done)
        return {befDat, befDatVorl};
    return {done, befDat};
}

TakeOverOutcome TakeOverRun::UebernahmeStarten() {
    const GermanOnly german;
    TakeOverOutcome outcome;
    DatabaseAccessLock running(clsDatabase::CurrentCompanyDatabasePath(), QStringLiteral("EKKUebernahme"));
    if (running.state() == DatabaseAccessLock::State::Unsafe) {
        GermanOnly::ShowMessage(running.refusalText(QString()) +
                                    QStringLiteral(" Es wurde nichts übernommen."),
                                MsgStyle::Exclamation, kTakeOverTitle);
        return outcome;
    }
    if (running.refused()) {
        GermanOnly::ShowMessage(QStringLiteral("Die Übernahme der Handheld-Daten läuft bereits an einem anderen "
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
            GermanOnly::ShowMessage(QStringLiteral("Es sind keine Daten zur Bearbeitung vorhanden!"),
                                  MsgStyle::Information, kTakeOverTitle);
            return outcome;
        }
    } catch (const AppError& error) {
        if (!error.err.Description.isEmpty())
            GermanOnly::Report(error);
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
            const QStringList foreign = store.foreignKeys(id);
            if (!foreign.isEmpty()) {
                outcome.skipped << work.customer.label() + QStringLiteral(": ") +
                                       foreign.join(QStringLiteral("; "));
                continue;
            }
            work.signatures = store.signatures(id);
            work.rounds = store.rounds(id);
            // A round returned without a signature row is a visit taken over
            // unsigned, with the month of its services, so that its services
            // take its day and not that of another visit staged beside it.
            for (const StagedRound& round : work.rounds)
                if (round.EKKSignaturID.isNull())
                    work.signatures.push_back(
                        {.Jahr = round.Jahr, .Monat = round.Monat, .staged = false, .roundId = round.ID});
            if (work.signatures.empty())
                work.signatures.push_back({.staged = false});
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
            GermanOnly::Report(error);
            outcome.skipped << QStringLiteral("Kunde %1: nicht lesbar").arg(id);
            continue;
        }
        CustomerCounts counts;
        try {
            TransactionScope transaction(store.connection());
            writeCustomer(store, work, counts);
            if (options_.customerWritten)
                options_.customerWritten(id);
            transaction.commit();
            ++outcome.takenOver;
            outcome.services += counts.services;
            outcome.signatures += counts.signatures;
            outcome.receipts += counts.receipts;
            outcome.performedOnly << counts.performedOnly;
            outcome.datesNotKept << counts.datesNotKept;
            outcome.billedChanged << counts.billedChanged;
            outcome.billedKept << counts.billedKept;
            outcome.nothingPaid << counts.nothingPaid;
            outcome.receiptsAsZero << counts.receiptsAsZero;
            outcome.daysUnknown << counts.daysUnknown;
        } catch (const AppError& error) {
            GermanOnly::Report(error);
            outcome.skipped << work.customer.label() + QStringLiteral(": nicht übernommen (Fehler)");
        }
    }
    try {
        outcome.deleted = deleteMarkedRows(store.connection());
    } catch (const AppError& error) {
        GermanOnly::Report(error);
    }
    GermanOnly::ShowMessage(closingText(outcome), MsgStyle::Information, kTakeOverTitle);
    return outcome;
}
