/*
 * Writes a device record's values into an existing line of the table Evidenz; no line is ever
 * added. importRecord finds the line by customer and line number, reads its six pairs of test kind
 * and date, and lets slotToMove decide whether a date moves on. All other columns are simply
 * overwritten, so reading the same file again leaves them as they are.
 */
#include "installations/DeviceRegisterImport.h"

#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "installations/DeviceRecordValues.h"
#include "installations/DeviceSettings.h"
#include "installations/clsZIVMessung.h"

namespace {

// Must match the numbered columns PrfArt1 to PrfArt6 and BefDat1 to BefDat6, whose names are built
// from it.
constexpr int registerImportSlotsLookedAt = 6;

// Text columns take what fits: the fuel name "Unbekannter Brennstoff" or a
// device's own name may be longer than the register's column.
void registerImportSetValue(Recordset& rs, const QString& column, const QVariant& value) {
    const int size = rs.FieldAt(rs.FieldIndex(column)).DefinedSize;
    if (value.typeId() == QMetaType::QString && size > 0)
        rs.SetValue(column, value.toString().left(size));
    else
        rs.SetValue(column, value);
}

} // namespace

DeviceRegisterImport::DeviceRegisterImport()
    : DeviceImport(
          DeviceSettings::registerRejects(),
          QStringLiteral("Es wurden [0] Mess-Sätze für den Import in die Evidenzdaten eingelesen. Davon "
                         "konnten [0] zugeordnet werden und [0] konnten nicht zugeordnet werden.")) {}

// Gives the number, counted from 1, of the first slot whose kind starts with "MESSUNG" in any
// case. That slot alone decides: if it already has the measured date the result is nullopt, and
// later slots are not tried. With the kinds "", "Messung" and "Messung 2" the answer is 2 or
// nothing, never 3. A slot without a date is taken.
std::optional<int> DeviceRegisterImport::slotToMove(const QList<Slot>& registerSlots, const QDate& measured) {
    for (int i = 0; i < registerSlots.size() && i < registerImportSlotsLookedAt; ++i) {
        const QString kind = registerSlots[i].kind.toString();
        if (kind.isEmpty() || kind.left(7).toUpper() != QStringLiteral("MESSUNG"))
            continue;
        const QVariant& date = registerSlots[i].date;
        if (!date.isNull() && date.toDate() == measured)
            return std::nullopt;
        return i + 1;
    }
    return std::nullopt;
}

void DeviceRegisterImport::prepare(Connection&) {
    // Read once per run, so every line written by that run gets the same firm.
    firm_ = DeviceSettings::MessFirma();
}

QString DeviceRegisterImport::importRecord(Connection& connection, const clsZIVMessung& record) {
    using namespace DeviceRecordValues;
    const Identifier id = identifier(record);
    if (!id.lineNumber)
        return noLineNumber(record, LangText{"Zeilennummer", "numero di riga"}.text());
    // Can be dereferenced below because run() has already refused records without a valid date.
    const std::optional<QDate> date = measurementDate(record);
    RecordsetPtr found =
        connection.Execute(QStringLiteral("SELECT Evidenz.ID FROM DS INNER JOIN Evidenz ON DS.ID = "
                                          "Evidenz.KundenID WHERE (((DS.KNR)=%1) AND "
                                          "((Evidenz.LfdNr)=%2));")
                               .arg(Globales::SQLString(id.customerNumber, true))
                               .arg(*id.lineNumber));
    if (found->Eof())
        return LangText{"Keine Evidenzzeile %2 beim Kunden '%1'",
                        "Nessuna riga di evidenza %2 per il cliente '%1'"}
            .text()
            .arg(id.customerNumber, QString::number(*id.lineNumber));
    // The join supplies only the ID; the line is opened by itself here, and the changes go through
    // this recordset.
    RecordsetPtr line = connection.OpenRecordset(
        QStringLiteral("SELECT * FROM Evidenz WHERE ID = %1;").arg(found->Value(0).toLongLong()));
    QList<Slot> registerSlots;
    // The columns count from 1 and the list from 0, hence the "- 1" where a slot number is used as
    // an index.
    for (int i = 1; i <= registerImportSlotsLookedAt; ++i)
        registerSlots.append(
            {line->Value(QStringLiteral("PrfArt%1").arg(i)), line->Value(QStringLiteral("BefDat%1").arg(i))});

    const double loss = record.number(90);
    const int soot = sootNumber(record);
    const double co = coValue(record);
    // The efficiency is what the loss leaves of 100: a loss of 8.5 gives 91.5.
    registerImportSetValue(*line, QStringLiteral("Wirkgrad"), 100 - loss);
    registerImportSetValue(*line, QStringLiteral("Wirkverlust"), loss);
    registerImportSetValue(*line, QStringLiteral("RZNeu"), QString::number(soot));
    registerImportSetValue(*line, QStringLiteral("RZ"), soot);
    if (const auto slot = slotToMove(registerSlots, *date)) {
        // The old date becomes the previous one before the new date takes its place. If slot 2
        // holds 1 March 2023 and the record 5 March 2024, BefDatVorl2 gets the 2023 date and
        // BefDat2 the 2024 one. On a second reading slotToMove gives nullopt; otherwise
        // BefDatVorl2 would also become the 2024 date and the 2023 one would be lost.
        registerImportSetValue(*line, QStringLiteral("BefDatVorl%1").arg(*slot),
                               registerSlots[*slot - 1].date);
        registerImportSetValue(*line, QStringLiteral("BefDat%1").arg(*slot), *date);
    }
    registerImportSetValue(*line, QStringLiteral("PrfFirma"), firm_);
    registerImportSetValue(*line, QStringLiteral("Brennst"), fuelName(record));
    registerImportSetValue(*line, QStringLiteral("CO"), co);
    registerImportSetValue(*line, QStringLiteral("Abgastemperatur"), record.number(41));
    registerImportSetValue(*line, QStringLiteral("DatumMessung"), *date);
    registerImportSetValue(*line, QStringLiteral("COppm"), co);
    registerImportSetValue(*line, QStringLiteral("Oel"), oilFound(record));
    registerImportSetValue(*line, QStringLiteral("ComboBrennstoff"), registerFuelCode(record));
    registerImportSetValue(*line, QStringLiteral("CO2"), record.number(52));
    // The values set above are stored together by this one call, inside the transaction run() has
    // opened, so a later failure takes them back too.
    line->Update();
    return QString();
}
