/*
 * Prices service lines by number band and letter code, and adds an object fee to the months of
 * priced sweeps. The fee is a yearly amount: the sweeps of a year are summed at their entry
 * prices, spread over the months found, shared by the parties and raised to the minimum. Permanent
 * runs take it from the performed services, once per year met in the lines; store runs take it
 * from the plan, once in beginRun. beginRun must come before the lines, and beforeLine before
 * afterOwnPricing, which only looks the fee up.
 */
#include "tariff/NiederoesterreichRules.h"

#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "customers/DueRule.h"
#include "services/SqlValue.h"
#include "tariff/TariffContext.h"
#include "tariff/TariffLine.h"
#include "tariff/clsDLSollPauschal.h"

#include <QMap>
#include <tuple>

namespace {

// The first month a sweep line of one quantity was met in: the object fee
// prices the line once per quantity, by the entry valid in that month.
struct FeeLines {
    using Key = std::tuple<qint64, QString, int, int>; // PL_ID, number, running number, quantity
    QMap<Key, int> firstMonth{};
    // The distinct months the yearly sum is spread over; it can hold months without a sweep.
    QSet<int> months{};

    // The earliest month wins whatever the order of the rows, as the queries do not sort: months
    // 5, 2 and 9 with the same quantity leave 2. Another quantity makes another key and is priced
    // in addition.
    void addSweep(qint64 plId, const QString& lnr, int lfdNr, int z1, int monat) {
        const Key key{plId, lnr, lfdNr, z1};
        auto it = firstMonth.find(key);
        if (it == firstMonth.end())
            firstMonth.insert(key, monat);
        else if (monat < *it)
            *it = monat;
    }
};

// Sum of the quantities × entry prices, spread over the months, shared by
// the parties and raised to the minimum.
Cents yearlyFee(TariffContext& context, int jahr, const FeeLines& lines, bool divide) {
    clsPL& service = context.servicePL();
    Cents sum;
    for (auto it = lines.firstMonth.cbegin(); it != lines.firstMonth.cend(); ++it) {
        const auto& [plId, lnr, lfdNr, z1] = it.key();
        // Year and month are set before positioning, since they select the entry whose price is
        // valid then. A line without such an entry adds nothing to the sum.
        service.aktJahr(jahr);
        service.aktMonat(it.value());
        if (context.PositionierePreisliste(plId, lnr))
            sum += service.Preis().times(static_cast<qint64>(z1));
    }
    // Quantities 3 at 20.00 and 2 at 15.00 make 90.00; over 6 months that is 15.00 a month.
    // Without months the sum stays undivided, which avoids a division by zero.
    Cents fee = lines.months.isEmpty() ? sum : sum.dividedBy(static_cast<double>(lines.months.size()));
    // A missing divisor leaves the fee whole, and a divisor of 0 counts as 1.
    if (divide && context.hasCustomer() && !context.TE.isNull()) {
        const double teiler = context.TE.toDouble();
        fee = fee.dividedBy(teiler == 0 ? 1 : teiler);
    }
    // The minimum is applied last, after the sharing: 15.00 for two parties is 7.50, which a
    // minimum of 10.00 raises to 10.00. A year without sweeps gets the minimum as well.
    return context.MinObjGebuehr > fee ? context.MinObjGebuehr : fee;
}

// Codes in lower case are listed, not done: they count for nothing here.
const QString kUpperCaseCode = QStringLiteral("Asc(%1) = Asc(UCase(%1))");

} // namespace

Cents NiederoesterreichRules::BerechneObjGebuehrNOE(TariffContext& context, int jahr, qint64 kundeId) {
    // The upper-case condition compares character codes: "x" is 120 against 88 for "X" and drops
    // out, while "X" equals itself and stays.
    RecordsetPtr rows = context.database().GetConnection().Execute(
        QStringLiteral("SELECT DLIst.PL_ID, DLIst.LNRNr, DLIst.lfdNr, DLIstDetail.Z1, DLIstDetail.Monat, "
                       "DLIstDetail.Durchgefuehrt FROM DLIst INNER JOIN DLIstDetail ON DLIst.ID = "
                       "DLIstDetail.ID_DLIst WHERE DLIst.KundenNr = ") +
        SqlValue::Whole(kundeId) + QStringLiteral(" AND DLIstDetail.Jahr = ") + SqlValue::Whole(jahr) +
        QStringLiteral(" AND DLIstDetail.Monat <> 0 AND ") +
        kUpperCaseCode.arg(QStringLiteral("DLIstDetail.IstVorgabe")) + QLatin1Char(';'));
    FeeLines lines;
    for (; !rows->Eof(); rows->MoveNext()) {
        const int monat = rows->Value(4).toInt();
        // Counted before the filter below, so a month widens the spread even if its row is not
        // performed or lies outside the sweep numbers.
        lines.months.insert(monat);
        const QString lnr = rows->Value(1).toString();
        if (monat <= 12 && rows->Value(5).toBool() && TariffContext::inBlock(lnr, "1000", "3999"))
            lines.addSweep(rows->Value(0).toLongLong(), lnr, rows->Value(2).toInt(), rows->Value(3).toInt(), monat);
    }
    return yearlyFee(context, jahr, lines, true);
}

