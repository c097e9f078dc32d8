/*
 * Chooses the layout for a remote invoice print and writes the text overview that goes with it.
 * LayoutFor() turns the firm's first letter-head line into a relative layout name, and
 * LayoutFile() turns that name into a path. An overview runs open(), then addRow() for each
 * printed row, then finish(). addRow() gathers consecutive rows of one customer in group_, and
 * closeGroup() writes that group as one line and adds it to the totals, so finish() has to come
 * last to bring out the group still open.
 */
#include "reports/RemotePrintInvoices.h"

#include "core/base/AppPath.h"
#include "core/db/Recordset.h"
#include "core/util/Format.h"
#include "core/util/TextHelpers.h"
#include "reports/InvoiceDatasets.h"

#include <QDir>
#include <algorithm>

namespace {

const QString kOverviewAmounts = QStringLiteral("#,##0.00;-#,##0.00;0;0");

// LayoutFor() compares the words with an upper-cased head, so a word with a lower-case letter
// would never match.
struct FirmLayout {
    const char* word;
    const char* file;
};

// Checked in this order; the first word found in the letter head wins.
const FirmLayout kFirmLayouts[] = {
    {"TESRA", "RechnungFTP_Tesra.lst"},     {"QUENDEL", "RechnungFTP_Allgemein.lst"},
    {"BINTU", "RechnungFTP_Bintu.lst"},     {"KORVAS", "RechnungFTP_Korvas.lst"},
    {"DORWICK", "RechnungFTP_Dorwick.lst"}, {"TAVRIN", "RechnungFTP_Tavrin.lst"},
};
const char* const kGeneralLayout = "RechnungFTP_Allgemein.lst";

QString overviewText(const QVariant& value) {
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

// A column the recordset lacks reads as an invalid value here; Value() by name throws for it on a
// RowsetFileRecordset, for one.
QVariant overviewValue(const Recordset& record, const QString& column) {
    return record.FieldIndex(column) < 0 ? QVariant() : record.Value(column);
}

QString amountText(Cents amount) {
    return Globales::Format(amount.toDouble(), kOverviewAmounts);
}

// The bonus of the whole invoice where the row carries it (a collective
// invoice's members each carry their own), else the row's own.
Cents invoiceBonus(const Recordset& row) {
    const QString whole = QStringLiteral("RechnungBonusEUR");
    return Cents::fromValueOrZero(
        overviewValue(row, row.FieldIndex(whole) >= 0 ? whole : QStringLiteral("RGBonusEUR")));
}

} // namespace

namespace RemotePrintInvoices {

// A word matches anywhere in the line, whatever its case there. A head with the words of both the
// first and the fourth entry takes the first one's file.
QString LayoutFor(const QVariant& firmenkopf1) {
    const QString head = overviewText(firmenkopf1).toUpper();
    const char* file = kGeneralLayout;
    for (const FirmLayout& layout : kFirmLayouts)
        if (head.contains(QLatin1String(layout.word))) {
            file = layout.file;
            break;
        }
    return QStringLiteral("ListenFTP\\") + QString::fromLatin1(file);
}

QString LayoutFile(const QString& layout) {
    return Globales::AppFile(QString(layout).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

QString Overview::FileNameFor(const QDateTime& start) {
    return QStringLiteral("Ferndruck_Uebersicht_") + start.toString(QStringLiteral("yyyyMMddHHmmss")) +
           QStringLiteral(".txt");
}

// The totals and the open group are not reset here, so each overview needs an object of its own.
bool Overview::open(const QDateTime& start, const QString& layout, const Recordset& firm, QString* error) {
    customerColumn_.reset();
    file_.setFileName(Globales::AppFile(FileNameFor(start)));
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                         .arg(QDir::toNativeSeparators(file_.fileName()), file_.errorString());
        return false;
    }
    writeLine(QStringLiteral("Druckbeginn: ") + start.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    writeLine(QStringLiteral("Formular: ") + layout);
    writeLine(QString());
    const bool firmRow = !firm.Eof() && !firm.Bof();
    for (int i = 1; i <= 5; ++i)
        writeLine(firmRow ? overviewText(overviewValue(firm, QStringLiteral("Firmenkopf%1").arg(i)))
                          : QString());
    writeLine(QString());
    writeLine(QString::fromUtf8("KNR;Name;Positionen;Betrag Brutto;Rückstand;Guthaben;Nachlass;Zu zahlen"));
    return true;
}

void Overview::addRow(const Recordset& row) {
    // A missing column is remembered as -1 as well; every row then has an empty number and all of
    // them fall into one group.
    if (!customerColumn_)
        customerColumn_ = row.FieldIndex(QStringLiteral("DS.KNR"));
    const QString customerNumber =
        overviewText(*customerColumn_ < 0 ? QVariant() : row.Value(*customerColumn_));
    // Customer numbers 7, 7, 9, 7 give three groups with 2, 1 and 1 lines: only neighbours are
    // joined, so one line per customer needs rows sorted by customer.
    if (inGroup_ && customerNumber == group_.customerNumber) {
        ++group_.lines;
        return;
    }
    if (inGroup_)
        closeGroup();
    const QString firstName = overviewText(overviewValue(row, QStringLiteral("DS.Vorname")));
    group_ = {.customerNumber = customerNumber,
              .name = firstName + (firstName.isEmpty() ? QString() : QStringLiteral(" ")) +
                      overviewText(overviewValue(row, QStringLiteral("DS.Name1"))),
              .lines = 1,
              .gross = Cents::fromValueOrZero(overviewValue(row, QStringLiteral("RGBruttoEUR"))),
              .arrears = Cents::fromValueOrZero(overviewValue(row, QStringLiteral("RGRueckGutEUR"))),
              .bonus = invoiceBonus(row),
              .toPay = InvoiceDatasets::AmountToPay(row),
              .vat = Cents::fromValueOrZero(overviewValue(row, QStringLiteral("RGMWSTEUR"))),
              .net = Cents::fromValueOrZero(overviewValue(row, QStringLiteral("RGNettoEUR")))};
    inGroup_ = true;
}

void Overview::closeGroup() {
    // Arrears and a credit each in a column of their own: a credit is no
    // negative arrears.
    const Cents arrears = std::max(group_.arrears, Cents());
    // Arrears of -12.50 become 0 in the arrears column and 12.50 in the credit column; 30.00
    // becomes 30.00 and 0.
    const Cents credit = std::max(-group_.arrears, Cents());
    writeLine(QStringList{group_.customerNumber, group_.name, QString::number(group_.lines),
                          amountText(group_.gross), amountText(arrears), amountText(credit),
                          amountText(group_.bonus), amountText(group_.toPay)}
                  .join(QLatin1Char(';')));
    // Summed from the split values: two customers with 30.00 and -12.50 total 30.00 arrears and
    // 12.50 credit, not 17.50 arrears.
    arrears_ += arrears;
    credit_ += credit;
    bonus_ += group_.bonus;
    toPay_ += group_.toPay;
    gross_ += group_.gross;
    vat_ += group_.vat;
    net_ += group_.net;
    lines_ += group_.lines;
    inGroup_ = false;
}

bool Overview::finish() {
    if (inGroup_)
        closeGroup();
    writeLine(QString());
    writeLine(QStringLiteral("Anzahl Positionen: ") + QString::number(lines_));
    writeLine(QStringLiteral("Gesamtsumme EUR Netto: ") + amountText(net_));
    writeLine(QStringLiteral("Gesamtsumme EUR MWSt.: ") + amountText(vat_));
    writeLine(QStringLiteral("Gesamtsumme EUR Brutto: ") + amountText(gross_));
    writeLine(QString::fromUtf8("Gesamtsumme EUR Rückstände: ") + amountText(arrears_));
    writeLine(QStringLiteral("Gesamtsumme EUR Guthaben: ") + amountText(credit_));
    writeLine(QStringLiteral("Gesamtsumme EUR Nachlass: ") + amountText(bonus_));
    // What the customers are asked to pay: gross amounts, arrears, credits and bonuses.
    writeLine(QString::fromUtf8("Gesamtsumme EUR inkl. Rückstände: ") + amountText(toPay_));
    // Read before close(), which resets the error when it succeeds.
    const bool written = file_.error() == QFileDevice::NoError;
    file_.close();
    return written;
}

void Overview::writeLine(const QString& text) {
    // The file is opened without text mode, so the CR LF written here reaches it unchanged.
    file_.write(Globales::Windows1252Bytes(text) + "\r\n");
}

} // namespace RemotePrintInvoices
