/*
 * Collects a customer's fee data from the database into a map from cell address to value and
 * writes that map into an xlsx file. Erstellen drives the path: Read queries the customer record
 * and the priced lines, Write lays the cells and fixed labels on one sheet, and the finished file
 * is opened. The map is the sole link between reading and writing, so an address used in Read must
 * suit the label layout. Read lets query errors through as AppError for Erstellen to report,
 * whereas Write reports its own and returns false.
 */
#include "tariff/SalzburgFeeWorkbook.h"

#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "services/SqlValue.h"

#include <QDir>
#include <QFile>
#include <xlsxwriter.h>

#include <cmath>
#ifdef Q_OS_UNIX
#include <clocale>
#include <locale.h>
#endif

namespace {

// libxlsxwriter prints the numbers into the file with the C library, which
// follows the machine's numeric locale: on a German machine 12.34 would be
// written "12,34", which no spreadsheet reads as a number. While the
// workbook is written, this thread uses the C locale's decimal point.
class PlainNumbers {
public:
    // newlocale changes just the numeric part of the duplicated global locale and takes that
    // duplicate over, so releasing plain_ later frees it too. uselocale acts on the calling
    // thread, leaving the others with their own format.
    PlainNumbers() {
#ifdef Q_OS_UNIX
        plain_ = newlocale(LC_NUMERIC_MASK, "C", duplocale(LC_GLOBAL_LOCALE));
        if (plain_)
            previous_ = uselocale(plain_);
#endif
    }
    ~PlainNumbers() {
#ifdef Q_OS_UNIX
        // The previous locale goes back first, because a locale still in use by a thread must not
        // be freed.
        if (plain_) {
            uselocale(previous_);
            freelocale(plain_);
        }
#endif
    }
    // A copy would restore and free the same locale a second time.
    PlainNumbers(const PlainNumbers&) = delete;
    PlainNumbers& operator=(const PlainNumbers&) = delete;

private:
#ifdef Q_OS_UNIX
    locale_t plain_ = nullptr;
    locale_t previous_ = nullptr;
#endif
};

// The fixed texts of our sheet: labels beside the cells the workbook fills.
const QList<std::pair<const char*, const char*>> kWorkbookLabels{
    {"A1", "Kehrgebührenberechnung"},
    {"J1", "Datum:"},
    {"A3", "Kunde"},
    {"H5", "Name:"},
    {"H6", "Vorname:"},
    {"H7", "Straße:"},
    {"H8", "PLZ:"},
    {"H9", "Ort:"},
    {"A5", "Objekttyp 1"},
    {"A6", "Objekttyp 2"},
    {"A7", "Objekttyp 3"},
    {"A8", "Objekttyp 4"},
    {"A9", "anderer Objekttyp"},
    {"A11", "Grundgebühr"},
    {"G11", "Menge"},
    {"H11", "Einzelpreis"},
    {"A12", "Ortsklasse A"},
    {"A13", "Ortsklasse B"},
    {"A14", "Fang 1"},
    {"A15", "Fang 2"},
    {"A16", "Fang 3"},
    {"A17", "Fang 4"},
    {"A19", "Fänge: E Einheiten, G Anzahl, H Preis je Einheit, J Ausbrennen"},
    {"A24", "Messung"},
};

// Goes through Cents so that a divided price is stored as whole cents and not merely displayed
// that way.
double roundedToCents(double value) {
    return Cents::fromAmount(value).toDouble();
}

// Reads the letters as a base-26 number with A as 1, then makes column and row zero-based as
// libxlsxwriter expects. "J14" gives column 9 and row 13; "AB3" gives 1 * 26 + 2 - 1 = 27 and row
// 2.
int cellColumnOf(const QString& address, int* row) {
    int column = 0;
    int i = 0;
    for (; i < address.size() && address.at(i).isLetter(); ++i)
        column = column * 26 + (address.at(i).toUpper().unicode() - 'A' + 1);
    *row = address.mid(i).toInt() - 1;
    return column - 1;
}

// Sums the priced lines per group, number, running number, type and journeyman. EPreis is the
// summed price over the summed count: prices 30 and 50 with counts 1 and 3 give 80 / 4 = 20.
// Z1Menge comes from one row of the group and is not a sum. An extra column brings in the join to
// BA and has to appear in GROUP BY as well, since it is not aggregated. The where text is inserted
// unchanged, so callers must quote their values themselves.
QString pricedLineGroups(const QString& extraColumn, const QString& where) {
    const QString groups = QStringLiteral(
        "GROUP BY DLSollPauschal.Gruppe, DLSollPauschal.LNR, DLSollPauschal.lfdNr, DLSollPauschal.KundenNr, "
        "DLSollPauschal.Bauart, DLSollPauschal.Geselle");
    return QStringLiteral(
               "SELECT DLSollPauschal.Gruppe, DLSollPauschal.LNR, DLSollPauschal.lfdNr, DLSollPauschal.KundenNr, "
               "DLSollPauschal.Bauart, First(DLSollPauschal.Menge) AS Z1Menge, Sum(DLSollPauschal.Anzahl) AS "
               "SumAnzahl, Sum([Preis])/Sum([Anzahl]) AS EPreis, Sum(DLSollPauschal.Betrag) AS SumBetrag, "
               "DLSollPauschal.Geselle") +
           (extraColumn.isEmpty() ? QString() : QStringLiteral(", ") + extraColumn) +
           QStringLiteral(" FROM DLSollPauschal") +
           (extraColumn.isEmpty() ? QString()
                                  : QStringLiteral(" LEFT JOIN BA ON BA.ID = DLSollPauschal.Bauart")) +
           QStringLiteral(" WHERE ") + where + QLatin1Char(' ') + groups +
           (extraColumn.isEmpty() ? QString() : QStringLiteral(", ") + extraColumn) +
           QStringLiteral(" ORDER BY DLSollPauschal.Gruppe, DLSollPauschal.LNR, DLSollPauschal.lfdNr;");
}

} // namespace

