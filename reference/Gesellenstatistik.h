#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The SQL of the journeyman and the firm statistics: performed and
// tariff-calculated service lines of a range of months, summed per
// journeyman and service, or per service for the whole firm.
namespace Gesellenstatistik {

struct Zeitraum {
    int jahrVon = 0;
    int monatVon = 0;
    int jahrBis = 0;
    int monatBis = 0;
};

// Every journeyman, or only the one with that ID.
QString GesellenSql(const Zeitraum& zeitraum, std::optional<qint64> geselleId = std::nullopt);
QString FirmenSql(const Zeitraum& zeitraum);

// Checks the service numbers before which the printout shows a subtotal
// ("1234;3456"): four digits each, ascending. The reason in the user's
// language, or the empty text when the text is valid.
QString GruppierungFehler(const QString& gruppierung);

} // namespace Gesellenstatistik
