/*
 * Writes account lines or balances to a tab-separated text file in Windows-1252. Write runs the
 * query, puts the selection head and the column titles first and then turns each record into one
 * line. The flag balances picks between the two layouts and must be the same for the query, the
 * titles and the lines, since it decides which columns are looked up. The file replaces its target
 * only when everything has been written.
 */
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
// Lines gather in memory up to 1 MiB before they go to the file, which saves a write call for each
// record.
constexpr qsizetype kExportFlushBytes = 1 << 20;
// The head follows the order of this list, not the order in which the variables were added.
const char* const kHeadNames[] = {"Selektion01", "Selektion02",    "Selektion03", "Selektion04",
                                  "Selektion05", "Selektion06",    "Selektion07", "Selektion08",
                                  "Selektion09", "DatumVon",       "DatumBis",    "KNRVon",
                                  "KNRBis",      "AdresseDrucken", "Titel"};

// The columns a line reads, found once per export.
struct ExportColumns {
    int knr, name1, vorname, name2;
    // An index of -1 means that the column was not looked up. Either summe or the group below is
    // filled, depending on the layout, so a line must be built with the same flag as its columns.
    int summe = -1;
    int datum = -1, bk = -1, belegNr = -1, belegArt = -1, rechNr = -1, journalzeile = -1, betrag = -1;
};

// A missing column stops the export with its name in the message; otherwise -1 would be used later
// as an index.
int exportColumn(const Recordset& row, const char* name) {
    const int index = row.FieldIndex(QLatin1String(name));
    if (index < 0)
        throw AppError(
            3265,
            QStringLiteral("Das Feld \"%1\" fehlt in der Abfrage des Exports.").arg(QLatin1String(name)),
            QStringLiteral("AccountExport"));
    return index;
}

ExportColumns exportColumnsOf(const Recordset& row, bool balances) {
    ExportColumns c{exportColumn(row, "KNR"), exportColumn(row, "Name1"), exportColumn(row, "Vorname"),
                    exportColumn(row, "Name2")};
    if (balances) {
        c.summe = exportColumn(row, "SummeBetrag");
    } else {
        c.datum = exportColumn(row, "BelegDatum");
        c.bk = exportColumn(row, "BK");
        c.belegNr = exportColumn(row, "BelegNr");
        c.belegArt = exportColumn(row, "BelegArt");
        c.rechNr = exportColumn(row, "RechNr");
        c.journalzeile = exportColumn(row, "Journalzeile");
        c.betrag = exportColumn(row, "Betrag");
    }
    return c;
}

QString exportText(const Recordset& row, int column) {
    const QVariant value = row.Value(column);
    return value.isNull() ? QString() : value.toString();
}

// Six digits with leading zeros ("000000").
QString exportSixDigits(const Recordset& row, int column) {
    // Whole numbers take the short way: 42 becomes 000042, and 1234567 keeps its seven digits.
    // Negative numbers and other types go through Format, and null stays empty rather than
    // becoming zeros.
    const QVariant value = row.Value(column);
    if (value.isNull())
        return QString();
    const int type = value.typeId();
    if (type == QMetaType::LongLong || type == QMetaType::Int) {
        const qlonglong number = value.toLongLong();
        if (number >= 0)
            return QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
    }
    return Globales::Format(value, QStringLiteral("000000"));
}

// The value passes through Cents, so it is an amount in whole cents before formatting. Null
// becomes 0 here; a caller that wants an empty cell must test for null first.
QString exportAmount(const QVariant& value, const QString& pattern) {
    return Globales::Format(Cents::fromValueOrZero(value).toDouble(), pattern);
}

