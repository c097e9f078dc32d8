#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QComboBox;

// The salutation list of the customer editor's title boxes and the two
// lookups from the international vehicle registration code in front of a
// postcode ("I-39100") to the German country name.
namespace Globales {

// Adds the 17 salutations to the end of the combo box's items.
void FillSalutationList(QComboBox* combo);
QStringList Salutations();

// The country or region of a code (upper-cased first); empty when unknown.
// The first lookup knows regions (Katalonien, Schottland ...) as well; the
// second one serves the envelope and label prints.
QString CountryFromVehicleCode(const QString& code);
QString CountryNameFromPrefix(const QString& code);

// The two tables in list order (code, name).
const QList<QPair<QString, QString>>& VehicleCodeCountries();
const QList<QPair<QString, QString>>& PrefixCountries();

// A postcode split at its first "-": the country code upper-cased and the
// postcode after it; without a dash the code is empty.
struct PostcodeParts {
    QString countryCode;
    QString postcode;
};
PostcodeParts SplitPostcode(const QString& postcode);

} // namespace Globales
