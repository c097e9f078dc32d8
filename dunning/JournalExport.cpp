/*
 * Exports journal rows as tab-separated text in Windows-1252 with CR LF line ends. Write runs the
 * caller's statement, puts Header first and adds one Line for each row. Header and Line list the
 * same 14 columns in the same order, so a column added to one must be added to the other. The
 * statement has to deliver the columns that Line reads by name.
 */
#include "dunning/JournalExport.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "core/util/TextHelpers.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

namespace JournalExport {

namespace {

const QString kTab = QStringLiteral("\t");
const QString kAmount = QStringLiteral("###,###,##0.00");
// 1 << 20 is 1,048,576 bytes; Write empties its buffer whenever it reaches this size, which keeps
// memory use small in a long journal.
constexpr qsizetype kFlushBytes = 1 << 20;

QString field(const Recordset& row, const char* name) {
    const QVariant value = row.Value(QLatin1String(name));
    return value.isNull() ? QString() : value.toString();
}

// Null stays an empty column instead of appearing as a zero amount or a date.
QString formatted(const Recordset& row, const char* name, const QString& pattern) {
    const QVariant value = row.Value(QLatin1String(name));
    return value.isNull() ? QString() : Globales::Format(value, pattern);
}

QString origin(const QString& code) {
    if (code == QLatin1String("FA"))
        return QStringLiteral("Fakturierung");
    if (code == QLatin1String("BU"))
        return QStringLiteral("Buchungen");
    if (code == QLatin1String("MA"))
        return QStringLiteral("Mahnspesen");
    return QStringLiteral("??");
}

QString bank(const Recordset& row) {
    const QString text = field(row, "BankText");
    if (text.isEmpty())
        return QStringLiteral("Ohne Bank");
    return text + QStringLiteral(" (") + field(row, "BankKuerzel") + QLatin1Char(')');
}

QString journalLine(const Recordset& row) {
    const QVariant line = row.Value(QStringLiteral("JournalZeile"));
    if (line.isNull())
        return QString();
    const bool printed = row.Value(QStringLiteral("JournalGedruckt")).toLongLong() != 0;
    return Globales::Format(line, QStringLiteral("00000")) + (printed ? QStringLiteral("*") : QStringLiteral(" "));
}

} // namespace

QString Header() {
    static const char* const titles[] = {"Journalart",  "Journalherkunft", "Bank",        "Buchungsdatum",
                                         "Journal-Nr.", "Kunden-Nr.",      "Name",        "Journal-Zeile",
                                         "Belegdatum",  "Belegnummer",     "Rst./Guth.",  "Netto EUR",
                                         "MWSt. EUR",   "Brutto EUR"};
    QString text;
    for (const char* title : titles)
        text += QString::fromUtf8(title) + kTab;
    return text;
}

QString Line(const Recordset& row) {
    const QString fields[] = {
        field(row, "JournalArt"),
        origin(field(row, "JournalHerkunft")),
        bank(row),
        formatted(row, "BuchungsDatum", QStringLiteral("dd.MM.yyyy")),
        formatted(row, "JournalNummer", QStringLiteral("#####0")),
        field(row, "KNR"),
        field(row, "BuchungsText"),
        journalLine(row),
        formatted(row, "Belegdatum", QStringLiteral("dd.MM.yyyy")),
        formatted(row, "Belegnummer", QStringLiteral("000000")),
        formatted(row, "RueckstandGuthabenEUR", kAmount),
        formatted(row, "NettoEUR", kAmount),
        formatted(row, "MwStEUR", kAmount),
        formatted(row, "BruttoEUR", kAmount),
    };
    QString text;
    // The last column gets a tab as well, matching Header.
    for (const QString& value : fields)
        text += value + kTab;
    return text;
}

QString ProposedPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString name = LangText{"Journal_", "giornali_"}.text() +
                         Clock::today().toString(QStringLiteral("dd_MM_yyyy")) + QStringLiteral(".txt");
    return QDir(folder).filePath(name);
}

void Write(Connection& connection, const QString& sql, const QString& path) {
    // The statement runs before the file is opened, so a failing query leaves an existing file
    // alone.
    RecordsetPtr rows = connection.OpenForwardOnly(sql);
    // QSaveFile writes to a temporary file and replaces the target only on commit; an exception
    // before that discards the new text.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(75, file.errorString(), QStringLiteral("JournalExport"));
    QByteArray buffer = Globales::Windows1252Bytes(Header() + QStringLiteral("\r\n"));
    for (; !rows->Eof(); rows->MoveNext()) {
        buffer += Globales::Windows1252Bytes(Line(*rows) + QStringLiteral("\r\n"));
        if (buffer.size() >= kFlushBytes) {
            file.write(buffer);
            buffer.clear();
        }
    }
    file.write(buffer);
    // The results of the single writes are not looked at, because commit also fails when an
    // earlier write did.
    if (!file.commit())
        throw AppError(75, file.errorString(), QStringLiteral("JournalExport"));
}

} // namespace JournalExport
