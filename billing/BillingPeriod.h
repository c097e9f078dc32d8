#pragma once

#include <QString>
#include <QVariant>

// A customer's billing marks as the run reads them: the month billed up to
// and the month tariff-calculated up to, with what follows from them.
struct BillingPeriod {
    int LetztesJahr = 0;  // FaktJahr, or TarifberJahr when never billed
    int LetzterMonat = 0; // FaktMonat; 0 when nothing of that year is billed
    int TarifJahr = 0;
    int TarifMonat = 0;

    // An empty billed year (or one of 0, unless zeroYearStays) is the
    // calculated year.
    static BillingPeriod FromMarks(const QVariant& faktJahr, const QVariant& faktMonat, const QVariant& tarifberJahr,
                                   const QVariant& tarifberMonat, bool zeroYearStays = false);

    // Whether the calculated month lies after the billed month.
    bool Due() const;
    // The first month billed: the one after the last billed month.
    int MonatVon() const;
    int JahrVon() const;
    // "von Jän. 2024 bis Dez. 2024", or Italian for language 1.
    QString Text(const QVariant& kundensprache) const;
    // The same text for the months given.
    static QString SpanText(int vonJahr, int vonMonat, int bisJahr, int bisMonat,
                            const QVariant& kundensprache);
    // "von Jän. 2024 bis Dez. 2024" with the regional month abbreviations.
    QString RegionalText() const;
};