// The counterpart for store runs reads the plan instead of the performed services. Rows of earlier
// years are fetched too, because a planned service can recur; DueRule decides from the row's year
// and interval whether it falls in the year asked for.
Cents NiederoesterreichRules::BerechneObjGebuehrNOESpeicher(TariffContext& context, int jahr, qint64 kundeId) {
    RecordsetPtr rows = context.database().GetConnection().Execute(
        QStringLiteral("SELECT DLSoll.PL_ID, DLSoll.LNR, DLSoll.lfdNr, DLSoll.Z1, DLSollDetail.Monat, "
                       "DLSollDetail.Jahr, DLSollDetail.Intervall FROM DLSoll INNER JOIN DLSollDetail ON "
                       "DLSoll.ID = DLSollDetail.ID_DLSOLL WHERE DLSoll.KundenNr = ") +
        SqlValue::Whole(kundeId) + QStringLiteral(" AND DLSollDetail.Jahr <= ") + SqlValue::Whole(jahr) +
        QStringLiteral(" AND ") + kUpperCaseCode.arg(QStringLiteral("DLSollDetail.SollVorgabe")) +
        QLatin1Char(';'));
    FeeLines lines;
    for (; !rows->Eof(); rows->MoveNext()) {
        if (!DueRule::IsDue(jahr, rows->Value(5).toInt(), rows->Value(6).toInt()))
            continue;
        const int monat = rows->Value(4).toInt();
        // Month 0 is no calendar month and must not enlarge the divisor.
        if (monat != 0)
            lines.months.insert(monat);
        const QString lnr = rows->Value(1).toString();
        if (TariffContext::inBlock(lnr, "1000", "3999"))
            lines.addSweep(rows->Value(0).toLongLong(), lnr, rows->Value(2).toInt(), rows->Value(3).toInt(), monat);
    }
    return yearlyFee(context, jahr, lines, true);
}

// Drops what the previous run left, since the fees belong to one customer and the stored months to
// one run. The fee entry is looked up through the code price list and copied, so later moves of
// that list do not affect it.
void NiederoesterreichRules::beginRun(TariffContext& context, const QList<TariffLine>& /*lines*/, bool permanent) {
    fees_.clear();
    storeFeeMonths_.clear();
    feeEntry_ = {};
    clsPL& codes = context.codePL();
    const qint64 id = codes.LeistungsnummerToID(TariffContext::objectFeeNumber());
    if (id != 0 && codes.GotoID(id))
        feeEntry_ = {.id = id, .gruppe = codes.Gruppe(), .bauart = codes.SonderBauart(), .rabatt = codes.Rabatt()};
    // A store run has a single year, so its fee can be worked out here; a permanent run learns its
    // years from the lines.
    if (!permanent)
        fees_.insert(context.Jahr, BerechneObjGebuehrNOESpeicher(context, context.Jahr, context.KundeID));
}

// Works out the fee when a year is first met and keeps it, so the queries run once per year and
// not once per line.
void NiederoesterreichRules::beforeLine(TariffContext& context, const TariffLine& line, bool permanent) {
    if (permanent && !fees_.contains(line.Jahr))
        fees_.insert(line.Jahr, BerechneObjGebuehrNOE(context, line.Jahr, context.KundeID));
}

int NiederoesterreichRules::storeYear(const TariffContext& context, const TariffLine& /*line*/) const {
    // The same year is the key of the store run's fee, whatever year the line carries.
    return context.Jahr;
}

int NiederoesterreichRules::unitsOf(TariffContext& context, const TariffLine& line) {
    const QString& lnr = line.LNR;
    if (TariffContext::inBlock(lnr, "6000", "7999")) {
        // In this block the number itself carries the units: 6025 stands for 25 and 6000 for none.
        const int units = lnr.toInt() - 6000;
        return units < 1 ? 0 : units;
    }
    if (TariffContext::inBlock(lnr, "1000", "5999") || TariffContext::inBlock(lnr, "8000", "9985"))
        return context.units(lnr);
    return 0;
}

