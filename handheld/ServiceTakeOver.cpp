/*
 * Takes one staged handheld service over into the proof of service, the planned service (DLSoll
 * with its months in DLSollDetail) and the performed service (DLIst with its months in
 * DLIstDetail). TakeOver writes the proof, checks that a named planned line still exists and then
 * lets the answer choose which of the other tables are written. Lookups turn the service into a
 * row key, with 0 for no row, and the updates go by that key. Statements and row inserters stay in
 * the object for the next service, while billed_ is reset at the start of each TakeOver.
 */
#include "handheld/ServiceTakeOver.h"

#include "core/base/Clock.h"
#include "core/db/BoundStatement.h"
#include "core/db/clsDatabase.h"
#include "services/MonthCode.h"
#include "services/RowInserter.h"
#include "services/clsDL_Ist.h"

#include <QScopeGuard>

namespace {

// An empty optional is bound as SQL NULL, and a comparison with NULL matches no row. A service
// without a planned month therefore finds neither a planned nor a performed month.
QVariant orNull(const std::optional<int>& value) {
    return value ? QVariant(*value) : QVariant();
}

QVariant textOrNull(const QString& text) {
    return text.isNull() ? QVariant() : QVariant(text);
}

} // namespace

bool StagedService::changed() const {
    // A missing planned month does not count as moved; a planned month 3 returned as 4 does.
    return !LeistungsID || (Monat && *Monat != MonatVerschoben) || Menge != MengeDurchgefuehrt || !Durchgefuehrt;
}

QString StagedService::markedCode() const {
    return MonthCode::Marked(KennungNeu, Durchgefuehrt);
}

Cents FirmTariff::unitPrice(const QVariant& handheldPrice) const {
    const Cents gross = Cents::fromValueOrZero(handheldPrice);
    // A gross firm keeps the handheld's price, and zero needs no division. Otherwise the VAT is
    // taken out: at 19 percent the divisor is (100 + 19) / 100 = 1.19, so 11.90 becomes 10.00.
    if (BruttoTarif || gross.isZero())
        return gross;
    return gross.dividedBy((100.0 + Mehrwertsteuer) / 100.0);
}

ServiceTakeOver::ServiceTakeOver(clsDatabase& database, FirmTariff tariff)
    : database_(database), connection_(database.GetConnection()), tariff_(tariff),
      performed_(std::make_unique<clsDL_Ist>(database)) {}

ServiceTakeOver::~ServiceTakeOver() = default;

// The slot owns the statement, so the reference is good as long as the slot keeps it. A filled
// slot ignores sql: each slot must be used with one SQL text only, or the first text would run in
// place of the second.
BoundStatement& PreparedOnce(Connection& connection, std::unique_ptr<BoundStatement>& slot, const char* sql) {
    if (!slot)
        slot = std::make_unique<BoundStatement>(connection, QString::fromUtf8(sql));
    return *slot;
}

// A null or unknown short text gives 0, which the callers store as it is, so a missing entry in BA
// does not stop the take-over.
qint64 ServiceTakeOver::bauart(const QString& kurz) {
    if (kurz.isNull())
        return 0;
    BoundStatement& find = statement(bauart_, "SELECT ID FROM BA WHERE BAKurztext = ?");
    find.query(kurz);
    const qint64 id = find.next() ? find.integer(0) : 0;
    find.finish();
    return id;
}

bool ServiceTakeOver::plannedServiceExists(const StagedService& s) {
    BoundStatement& find = statement(plannedExists_, "SELECT ID FROM DLSoll WHERE ID = ? AND KundenNr = ?");
    find.query(s.plannedReference(), s.KundenID);
    const bool exists = find.next();
    find.finish();
    return exists;
}

