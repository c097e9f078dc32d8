/*
 * Prices lines by blocks of service numbers and gathers, for each month with sweeps, the base of
 * the monthly object fee. beginRun empties the state, beforeLine looks up the frequency code for
 * the line's year, and unitAmount folds the entry price into the month's base while it works out
 * the amount. The closing methods hand the gathered bases to MonthlyObjectFee, so they belong
 * after the last line. A base depends on the code found last, so beforeLine has to come before the
 * pricing of its line.
 */
#include "tariff/OberoesterreichRules.h"

#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "customers/DueRule.h"
#include "services/SqlValue.h"
#include "tariff/TariffContext.h"
#include "tariff/TariffLine.h"

#include <QSet>

namespace {

// The per-unit surcharge, raised by a tenth of itself for every unit.
Cents sweepAmount(UnitRate zuschlag, int units) {
    // A surcharge of 2.00 with 5 units gives 2.00 × 15 / 10 = 3.00. The division comes last, so
    // the rate is not cut to a tenth before it is multiplied.
    return zuschlag.times(10 + qint64(units)).dividedBy(10);
}

} // namespace

// DISTINCT in the inner query counts a month once, however many sweeps it has; Access SQL has no
// Count(DISTINCT), hence the nesting. Month 0 is left out.
int OberoesterreichRules::BerechneAnzMonateOOE(TariffContext& context, int jahr, qint64 kundeId) {
    // Asked for every customer of a run: the same text each time.
    BoundStatement rows(
        context.database().GetConnection(),
        QStringLiteral(
            "SELECT Count(*) FROM (SELECT DISTINCT DLIstDetail.Monat FROM DLIst INNER JOIN DLIstDetail ON "
            "DLIst.ID = DLIstDetail.ID_DLIst WHERE DLIst.KundenNr = ? AND DLIstDetail.Jahr = ? AND "
            "DLIstDetail.Monat <> 0 AND DLIst.LNRNr BETWEEN '1000' AND '4999'") +
            (context.OOETarifAlleZaehlen ? QString()
                                         : QStringLiteral(" AND DLIstDetail.Durchgefuehrt = True")) +
            QLatin1Char(')'));
    // The values fill the question marks in order: customer first, then year.
    rows.query(kundeId, jahr);
    return rows.next() ? int(rows.integer(0)) : 0;
}

int OberoesterreichRules::BerechneAnzMonateOOENurSpeicher(TariffContext& context, int jahr, qint64 kundeId) {
    // Codes compare by their character: a lower-case code is listed, not due.
    RecordsetPtr rows = context.database().GetConnection().Execute(
        QStringLiteral("SELECT DLSollDetail.Monat, DLSollDetail.Jahr, DLSollDetail.Intervall FROM DLSoll "
                       "INNER JOIN DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL WHERE DLSoll.KundenNr = ") +
        SqlValue::Whole(kundeId) + QStringLiteral(" AND DLSollDetail.Jahr <= ") + SqlValue::Whole(jahr) +
        QStringLiteral(" AND DLSollDetail.Monat <> 0 AND DLSoll.LNR BETWEEN '1000' AND '4999'") +
        (context.OOETarifAlleZaehlen
             ? QString()
             : QStringLiteral(" AND Asc(DLSollDetail.SollVorgabe) = Asc(UCase(DLSollDetail.SollVorgabe))")) +
        QLatin1Char(';'));
    // Rows of earlier years are read too, since the interval can make them due again in this year.
    // The set keeps a month with several due services from counting twice.
    QSet<int> months;
    for (; !rows->Eof(); rows->MoveNext())
        if (DueRule::IsDue(jahr, rows->Value(1).toInt(), rows->Value(2).toInt()))
            months.insert(rows->Value(0).toInt());
    return static_cast<int>(months.size());
}

// No sweep month at all also gives "G", the same as four or more.
QString OberoesterreichRules::frequencyCode(int months) {
    if (months == 1)
        return QStringLiteral("I");
    if (months == 2 || months == 3)
        return QStringLiteral("H");
    return QStringLiteral("G");
}

void OberoesterreichRules::beginRun(TariffContext& context, const QList<TariffLine>& lines, bool permanent) {
    permanent_ = permanent;
    // The codes are stored by year alone, so those of another customer would be taken over if they
    // were not cleared. takeEarlierRuns comes last, because it fills codes_ again and depends on
    // permanent_.
    codes_.clear();
    bases_.clear();
    earlierBases_.clear();
    if (permanent)
        takeEarlierRuns(context, lines);
}

bool OberoesterreichRules::feedsTheBase(TariffContext& context, const QString& code) {
    return code == QLatin1String("P") || (code == QLatin1String("F") && context.userCode(8)) ||
           pricedAsService(context, code);
}

void OberoesterreichRules::takeEarlierRuns(TariffContext& context, const QList<TariffLine>& lines) {
    for (const TariffContext::PricedRow& row : context.earlierPricedRows(lines)) {
        // Generated rows, rows without a month and numbers outside the sweeps do not count towards
        // the base.
        if (row.TarifErzeugt || row.Monat < 1 || !TariffContext::inBlock(row.LNR, "1000", "4999"))
            continue;
        const TariffLine earlier{.PL_ID = row.PL_ID, .LNR = row.LNR, .Jahr = row.Jahr, .Monat = row.Monat};
        // fold reads the frequency code found by beforeLine, so it is looked up for the earlier
        // row's own year first. The price list is then placed on the row's service, so that
        // Preis() below is the price of that service.
        beforeLine(context, earlier, true);
        context.setPricingMonth(row.Jahr, row.Monat);
        if (!feedsTheBase(context, row.Vorgabe) || !context.PositionierePreisliste(row.PL_ID, row.LNR))
            continue;
        fold(earlierBases_[{row.Jahr, row.Monat}], row.menge(), context.servicePL().Preis());
    }
}