SalzburgFeeWorkbook::SalzburgFeeWorkbook(clsDatabase& database) : db_(database) {}

// A price list entry with an empty number counts as not found, just like a missing one.
QString SalzburgFeeWorkbook::serviceNumberOfCode(const QString& code, const QString& fallback,
                                                 const QString& message) {
    RecordsetPtr r = db_.GetConnection().Execute(QStringLiteral("SELECT LNR FROM PL WHERE Code = ") +
                                                 SqlValue::Text(code) + QLatin1Char(';'));
    if (!r->Eof() && !r->Value(0).toString().isEmpty())
        return r->Value(0).toString();
    Globales::ShowMessage(message, MsgStyle::Information, QString());
    return fallback;
}

SalzburgFeeWorkbook::Cells SalzburgFeeWorkbook::Read(qint64 kundeId, QString* knr) {
    Connection& connection = db_.GetConnection();
    const QString customer = SqlValue::Whole(kundeId);
    RecordsetPtr ds = connection.Execute(
        QStringLiteral("SELECT KNR, Vorname, Name1, Str, Ort, PLZ, Ortsklasse, Objekttyp FROM DS WHERE ID = ") +
        customer + QLatin1Char(';'));
    Cells cells;
    // An empty map tells the caller that the customer does not exist; knr is left untouched in
    // that case.
    if (ds->Eof())
        return cells;
    if (knr)
        *knr = ds->Value(0).toString();
    cells.insert(QStringLiteral("K1"), Clock::today().toString(QStringLiteral("dd.MM.yyyy")));
    cells.insert(QStringLiteral("I5"), ds->Value(2).toString());
    cells.insert(QStringLiteral("I6"), ds->Value(1).toString());
    cells.insert(QStringLiteral("I7"), ds->Value(3).toString());
    cells.insert(QStringLiteral("I8"), ds->Value(5).toString());
    cells.insert(QStringLiteral("I9"), ds->Value(4).toString());
    // Types 1 to 4 mark D5 to D8, so type 3 sets D7; any other number marks D9, and a null type
    // marks nothing.
    const QVariant objekttyp = ds->Value(7);
    if (!objekttyp.isNull()) {
        const int type = objekttyp.toInt();
        cells.insert(QStringLiteral("D%1").arg(type >= 1 && type <= 4 ? 4 + type : 9), QStringLiteral("JA"));
    }
    const int ortsklasse = ds->Value(6).toInt();

    // Both numbers are looked up before any line is read, so the messages can appear even for a
    // customer without chimneys or measurement.
    const QString burnOut = serviceNumberOfCode(
        QStringLiteral("A"), QStringLiteral("9999"),
        QStringLiteral("Es wurde kein Preislistenitem mit dem Code \"A\" - Ausbrennen gefunden. Die "
                       "Leistungsnummer \"9999\" wird verwendet!"));
    const QString measurement = serviceNumberOfCode(
        QStringLiteral("M"), QStringLiteral("9995"),
        QStringLiteral("Es wurde kein Preislistenitem mit dem Code \"M\" - Messung gefunden. Die "
                       "Leistungsnummer \"9995\" wird verwendet!"));

    // LNR is text, so the bounds are quoted and compared as strings.
    RecordsetPtr chimneys = connection.Execute(pricedLineGroups(
        QStringLiteral("BA.BAKurztext"), QStringLiteral("DLSollPauschal.KundenNr = ") + customer +
                                             QStringLiteral(" AND DLSollPauschal.LNR BETWEEN '1000' AND '4999'")));
    // The sheet has four chimney rows, 14 to 17, so further groups are left out. MoveNext sits in
    // the loop header so that the continue below still advances the recordset.
    for (int i = 0; i < 4 && !chimneys->Eof(); ++i, chimneys->MoveNext()) {
        const int row = 14 + i;
        const QString lnr = chimneys->Value(QStringLiteral("LNR")).toString();
        const int lfdNr = chimneys->Value(QStringLiteral("lfdNr")).toInt();
        const int gruppe = chimneys->Value(QStringLiteral("Gruppe")).toInt();
        // Group 2, number "1203" and running number 1 give "2/1203/1" followed by the short text;
        // a running number of 0 is omitted.
        QString description = QString::number(gruppe) + QLatin1Char('/') + lnr;
        if (lfdNr != 0)
            description += QLatin1Char('/') + QString::number(lfdNr);
        description += QLatin1Char(' ') + chimneys->Value(QStringLiteral("BAKurztext")).toString();
        // The digits after the first two are the units: "1203" has 3, "1200" has 0.
        const int units = lnr.mid(2).toInt();
        const double ePreis = chimneys->Value(QStringLiteral("EPreis")).toDouble();
        cells.insert(QStringLiteral("B%1").arg(row), description);
        cells.insert(QStringLiteral("E%1").arg(row), double(units));
        cells.insert(QStringLiteral("G%1").arg(row), chimneys->Value(QStringLiteral("SumAnzahl")).toDouble());
        // The sheet shows the price per unit: 36 for 3 units becomes 12.00. With 0 units the price
        // stands undivided, which avoids a division by zero.
        cells.insert(QStringLiteral("H%1").arg(row), roundedToCents(units != 0 ? ePreis / units : ePreis));
        // The burn-out of this chimney: priced for the same planned line.
        RecordsetPtr planned = connection.Execute(
            QStringLiteral("SELECT DLSoll_ID FROM DLSollPauschal WHERE Gruppe = ") + SqlValue::Whole(gruppe) +
            QStringLiteral(" AND KundenNr = ") + customer + QStringLiteral(" AND lfdNr = ") +
            SqlValue::Whole(lfdNr) + QStringLiteral(" AND LNR = ") + SqlValue::Text(lnr) + QLatin1Char(';'));
        // Without a planned line there is no key to find the burn-out by, so J stays empty while
        // the rest of the row is kept.
        if (planned->Eof())
            continue;
        RecordsetPtr burn = connection.Execute(
            QStringLiteral("SELECT Sum(Betrag) FROM DLSollPauschal WHERE KundenNr = ") + customer +
            QStringLiteral(" AND LNR = ") + SqlValue::Text(burnOut) + QStringLiteral(" AND DLSoll_ID = ") +
            SqlValue::Whole(planned->Value(0).toLongLong()) + QLatin1Char(';'));
        // Sum over no rows still returns one row, holding null; the test keeps J empty instead of
        // showing 0.
        if (!burn->Eof() && !burn->Value(0).isNull())
            cells.insert(QStringLiteral("J%1").arg(row), Cents::fromValueOrZero(burn->Value(0)).toDouble());
    }

    // Gives quantity and rounded unit price of one service number, both 0 when the customer has no
    // such line. The quantity is the summed count times the quantity of one row: count 2 with
    // quantity 3 gives 6.
    const auto fee = [&](const QString& lnr) -> std::pair<double, double> {
        RecordsetPtr r = connection.Execute(pricedLineGroups(QString(), QStringLiteral("DLSollPauschal.KundenNr = ") +
                                                                      customer +
                                                                      QStringLiteral(" AND DLSollPauschal.LNR = ") +
                                                                      SqlValue::Text(lnr)));
        if (r->Eof())
            return {0, 0};
        return {r->Value(QStringLiteral("SumAnzahl")).toDouble() * r->Value(QStringLiteral("Z1Menge")).toDouble(),
                roundedToCents(r->Value(QStringLiteral("EPreis")).toDouble())};
    };
    const auto [baseQuantity, basePrice] = fee(QStringLiteral("9998"));
    const auto [measureQuantity, measurePrice] = fee(measurement);
    // Class 1 fills row 12 and class 2 row 13. A null class reads as 0 and, like other values,
    // leaves the base fee off the sheet.
    if (ortsklasse == 1 || ortsklasse == 2) {
        const int row = 11 + ortsklasse;
        cells.insert(QStringLiteral("G%1").arg(row), baseQuantity);
        cells.insert(QStringLiteral("H%1").arg(row), basePrice);
    }
    // A missing measurement comes back with price 0, so row 24 then keeps just its label.
    if (measurePrice > 0) {
        cells.insert(QStringLiteral("E24"), 1.0);
        cells.insert(QStringLiteral("G24"), measureQuantity);
        cells.insert(QStringLiteral("H24"), measurePrice);
    }
    return cells;
}

