#pragma once

#include "core/util/Cents.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QVariant>
#include <optional>

class Recordset;

// What the print service's invoice print needs beside the print itself: the
// layout chosen by the sending firm's letter head and the overview file of
// what was printed.
namespace RemotePrintInvoices {

// The layout of a firm, below the program folder ("ListenFTP\RechnungFTP_Allgemein.lst"):
// the first firm word its first letter-head line contains, else the general
// one; a missing head line chooses the general one too.
QString LayoutFor(const QVariant& firmenkopf1);
// The layout's file in the program folder.
QString LayoutFile(const QString& layout);

// The overview file "Ferndruck_Uebersicht_<yyyyMMddhhmmss>.txt" in the program
// folder: the head, one line per customer group, the totals. Windows-1252,
// CR LF, amounts in the regional number format. Consecutive rows with one
// customer number form a group; its amounts are those of its first row (one
// invoice), its line count that of all its rows. Each line and the totals
// add up: gross + arrears - credit + bonus (a discount, below 0) = to pay.
class Overview {
public:
    // Creates the file (replacing one of the same name) and writes the head.
    // False, with the reason, when it cannot be written.
    bool open(const QDateTime& start, const QString& layout, const Recordset& firm, QString* error);
    // One invoice line in print order.
    void addRow(const Recordset& row);
    // Writes the last group and the totals and closes the file; false when
    // the file could not be written.
    bool finish();
    QString path() const { return file_.fileName(); }

    static QString FileNameFor(const QDateTime& start);

private:
    struct Group {
        QString customerNumber;
        QString name;
        int lines = 0;
        Cents gross, arrears, bonus, toPay, vat, net;
    };
    void writeLine(const QString& text);
    void closeGroup();

    QFile file_;
    // The column of the customer number, asked of every row: found once.
    std::optional<int> customerColumn_;
    bool inGroup_ = false;
    Group group_;
    int lines_ = 0;
    Cents net_, vat_, gross_, arrears_, credit_, bonus_, toPay_;
};

} // namespace RemotePrintInvoices
