#include "handheld/StagingWriter.h"

#include "core/base/Clock.h"
#include "core/db/BoundStatement.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/SqliteConnection.h"
#include "core/util/Cents.h"
#include "core/util/Format.h"

#include <QCryptographicHash>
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

// Moments are wall-clock values: compared by day and time, whatever time
// spec the reading gave them.
bool sameMoment(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    const QDateTime x = a.toDateTime();
    const QDateTime y = b.toDateTime();
    return x.date() == y.date() && x.time() == y.time();
}

int indexIn(const QList<ColumnInfo>& columns, QAnyStringView name) {
    for (int c = 0; c < columns.size(); ++c)
        if (QAnyStringView::compare(columns.at(c).name, name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QVariant valueOf(const QList<ColumnInfo>& columns, const QVariantList& values, const char* name) {
    const int c = indexIn(columns, name);
    return c >= 0 ? values.value(c) : QVariant();
}

// The latest month the services of a round were planned for (the export
// they came with; the advance-payment line, month 0 of year 0, names none)
// and the last day one was performed.
struct ServiceMarks {
    int latest = 0; // year * 12 + month - 1; 0: none
    QDate lastDone;

    void add(const QVariant& jahr, const QVariant& monat, const QVariant& istDatum) {
        const int year = jahr.toInt();
        const int month = monat.toInt();
        if (year > 0 && month >= 1 && month <= 12)
            latest = std::max(latest, year * 12 + month - 1);
        const QDate done = istDatum.toDate();
        if (done.isValid() && done > lastDone)
            lastDone = done;
    }
    QVariant jahr() const { return latest > 0 ? QVariant(latest / 12) : QVariant(); }
    QVariant monat() const { return latest > 0 ? QVariant(latest % 12 + 1) : QVariant(); }
    QVariant durchgefuehrt() const { return lastDone.isValid() ? QVariant(Clock::wallClock(lastDone)) : QVariant(); }
};

// The month of an export as one number; nullopt when a round names none.
std::optional<int> monthOf(const QVariant& jahr, const QVariant& monat) {
    if (jahr.isNull() || monat.isNull())
        return std::nullopt;
    const int year = jahr.toInt();
    const int month = monat.toInt();
    if (year <= 0 || month < 1 || month > 12)
        return std::nullopt;
    return year * 12 + month - 1;
}

// A round that pays nothing books no receipt: staged twice, its services
// are only written over again.
bool paysSomething(const QVariant& amount) {
    return !Cents::fromValueOrZero(amount).isZero();
}

QString receiptOf(const QVariant& belegNummer) {
    return StagingColumns::fit(15, belegNummer).toString().trimmed();
}

// The digest kept for a round without services: nothing tells such rounds
// apart.
const QString kNoServices = QStringLiteral("keine");

// How a report names a round: its receipt and the amount paid.
QString roundText(const QVariant& belegNummer, const QVariant& bezahlterBetrag) {
    const QString receipt = receiptOf(belegNummer);
    const QString paid =
        Globales::Format(Cents::fromValueOrZero(bezahlterBetrag).toDouble(), QStringLiteral("#,##0.00"));
    return receipt.isEmpty() ? QStringLiteral("ohne Beleg, %1 EUR").arg(paid)
                             : QStringLiteral("Beleg %1, %2 EUR").arg(receipt, paid);
}

QString dayText(const QVariant& day) {
    return day.isNull() ? QStringLiteral("nicht bekannt")
                        : day.toDate().toString(QStringLiteral("dd.MM.yyyy"));
}

QString wholeNumber(const QVariant& value) {
    return value.isNull() ? QString() : QString::number(qRound64(value.toDouble()));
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
            if (StagingColumns::sameKey(found.value(0), mark.id) &&
                StagingColumns::sameKey(found.value(1), mark.jahr) &&
                StagingColumns::sameKey(found.value(2), mark.monat) &&
                sameMoment(found.value(3), mark.timestamp)) {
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

QString StagingWriter::LeistungenDigest(const QList<Leistungsmerkmal>& leistungen) {
    if (leistungen.isEmpty())
        return kNoServices;
    QStringList lines;
    for (const Leistungsmerkmal& l : leistungen) {
        const QDate done = l.istDatum.toDate();
        lines << QStringList{wholeNumber(l.leistungsId),
                             l.lnr.toString().trimmed(),
                             wholeNumber(l.lfdNr),
                             wholeNumber(l.monat),
                             wholeNumber(l.jahr),
                             done.isValid() ? done.toString(Qt::ISODate) : QString()}
                     .join(QLatin1Char('|'));
    }
    lines.sort();
    return QString::fromLatin1(
        QCryptographicHash::hash(lines.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString StagingWriter::StagedServicesSql() {
    return QStringLiteral(
        "SELECT Jahr, Monat, IstDatum, LeistungsID, LNR, LfdNr FROM EKK_LEISTUNGEN WHERE KundenID = ?");
}

StagingWriter::StagedServiceMarks StagingWriter::StagedServices(BoundStatement& queried) {
    ServiceMarks marks;
    QList<Leistungsmerkmal> kinds;
    while (queried.next()) {
        marks.add(queried.value(0), queried.value(1), queried.value(2));
        kinds << Leistungsmerkmal{queried.value(3), queried.value(4), queried.value(5),
                                  queried.value(1), queried.value(0), queried.value(2)};
    }
    return {.jahr = marks.jahr(),
            .monat = marks.monat(),
            .durchgefuehrt = marks.durchgefuehrt(),
            .leistungen = LeistungenDigest(kinds)};
}

bool StagingWriter::Runde::unterschrieben() const {
    return std::any_of(signaturen.cbegin(), signaturen.cend(),
                       [](const Signaturmarke& mark) { return mark.unterschrieben; });
}

QVariant StagingWriter::Runde::tag() const {
    for (const Signaturmarke& mark : signaturen)
        if (mark.unterschrieben)
            return mark.timestamp;
    return durchgefuehrt;
}

StagingWriter::Runde StagingWriter::RundeAus(qint64 kundenId, const QVariantList& kunde,
                                             const QList<Signaturmarke>& signaturen,
                                             const QList<QVariantList>& leistungen) const {
    const QList<ColumnInfo>& columns = columns_[Kunden];
    // As the staging stores it: a mark past its column is cut like any text.
    const int markColumn = indexIn(columns, StagingColumns::ExportmarkeSpalte());
    const QString mark = markColumn < 0
                             ? QString()
                             : StagingColumns::fit(widths_[Kunden].at(markColumn), kunde.value(markColumn))
                                   .toString()
                                   .trimmed();
    Runde round{.kundenId = kundenId,
                .exportmarke = mark.isEmpty() ? QVariant() : QVariant(mark),
                .geselleId = valueOf(columns, kunde, "GeselleID"),
                .signaturen = signaturen,
                .barzahler = valueOf(columns, kunde, "Barzahler").toBool(),
                .bezahlterBetrag = valueOf(columns, kunde, "BezahlterBetrag"),
                .belegNummer = valueOf(columns, kunde, "BelegNummer")};
    const QList<ColumnInfo>& services = columns_[Leistungen];
    const int lnr = indexIn(services, "LNR");
    ServiceMarks marks;
    QList<Leistungsmerkmal> kinds;
    for (const QVariantList& row : leistungen) {
        const QVariant jahr = valueOf(services, row, "Jahr");
        const QVariant monat = valueOf(services, row, "Monat");
        const QVariant istDatum = valueOf(services, row, "IstDatum");
        marks.add(jahr, monat, istDatum);
        // As the staging stores it, so that staged rows give the same digest.
        kinds << Leistungsmerkmal{valueOf(services, row, "LeistungsID"),
                                  lnr >= 0 ? StagingColumns::fit(widths_[Leistungen].at(lnr), row.value(lnr))
                                           : QVariant(),
                                  valueOf(services, row, "lfdNr"),
                                  monat,
                                  jahr,
                                  istDatum};
    }
    round.jahr = marks.jahr();
    round.monat = marks.monat();
    round.durchgefuehrt = marks.durchgefuehrt();
    round.leistungen = LeistungenDigest(kinds);
    return round;
}

QList<StagingWriter::Signaturmarke> StagingWriter::MarkenAus(const QList<QVariantList>& signaturen) const {
    const QList<ColumnInfo>& columns = columns_[Signatur];
    QList<Signaturmarke> marks;
    for (const QVariantList& row : signaturen)
        marks << Signaturmarke{valueOf(columns, row, "ID"),
                               valueOf(columns, row, "KundenID"),
                               valueOf(columns, row, "Jahr"),
                               valueOf(columns, row, "Monat"),
                               valueOf(columns, row, "Timestamp"),
                               !valueOf(columns, row, "Unterschrift").toByteArray().isEmpty()};
    return marks;
}

// A round kept without a signature row before the rounds kept their
// services holds only the month of its services and the last day one was
// performed: the round is that one where it holds any of them and each it
// holds is the round's.
bool StagingWriter::sameMarksAsKept(const Runde& runde, const KeptRound& kept) {
    if (!kept.signaturId.isNull() || (kept.jahr.isNull() && kept.monat.isNull() && kept.zeitpunkt.isNull()))
        return false;
    return (kept.jahr.isNull() || StagingColumns::sameKey(kept.jahr, runde.jahr)) &&
           (kept.monat.isNull() || StagingColumns::sameKey(kept.monat, runde.monat)) &&
           (kept.zeitpunkt.isNull() || sameMoment(kept.zeitpunkt, runde.durchgefuehrt));
}

// Both marked, the export's mark decides: another mark is another round;
// the same mark with the kept round's receipt, amount and day of the visit
// is that round met again, also from a file listing fewer of its services.
// A file that refused to let the customer go keeps the mark on his row, so
// a visit the journeyman makes there again comes back with it, with its own
// receipt, amount or day: perhaps the same round. Otherwise the round tells itself
// apart as well as it can: the moment a customer signed names his round (as
// does the export's empty signature row for a round kept before the kept
// rounds held their services, whose moment was the export's day); an
// unsigned round is the kept one met again only with the same journeyman,
// receipt, amount, services and performed days (with a round kept before
// it held them, the month and day it holds). A receipt number is the
// handheld's own running number and a fee is the same at every visit, so
// an unsigned round alike in receipt and amount but not in its services, or
// without any services, may be a second visit: perhaps the same round. A
// round planned for a later month than the kept one's comes from a later
// export and is a new one.
StagingWriter::Match StagingWriter::compare(const Runde& runde, const KeptRound& kept) {
    if (!runde.exportmarke.isNull() && !kept.exportmarke.isNull()) {
        if (runde.exportmarke.toString() != kept.exportmarke.toString())
            return Match::Different;
        if (receiptOf(kept.belegNummer) == receiptOf(runde.belegNummer) &&
            Cents::fromValueOrZero(kept.bezahlterBetrag) == Cents::fromValueOrZero(runde.bezahlterBetrag) &&
            sameMoment(kept.zeitpunkt, runde.tag()))
            return Match::Same;
        return paysSomething(runde.bezahlterBetrag) ? Match::PerhapsSame : Match::Different;
    }
    const bool sameJourneyman =
        kept.geselleId.isNull() || runde.geselleId.isNull() ||
        StagingColumns::sameKey(kept.geselleId, runde.geselleId);
    // A round kept before the rounds kept their services was read from a
    // file that carried no mark: a marked round was written by an export
    // since.
    const bool keptBeforeServices = kept.leistungen.isNull();
    if (!sameJourneyman || (keptBeforeServices && !runde.exportmarke.isNull()))
        return Match::Different;
    for (const Signaturmarke& mark : runde.signaturen)
        if ((mark.unterschrieben || keptBeforeServices) && !kept.signaturId.isNull() &&
            StagingColumns::sameKey(kept.signaturId, mark.id) &&
            StagingColumns::sameKey(kept.jahr, mark.jahr) &&
            StagingColumns::sameKey(kept.monat, mark.monat) && sameMoment(kept.zeitpunkt, mark.timestamp))
            return Match::Same;
    if (runde.unterschrieben())
        return Match::Different;
    if (receiptOf(kept.belegNummer) != receiptOf(runde.belegNummer) ||
        Cents::fromValueOrZero(kept.bezahlterBetrag) != Cents::fromValueOrZero(runde.bezahlterBetrag))
        return Match::Different;
    const std::optional<int> keptMonth = monthOf(kept.jahr, kept.monat);
    const std::optional<int> month = monthOf(runde.jahr, runde.monat);
    if (keptMonth && month && *month > *keptMonth)
        return Match::Different;
    if (keptBeforeServices ? sameMarksAsKept(runde, kept)
                           : runde.leistungen != kNoServices && kept.leistungen.toString() == runde.leistungen)
        return Match::Same;
    return paysSomething(runde.bezahlterBetrag) ? Match::PerhapsSame : Match::Different;
}

// The round of a customer staged by a version that kept no rounds: his
// EKK_KUNDEN row stands, and no round of his was ever kept (every staging
// since keeps one, and kept rounds are never deleted). What it says of
// itself comes from his staging rows. Nullopt for any other customer.
std::optional<StagingWriter::KeptRound> StagingWriter::roundStagedBeforeRoundsWereKept(qint64 kundenId) {
    BoundStatement& any =
        statement(anyRound_, [] { return QStringLiteral("SELECT ID FROM EKK_RUNDE WHERE KundenID = ?"); });
    any.query(kundenId);
    const bool roundKeptOnce = any.next();
    any.finish();
    if (roundKeptOnce)
        return std::nullopt;
    BoundStatement& customer = statement(stagedCustomer_, [] {
        return QStringLiteral("SELECT GeselleID, BelegNummer, BezahlterBetrag, Barzahler, Exportmarke FROM "
                              "EKK_KUNDEN WHERE ID = ?");
    });
    customer.query(kundenId);
    if (!customer.next())
        return std::nullopt;
    KeptRound round{.geselleId = customer.value(0),
                    .belegNummer = customer.value(1),
                    .bezahlterBetrag = customer.value(2),
                    .barzahler = customer.flag(3),
                    .exportmarke = customer.value(4)};
    customer.finish();
    BoundStatement& services = statement(stagedServices_, [] { return StagedServicesSql(); });
    services.query(kundenId);
    const StagedServiceMarks marks = StagedServices(services);
    round.leistungen = marks.leistungen;
    BoundStatement& signature = statement(firstStagedSignature_, [] {
        return QStringLiteral(
            "SELECT ID, Jahr, Monat, Timestamp FROM EKK_SIGNATUR WHERE KundenID = ? ORDER BY rowid");
    });
    signature.query(kundenId);
    if (signature.next()) {
        round.signaturId = signature.value(0);
        round.jahr = signature.value(1);
        round.monat = signature.value(2);
        round.zeitpunkt = signature.value(3);
        signature.finish();
        return round;
    }
    round.jahr = marks.jahr;
    round.monat = marks.monat;
    round.zeitpunkt = marks.durchgefuehrt;
    return round;
}

QString StagingWriter::GleicheRundeHinweis() {
    return QStringLiteral(
        "Diese Runden gleichen einer schon eingelesenen Runde desselben Kunden und wurden eingelesen, denn "
        "sie können ein weiterer Besuch sein; bei jeder steht, was sie mit ihr gemeinsam hat und worin sie "
        "sich unterscheidet:");
}

QString StagingWriter::RundeText(const Runde& runde) {
    return roundText(runde.belegNummer, runde.bezahlterBetrag);
}

// A round that may be a kept one met again, named by what the two share and
// where they differ: only where nothing it brings tells it apart is the
// office asked to remove its receipt, should it have been the same round.
QString StagingWriter::resemblance(const Runde& runde, const KeptRound& kept) {
    QStringList shared;
    QStringList differing;
    const auto weigh = [&](bool alike, const QString& what, const QString& sharedAs = QString()) {
        if (alike)
            shared << (sharedAs.isEmpty() ? what : sharedAs);
        else
            differing << what;
    };
    if (!runde.exportmarke.isNull() && !kept.exportmarke.isNull())
        weigh(runde.exportmarke.toString() == kept.exportmarke.toString(), QStringLiteral("Export"));
    const QString receipt = receiptOf(runde.belegNummer);
    weigh(receipt == receiptOf(kept.belegNummer), QStringLiteral("Beleg"),
          receipt.isEmpty() ? QStringLiteral("kein Beleg") : QString());
    weigh(Cents::fromValueOrZero(kept.bezahlterBetrag) == Cents::fromValueOrZero(runde.bezahlterBetrag),
          QStringLiteral("Betrag"));
    const std::optional<int> keptMonth = monthOf(kept.jahr, kept.monat);
    const std::optional<int> month = monthOf(runde.jahr, runde.monat);
    if (keptMonth && month)
        weigh(*keptMonth == *month, QStringLiteral("Monat"));
    // A round kept before it held its services holds neither them nor, with
    // a signature row, the day of its visit (the row's may be the export's).
    const bool keptBeforeServices = kept.leistungen.isNull();
    if (!keptBeforeServices)
        weigh(kept.leistungen.toString() == runde.leistungen, QStringLiteral("Leistungen"),
              runde.leistungen == kNoServices ? QStringLiteral("keine Leistungen") : QString());
    const QVariant day = runde.tag();
    if ((!keptBeforeServices || kept.signaturId.isNull()) && !(day.isNull() && kept.zeitpunkt.isNull()))
        weigh(sameMoment(kept.zeitpunkt, day),
              QStringLiteral("Tag des Besuchs (%1 statt %2)").arg(dayText(day), dayText(kept.zeitpunkt)),
              QStringLiteral("Tag des Besuchs"));
    QString text = QStringLiteral("%1; gleich wie bei der eingelesenen Runde (%2): %3")
                       .arg(RundeText(runde), roundText(kept.belegNummer, kept.bezahlterBetrag),
                            shared.isEmpty() ? QStringLiteral("nichts") : shared.join(QStringLiteral(", ")));
    if (!differing.isEmpty())
        return text + QStringLiteral("; anders: ") + differing.join(QStringLiteral(", "));
    return text +
           QStringLiteral("; sonst unterscheidet sie nichts von ihr. War es dieselbe Runde noch einmal, "
                          "löschen Sie nach der Übernahme ihren Barzahlerbeleg im Barzahlerstapel.");
}

bool StagingWriter::BereitsEingelesen(const Runde& runde, QString* gleichtFrueherer) {
    if (gleichtFrueherer)
        gleichtFrueherer->clear();
    // The latest kept round this one may be met again as.
    std::optional<KeptRound> perhaps;
    const auto met = [&](const KeptRound& kept) {
        const Match match = compare(runde, kept);
        if (match == Match::PerhapsSame)
            perhaps = kept;
        return match == Match::Same;
    };
    BoundStatement& kept = statement(rounds_, [] {
        return QStringLiteral("SELECT GeselleID, BelegNummer, BezahlterBetrag, Jahr, Monat, Zeitpunkt, "
                              "EKKSignaturID, Exportmarke, Leistungen FROM EKK_RUNDE WHERE KundenID = ? "
                              "ORDER BY ID");
    });
    kept.query(runde.kundenId);
    while (kept.next()) {
        if (met(KeptRound{.geselleId = kept.value(0),
                          .belegNummer = kept.value(1),
                          .bezahlterBetrag = kept.value(2),
                          .jahr = kept.value(3),
                          .monat = kept.value(4),
                          .zeitpunkt = kept.value(5),
                          .signaturId = kept.value(6),
                          .exportmarke = kept.value(7),
                          .leistungen = kept.value(8)})) {
            kept.finish();
            return true;
        }
    }
    if (const std::optional<KeptRound> staged = roundStagedBeforeRoundsWereKept(runde.kundenId);
        staged && met(*staged))
        return true;
    // Signed rounds staged or taken over before the rounds were kept: known
    // by the moment the customer signed. A marked round comes from an export
    // since, and was never staged so.
    if (runde.exportmarke.isNull() && runde.unterschrieben()) {
        QList<Signaturmarke> signedRows;
        for (const Signaturmarke& mark : runde.signaturen)
            if (mark.unterschrieben)
                signedRows << mark;
        if (signatureIn(kTables[Signatur], runde.kundenId, signedRows) ||
            signatureIn(QStringLiteral("SIGNATUR"), runde.kundenId, signedRows))
            return true;
    }
    if (gleichtFrueherer && perhaps)
        *gleichtFrueherer = resemblance(runde, *perhaps);
    return false;
}

void StagingWriter::keepRound(qint64 kundenId, const KeptRound& round) {
    statement(
        roundInsert_,
        [] {
            return QStringLiteral(
                "INSERT INTO EKK_RUNDE (KundenID, GeselleID, EKKSignaturID, Jahr, Monat, Zeitpunkt, "
                "Barzahler, BezahlterBetrag, BelegNummer, Eingelesen, Exportmarke, Leistungen) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        })
        .execute(kundenId, round.geselleId, round.signaturId, round.jahr, round.monat, round.zeitpunkt,
                 round.barzahler, round.bezahlterBetrag, StagingColumns::fit(15, round.belegNummer),
                 Clock::now(), round.exportmarke, round.leistungen);
}

void StagingWriter::NeueRunde(const Runde& runde) {
    roundSignatureRow_ = 0;
    BoundStatement& takenOver = statement(
        customerTakenOver_, [] { return QStringLiteral("SELECT Uebernommen FROM EKK_KUNDEN WHERE ID = ?"); });
    takenOver.query(runde.kundenId);
    const bool staged = takenOver.next();
    const bool replace = staged && !takenOver.isNull(0);
    takenOver.finish();
    if (replace) {
        for (int t = Kunden; t <= Signatur; ++t)
            statement(customerDeletes_[t], [t] {
                return QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                    .arg(kTables[t], t == Kunden ? QStringLiteral("ID") : QStringLiteral("KundenID"));
            }).execute(runde.kundenId);
    } else if (staged) {
        // His customer row is overwritten below: the receipt and cash of
        // rows staged before the rounds were kept stay with their round.
        if (const std::optional<KeptRound> before = roundStagedBeforeRoundsWereKept(runde.kundenId))
            keepRound(runde.kundenId, *before);
    }
    // The round is kept with the signature row it is known by (the signed
    // one, else the export's), or without one with the month of its
    // services, and with the day of the visit: when the customer signed,
    // unsigned the last day a service was performed.
    const auto signedRow = std::find_if(runde.signaturen.cbegin(), runde.signaturen.cend(),
                                        [](const Signaturmarke& mark) { return mark.unterschrieben; });
    const bool withRow = !runde.signaturen.isEmpty();
    const Signaturmarke row = signedRow != runde.signaturen.cend() ? *signedRow : runde.signaturen.value(0);
    keepRound(runde.kundenId, KeptRound{.geselleId = runde.geselleId,
                                        .belegNummer = runde.belegNummer,
                                        .bezahlterBetrag = runde.bezahlterBetrag,
                                        .jahr = withRow ? row.jahr : runde.jahr,
                                        .monat = withRow ? row.monat : runde.monat,
                                        .zeitpunkt = runde.tag(),
                                        .signaturId = row.id,
                                        .barzahler = runde.barzahler,
                                        .exportmarke = runde.exportmarke,
                                        .leistungen = runde.leistungen});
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