bool SalzburgFeeWorkbook::Write(const QString& path, const Cells& cells) {
    // libxlsxwriter does not create folders, so a missing target folder would make the closing
    // step fail.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* workbook = workbook_new(file.constData());
    lxw_worksheet* sheet = workbook ? workbook_add_worksheet(workbook, "Gebührenberechnung") : nullptr;
    bool ok = sheet != nullptr;
    if (ok) {
        lxw_format* bold = workbook_add_format(workbook);
        format_set_bold(bold);
        lxw_format* money = workbook_add_format(workbook);
        format_set_num_format(money, "#,##0.00");
        // Column indexes are zero-based: these widen A, B, and H with I.
        worksheet_set_column(sheet, 0, 0, 18, nullptr);
        worksheet_set_column(sheet, 1, 1, 30, nullptr);
        worksheet_set_column(sheet, 7, 8, 16, nullptr);
        // A value from the map takes precedence over the label at the same address.
        for (const auto& [address, label] : kWorkbookLabels) {
            if (cells.contains(QString::fromLatin1(address)))
                continue;
            int row = 0;
            const int column = cellColumnOf(QString::fromLatin1(address), &row);
            ok = ok && worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), label, bold) ==
                           LXW_NO_ERROR;
        }
        for (auto it = cells.cbegin(); ok && it != cells.cend(); ++it) {
            int row = 0;
            const int column = cellColumnOf(it.key(), &row);
            // The variant's type picks the cell kind: a double becomes a number with two decimals,
            // anything else text. An int would end up as text, which is why Read casts the units
            // to double and enters 1.0 in E24.
            if (it.value().typeId() == QMetaType::Double)
                ok = worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), it.value().toDouble(),
                                            money) == LXW_NO_ERROR;
            else
                ok = worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column),
                                            it.value().toString().toUtf8().constData(), nullptr) == LXW_NO_ERROR;
        }
    }
    // Closing writes the file and also frees the workbook, so it must run even after a failed
    // cell; ok therefore stands last in the condition, where it cannot skip the call. The numbers
    // are formatted during this step, so the locale switch spans it.
    if (workbook) {
        const PlainNumbers plain;
        ok = workbook_close(workbook) == LXW_NO_ERROR && ok;
    }
    if (!ok) {
        QFile::remove(path);
        clsErrHandler::Report(AppError(75,
                                       QStringLiteral("Die Tabelle '%1' konnte nicht geschrieben werden.").arg(path),
                                       QStringLiteral("GebuehrenberechnungSalzburg")));
    }
    return ok;
}

QString SalzburgFeeWorkbook::Erstellen(qint64 kundeId) {
    QString knr;
    Cells cells;
    try {
        cells = Read(kundeId, &knr);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return {};
    }
    // A customer who was found has at least the date cell, so an empty map means there was none.
    if (cells.isEmpty())
        return {};
    // The number names the file: characters a file name cannot hold become "_".
    QString safeKnr = knr;
    // For example, "12/3" becomes "12_3"; otherwise the slash would be taken as a folder.
    for (QChar& c : safeKnr)
        if (QStringLiteral("\\/:*?\"<>|").contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    const QString path =
        QDir(Globales::AppPath()).filePath(QStringLiteral("Dokumente/GebBerechnung_Sbg_") + safeKnr +
                                           QStringLiteral(".xlsx"));
    if (!Write(path, cells))
        return {};
    Interaction::current().openDocument(path);
    return path;
}
