#include "services/clsIstLeistung.h"

namespace {

void addMonth(clsIstLeistung::Summe& sum, const clsIstLeistung::Monat& month) {
    sum.Menge += month.Zaehler;
    sum.Zuschlag += month.DetailZuschlag;
    sum.Rabatt += month.DetailRabatt;
    sum.Betrag += month.DetailBetrag;
}

// The block's unit price: what was charged before surcharge and discount,
// per unit (per 1 when the block has no quantity).
void priceOf(clsIstLeistung::Summe& sum) {
    const Cents base = sum.Betrag + sum.Rabatt - sum.Zuschlag;
    sum.Preis = sum.Menge == 0 ? base : base.dividedBy(double(sum.Menge));
}

} // namespace

void clsIstLeistung::Aufsummieren() {
    SummeFakt = SummeTarif = SummeOhne = SummeGesamt = Summe{};
    for (int m = 1; m <= 12; ++m) {
        const Monat& month = Monate[m];
        if (!month.Durchgefuehrt)
            continue;
        if (month.Fakturiert)
            addMonth(SummeFakt, month);
        else if (month.Tarifberechnet)
            addMonth(SummeTarif, month);
        else
            addMonth(SummeOhne, month);
        addMonth(SummeGesamt, month);
    }
    for (Summe* sum : {&SummeFakt, &SummeTarif, &SummeOhne, &SummeGesamt})
        priceOf(*sum);
}
