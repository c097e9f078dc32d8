/*
 * Sets up the columns of the measurement grid and replaces the displayed text of two of them with
 * words. Other columns and other roles go straight to the base model.
 */
#include "installations/MeasurementGridModel.h"

#include "core/util/ValueReading.h"

namespace {

// Positions in the column list below, counted from 0 with the hidden ID included. Inserting or
// moving a column there means adjusting both.
constexpr int kMeasurementOkColumn = 3;
constexpr int kMeasurementOilColumn = 6;

} // namespace

MeasurementGridModel::MeasurementGridModel(QObject* parent) : RecordsetModel(parent) {
    SetColumns({
        {.field = "ID", .header = "ID", .hidden = true},
        {.field = "MDDat", .header = "Mess-Datum"},
        {.field = "Nr", .header = "Mess-Nr."},
        {.field = "OK", .header = "OK"},
        {.field = "Frist", .header = "Behebungsfrist"},
        {.field = "RZ", .header = "Russzahl"},
        {.field = "OEL", .header = "Ölhaltigkeit"},
        {.field = "MCO2", .header = "CO2-Wert"},
        {.field = "AnlassText", .header = "Anlass d. Messung"},
    });
    SetKeyField(QStringLiteral("ID"));
}

QVariant MeasurementGridModel::data(const QModelIndex& index, int role) const {
    // The recordset must also supply Mav, although no column shows it.
    if (role != Qt::DisplayRole || !index.isValid() ||
        (index.column() != kMeasurementOkColumn && index.column() != kMeasurementOilColumn))
        return RecordsetModel::data(index, role);
    // A measurement without a loss value (a device record that had none)
    // was not measured, whatever else it holds.
    if (index.column() == kMeasurementOkColumn && Value(index.row(), QStringLiteral("Mav")).isNull())
        return QStringLiteral("nicht gemessen");
    const QVariant value = Value(index.row(), index.column() == kMeasurementOkColumn ? QStringLiteral("OK")
                                                                                     : QStringLiteral("OEL"));
    const std::optional<double> number = Globales::ReadNumber(value);
    // Any number but 0 is yes, so -1 gives "Ja"; an empty value gives "Nein".
    return number && *number != 0.0 ? QStringLiteral("Ja") : QStringLiteral("Nein");
}
