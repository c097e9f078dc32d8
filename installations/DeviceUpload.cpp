/*
 * Runs a selection, reads it into rows, asks the user and passes the rows to the device in use.
 * Both devices share deviceUploadRows, which differs only in its last step: a customer file and a
 * program start for ZIV, a list of entries for MRU. For the register, RegisterUploadSelection
 * first builds the SQL out of one condition per slot, and the result then takes the same path as
 * any other selection.
 */
#include "installations/DeviceUpload.h"

#include "core/base/LangText.h"
#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/expression/clsStringFunktionen.h"
#include "core/settings/clsFS.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "installations/DeviceSettings.h"
#include "installations/MruLink.h"
#include "installations/clsZIV.h"
#include "installations/clsZIVKunden.h"

namespace {

enum class DeviceUploadTarget { Ziv, Mru };

void deviceUploadToZiv(const std::vector<DeviceUpload::Row>& rows) {
    auto kunden = std::make_shared<clsZIVKunden>();
    for (const DeviceUpload::Row& row : rows)
        kunden->Add(row.number, row.customerNumber, row.nameText);
    clsZIV ziv;
    ziv.SetZIVKunden(kunden);
    QString writeError;
    // The callback keeps the error text so that the exception below can show it; writeError must
    // outlive the WriteZIVKunden call.
    ziv.WriteZIVError = [&writeError](const QString& error) { writeError = error; };
    // A customer file that could not be written is not handed on: the
    // transfer program would send an old or a partial list.
    if (!ziv.WriteZIVKunden(DeviceSettings::customerFile()))
        throw AppError(75,
                       LangText{"Die Kundendatei für das Messgerät konnte nicht geschrieben werden: ",
                                "Impossibile scrivere il file clienti per lo strumento di misura: "}
                               .text() +
                           DeviceSettings::customerFile() + QStringLiteral(" (") + writeError + u')',
                       QStringLiteral("DeviceUpload.UploadZIV"));
    // The port goes over as a bare digit: with "COM3" configured the argument is "/c:3".
    const QStringList arguments = {QStringLiteral("-sk"), QStringLiteral("/c:") + DeviceSettings::portDigit(),
                                   QStringLiteral("/d:") + DeviceSettings::customerFile()};
    if (!Interaction::current().startProgram(DeviceSettings::zivProgram(), arguments, false))
        Globales::ShowMessage(QStringLiteral("Beim Starten der Messgeräteschnittstelle ist folgender Fehler "
                                             "aufgetreten: Fehlernummer: 0"),
                              MsgStyle::Information, QStringLiteral("Ruvol 7100"));
}

void deviceUploadToMru(const std::vector<DeviceUpload::Row>& rows) {
    std::vector<MruLink::Entry> entries;
    entries.reserve(rows.size());
    for (const DeviceUpload::Row& row : rows)
        entries.push_back({row.customerNumber, row.number});
    MruLink::Send(entries);
}

// The common path of both uploads. An AppError from the database, the reading of rows or the
// sending is reported here and becomes false, so callers need not catch it; other exception types
// pass through.
bool deviceUploadRows(const QString& selectionSql, DeviceUpload::Source source, DeviceUploadTarget device) {
    try {
        clsDatabase db;
        RecordsetPtr selection = db.GetConnection().Execute(selectionSql);
        // The rows are copied out before the recordset is closed, so it is not held open while the
        // question waits for an answer.
        const std::vector<DeviceUpload::Row> rows = DeviceUpload::rowsOf(*selection, source);
        selection->Close();
        const QString question = clsStringFunktionen().sprintf(
            QStringLiteral(
                "Wenn Sie fortfahren werden [0] Kunden an das Messgerät übergeben. Wollen Sie fortfahren?"),
            {static_cast<qint64>(rows.size())});
        // The question comes before the test for rows, so an empty selection is still shown to the
        // user as 0 customers and then ends with false whatever the answer.
        if (Globales::AskYesNo(question) != MsgResult::Yes || rows.empty())
            return false;
        if (device == DeviceUploadTarget::Ziv)
            deviceUploadToZiv(rows);
        else
            deviceUploadToMru(rows);
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

// Builds the condition for slot i, which decides the column names: 2 reads PrfArt2, BefDat2 and
// intMon2. The result is bracketed as a whole, so the caller can join the slots with OR.
QString deviceRegisterSlotCondition(int i, const DeviceUpload::RegisterSelection& selection) {
    const QString d1 = Globales::SQLDate(selection.from);
    const QString d2 = Globales::SQLDate(selection.to);
    const QString n = QString::number(i);
    if (!selection.dueInspections) {
        // All values go into one arg call, which replaces them in a single pass; a "%1" inside the
        // kind's own text is therefore not taken for a placeholder, as it could be with chained
        // calls.
        if (selection.onlyKind)
            return QStringLiteral("(((PrfArt%1 = %2) AND BefDat%1 Between %3 AND %4))")
                .arg(n, Globales::SQLString(*selection.onlyKind), d1, d2);
        return QStringLiteral("(BefDat%1 Between %2 AND %3)").arg(n, d1, d2);
    }
    // The due date is the inspection date plus the interval in months, and dateserial carries
    // extra months into the next year: 15 November 2023 with interval 3 gives month 14, that is 15
    // February 2024. A null interval counts as 0 months, and a slot without a date yields 0
    // instead of a date.
    const QString due =
        QStringLiteral("iif(BefDat%1 IS NULL,0,dateserial(year(BefDat%1 ), month(BefDat%1 ) + "
                       "iif(intMon%1 IS NULL, 0, intMon%1), day(BefDat%1 ))) Between %2 AND %3")
            .arg(n, d1, d2);
    if (selection.onlyKind)
        return QStringLiteral("(((PrfArt%1 = %2)) AND %3)")
            .arg(n, Globales::SQLString(*selection.onlyKind), due);
    return u'(' + due + u')';
}

} // namespace

namespace DeviceUpload {

// Reads from the current position to the end without going back to the start, so the recordset
// must be freshly opened; closing it is left to the caller.
std::vector<Row> rowsOf(Recordset& selection, Source source) {
    std::vector<Row> rows;
    const bool installations = source == Source::Installations;
    for (; !selection.Eof(); selection.MoveNext()) {
        Row row;
        row.customerNumber = selection.Value(QStringLiteral("KNR")).toString();
        if (!installations && row.customerNumber.isEmpty())
            row.customerNumber = QStringLiteral("???");
        row.number =
            selection.Value(installations ? QStringLiteral("KeNr") : QStringLiteral("lfdNr")).toLongLong();
        // Only the name is cut, not the street: a name of 45 characters gives its first 40, then
        // ", " and the full street.
        row.nameText = selection.Value(QStringLiteral("Name1")).toString().left(40) + QStringLiteral(", ") +
                       selection.Value(QStringLiteral("STR")).toString();
        rows.push_back(row);
    }
    return rows;
}

bool UploadZIV(const QString& selectionSql, Source source) {
    return deviceUploadRows(selectionSql, source, DeviceUploadTarget::Ziv);
}

bool UploadMRU(const QString& selectionSql, Source source) {
    return deviceUploadRows(selectionSql, source, DeviceUploadTarget::Mru);
}

bool AnMessgeraetUebertragen(const QString& selectionSql, Source source) {
    const QString device = DeviceSettings::MessGeraet();
    if (device == QStringLiteral("ZIV98"))
        return UploadZIV(selectionSql, source);
    if (device == QStringLiteral("MRU"))
        return UploadMRU(selectionSql, source);
    return false;
}

QString RegisterUploadSelection(const RegisterSelection& selection) {
    QStringList slotConditions;
    QString dueColumns;
    for (int i = 1; i <= 8; ++i) {
        slotConditions.append(deviceRegisterSlotCondition(i, selection));
        // Each column ends with a comma and a blank because DS.* follows directly in the SELECT
        // list.
        dueColumns += QStringLiteral("iif(BefDat%1 IS NULL,0,dateserial(year(BefDat%1 ), month(BefDat%1 ) + "
                                     "intMon%1, day(BefDat%1 ))) AS Faellig%1, ")
                          .arg(i);
    }
    // The criteria are added with AND after the bracket around slots and customer range has
    // closed. A criterion containing OR must bring its own brackets, since AND binds more tightly.
    QString criteria;
    for (const QString& criterion : selection.criteria)
        criteria += QStringLiteral(" AND ") + criterion + u' ';
    // EVIDENZ.ID comes last in both orders, so the lines of one customer keep a fixed sequence.
    const QString order =
        selection.classificationOrder
            ? QStringLiteral(" ORDER BY DS.Code2a, DS.Code2b, DS.Code2c, DS.Code2d, DS.Code2e, "
                             "DS.KNR, EVIDENZ.ID;")
            : QStringLiteral(" ORDER BY DS.KNR, EVIDENZ.ID;");
    return QStringLiteral("SELECT ") + dueColumns +
           QStringLiteral(" DS.*, Evidenz.* FROM DS INNER JOIN Evidenz ON Evidenz.KundenID=DS.ID WHERE ((") +
           slotConditions.join(QStringLiteral(" OR ")) + QStringLiteral(") ") + selection.customerRange +
           QStringLiteral(") ") + criteria + order;
}

// Takes the selection by value, so the changes below stay local. The caller's classificationOrder
// is overwritten in every case.
bool UploadRegister(RegisterSelection selection) {
    const QString device = DeviceSettings::MessGeraet();
    selection.classificationOrder = clsFS().IsUserCode(51);
    if (device == QStringLiteral("ZIV98"))
        return UploadZIV(RegisterUploadSelection(selection), Source::Register);
    if (device == QStringLiteral("MRU")) {
        selection.onlyKind.reset();
        return UploadMRU(RegisterUploadSelection(selection), Source::Register);
    }
    return false;
}

} // namespace DeviceUpload
