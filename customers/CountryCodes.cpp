/*
 * Turns the country code in front of a postcode into a German country name and supplies the
 * salutations for title boxes. One hand-kept array is the source of both lookup tables: the
 * vehicle code table copies it row by row, while the prefix table drops some rows, respells a few
 * names and sorts in some rows of its own. Each table is built on the first request for it and
 * then shared by every later lookup. A caller splits the postcode first and passes the code part
 * to a lookup, where an unknown code ends as an empty name.
 */
#include "customers/CountryCodes.h"

#include <QComboBox>

namespace Globales {
namespace {

// Both fields are UTF-8 literals. The codes are plain ASCII and may be compared as Latin-1, but
// the names contain umlauts and have to be decoded with fromUtf8.
struct Row {
    const char* code;
    const char* name;
};

// Codes of cars in international traffic and the German name of the state
// or region that uses them, in list order.
const Row kVehicleCodes[] = {
    {"A", "Österreich"}, {"AFG", "Afghanistan"}, {"AG", "Antigua und Barbuda"}, {"AL", "Albanien"},
    {"AND", "Andorra"}, {"ANG", "Angola"}, {"ARK", "Antarktis"}, {"ARM", "Armenien"}, {"ARU", "Aruba"},
    {"AUS", "Australien"}, {"AUT", "Palästinensische Autonomiegebiete/Gazastreifen"}, {"AX", "Åland"},
    {"AZ", "Aserbaidschan"}, {"B", "Belgien"}, {"BD", "Bangladesch"}, {"BDS", "Barbados"},
    {"BF", "Burkina Faso"}, {"BG", "Bulgarien"}, {"BHT", "Bhutan"}, {"BIH", "Bosnien und Herzegowina"},
    {"BJ", "Benin"}, {"BOL", "Bolivien"}, {"BR", "Brasilien"}, {"BRN", "Bahrain"}, {"BRU", "Brunei"},
    {"BS", "Bahamas"}, {"BY", "Weißrussland"}, {"BZ", "Belize"}, {"BZH", "Bretagne (Frankreich)"},
    {"C", "Kuba"}, {"CAM", "Kamerun"}, {"CAT", "Katalonien (Spanien)"}, {"CDN", "Kanada"},
    {"CGO", "Demokratische Republik Kongo"}, {"CH", "Schweiz"}, {"CI", "Elfenbeinküste"}, {"CL", "Sri Lanka"},
    {"CO", "Kolumbien"}, {"COM", "Komoren"}, {"CR", "Costa Rica"}, {"CSC", "Korsika"}, {"CV", "Kap Verde"},
    {"CY", "Zypern"}, {"CZ", "Tschechien"}, {"D", "Deutschland"},
    {"DG", "Deutschsprachige Gemeinschaft (Belgien)"}, {"DJI", "Dschibuti"}, {"DK", "Dänemark"},
    {"DOM", "Dominikanische Republik"}, {"DZ", "Algerien"}, {"E", "Spanien"}, {"EAK", "Kenia"},
    {"EAT", "Tansania"}, {"EAU", "Uganda"}, {"EC", "Ecuador"}, {"ER", "Eritrea"}, {"ES", "El Salvador"},
    {"EST", "Estland"}, {"ET", "Ägypten"}, {"ETH", "Äthiopien"}, {"EUS", "Baskenland"}, {"F", "Frankreich"},
    {"FIN", "Finnland"}, {"FJI", "Fidschi"}, {"FL", "Liechtenstein"}, {"FO", "Färöer"},
    {"FRL", "Friesland (Niederlande, Deutschland)"}, {"FSM", "Mikronesien"}, {"G", "Gabun"},
    {"GB", "Vereinigtes Königreich"}, {"GBA", "Alderney"}, {"GBG", "Guernsey"}, {"GBJ", "Jersey"},
    {"GBM", "Isle of Man"}, {"GBZ", "Gibraltar"}, {"GCA+GT", "Guatemala"}, {"GE", "Georgien"}, {"GH", "Ghana"},
    {"GQ", "Äquatorialguinea"}, {"GR", "Griechenland"}, {"GUB", "Guinea-Bissau"}, {"GUI", "Guinea"},
    {"GUY", "Guyana"}, {"H", "Ungarn"}, {"HK", "Hongkong"}, {"HN", "Honduras"}, {"HR", "Kroatien"},
    {"I", "Italien"}, {"IL", "Israel"}, {"IND", "Indien"}, {"IR", "Iran"}, {"IRL", "Irland"}, {"IRQ", "Irak"},
    {"IS", "Island"}, {"J", "Japan"}, {"JA", "Jamaika"}, {"JOR", "Jordanien"}, {"K", "Kambodscha"},
    {"KAN", "St. Kitts und Nevis"}, {"KIR", "Kiribati"}, {"KN", "Grönland"}, {"KP", "Nordkorea"},
    {"KS", "Kirgisistan"}, {"KSA", "Saudi-Arabien"}, {"KSV", "Kosovo"}, {"KWT", "Kuwait"},
    {"KZ", "Kasachstan"}, {"L", "Luxemburg"}, {"LAO", "Laos"}, {"LAR", "Libyen"}, {"LB", "Liberia"},
    {"LS", "Lesotho"}, {"LT", "Litauen"}, {"LV", "Lettland"}, {"M", "Malta"}, {"MA", "Marokko"},
    {"MAL", "Malaysia"}, {"MC", "Monaco"}, {"MD", "Moldawien"}, {"MEX", "Mexiko"}, {"MGL", "Mongolei"},
    {"MH", "Marshallinseln"}, {"MK", "Mazedonien"}, {"MNE", "Montenegro"}, {"MOC", "Mosambik"},
    {"MS", "Mauritius"}, {"MV", "Malediven"}, {"MW", "Malawi"}, {"MYA", "Myanmar"}, {"N", "Norwegen"},
    {"NA", "Niederländische Antillen"}, {"NAM", "Namibia"}, {"NAU", "Nauru"}, {"NCL", "Neukaledonien"},
    {"NEP", "Nepal"}, {"NGR", "Nigeria"}, {"NIC", "Nicaragua"}, {"NL", "Niederlande"}, {"NZ", "Neuseeland"},
    {"OM", "Oman"}, {"P", "Portugal"}, {"PA", "Panama"}, {"PAL", "Palau"}, {"PE", "Peru"}, {"PK", "Pakistan"},
    {"PL", "Polen"}, {"PNG", "Papua-Neuguinea"}, {"PRI", "Puerto Rico"}, {"PY", "Paraguay"}, {"Q", "Katar"},
    {"RA", "Argentinien"}, {"RB", "Botswana"}, {"RC", "Republik China (Taiwan)"},
    {"RCA", "Zentralafrikanische Republik"}, {"RCB", "Republik Kongo"}, {"RCH", "Chile"}, {"RG", "Guinea"},
    {"RH", "Haiti"}, {"RI", "Indonesien"}, {"RIM", "Mauretanien"}, {"RL", "Libanon"}, {"RM", "Madagaskar"},
    {"RMM", "Mali"}, {"RN", "Niger"}, {"RO", "Rumänien"}, {"ROK", "Südkorea"}, {"ROM", "Rumänien"},
    {"ROU", "Uruguay"}, {"RP", "Philippinen"}, {"RS", "Bosnisch-Serbische Republik"}, {"RSM", "San Marino"},
    {"RT", "Togo"}, {"RU", "Burundi"}, {"RUS", "Russland"}, {"RWA", "Ruanda"}, {"S", "Schweden"},
    {"SCO / ALBA ", "Schottland"}, {"SCV", "Vatikanstaat"}, {"SD", "Swasiland"}, {"SGP", "Singapur"},
    {"SK", "Slowakei"}, {"SLE", "Sierra Leone"}, {"SLO", "Slowenien"}, {"SME", "Suriname"},
    {"S.M.O.M.", "Malteserorden"}, {"SN", "Senegal"}, {"SO", "Somalia"}, {"SOL", "Salomonen"},
    {"SRB", "Serbien"}, {"STP", "São Tomé und Príncipe"}, {"SUD", "Sudan"}, {"SY", "Seychellen"},
    {"SYR", "Syrien"}, {"T", "Thailand"}, {"TD", "Tschad"}, {"TG", "Togo"}, {"TJ", "Tadschikistan"},
    {"TL", "Osttimor"}, {"TM", "Turkmenistan"}, {"TN", "Tunesien"}, {"TON", "Tonga"}, {"TR", "Türkei"},
    {"TT", "Trinidad und Tobago"}, {"TUV", "Tuvalu"}, {"UA", "Ukraine"}, {"UAE", "Vereinigte Arabische Emirate"},
    {"USA", "Vereinigte Staaten von Amerika"}, {"UZ", "Usbekistan"}, {"VAN", "Vanuatu"}, {"VL", "Flandern"},
    {"VN", "Vietnam"}, {"VO", "Vojvodina"}, {"W", "Wallonien"}, {"WAG", "Gambia"}, {"WAL", "Sierra Leone"},
    {"WB", "Westjordanland"}, {"WD", "Dominica"}, {"WG", "Grenada"}, {"WL", "St. Lucia"}, {"WS", "Samoa"},
    {"WSA", "Demokratische Arabische Republik Sahara"}, {"WV", "St. Vincent und die Grenadinen"},
    {"YAR", "Jemen"}, {"YV", "Venezuela"}, {"Z", "Sambia"}, {"ZA", "Südafrika"}, {"ZW", "Simbabwe"},
};

// The second table knows no regions; it spells a few names its own way and
// has four codes of its own.
const char* const kRegionsOnly[] = {"ARK", "BZH", "CAT", "CSC", "DG", "EUS", "FRL",
                                    "KSV", "SCO / ALBA ", "SCV", "VL", "VO", "W", "YAR"};
// These rows replace only the name of a row taken over from kVehicleCodes: GUB changes from
// "Guinea-Bissau" to "Guinea - Bissau". A code that is missing there, or that kRegionsOnly drops,
// would have no effect here.
const Row kPrefixSpellings[] = {
    {"GUB", "Guinea - Bissau"}, {"KSA", "Saudi - Arabien"}, {"PNG", "Papua - Neuguinea"}, {"WL", "St.Lucia"}};
// Three of these stand in for rows dropped through kRegionsOnly under another code: KSV returns as
// KOS, SCV as V and YAR as YEM. AXA has no counterpart in the first table.
const Row kPrefixOnly[] = {{"AXA", "Anguilla"}, {"KOS", "Kosovo"}, {"V", "Vatikanstaat"}, {"YEM", "Jemen"}};

QList<QPair<QString, QString>> buildVehicleCodes() {
    QList<QPair<QString, QString>> rows;
    for (const Row& row : kVehicleCodes)
        rows.append({QString::fromUtf8(row.code), QString::fromUtf8(row.name)});
    return rows;
}

// Derives the prefix table from kVehicleCodes in two passes: filter and respell first, then sort
// in the extra rows. A new country added to kVehicleCodes therefore appears in both tables unless
// its code is also entered in kRegionsOnly.
QList<QPair<QString, QString>> buildPrefixes() {
    QList<QPair<QString, QString>> rows;
    for (const Row& row : kVehicleCodes) {
        const QString code = QString::fromUtf8(row.code);
        // The comparison covers the whole code, so an entry of kRegionsOnly must match its row
        // character by character, including the trailing blank of "SCO / ALBA ".
        if (std::any_of(std::begin(kRegionsOnly), std::end(kRegionsOnly),
                        [&](const char* region) { return code == QLatin1String(region); }))
            continue;
        QString name = QString::fromUtf8(row.name);
        for (const Row& spelling : kPrefixSpellings)
            if (code == QLatin1String(spelling.code))
                name = QString::fromUtf8(spelling.name);
        rows.append({code, name});
    }
    for (const Row& extra : kPrefixOnly) {
        const QString code = QString::fromUtf8(extra.code);
        // Inserts before the first row with a greater code, which keeps the list order only
        // because kVehicleCodes is sorted by code. AXA lands between AX and AZ, KOS before KP, V
        // before VAN and YEM before YV. The position is searched afresh for each extra row because
        // an insertion can invalidate earlier iterators.
        auto at = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.first > code; });
        rows.insert(at, {code, QString::fromUtf8(extra.name)});
    }
    return rows;
}