// The frequency code's price, else the highest entry price of the month's
// sweeps (the lowest negated one for reversals).
void OberoesterreichRules::fold(Cents& base, int menge, Cents preis) const {
    // Without a frequency code, sweeps at 12.00, 15.00 and 9.00 leave a base of 15.00; reversals
    // at 12.00 and 15.00 take a base of 0 to -15.00. With a code the entry prices do not matter,
    // and the last quantity sets the sign. A quantity of 0 counts as a reversal.
    if (codeFound_)
        base = menge > 0 ? codePrice_ : -codePrice_;
    else if (menge > 0 && preis >= base)
        base = preis;
    else if (menge <= 0 && -preis <= base)
        base = -preis;
}

// Each year's lines take the frequency code of that year's sweep months.
QString OberoesterreichRules::codeOfYear(TariffContext& context, int jahr) {
    // The months are counted once per year and run; later lines of that year take the stored code.
    auto it = codes_.find(jahr);
    if (it == codes_.end()) {
        const int months = permanent_ ? BerechneAnzMonateOOE(context, jahr, context.KundeID)
                                      : BerechneAnzMonateOOENurSpeicher(context, jahr, context.KundeID);
        it = codes_.insert(jahr, frequencyCode(months));
    }
    return *it;
}

void OberoesterreichRules::beforeLine(TariffContext& context, const TariffLine& line, bool permanent) {
    // A permanent run can hold lines of several years, whereas a store run prices everything for
    // the year of the context.
    year_ = permanent ? line.Jahr : context.Jahr;
    const QString code = codeOfYear(context, year_);
    clsPL& service = context.servicePL();
    service.aktJahr(year_);
    service.aktMonat(line.Monat);
    codeFound_ = service.GotoKennung(code);
    // The price is kept, because the price list may stand on another entry by the time fold needs
    // it.
    codePrice_ = codeFound_ ? service.Preis() : Cents();
}

Cents OberoesterreichRules::unitAmount(TariffContext& context, const TariffLine& line, Cents preis,
                                       UnitRate zuschlagProEinheit, int& units, int menge) {
    const QString& lnr = line.LNR;
    const qint64 n = units;
    Cents amount;
    bool inBand = true;
    if (TariffContext::inBlock(lnr, "0000", "0999") || TariffContext::inBlock(lnr, "8000", "8999")) {
        amount = preis;
    } else if (TariffContext::inBlock(lnr, "1000", "4999")) {
        amount = sweepAmount(zuschlagProEinheit, units);
        // A line without a month gets its amount but feeds no base.
        if (line.Monat > 0) {
            // A month this run meets first starts from the base its earlier
            // sweeps gave it.
            const QPair<int, int> month{year_, line.Monat};
            auto it = bases_.find(month);
            if (it == bases_.end())
                it = bases_.insert(month, earlierBases_.value(month));
            fold(*it, menge, preis);
        }
    } else if (TariffContext::inBlock(lnr, "5000", "6999")) {
        amount = zuschlagProEinheit.times(n).rounded();
    } else if (TariffContext::inBlock(lnr, "7000", "7099")) {
        amount = zuschlagProEinheit.times(n).rounded();
        // The entry price is the minimum: at 20.00 and 0.50 per unit, 30 units come to 15.00 and
        // cost 20.00, while 50 units cost 25.00.
        if (amount < preis)
            amount = preis;
    } else if (TariffContext::inBlock(lnr, "7100", "7999")) {
        // Here the entry price is added: 20.00 and 30 units at 0.50 make 35.00.
        amount = preis + zuschlagProEinheit.times(n).rounded();
    } else if (TariffContext::inBlock(lnr, "9000", "9985")) {
        amount = context.userCode(3) || context.userCode(28) ? preis : zuschlagProEinheit.times(n).rounded();
    } else {
        // Numbers from 9986 upwards lie in no block and keep the amount of zero; inBand passes
        // this on to logZeroInBand.
        inBand = false;
    }
    context.logZeroInBand(amount, inBand, line);
    return amount;
}

Cents OberoesterreichRules::codePrice(TariffContext& context, const TariffLine& line, int units, bool permanent) {
    clsPL& codes = context.codePL();
    const QString& code = line.Vorgabe;
    if (!codes.GotoKennung(code))
        return Cents();
    const bool asTheLine = code == QLatin1String("P") || (code == QLatin1String("F") && context.userCode(8));
    if (asTheLine) {
        // A price the line already has is taken as it stands. Otherwise unitAmount works it out,
        // which for a sweep also feeds the month's base.
        if (!line.Preis.isZero())
            return line.Preis;
        clsPL& service = context.servicePL();
        const int menge = quantity(line, permanent);
        int ownUnits = units;
        return unitAmount(context, line, service.Preis(), service.Zuschlag(), ownUnits, menge);
    }
    // An entry with a price of 8.00 and a surcharge of 2.50 gives 10.50; the other codes take the
    // price alone.
    if (code == QLatin1String("A"))
        return codes.Preis() + codes.Zuschlag().rounded();
    return codes.Preis();
}

// The bases hold the sweeps of this run and, for the months it met, those of earlier runs, so the
// fee is worked out from the whole month.
void OberoesterreichRules::closePermanent(TariffContext& context) {
    MonthlyObjectFee::BerechneObjGebuehrMonate(context, bases_, context.customerJourneyman(), context.Pro);
}

// The planned fee needs no journeyman, and the total of the lines does not enter into it.
void OberoesterreichRules::closeStore(TariffContext& context, Cents /*total*/) {
    MonthlyObjectFee::BerechneObjGebuehrMonateSpeicher(context, bases_, context.Pro);
}