void ServiceTakeOver::LeistungsnachweisSchreiben(const StagedService& s, const TakeOverSignature& signature) {
    const qint64 bauartId = bauart(s.BauartKurz);
    BoundStatement& find = statement(
        findProof_, "SELECT ID FROM LEISTUNGSNACHWEIS WHERE LNR = ? AND KundenID = ? AND DLSollID = ? "
                    "AND Monat = ? AND Jahr = ? ORDER BY ID");
    // The lookup uses the month and year the service was returned for, so taking the same service
    // over again meets the row it wrote before. Of several matches the one with the lowest ID is
    // overwritten.
    find.query(s.LNR, s.KundenID, s.plannedReference(), s.MonatVerschoben, s.JahrVerschoben);
    const qint64 proofId = find.next() ? find.integer(0) : 0;
    find.finish();
    const qint64 signatureId = s.Durchgefuehrt ? signature.SignaturID : 0;
    const QVariant code = textOrNull(s.markedCode());
    // The proof keeps the handheld's price as it came, without the VAT step of unitPrice that new
    // performed services go through.
    const double preis = Cents::fromValueOrZero(s.Preis).toDouble();
    if (proofId != 0) {
        statement(updateProof_, "UPDATE LEISTUNGSNACHWEIS SET BauartID = ?, GeselleID = ?, SignaturID = ?, "
                                "Vorgabe = ?, Durchgefuehrt = ?, Gruppe = ?, lfdNr = ?, Menge = ?, Preis = ? "
                                "WHERE ID = ?")
            .execute(bauartId, signature.GeselleID, signatureId, code, s.Durchgefuehrt, s.Gruppe, s.LfdNr,
                     double(s.MengeDurchgefuehrt), preis, proofId);
        return;
    }
    if (!proofRows_)
        proofRows_ = std::make_unique<RowInserter>(connection_, QStringLiteral("LEISTUNGSNACHWEIS"),
                                                   QStringLiteral("ID"));
    proofRows_->insert({{"KundenID", s.KundenID},
                        {"BauartID", bauartId},
                        {"GeselleID", signature.GeselleID},
                        {"SignaturID", signatureId},
                        {"DLSollID", s.plannedReference()},
                        {"Monat", s.MonatVerschoben},
                        {"Jahr", s.JahrVerschoben},
                        {"Gruppe", s.Gruppe},
                        {"LNR", s.LNR},
                        {"lfdNr", s.LfdNr},
                        {"Vorgabe", code},
                        {"Menge", double(s.MengeDurchgefuehrt)},
                        {"Preis", preis},
                        {"Durchgefuehrt", s.Durchgefuehrt}});
}

// The key is that of one DLSollDetail row, the quantity is Z1 of the DLSoll line above it. The row
// is found by its planned number Monat, so this must run before the row is moved to
// MonatVerschoben.
std::pair<qint64, double> ServiceTakeOver::plannedMonth(const StagedService& s) {
    BoundStatement& find =
        statement(findPlannedMonth_,
                  "SELECT DLSollDetail.ID_DLSollDetail, DLSoll.Z1 FROM DLSoll INNER JOIN DLSollDetail "
                  "ON DLSoll.ID = DLSollDetail.ID_DLSoll WHERE DLSoll.ID = ? AND DLSoll.KundenNr = ? "
                  "AND DLSollDetail.Monat = ? ORDER BY DLSollDetail.ID_DLSollDetail");
    find.query(s.plannedReference(), s.KundenID, orNull(s.Monat));
    std::pair<qint64, double> month{0, 0};
    if (find.next())
        month = {find.integer(0), find.number(1)};
    find.finish();
    return month;
}

// Records the planned quantity Z1 as the signed one, not the returned quantity. Without a matching
// planned month nothing is written.
void ServiceTakeOver::signPlannedMonth(const StagedService& s, const TakeOverSignature& signature) {
    const auto [monthId, plannedQuantity] = plannedMonth(s);
    if (monthId == 0)
        return;
    statement(signPlannedMonth_,
              "UPDATE DLSollDetail SET SignaturID = ?, MengeUnterschrieben = ?, ErledigtJahr = ? "
              "WHERE ID_DLSollDetail = ?")
        .execute(signature.SignaturID, plannedQuantity, s.JahrVerschoben, monthId);
}

