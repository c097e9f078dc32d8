#include "tariff/TirolRules.h"

#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"
#include "tariff/TariffContext.h"
#include "tariff/TariffLine.h"

namespace {

const QString kB = QStringLiteral("B");
const QString kC = QStringLiteral("C");

int notBelowZero(int units) {
    return units < 1 ? 0 : units;
}

} // namespace

int TirolRules::unitsInFifties(int n) {
    return n > 34 ? n / 50 + 1 : 0;
}

Cents TirolRules::EinzelpreisTirol(const TariffContext& context, const QString& lnr, Cents preis,
                                   UnitRate zuschlag, int units, int divisor, bool& inBand) {
    inBand = true;
    const UnitRate exact = UnitRate::fromCents(preis) + zuschlag.times(units);
    const Cents withUnits = exact.rounded();
    if (TariffContext::inBlock(lnr, "0000", "0999") || TariffContext::inBlock(lnr, "9000", "9985"))
        return preis;
    if (TariffContext::inBlock(lnr, "1000", "3999")) {
        if (divisor == 0)
            throw AppError(11,
                           QStringLiteral("Die Leistung ") + lnr +
                               QStringLiteral(" ist im Jahr in keinem Monat als Kehrung eingetragen; ihr "
                                              "Jahresbetrag kann nicht aufgeteilt werden."),
                           QStringLiteral("clsTarifberechnung"));
        return exact.dividedBy(divisor);
    }
    if (TariffContext::inBlock(lnr, "5000", "5999"))
        return context.userCode(10) ? preis : withUnits;
    if (TariffContext::inBlock(lnr, "8000", "8999"))
        return context.userCode(49) ? preis : withUnits;
    if (TariffContext::inBlock(lnr, "4000", "4999") || TariffContext::inBlock(lnr, "6000", "7999"))
        return withUnits;
    inBand = false;
    return Cents();
}

TariffOutcome TirolRules::headsOnly(TariffContext& context, const QList<TariffLine>& heads) {
    QList<TariffLine> rows = heads;
    for (TariffLine& row : rows) {
        row.Monat = row.Vorgabe.isEmpty() ? '0' : row.Vorgabe.at(0).unicode();
        row.Jahr = context.Jahr;
    }
    headsOnly_ = true;
    try {
        const TariffOutcome outcome = store(context, rows);
        headsOnly_ = false;
        return outcome;
    } catch (...) {
        headsOnly_ = false;
        throw;
    }
}

int TirolRules::pricingMonth(const TariffContext& context, const TariffLine& line) const {
    return headsOnly_ ? context.MonatVon : line.Monat;
}

void TirolRules::beginRun(TariffContext& context, const QList<TariffLine>& lines, bool permanent) {
    TirolCodeRules::beginRun(context, lines, permanent);
    permanent_ = permanent;
    // One counter serves every customer of the run: its special sweep codes
    // are read once, its counts are the customer's.
    if (!counter_ || &counter_->database() != &context.database())
        counter_ = std::make_unique<clsTarifTirol>(context.database());
    counter_->Kehrbuchstabe(context.KehrKennung);
    counter_->StartCustomer(context.KundeID);
}

// A sweep line sets its column by its count; every other line prices in the
// customer's own.
void TirolRules::beforeLine(TariffContext& context, const TariffLine& /*line*/, bool /*permanent*/) {
    // The heads keep the column of the last sweep head.
    if (!headsOnly_)
        context.setLocationClass();
    divisor_ = 0;
    teiler_ = 0;
}

int TirolRules::unitsOf(TariffContext& context, const TariffLine& line) {
    const QString& lnr = line.LNR;
    clsPL& service = context.servicePL();
    if (TariffContext::inBlock(lnr, "1000", "3999")) {
        const int units = context.units(lnr);
        const std::optional<int> count = permanent_ ? counter_->GetAnzahlIst(line.Jahr, lnr, line.lfdNr)
                                                    : counter_->GetAnzahlSoll(lnr, line.lfdNr);
        divisor_ = count.value_or(0);
        teiler_ = divisor_;
        int column = divisor_ == 1 ? 1 : divisor_ == 2 ? 2 : 3;
        service.Ortsklasse(column);
        return units;
    }
    if (TariffContext::inBlock(lnr, "4000", "4999"))
        return notBelowZero(wholeNumber(lnr) - (service.BerechnungAb() + 4000));
    // These numbers are priced by the entries of the business numbers 4000
    // to 4999, so their units count from 5000 the same way.
    if (TariffContext::inBlock(lnr, "5000", "5999"))
        return notBelowZero(wholeNumber(lnr) - (service.BerechnungAb() + 5000));
    if (TariffContext::inBlock(lnr, "6000", "7999") && context.userCode(49))
        return unitsInFifties(wholeNumber(lnr) - (service.BerechnungAb() + 6000));
    if (TariffContext::inBlock(lnr, "6000", "8999"))
        return context.units(lnr);
    return 0;
}

Cents TirolRules::unitAmount(TariffContext& context, const TariffLine& line, Cents preis,
                             UnitRate zuschlagProEinheit, int& units, int /*menge*/) {
    bool inBand = false;
    const int divisor = headsOnly_ ? 1 : divisor_;
    const Cents amount = EinzelpreisTirol(context, line.LNR, preis, zuschlagProEinheit, units, divisor, inBand);
    // A head's log line names the month it was priced for, not its code.
    context.logZeroInBand(amount, inBand, line.LNR, pricingMonth(context, line));
    return amount;
}

// Permanent runs take the fee of the amount before surcharge and discount,
// store runs of the amount after them.
std::optional<Cents> TirolRules::ownInspectionFee(TariffContext& context, Cents before, Cents after,
                                                  bool permanent) {
    return context.HauptueberpruefungGebuehr(permanent ? before : after,
                                             context.servicePL().Hauptueberpruefung());
}

Cents TirolRules::codeInspectionFee(TariffContext& context, Cents betrag) {
    return context.HauptueberpruefungGebuehr(betrag, context.codePL().Hauptueberpruefung());
}

std::optional<bool> TirolRules::permanentCode(TariffContext& context, const TariffLine& line, int units,
                                              qint64 geselle, Cents zuschlag, Cents rabatt) {
    if (line.Vorgabe == kB || line.Vorgabe == kC)
        return chargeBOrC(context, line, geselle);
    return TirolCodeRules::permanentCode(context, line, units, geselle, zuschlag, rabatt);
}

// With the code "Q" the price goes onto a line of its own (one unit at the
// whole amount); without it the month itself carries it, with the quantity
// it was charged for.
std::optional<bool> TirolRules::chargeBOrC(TariffContext& context, const TariffLine& line, qint64 geselle) {
    clsPL& codes = context.codePL();
    if (!codes.GotoKennung(line.Vorgabe))
        return std::nullopt;
    const Cents preis = codes.Preis();
    if (codes.GotoKennung(QStringLiteral("Q"))) {
        if (preis.isZero())
            return std::nullopt;
        return writeCodeLine(context, line, preis, geselle, true);
    }
    codes.GotoKennung(line.Vorgabe);
    const CodeAmounts amounts = permanentCodeAmounts(context, line, preis);
    context.writeBack({.DetailID = line.ID,
                       .Preis = preis,
                       .Betrag = amounts.betrag,
                       .Zuschlag = amounts.zuschlag,
                       .Rabatt = amounts.rabatt,
                       .Geselle = line.Geselle == 0 ? geselle : 0,
                       .HauptGebuehr = amounts.fee,
                       .Z1 = amounts.menge});
    return std::nullopt;
}
