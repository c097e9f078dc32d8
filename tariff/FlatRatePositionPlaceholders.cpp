/*
 * Supplies one fixed table of position field names and start values, built at the first call and
 * shared by reference afterwards. Numbers are written as doubles such as 0.0, because
 * FlatRateContractSheet picks the field type by the type of the value.
 */
#include "tariff/FlatRatePositionPlaceholders.h"

const std::vector<FlatRatePositionPlaceholder>& FlatRatePositionPlaceholders() {
    // The names match those definePosition sets. A field added there needs an entry here, or a
    // customer row would keep the value of the position before.
    static const std::vector<FlatRatePositionPlaceholder> placeholders{
        {"Position.BauartID", 0.0},
        {"Position.Betrag", 0.0},
        {"Position.Geselle", 0.0},
        {"Position.Gruppe", 0.0},
        {"Position.ID", 0.0},
        {"Position.lfdNr", 0.0},
        {"Position.Menge", 0.0},
        {"Position.Preis", 0.0},
        {"Position.Rabatt", 0.0},
        {"Position.Zuschlag", 0.0},
        {"Position.HauptGebuehr", 0.0},
        {"Position.BauartNummer", QStringLiteral("Bauartnummer")},
        {"Position.BauartText", QStringLiteral("Bauarttext")},
        {"Position.Preislistentext", QStringLiteral("Preislistentext")},
        {"Position.Tariftext", QStringLiteral("Preislistentext")},
        {"Position.LNR", QStringLiteral("1000")},
        {"Position.Kehrungen", 1.0},
    };
    return placeholders;
}