// With withPlan the performed line must also name the planned service in Soll_ID. The two SQL
// texts need separate slots, because a slot keeps the first text it is given.
ServiceTakeOver::PerformedMonth ServiceTakeOver::performedMonth(const StagedService& s, bool withPlan) {
    BoundStatement& find =
        withPlan ? statement(findPerformedWithPlan_,
                             "SELECT DLIstDetail.ID_DLDetail, DLIstDetail.Fakturiert FROM DLIst INNER JOIN "
                             "DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst WHERE DLIst.KundenNr = ? AND "
                             "DLIst.LNRNr = ? AND DLIst.lfdNr = ? AND DLIstDetail.Monat = ? AND "
                             "DLIstDetail.Jahr = ? AND DLIst.Soll_ID = ? ORDER BY DLIstDetail.ID_DLDetail")
                 : statement(findPerformed_,
                             "SELECT DLIstDetail.ID_DLDetail, DLIstDetail.Fakturiert FROM DLIst INNER JOIN "
                             "DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst WHERE DLIst.KundenNr = ? AND "
                             "DLIst.LNRNr = ? AND DLIst.lfdNr = ? AND DLIstDetail.Monat = ? AND "
                             "DLIstDetail.Jahr = ? ORDER BY DLIstDetail.ID_DLDetail");
    if (withPlan)
        find.query(s.KundenID, s.LNR, s.LfdNr, orNull(s.Monat), s.Jahr, s.plannedReference());
    else
        find.query(s.KundenID, s.LNR, s.LfdNr, orNull(s.Monat), s.Jahr);
    PerformedMonth month;
    if (find.next())
        month = {.id = find.integer(0), .billed = find.flag(1)};
    find.finish();
    return month;
}

void ServiceTakeOver::noteBilled(const PerformedMonth& month) {
    if (month.billed)
        billed_ = Billed::Changed;
}

bool ServiceTakeOver::LeistungOhneAenderung(const StagedService& s, const TakeOverSignature& signature) {
    // A line added on the handheld has nothing to sign here, and true keeps TakeOver from
    // reporting DateNotKept for it.
    if (!s.LeistungsID)
        return true;
    const PerformedMonth month = performedMonth(s, true);
    if (month.id != 0) {
        statement(signPerformedMonth_,
                  "UPDATE DLIstDetail SET Geselle = ?, Datum = ?, SignaturID = ? WHERE ID_DLDetail = ?")
            .execute(signature.GeselleID, signature.TimeStamp.date(),
                     s.Durchgefuehrt ? signature.SignaturID : qint64(0), month.id);
        noteBilled(month);
    }
    // The planned month is signed even when no performed month was found; the return value speaks
    // of the performed month alone.
    signPlannedMonth(s, signature);
    return month.id != 0;
}

