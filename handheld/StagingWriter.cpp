#include "handheld/StagingWriter.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/BoundStatement.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/SqliteConnection.h"
#include "core/util/Cents.h"

#include <QStringList>
#include <algorithm>

namespace {

const QString kTables[] = {QStringLiteral("EKK_KUNDEN"), QStringLiteral("EKK_LEISTUNGEN"),
                           QStringLiteral("EKK_EVIDENZ"), QStringLiteral("EKK_SIGNATUR")};

// Columns of the staging tables that the office keeps for itself (the
// take-over's mark of a customer done): no import writes them.
bool officeOwn(const ColumnInfo& column) {
    return column.name.compare(QLatin1String("Uebernommen"), Qt::CaseInsensitive) == 0;
}

QStringList namesOf(const QList<ColumnInfo>& columns) {
    QStringList names;
    for (const ColumnInfo& column : columns)
        names << column.name;
    return names;
}

QString placeholders(qsizetype count) {
    QStringList marks;
    marks.fill(QStringLiteral("?"), count);
    return marks.join(QStringLiteral(", "));
}

QString assignments(const QList<ColumnInfo>& columns) {
    QStringList set;
    for (const ColumnInfo& column : columns)
        set << QStringLiteral("[%1] = ?").arg(column.name);
    return set.join(QStringLiteral(", "));
}

bool sameNumber(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toLongLong() == b.toLongLong();
}

// Moments are wall-clock values: compared by day and time, whatever time
// spec the reading gave them.
bool sameMoment(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    const QDateTime x = a.toDateTime();
    const QDateTime y = b.toDateTime();
    return x.date() == y.date() && x.time() == y.time();
}

int indexIn(const QList<ColumnInfo>& columns, const char* name) {
    for (int c = 0; c < columns.size(); ++c)
        if (columns.at(c).name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QVariant valueOf(const QList<ColumnInfo>& columns, const QVariantList& values, const char* name) {
    const int c = indexIn(columns, name);
    return c >= 0 ? values.value(c) : QVariant();
}

} // namespace

StagingWriter::StagingWriter(Connection& company) : company_(company) {
    auto* sqlite = dynamic_cast<SqliteConnection*>(&company);
    if (!sqlite)
        DbError::raise(DbError::Provider, QStringLiteral("Die Zwischentabellen sind nicht lesbar."));
    for (int t = Kunden; t <= Signatur; ++t) {
        const StagingColumns widths(company, kTables[t]);
        for (const ColumnInfo& column : sqlite->file().catalogue().columns(kTables[t]))
            if (!officeOwn(column)) {
                columns_[t].append(column);
                widths_[t].append(widths.width(column.name));
            }
    }
    customerIdColumn_ = int(namesOf(columns_[Kunden]).indexOf(QStringLiteral("ID"), 0));
}

StagingWriter::~StagingWriter() = default;

QString StagingWriter::TabellenName(Tabelle tabelle) {
    return kTables[tabelle];
}

BoundStatement& StagingWriter::statement(std::unique_ptr<BoundStatement>& slot, const std::function<QString()>& sql) {
    // The text is put together only for the first use: the writers run for
    // every row of an import.
    if (!slot)
        slot = std::make_unique<BoundStatement>(company_, sql());
    return *slot;
}

void StagingWriter::bindFitted(BoundStatement& statement, Tabelle tabelle, const QVariantList& values, int first) {
    const QList<ColumnInfo>& columns = columns_[tabelle];
    if (values.size() != columns.size())
        DbError::raise(DbError::Provider, QStringLiteral("%1: %2 Werte für %3 Spalten.")
                                              .arg(kTables[tabelle])
                                              .arg(values.size())
                                              .arg(columns.size()));
    for (int c = 0; c < columns.size(); ++c)
        statement.bind(first + c, StagingColumns::fit(widths_[tabelle].at(c), values.at(c)));
}

bool StagingWriter::signatureIn(const QString& table, qint64 kundenId, const QList<Signaturmarke>& signaturen) {
    std::unique_ptr<BoundStatement>& slot = table == kTables[Signatur] ? stagedSignatures_ : keptSignatures_;
    BoundStatement& found = statement(slot, [&table] {
        return QStringLiteral("SELECT ID, Jahr, Monat, Timestamp FROM %1 WHERE KundenID = ?").arg(table);
    });
    found.query(kundenId);
    while (found.next()) {
        for (const Signaturmarke& mark : signaturen) {
            if (sameNumber(found.value(0), mark.id) && sameNumber(found.value(1), mark.jahr) &&
                sameNumber(found.value(2), mark.monat) && sameMoment(found.value(3), mark.timestamp)) {
                found.finish();
                return true;
            }
        }
    }
    return false;
}

bool StagingWriter::HatKunde(qint64 kundenId) {
    BoundStatement& exists =
        statement(customerExists_, [] { return QStringLiteral("SELECT ID FROM EKK_KUNDEN WHERE ID = ?"); });
    exists.query(kundenId);
    const bool found = exists.next();
    exists.finish();
    return found;
}

QStringList StagingWriter::FremdeSchluessel(Tabelle tabelle, qint64 kundenId, const QVariantList& values) {
    const QList<ColumnInfo>& columns = columns_[tabelle];
    QStringList faults;
    const auto named = [&faults](const char* column, const QVariant& key, const char* why) {
        faults << QStringLiteral("Spalte \"%1\": %2 %3")
                      .arg(QLatin1String(column), key.toString(), QString::fromUtf8(why));
    };
    const QVariant customer = tabelle == Kunden ? QVariant() : valueOf(columns, values, "KundenID");
    if (!customer.isNull() && customer.toLongLong() != kundenId)
        named("KundenID", customer, "gehört zu einem anderen Kunden");
    // The owner of a key in the company's data, when the key is there.
    const auto owner = [this, kundenId](std::unique_ptr<BoundStatement>& slot, const char* sql,
                                        const QVariant& key) {
        BoundStatement& read = statement(slot, [sql] { return QString::fromUtf8(sql); });
        read.query(key);
        const bool foreign = read.next() && (read.isNull(0) || read.integer(0) != kundenId);
        read.finish();
        return foreign;
    };
    if (tabelle == Leistungen) {
        const QVariant plan = valueOf(columns, values, "LeistungsID");
        if (!plan.isNull() && plan.toLongLong() != 0 &&
            owner(plannedOwner_, "SELECT KundenNr FROM DLSoll WHERE ID = ?", plan))
            named("LeistungsID", plan, "ist die Soll-Leistung eines anderen Kunden");
    } else if (tabelle == Evidenz) {
        const QVariant line = valueOf(columns, values, "EvidenzID");
        if (!line.isNull() && owner(registerOwner_, "SELECT KundenID FROM Evidenz WHERE ID = ?", line))
            named("EvidenzID", line, "ist eine Evidenzzeile eines anderen Kunden");
    }
    return faults;
}

StagingWriter::Runde StagingWriter::RundeAus(qint64 kundenId, const QVariantList& kunde,
                                             const QList<Signaturmarke>& signaturen,
                                             const QList<QVariantList>& leistungen) const {
    const QList<ColumnInfo>& columns = columns_[Kunden];
    Runde round{.kundenId = kundenId,
                .geselleId = valueOf(columns, kunde, "GeselleID"),
                .signaturen = signaturen,
                .barzahler = valueOf(columns, kunde, "Barzahler").toBool(),
                .bezahlterBetrag = valueOf(columns, kunde, "BezahlterBetrag"),
                .belegNummer = valueOf(columns, kunde, "BelegNummer")};
    // The advance-payment line (month 0, year 0) names no month.
    const QList<ColumnInfo>& services = columns_[Leistungen];
    int latest = 0;
    QDate lastDone;
    for (const QVariantList& row : leistungen) {
        const int year = valueOf(services, row, "Jahr").toInt();
        const int month = valueOf(services, row, "Monat").toInt();
        if (year > 0 && month >= 1 && month <= 12)
            latest = std::max(latest, year * 12 + month - 1);
        const QDate done = valueOf(services, row, "IstDatum").toDate();
        if (done.isValid() && done > lastDone)
            lastDone = done;
    }
    if (latest > 0) {
        round.jahr = latest / 12;
        round.monat = latest % 12 + 1;
    }
    if (lastDone.isValid())
        round.durchgefuehrt = Clock::wallClock(lastDone);
    return round;
}

QList<StagingWriter::Signaturmarke> StagingWriter::MarkenAus(const QList<QVariantList>& signaturen) const {
    const QList<ColumnInfo>& columns = columns_[Signatur];
    QList<Signaturmarke> marks;
    for (const QVariantList& row : signaturen)
        marks << Signaturmarke{valueOf(columns, row, "ID"), valueOf(columns, row, "KundenID"),
                               valueOf(columns, row, "Jahr"), valueOf(columns, row, "Monat"),
                               valueOf(columns, row, "Timestamp")};
    return marks;
}

bool StagingWriter::roundKept(const Runde& runde) {
    BoundStatement& kept = statement(rounds_, [] {
        return QStringLiteral("SELECT GeselleID, EKKSignaturID, Jahr, Monat, Zeitpunkt FROM EKK_RUNDE WHERE "
                              "KundenID = ?");
    });
    kept.query(runde.kundenId);
    while (kept.next()) {
        const bool sameJourneyman =
            kept.isNull(0) || runde.geselleId.isNull() || sameNumber(kept.value(0), runde.geselleId);
        if (!sameJourneyman)
            continue;
        for (const Signaturmarke& mark : runde.signaturen) {
            if (sameNumber(kept.value(1), mark.id) && sameNumber(kept.value(2), mark.jahr) &&
                sameNumber(kept.value(3), mark.monat) && sameMoment(kept.value(4), mark.timestamp)) {
                kept.finish();
                return true;
            }
        }
    }
    return false;
}

// A round returned without signature rows is known by the row EKK_RUNDE
// keeps of it. A receipt number is the handheld's own running number, so
// journeyman, receipt and amount name the round, whatever services it comes
// back with (a returned file may list fewer than his journeyman file).
// Without a receipt the month and day of the services tell one round from
// the customer's next. A round without receipt and services carries nothing
// that tells it from an earlier such round paying alike: it is staged, not
// dropped, and the caller names it to the office.
bool StagingWriter::unsignedRoundKept(const Runde& runde, bool* alikeEarlier) {
    BoundStatement& kept = statement(unsignedRounds_, [] {
        return QStringLiteral("SELECT GeselleID, BelegNummer, BezahlterBetrag, Jahr, Monat, Zeitpunkt FROM "
                              "EKK_RUNDE WHERE KundenID = ? AND EKKSignaturID Is Null");
    });
    const QString receipt = StagingColumns::fit(15, runde.belegNummer).toString().trimmed();
    const Cents paid = Cents::fromValueOrZero(runde.bezahlterBetrag);
    const bool roundMarked = !runde.jahr.isNull() || !runde.monat.isNull() || !runde.durchgefuehrt.isNull();
    kept.query(runde.kundenId);
    while (kept.next()) {
        const bool sameJourneyman =
            kept.isNull(0) || runde.geselleId.isNull() || sameNumber(kept.value(0), runde.geselleId);
        if (!sameJourneyman || kept.value(1).toString().trimmed() != receipt ||
            Cents::fromValueOrZero(kept.value(2)) != paid)
            continue;
        const bool keptMarked = !kept.isNull(3) || !kept.isNull(4) || !kept.isNull(5);
        const bool sameMarks = sameNumber(kept.value(3), runde.jahr) &&
                               sameNumber(kept.value(4), runde.monat) &&
                               sameMoment(kept.value(5), runde.durchgefuehrt);
        if (!receipt.isEmpty() || (keptMarked && sameMarks)) {
            kept.finish();
            return true;
        }
        if (!keptMarked && !roundMarked && alikeEarlier)
            *alikeEarlier = true;
    }
    return false;
}

// A customer staged by a version that kept no rounds: his EKK_KUNDEN row
// stands, but no round of his waits for the take-over.
bool StagingWriter::stagedBeforeRoundsWereKept(qint64 kundenId) {
    if (!HatKunde(kundenId))
        return false;
    BoundStatement& pending = statement(pendingRounds_, [] {
        return QStringLiteral("SELECT ID FROM EKK_RUNDE WHERE KundenID = ? AND Uebernommen Is Null");
    });
    pending.query(kundenId);
    const bool waiting = pending.next();
    pending.finish();
    return !waiting;
}

QString StagingWriter::GleicheRundeHinweis() {
    return LangText{
        "Diese Kunden kamen ohne Beleg und ohne Leistungen zurück und bezahlten dasselbe wie eine "
        "schon eingelesene Runde; sie wurden eingelesen. War es dieselbe Runde noch einmal, löschen "
        "Sie nach der Übernahme ihren Barzahlerbeleg im Barzahlerstapel:",
        "Questi clienti sono tornati senza ricevuta e senza prestazioni e hanno pagato quanto un "
        "giro già importato; sono stati importati. Se era lo stesso giro un'altra volta, dopo il "
        "trasferimento cancellate la loro ricevuta nei pagamenti in contanti:"}
        .text();
}

bool StagingWriter::BereitsEingelesen(const Runde& runde, bool* gleichtFrueherer) {
    if (gleichtFrueherer)
        *gleichtFrueherer = false;
    if (runde.signaturen.isEmpty())
        return unsignedRoundKept(runde, gleichtFrueherer) || stagedBeforeRoundsWereKept(runde.kundenId);
    return roundKept(runde) || signatureIn(kTables[Signatur], runde.kundenId, runde.signaturen) ||
           signatureIn(QStringLiteral("SIGNATUR"), runde.kundenId, runde.signaturen);
}

void StagingWriter::NeueRunde(const Runde& runde) {
    roundSignatureRow_ = 0;
    BoundStatement& takenOver = statement(
        customerTakenOver_, [] { return QStringLiteral("SELECT Uebernommen FROM EKK_KUNDEN WHERE ID = ?"); });
    takenOver.query(runde.kundenId);
    const bool replace = takenOver.next() && !takenOver.isNull(0);
    takenOver.finish();
    if (replace) {
        for (int t = Kunden; t <= Signatur; ++t)
            statement(customerDeletes_[t], [t] {
                return QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                    .arg(kTables[t], t == Kunden ? QStringLiteral("ID") : QStringLiteral("KundenID"));
            }).execute(runde.kundenId);
    }
    // A round without signature rows keeps the month and day of its
    // services instead of a signature's.
    const bool signedRound = !runde.signaturen.isEmpty();
    const Signaturmarke first = runde.signaturen.value(0);
    statement(roundInsert_,
              [] {
                  return QStringLiteral(
                      "INSERT INTO EKK_RUNDE (KundenID, GeselleID, EKKSignaturID, Jahr, Monat, Zeitpunkt, "
                      "Barzahler, BezahlterBetrag, BelegNummer, Eingelesen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                      "?, ?)");
              })
        .execute(runde.kundenId, runde.geselleId, first.id, signedRound ? first.jahr : runde.jahr,
                 signedRound ? first.monat : runde.monat, signedRound ? first.timestamp : runde.durchgefuehrt,
                 runde.barzahler, runde.bezahlterBetrag, StagingColumns::fit(15, runde.belegNummer),
                 Clock::now());
}

void StagingWriter::SchreibeKunde(const QVariantList& values) {
    const QList<ColumnInfo>& columns = columns_[Kunden];
    const QVariant id = values.value(customerIdColumn_);
    // Most customers come for the first time: asking by the key is cheaper
    // than binding the whole row twice for an update that finds nothing.
    if (id.isNull() || !HatKunde(id.toLongLong())) {
        FuegeHinzu(Kunden, values);
        return;
    }
    BoundStatement& update = statement(customerUpdate_, [&columns] {
        return QStringLiteral("UPDATE EKK_KUNDEN SET %1 WHERE ID = ?").arg(assignments(columns));
    });
    bindFitted(update, Kunden, values);
    update.bind(int(columns.size()), id);
    update.execute();
}

void StagingWriter::FuegeHinzu(Tabelle tabelle, const QVariantList& values) {
    const QList<ColumnInfo>& columns = columns_[tabelle];
    BoundStatement& insert = statement(inserts_[tabelle], [&columns, tabelle] {
        return QStringLiteral("INSERT INTO %1 ([%2]) VALUES (%3)")
            .arg(kTables[tabelle], namesOf(columns).join(QStringLiteral("], [")), placeholders(columns.size()));
    });
    bindFitted(insert, tabelle, values);
    insert.execute();
}

void StagingWriter::ErsetzeSignatur(const QVariantList& values) {
    if (roundSignatureRow_ == 0) {
        FuegeHinzu(Signatur, values);
        roundSignatureRow_ = inserts_[Signatur]->lastInsertId();
        return;
    }
    const QList<ColumnInfo>& columns = columns_[Signatur];
    BoundStatement& update = statement(signatureUpdate_, [&columns] {
        return QStringLiteral("UPDATE EKK_SIGNATUR SET %1 WHERE rowid = ?").arg(assignments(columns));
    });
    bindFitted(update, Signatur, values);
    update.bind(int(columns.size()), roundSignatureRow_);
    update.execute();
}
