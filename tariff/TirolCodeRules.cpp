/*
 * Sets both price lists to the customer's kind at the start of a run and then prices month codes
 * by the service number on the code's entry. Codes without a special rule fall back to the base
 * class or to the entry's plain price.
 */
#include "tariff/TirolCodeRules.h"

#include "core/util/AppError.h"
#include "tariff/TariffContext.h"
#include "tariff/TariffLine.h"

namespace {

constexpr int kPrivate = 0;
constexpr int kBusiness = 1;

const QString kH = QStringLiteral("H");

} // namespace

void TirolCodeRules::beginRun(TariffContext& context, const QList<TariffLine>& /*lines*/, bool /*permanent*/) {
    context.servicePL().Privat(context.GewerbePrivat);
    context.codePL().Privat(context.GewerbePrivat);
}

QString TirolCodeRules::sweepDecisionCode(const QString& code) const {
    return code == kH ? QStringLiteral("0") : TariffRuleSet::sweepDecisionCode(code);
}

std::optional<int> TirolCodeRules::surchargePercent(const QString& code) const {
    return code == kH ? std::optional<int>(11) : TariffRuleSet::surchargePercent(code);
}

Cents TirolCodeRules::codePrice(TariffContext& context, const TariffLine& line, int /*units*/, bool /*permanent*/) {
    clsPL& codes = context.codePL();
    // The lookup moves the code list to the entry that everything below reads; an unknown code
    // costs nothing.
    if (!codes.GotoKennung(line.Vorgabe))
        return Cents();
    const QString lnr = codes.LNR();
    const int kind = context.GewerbePrivat;
    if (lnr == QLatin1String("9990") || lnr == QLatin1String("9991")) {
        // A private customer pays the entry's surcharge, a business its price.
        UnitRate price;
        if (kind == kPrivate)
            price = codes.Zuschlag();
        else if (kind == kBusiness)
            price = UnitRate::fromCents(codes.Preis());
        // Rounding comes after the multiplication: a rate of 1.254 times 10 gives 12.54, not
        // 12.50.
        return (lnr == QLatin1String("9990") ? price.times(context.Feuerbeschau) : price).rounded();
    }
    // The price rests on an amount held in the context, not on the entry, so that amount must be
    // set beforehand.
    if (lnr == QLatin1String("9993"))
        return TariffContext::halfOfWholeEuros(context.LetzterBetrag);
    if (lnr == TariffContext::objectFeeNumber())
        return context.servicePL().Preis();
    return codes.Preis();
}

// Leading zeros are accepted, "0012" giving 12, while "12a" and an empty number throw.
int TirolCodeRules::wholeNumber(const QString& lnr) {
    bool number = false;
    const int whole = lnr.toInt(&number);
    if (!number)
        throw AppError(13, QStringLiteral("Die Leistungsnummer \"") + lnr + QStringLiteral("\" ist keine Zahl."),
                       QStringLiteral("clsTarifberechnung"));
    return whole;
}