QString exportLine(const Recordset& row, const ExportColumns& c, bool balances) {
    static const QString shortDate = QStringLiteral("Short Date");
    static const QString balancePattern = QStringLiteral("0.00");
    static const QString amountPattern = QStringLiteral("###,##0.00");
    QString line = exportText(row, c.knr) + kExportTab + exportText(row, c.name1) + kExportTab +
                   exportText(row, c.vorname) + kExportTab + exportText(row, c.name2) + kExportTab;
    if (balances) {
        // A customer without lines has no sum: his balance is 0.
        return line + exportAmount(row.Value(c.summe), balancePattern) + kExportTab;
    }
    const QVariant amount = row.Value(c.betrag);
    // An entry without an amount shows an empty cell, unlike a balance, where a missing sum is
    // written as 0.00.
    const QString shown = amount.isNull() ? QString() : exportAmount(amount, amountPattern);
    const QString code = exportText(row, c.belegArt);
    // The upper-case code is used only to find the side, while the line shows it as stored. Any
    // side other than credit puts the amount under Soll, and the opposite cell stays empty so that
    // the columns keep their places.
    const bool credit = Ledger::SideOf(code.toUpper()) == Ledger::Side::Credit;
    const QVariant date = row.Value(c.datum);
    return line + (date.isNull() ? QString() : Globales::Format(date, shortDate)) + kExportTab +
           exportText(row, c.bk) + kExportTab + exportSixDigits(row, c.belegNr) + kExportTab + code +
           kExportTab + exportText(row, c.rechNr) + kExportTab + exportSixDigits(row, c.journalzeile) +
           kExportTab + (credit ? QString() : shown) + kExportTab + (credit ? shown : QString()) + kExportTab;
}

QString headValue(const clsLLVariable& item) {
    // The variable's name decides the format: DatumVon and DatumBis are written as day, month and
    // year. A content that cannot be read as a date gives an empty value.
    if (item.Feldname.contains(QLatin1String("Datum"))) {
        const std::optional<QDateTime> date = Globales::ReadDateTime(item.Feldinhalt);
        return date ? date->date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
    }
    return item.Feldinhalt.toString();
}

} // namespace

// A name without a matching variable gets no line, and of several variables with the same name the
// first one counts.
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

// The titles must match exportLine in number and order, including the tab after the last column.
// Name2 appears under the title Branche.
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

// Looks the columns up again on each call, which suits a single line; Write does it once for the
// whole export.
QString Line(const Recordset& row, bool balances) {
    return exportLine(row, exportColumnsOf(row, balances), balances);
}

QString ProposedPath(bool balances) {
    const QString prefix =
        balances ? LangText{"Salden_", "saldi_"}.text() : LangText{"Konten_", "conti_"}.text();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The date is joined with underscores, so a balance export on 13 December 2026 is proposed as
    // Salden_13_12_2026.txt, or with the prefix saldi_ in Italian.
    return QDir(folder).filePath(prefix + Clock::today().toString(QStringLiteral("dd_MM_yyyy")) +
                                 QStringLiteral(".txt"));
}

void Write(Connection& connection, const QString& sql, const clsLLVariablen& variables, bool balances,
           const QString& path) {
    RecordsetPtr rows = connection.OpenForwardOnly(sql);
    // QSaveFile writes to a temporary file until commit. If an exception leaves this function
    // earlier, an existing file at the path keeps its content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(75, file.errorString(), QStringLiteral("AccountExport"));
    QString head;
    for (const QString& line : Head(variables))
        head += line + kExportLineEnd;
    // Each head line has its own line end, so the two added here leave two blank lines before the
    // titles.
    head += kExportLineEnd + kExportLineEnd + ColumnLine(balances) + kExportLineEnd;
    QByteArray buffer = Globales::Windows1252Bytes(head);
    // Looked up before the loop, so a missing column is reported even when the query returns no
    // rows.
    const ExportColumns columns = exportColumnsOf(*rows, balances);
    for (; !rows->Eof(); rows->MoveNext()) {
        buffer += Globales::Windows1252Bytes(exportLine(*rows, columns, balances) + kExportLineEnd);
        if (buffer.size() >= kExportFlushBytes) {
            file.write(buffer);
            buffer.clear();
        }
    }
    file.write(buffer);
    // QSaveFile remembers a failed write and then refuses to commit, so this one check also covers
    // the write calls above.
    if (!file.commit())
        throw AppError(75, file.errorString(), QStringLiteral("AccountExport"));
}

} // namespace AccountExport