void ServiceTakeOver::SollLeistungUebernehmen(const StagedService& s, const TakeOverSignature& signature) {
    const qint64 signatureId = s.Durchgefuehrt ? signature.SignaturID : 0;
    const QVariant code = textOrNull(s.markedCode());
    if (!s.LeistungsID) {
        // A planned month of 0 creates no plan. A missing month reads as -1 and goes on, since the
        // new plan is written under MonatVerschoben.
        if (s.Monat.value_or(-1) == 0)
            return;
        BoundStatement& find =
            statement(findPlanned_, "SELECT ID FROM DLSoll WHERE KundenNr = ? AND LNR = ? AND lfdNr = ? ORDER BY ID");
        // A plan line with the same customer, LNR and lfdNr is used again, so a repeated take-over
        // adds no second line. Its quantity and price stay as they are; only its month is written
        // below.
        find.query(s.KundenID, s.LNR, s.LfdNr);
        qint64 plannedId = find.next() ? find.integer(0) : 0;
        find.finish();
        if (plannedId == 0) {
            if (!plannedRows_)
                plannedRows_ = std::make_unique<RowInserter>(connection_, QStringLiteral("DLSoll"), QStringLiteral("ID"));
            plannedId = plannedRows_->insert({{"PL_ID", 0},
                                              {"KundenNr", s.KundenID},
                                              {"Gruppe", s.Gruppe},
                                              {"LNR", s.LNR},
                                              {"lfdNr", s.LfdNr},
                                              {"Bauart", bauart(s.BauartKurz)},
                                              {"Z1", double(s.MengeDurchgefuehrt)},
                                              {"Zuschlag", 0.0},
                                              {"Preis", 0.0},
                                              {"Timestamp", Clock::today()}});
        }
        // Only work done is signed for: a returned quantity of 2 is signed as 2 if done and as 0
        // if not, while a newly created plan line gets Z1 = 2 in both cases.
        const double signedQuantity = s.Durchgefuehrt ? s.MengeDurchgefuehrt : 0;
        // A service taken over again finds the month it wrote the first time.
        BoundStatement& findMonth = statement(
            findNewPlannedMonth_, "SELECT ID_DLSollDetail FROM DLSollDetail WHERE ID_DLSOLL = ? AND Monat = ? "
                                  "AND Jahr = ? ORDER BY ID_DLSollDetail");
        findMonth.query(plannedId, s.MonatVerschoben, s.JahrVerschoben);
        const qint64 monthId = findMonth.next() ? findMonth.integer(0) : 0;
        findMonth.finish();
        if (monthId != 0) {
            statement(updateNewPlannedMonth_, "UPDATE DLSollDetail SET SollVorgabe = ?, MengeUnterschrieben = ?, "
                                              "SignaturID = ? WHERE ID_DLSollDetail = ?")
                .execute(code, signedQuantity, signatureId, monthId);
            return;
        }
        if (!plannedMonths_)
            plannedMonths_ = std::make_unique<RowInserter>(connection_, QStringLiteral("DLSollDetail"),
                                                           QStringLiteral("ID_DLSollDetail"));
        plannedMonths_->insert({{"ID_DLSoll", plannedId},
                                {"Monat", s.MonatVerschoben},
                                {"SollVorgabe", code},
                                {"MengeUnterschrieben", signedQuantity},
                                {"Intervall", 1},
                                {"Jahr", s.JahrVerschoben},
                                {"SignaturID", signatureId}});
        return;
    }
    // The row is found under its old month and then takes the new one: planned in 3 and returned
    // as 5, it is looked up with 3 and ends as 5. If it is not found, the quantity of the line is
    // left alone too.
    const qint64 monthId = plannedMonth(s).first;
    if (monthId == 0)
        return;
    // A service not done still moves and takes its marked code, but its completion year, signature
    // and signed quantity become 0. With answer 3 this also replaces what signPlannedMonth wrote
    // just before.
    statement(movePlannedMonth_, "UPDATE DLSollDetail SET Monat = ?, SollVorgabe = ?, ErledigtJahr = ?, "
                                 "SignaturID = ?, MengeUnterschrieben = ? WHERE ID_DLSollDetail = ?")
        .execute(s.MonatVerschoben, code, s.Durchgefuehrt ? s.JahrVerschoben : 0, signatureId,
                 s.Durchgefuehrt ? double(s.MengeDurchgefuehrt) : 0.0, monthId);
    // Z1 lies on the DLSoll line, so the new quantity holds for its other months as well.
    statement(updatePlannedQuantity_, "UPDATE DLSoll SET Z1 = ? WHERE ID = ? AND KundenNr = ?")
        .execute(double(s.MengeDurchgefuehrt), s.plannedReference(), s.KundenID);
}

