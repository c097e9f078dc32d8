/*
 * Supplies the installation grid with its column list and composes the cells that a single
 * database field cannot fill. The constructor hands the columns and the key field to
 * RecordsetModel, which then serves the plain cells. data() steps in only for the display text of
 * four columns and reads their parts from the same row by field name. Those parts must therefore
 * be in the column list even where they are hidden.
 */
#include "installations/InstallationGridModel.h"

#include "core/util/ValueReading.h"

namespace {

// The order matters: the column constants below and GridColumns in the header count positions in
// this list. A visible column inserted in front shifts them, so they must be changed together.
QList<RecordsetColumn> installationGridColumns() {
    const auto left = Qt::AlignLeft;
    const auto right = Qt::AlignRight;
    return {
        {.field = "ID", .header = "ID", .hidden = true},
        {.field = "KNR", .header = "Kunden-Nr.", .alignment = left},
        {.field = "Name1", .header = "Name"},
        {.field = "KeNr", .header = "lfd.Nr", .alignment = right},
        {.field = "Datum", .header = "Aufn.Datum", .alignment = Qt::AlignHCenter},
        {.field = "OEFG", .header = "Ö/F/G"},
        {.field = "BFabr", .header = "Brenner Fab./Type"},
        {.field = "BJ", .header = "B-BJ"},
        {.field = "BKW", .header = "B-KW", .alignment = right},
        {.field = "KFabNr", .header = "Kessel Fab./Type"},
        {.field = "KJ", .header = "K-BJ"},
        {.field = "KKW", .header = "K-KW", .alignment = right},
        {.field = "PRDat", .header = "ltzte Prf."},
        {.field = "IntMess", .header = "Int-M", .alignment = right},
        {.field = "Prf", .header = "Int-P", .alignment = right},
        {.field = "Fang", .header = "Fang"},
        {.field = "KundenID", .header = "KundenID", .hidden = true},
        // parts of the composed cells
        {.field = "Vorname", .hidden = true},
        {.field = "Str", .hidden = true},
        {.field = "PLZ", .hidden = true},
        {.field = "DSOrt", .hidden = true},
        {.field = "BType", .hidden = true},
        {.field = "KType", .hidden = true},
    };
}

// Zero-based positions in the list above: ID is 0, KNR is 1, so Name1 is 2.
constexpr int kNameColumn = 2;
constexpr int kFuelGroupColumn = 5;
constexpr int kBurnerColumn = 6;
constexpr int kBoilerColumn = 9;

} // namespace

InstallationGridModel::InstallationGridModel(QObject* parent) : RecordsetModel(parent) {
    SetColumns(installationGridColumns());
    SetKeyField(QStringLiteral("ID"));
}

// A missing value and a stored 0 stay distinguishable: the first gives an empty text, the second
// "?". Fractions are cut off before the choice, so 2.7 counts as 2 and reads "Fest".
QString InstallationGridModel::FuelGroupText(const QVariant& code) {
    const std::optional<double> number = Globales::ReadNumber(code);
    if (!number)
        return QString();
    switch (qint64(*number)) {
    case 0:
        return QStringLiteral("?");
    case 1:
        return QStringLiteral("Öl");
    case 2:
        return QStringLiteral("Fest");
    case 3:
        return QStringLiteral("Gas");
    default:
        return QString();
    }
}

QVariant InstallationGridModel::data(const QModelIndex& index, int role) const {
    // Alignment and the other roles come from the column definitions in the base class, also for
    // the composed columns.
    if (role != Qt::DisplayRole || !index.isValid())
        return RecordsetModel::data(index, role);
    const int row = index.row();
    const auto text = [this, row](const char* field) {
        return Value(row, QString::fromLatin1(field)).toString();
    };
    switch (index.column()) {
    case kNameColumn:
        // The separators are fixed, so an empty part leaves its separator behind: "Muster" without
        // a Vorname reads "Muster , Weg 1, 1010 Wien". The field names are those of the joined
        // query, where DSOrt is the customer's town.
        return QString(text("Name1") + QLatin1Char(' ') + text("Vorname") + QStringLiteral(", ") +
                       text("Str") + QStringLiteral(", ") + text("PLZ") + QLatin1Char(' ') + text("DSOrt"));
    case kFuelGroupColumn:
        return FuelGroupText(Value(row, QStringLiteral("OEFG")));
    case kBurnerColumn:
        return QString(text("BFabr") + QLatin1Char(' ') + text("BType"));
    case kBoilerColumn:
        return QString(text("KFabNr") + QLatin1Char(' ') + text("KType"));
    default:
        return RecordsetModel::data(index, role);
    }
}
