#include "dunning/AccountExport.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/util/AppError.h"
#include "core/util/Cents.h"
#include "core/util/Format.h"
#include "core/util/TextHelpers.h"
#include "core/util/ValueReading.h"
#include "ledger/LedgerCodes.h"
#include "reports/clsLLVariable.h"
#include "reports/clsLLVariablen.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

namespace AccountExport {
namespace {

const QString kExportTab = QStringLiteral("\t");
const QString kExportLineEnd = QStringLiteral("\r\n");
constexpr qsizetype kExportFlushBytes = 1 << 20;
const char* const kHeadNames[] = {"Selektion01", "Selektion02",    "Selektion03", "Selektion04",
                                  "Selektion05", "Selektion06",    "Selektion07", "Selektion08",
                                  "Selektion09", "DatumVon",       "DatumBis",    "KNRVon",
                                  "KNRBis",      "AdresseDrucken", "Titel"};

QString exportText(const Recordset& row, const QString& name) {
    const QVariant value = row.Value(name);
    return value.isNull() ? QString() : value.toString();
}

QString exportNumber(const Recordset& row, const QString& name, const QString& pattern) {
    const QVariant value = row.Value(name);
    return value.isNull() ? QString() : Globales::Format(value, pattern);
}

QString exportAmount(const QVariant& value, const QString& pattern) {
    return Globales::Format(Cents::fromValueOrZero(value).toDouble(), pattern);
}

QString headValue(const clsLLVariable& item) {
    if (item.Feldname.contains(QLatin1String("Datum"))) {
        const std::optional<QDateTime> date = Globales::ReadDateTime(item.Feldinhalt);
        return date ? date->date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
    }
    return item.Feldinhalt.toString();
}

} // namespace

QStringList Head(const clsLLVariablen& variables) {
    QStringList lines;
    for (const char* name : kHeadNames) {
        for (const auto& item : variables.items()) {
            if (item->Feldname == QLatin1String(name)) {
                lines.append(item->Feldname + QStringLiteral(":") + kExportTab + headValue(*item));
                break;
            }
        }
    }
    return lines;
}

QString ColumnLine(bool balances) {
    QStringList columns = {QStringLiteral("KNR"), QStringLiteral("Name"), QStringLiteral("Vorname"),
                           QStringLiteral("Branche")};
    if (balances)
        columns << QStringLiteral("Saldo");
    else
        columns << QStringLiteral("Belegdatum") << QStringLiteral("Bank") << QStringLiteral("BelegNr")
                << QStringLiteral("BelegArt") << QStringLiteral("RechNr") << QStringLiteral("JournalZeile")
                << QStringLiteral("Soll") << QStringLiteral("Haben");
    return columns.join(kExportTab) + kExportTab;
}

QString Line(const Recordset& row, bool balances) {
    QStringList fields = {exportText(row, QStringLiteral("KNR")), exportText(row, QStringLiteral("Name1")),
                          exportText(row, QStringLiteral("Vorname")),
                          exportText(row, QStringLiteral("Name2"))};
    if (balances) {
        // A customer without lines has no sum: his balance is 0.
        fields << exportAmount(row.Value(QStringLiteral("SummeBetrag")), QStringLiteral("0.00"));
    } else {
        const QVariant amount = row.Value(QStringLiteral("Betrag"));
        const QString shown =
            amount.isNull() ? QString() : exportAmount(amount, QStringLiteral("###,##0.00"));
        const bool credit =
            Ledger::SideOf(exportText(row, QStringLiteral("BelegArt")).toUpper()) == Ledger::Side::Credit;
        fields << exportNumber(row, QStringLiteral("BelegDatum"), QStringLiteral("Short Date"))
               << exportText(row, QStringLiteral("BK"))
               << exportNumber(row, QStringLiteral("BelegNr"), QStringLiteral("000000"))
               << exportText(row, QStringLiteral("BelegArt")) << exportText(row, QStringLiteral("RechNr"))
               << exportNumber(row, QStringLiteral("Journalzeile"), QStringLiteral("000000"))
               << (credit ? QString() : shown) << (credit ? shown : QString());
    }
    return fields.join(kExportTab) + kExportTab;
}

QString ProposedPath(bool balances) {
    const QString prefix =
        balances ? LangText{"Salden_", "saldi_"}.text() : LangText{"Konten_", "conti_"}.text();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(folder).filePath(prefix + Clock::today().toString(QStringLiteral("dd_MM_yyyy")) +
                                 QStringLiteral(".txt"));
}

void Write(Connection& connection, const QString& sql, const clsLLVariablen& variables, bool balances,
           const QString& path) {
    RecordsetPtr rows = connection.OpenForwardOnly(sql);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(75, file.errorString(), QStringLiteral("AccountExport"));
    QString head;
    for (const QString& line : Head(variables))
        head += line + kExportLineEnd;
    head += kExportLineEnd + kExportLineEnd + ColumnLine(balances) + kExportLineEnd;
    QByteArray buffer = Globales::Windows1252Bytes(head);
    for (; !rows->Eof(); rows->MoveNext()) {
        buffer += Globales::Windows1252Bytes(Line(*rows, balances) + kExportLineEnd);
        if (buffer.size() >= kExportFlushBytes) {
            file.write(buffer);
            buffer.clear();
        }
    }
    file.write(buffer);
    if (!file.commit())
        throw AppError(75, file.errorString(), QStringLiteral("AccountExport"));
}

} // namespace AccountExport
