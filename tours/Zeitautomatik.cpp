/*
 * Removes repeated customer and month pairs and assigns start moments by advancing one running
 * time, pair by pair, until the end date is passed.
 */
#include "tours/Zeitautomatik.h"

#include "core/util/DateHelpers.h"

#include <QSet>
#include <cmath>

namespace Zeitautomatik {

QList<clsKundeMonat> EinmalJePaar(const QList<clsKundeMonat>& paare) {
    QList<clsKundeMonat> einmal;
    QSet<QPair<qint64, int>> gesehen;
    for (const clsKundeMonat& paar : paare)
        if (!gesehen.contains({paar.KundeID, paar.Monat})) {
            gesehen.insert({paar.KundeID, paar.Monat});
            einmal.append(paar);
        }
    return einmal;
}

QList<QDateTime> Termine(const QList<clsKundeMonat>& paare, const Vorgaben& vorgaben, const Zeitbedarf& zeitbedarf) {
    QList<QDateTime> termine;
    QDateTime t = vorgaben.DatumStart;
    for (const clsKundeMonat& paar : paare) {
        double minuten = vorgaben.Intervall;
        if (!vorgaben.FixesIntervall) {
            const std::optional<double> bedarf = zeitbedarf ? zeitbedarf(paar) : std::nullopt;
            if (bedarf && *bedarf > 0)
                minuten = *bedarf;
        }
        // The moment is stored before the time advances, so the first pair gets the start moment
        // without a check against the end.
        termine.append(t);
        // Rounding happens in milliseconds: 12.5 minutes become 750000 ms.
        t = t.addMSecs(std::llround(minuten * 60000.0));
        // An appointment may start exactly at the end time; only a later
        // one moves to the next day.
        if (Globales::TimePart(vorgaben.DatumEnde) < Globales::TimePart(t))
            t = QDateTime(t.date().addDays(1), vorgaben.DatumStart.time(), t.timeSpec());
        // With an end at 17:00 on the last day, a next start of 17:30 has become the following
        // morning and ends the run here.
        if (t > vorgaben.DatumEnde)
            break;
    }
    return termine;
}

} // namespace Zeitautomatik