bool ServiceTakeOver::IstLeistungUebernehmen(const StagedService& s, const TakeOverSignature& signature,
                                             bool asNew) {
    // A missing month reads as -1, so a service that has a LeistungsID but no month goes on to the
    // search below instead of getting a new line.
    if (asNew || !s.LeistungsID || s.Monat.value_or(-1) == 0) {
        // Line and month get the same unit price and amount: a price of 10.00 and a quantity of 3
        // give 30.00.
        const Cents price = tariff_.unitPrice(s.Preis);
        clsDL_Ist::Kopfzeile line{.PL_ID = 0,
                                  .KundenID = s.KundenID,
                                  .LNR = s.LNR,
                                  .lfdNr = s.LfdNr,
                                  .Gruppe = s.Gruppe,
                                  .Bauart = bauart(s.BauartKurz),
                                  .Menge = double(s.MengeDurchgefuehrt),
                                  .Preis = price,
                                  .Betrag = price.times(qint64(s.MengeDurchgefuehrt))};
        // The line is written first because the month refers to it by lineId.
        const qint64 lineId = performed_->SchreibeKopfzeile(line);
        clsDL_Ist::Monatseintrag month{.LineID = lineId,
                                       .Jahr = s.JahrVerschoben,
                                       .Monat = s.MonatVerschoben,
                                       .Code = s.KennungNeu,
                                       .Datum = signature.TimeStamp,
                                       .Menge = s.MengeDurchgefuehrt,
                                       .Preis = price,
                                       .Betrag = line.Betrag,
                                       .Geselle = signature.GeselleID};
        if (s.Durchgefuehrt) {
            month.SignaturID = signature.SignaturID;
            month.Durchgefuehrt = true;
        }
        // The month writer leaves a billed month as it is.
        if (performed_->SchreibeMonat(month, clsDL_Ist::Calculated::Keep) ==
            clsDL_Ist::MonthWrite::KeptInvoiced)
            billed_ = Billed::Kept;
        // True also when a billed month was kept; that case is told through billed_, not through
        // the result.
        return true;
    }
    // The month that names the planned service is preferred. Only if there is none does a month
    // with the same customer, LNR, lfdNr, month and year count, whatever its Soll_ID.
    PerformedMonth found = performedMonth(s, true);
    if (found.id == 0)
        found = performedMonth(s, false);
    const qint64 monthId = found.id;
    if (monthId != 0) {
        // A month moved to 0 is not flagged as performed even for a service that was done.
        const bool done = s.Durchgefuehrt;
        statement(updatePerformedMonth_,
                  "UPDATE DLIstDetail SET Geselle = ?, Datum = ?, SignaturID = ?, IstVorgabe = ?, "
                  "Durchgefuehrt = ?, Monat = ?, Jahr = ?, Z1 = ?, MengeUnterschrieben = ? WHERE ID_DLDetail = ?")
            .execute(signature.GeselleID, signature.TimeStamp.date(), done ? signature.SignaturID : qint64(0),
                     textOrNull(s.markedCode()), done && s.MonatVerschoben != 0, s.MonatVerschoben,
                     s.JahrVerschoben, s.MengeDurchgefuehrt, double(s.MengeDurchgefuehrt), monthId);
        noteBilled(found);
    }
    // Runs whether or not a performed month was found, and needs the planned month to be still
    // under Monat.
    signPlannedMonth(s, signature);
    return monthId != 0;
}

ServiceTakeOver::Result ServiceTakeOver::TakeOver(const StagedService& s, int answer,
                                                  const TakeOverSignature& signature, Billed* billed) {
    billed_ = Billed::No;
    // The guard runs on every way out, the early return and an exception included, so the caller
    // learns what the called methods left in billed_.
    const auto tellBilled = qScopeGuard([this, billed] {
        if (billed)
            *billed = billed_;
    });
    // The proof is written for every answer, even an unknown one, and also when the planned line
    // turns out to be gone.
    LeistungsnachweisSchreiben(s, signature);
    // Reference 0 names no planned line, so there is none to miss. If a named one is gone, the
    // answer is no longer looked at.
    if (s.plannedReference() != 0 && !plannedServiceExists(s)) {
        // The planned line was deleted meanwhile: what was done stays
        // recorded as a performed service.
        IstLeistungUebernehmen(s, signature, true);
        return Result::PlannedGone;
    }
    bool performedKept = true;
    switch (answer) {
    case 0:
        performedKept = LeistungOhneAenderung(s, signature);
        break;
    case 1:
        performedKept = IstLeistungUebernehmen(s, signature);
        break;
    case 2:
        SollLeistungUebernehmen(s, signature);
        break;
    case 3:
        // The performed part must come first: it signs the planned month found under Monat, and
        // the planned part then moves that row and sets its final values. In reverse order a moved
        // month would not be found, and a month just cleared as not done would be signed again.
        performedKept = IstLeistungUebernehmen(s, signature);
        SollLeistungUebernehmen(s, signature);
        break;
    default:
        break;
    }
    // A service not done has no date to keep.
    return performedKept || !s.Durchgefuehrt ? Result::Done : Result::DateNotKept;
}