// A linear search for the whole code, so "a" becomes "A" and finds Österreich but not AFG. The
// first match wins, and blanks around the code are not trimmed.
QString lookUp(const QList<QPair<QString, QString>>& table, const QString& code) {
    const QString key = code.toUpper();
    for (const auto& [rowCode, name] : table)
        if (rowCode == key)
            return name;
    return QString();
}

} // namespace

// The order here is the order in the combo box. LetterSalutation in the customer actions has its
// own opening for "Herr", "Frau", "Fam.", "Dr." and "Mag."; a changed spelling of one of these
// would drop it to the general opening.
QStringList Salutations() {
    return {QStringLiteral("Herr"), QStringLiteral("Frau"),    QStringLiteral("Firma"),   QStringLiteral("Fam."),
            QStringLiteral("Dr."),  QStringLiteral("Mag."),    QStringLiteral("DI"),      QStringLiteral("Ing."),
            QStringLiteral("Hofrat"), QStringLiteral("Dir."),  QStringLiteral("DDr."),    QStringLiteral("MMag."),
            QStringLiteral("Mag.Dr."), QStringLiteral("Mag.FH"), QStringLiteral("Prof."), QStringLiteral("SR"),
            QStringLiteral("OSR")};
}

// Appends without clearing, so a second call on the same box would list each salutation twice. A
// null box is ignored.
void FillSalutationList(QComboBox* combo) {
    if (combo)
        combo->addItems(Salutations());
}

// The function-local static is built on the first call and lives until the program ends, so
// callers may keep the reference. The same holds for PrefixCountries.
const QList<QPair<QString, QString>>& VehicleCodeCountries() {
    static const QList<QPair<QString, QString>> table = buildVehicleCodes();
    return table;
}

const QList<QPair<QString, QString>>& PrefixCountries() {
    static const QList<QPair<QString, QString>> table = buildPrefixes();
    return table;
}

QString CountryFromVehicleCode(const QString& code) { return lookUp(VehicleCodeCountries(), code); }
QString CountryNameFromPrefix(const QString& code) { return lookUp(PrefixCountries(), code); }

// Only the first dash splits: "i-39100" gives "I" and "39100", and "D-80331-1" gives "D" and
// "80331-1". "1010" has no dash and comes back unchanged with an empty code, whereas "-1010" loses
// its dash and also has an empty code.
PostcodeParts SplitPostcode(const QString& postcode) {
    const int dash = postcode.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return {QString(), postcode};
    return {postcode.left(dash).toUpper(), postcode.mid(dash + 1)};
}

} // namespace Globales
