/*
 * Works out one customer's letter from the due items, the firm's settings and the rules, without
 * touching the database. Compute passes through the items once: it takes the open amount, raises
 * the level where the rules allow it, and adds amount and interest to the letter's sums. Fee and
 * keep decision follow after the loop, because they need the highest raised level and the complete
 * sums.
 */
#include "dunning/DunningLetter.h"

#include "core/util/ValueReading.h"
#include "dunning/DunningFirm.h"

#include <algorithm>

namespace {

bool isEmptyValue(const QVariant& value) {
    return !value.isValid() || value.isNull();
}

double numberOf(const QVariant& value) {
    return isEmptyValue(value) ? 0.0 : Globales::ReadNumber(value).value_or(0.0);
}

// Something is open on the item: claimed minus paid above 0, or a claim
// above 0 with nothing paid recorded; never without a claim.
bool somethingOpen(const DueItem& item) {
    if (isEmptyValue(item.Betrag))
        return false;
    if (isEmptyValue(item.Zahlungsbetrag))
        return numberOf(item.Betrag) > 0;
    return numberOf(item.Betrag) - numberOf(item.Zahlungsbetrag) > 0;
}

LedgerAmount openAmountOf(const DueItem& item) {
    // An empty value counts as 0, so an overpaid item comes out negative and lowers the letter's
    // sum.
    return {Cents::fromAmount(numberOf(item.Betrag) - numberOf(item.Zahlungsbetrag)),
            Cents::fromAmount(numberOf(item.BetragATS) - numberOf(item.ZahlungATS))};
}

LedgerAmount interestOf(const LedgerAmount& open, int level, const DueItem& item, const DunningFirm& firm,
                        const QDate& today) {
    if (level < firm.VerzugsZinsenAbMahnstufe || !item.BelegDatum.isValid())
        return {};
    // A document of 1 March with 14 grace days has 16 interest days on 31 March.
    const qint64 days = item.BelegDatum.daysTo(today) - firm.Ueberziehungstage;
    if (days < 1 || open.EUR.isNegative() || open.ATS.isNegative())
        return {};
    // 36000 is 360 days times 100 percent: 40 days at 9 percent give 0.01, so 100.00 open bears
    // 1.00.
    const double factor = double(days) * firm.Verzugszinsen / 36000.0;
    return {open.EUR.times(factor), open.ATS.times(factor)};
}

void addAmount(LedgerAmount& sum, const LedgerAmount& amount) {
    sum.EUR += amount.EUR;
    sum.ATS += amount.ATS;
}

} // namespace

DunningLetter DunningLetter::Compute(long customerId, const QString& bookingName, const QList<DueItem>& items,
                                     const DunningFirm& firm, const DunningRules& rules, const QDate& today) {
    DunningLetter letter{.customerId = customerId, .bookingName = bookingName};
    for (const DueItem& item : items) {
        LetterLine line{.opId = item.opId,
                        .Mahnstufe = item.Mahnstufe,
                        .BelegNr = item.BelegNr,
                        .BelegDatum = item.BelegDatum,
                        .open = openAmountOf(item)};
        int level = int(numberOf(item.Mahnstufe));
        if (rules.raiseLevels && somethingOpen(item)) {
            ++level;
            line.Mahnstufe = level;
            line.raised = true;
            letter.Mahnstufe = std::max(letter.Mahnstufe, level);
        }
        // Uses the level after raising: an item going from 1 to 2 already bears interest when the
        // interest level is 2.
        if (rules.feeAndInterest)
            line.interest = interestOf(line.open, level, item, firm, today);
        addAmount(letter.open, line.open);
        addAmount(letter.interest, line.interest);
        letter.lines.append(line);
    }
    if (rules.feeAndInterest)
        letter.fee = firm.FeeFor(letter.Mahnstufe);
    // A customer in credit gets no letter, whatever fee and interest add.
    const Cents open = firm.inCompanyCurrency(letter.open);
    const Cents total = open + firm.inCompanyCurrency(letter.fee) + firm.inCompanyCurrency(letter.interest);
    // The limit must be exceeded: with 5.00, a total of 5.00 is dropped and 5.01 is kept.
    letter.kept = open > Cents() && (!rules.pettyLimit || total > firm.BagatellMahnung);
    return letter;
}