// With a price of 10.00, a surcharge of 0.80 and 6 units, a number up to 0999 costs 10.00, one
// from 1000 to 3999 only the 4.80 of its units, and one from 4000 to 9985 both, 14.80. Other
// numbers return zero with inBand false, which tells them apart from a priced number that comes to
// zero.
Cents NiederoesterreichRules::EinzelpreisNOE(const QString& lnr, Cents preis, UnitRate zuschlagProEinheit,
                                             int units, bool& inBand) {
    inBand = true;
    if (TariffContext::inBlock(lnr, "0000", "0999"))
        return preis;
    if (TariffContext::inBlock(lnr, "1000", "3999"))
        return zuschlagProEinheit.times(units).rounded();
    if (TariffContext::inBlock(lnr, "4000", "9985"))
        return preis + zuschlagProEinheit.times(units).rounded();
    inBand = false;
    return Cents();
}

Cents NiederoesterreichRules::unitAmount(TariffContext& context, const TariffLine& line, Cents preis,
                                         UnitRate zuschlagProEinheit, int& units, int /*menge*/) {
    bool inBand = false;
    const Cents amount = EinzelpreisNOE(line.LNR, preis, zuschlagProEinheit, units, inBand);
    context.logZeroInBand(amount, inBand, line);
    return amount;
}

Cents NiederoesterreichRules::codePrice(TariffContext& context, const TariffLine& line, int /*units*/,
                                        bool /*permanent*/) {
    clsPL& codes = context.codePL();
    // The code moves the code price list to its entry; a code without an entry costs nothing, and
    // that includes "H".
    if (!codes.GotoKennung(line.Vorgabe))
        return Cents();
    // Decided by the letter before the entry's number is looked at: after a last amount of 50.00
    // it costs 5.50.
    if (line.Vorgabe == QLatin1String("H"))
        return context.LetzterBetrag.percent(11);
    const QString lnr = codes.LNR();
    if (lnr == QLatin1String("9990"))
        return codes.Zuschlag().times(context.Feuerbeschau).rounded();
    if (lnr == QLatin1String("9991"))
        return codes.Zuschlag().rounded();
    if (lnr == QLatin1String("9993"))
        return TariffContext::halfOfWholeEuros(context.LetzterBetrag);
    if (lnr == QLatin1String("9994"))
        return codes.Preis();
    // This branch reads the service price list, so the price depends on the entry that list stands
    // on and not on the code entry just found.
    if (lnr == TariffContext::objectFeeNumber())
        return context.servicePL().Preis();
    return Cents();
}

// Every month with a priced sweep carries the object fee once: the first
// fee written for the month stays.
void NiederoesterreichRules::afterOwnPricing(TariffContext& context, const TariffLine& line, qint64 geselle,
                                             bool permanent) {
    const int jahr = permanent ? line.Jahr : context.Jahr;
    // A year without a computed fee would give zero here.
    const Cents fee = fees_.value(jahr);
    Cents betrag = fee;
    // fee keeps the price before discount for the Preis field, while betrag is the amount handed
    // to the discount calculation.
    const Cents rabatt = TariffContext::RabattBetrag(feeEntry_.rabatt, context.Pro, betrag);
    if (!permanent) {
        // A store run remembers the months itself, so a second sweep in the same month adds no
        // further fee.
        if (storeFeeMonths_.contains(line.Monat))
            return;
        storeFeeMonths_.insert(line.Monat);
        context.store().Add({.DLSoll_ID = 0,
                             .PL_ID = feeEntry_.id,
                             .KundenNr = context.KundeID,
                             .Gruppe = feeEntry_.gruppe,
                             .LNR = TariffContext::objectFeeNumber(),
                             .lfdNr = 0,
                             .Bauart = feeEntry_.bauart,
                             .Menge = 1,
                             .Rabatt = rabatt,
                             .Anzahl = 1,
                             .Preis = fee,
                             .Betrag = betrag,
                             .Geselle = geselle,
                             .Monat = line.Monat,
                             .Jahr = jahr});
        return;
    }
    const qint64 header = context.SchreibeDLIstKopf({.PL_ID = feeEntry_.id,
                                                     .LNR = TariffContext::objectFeeNumber(),
                                                     .lfdNr = 0,
                                                     .Gruppe = feeEntry_.gruppe,
                                                     .Bauart = feeEntry_.bauart,
                                                     .MEN = 1,
                                                     .Preis = fee,
                                                     .Betrag = betrag,
                                                     .Rabatt = rabatt});
    // In a permanent run Keep does the same job on the rows already written, so calling this again
    // for another sweep of the month leaves the first fee in place.
    context.writeFeeMonth({.HeaderID = header,
                           .Jahr = jahr,
                           .Monat = line.Monat,
                           .Datum = line.Datum,
                           .Menge = 1,
                           .Preis = fee,
                           .Betrag = betrag,
                           .Rabatt = rabatt,
                           .Geselle = geselle},
                          QStringLiteral("X"), TariffContext::ExistingFee::Keep);
}
