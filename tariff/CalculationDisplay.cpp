/*
 * Sums a customer's open months into one row per priced line and shows them in a grid. read fills
 * rows_ from the database, Container prepares the model, and FillContainer turns the rows into
 * cells and adds up the total. Both read and Container must run before FillContainer for the grid
 * to show anything; the total needs only read. After another read, the grid and the total stay as
 * they were until FillContainer runs again.
 */
#include "tariff/CalculationDisplay.h"

#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/util/Format.h"
#include "services/SqlValue.h"

#include <QStandardItemModel>

namespace {

const QString kDisplayAmount = QStringLiteral("#,##0.00;-#,##0.00;0;0");

} // namespace

Cents CalculationDisplay::Zeile::Einzelpreis() const {
    return (SummeBetrag + SummeRabatt - SummeZuschlag).dividedBy(SummeZ1 == 0 ? 1 : SummeZ1);
}

// Each month's value is taken to the cent before it is summed, so the sums
// are the lines the invoice prints added up. The customer's lines lead the
// join, so that only they are read (the index by customer), not every line
// of the firm.
void CalculationDisplay::read(clsDatabase& db, qint64 kundeId) {
    // Cleared before the query, so a failing read leaves no rows of the previous customer behind.
    rows_.clear();
    // The inner join drops lines without a month, while the left join keeps lines without a
    // construction type. The ORDER BY names the same four columns the loop groups by, and the loop
    // reads values by position, so the column order matters as well.
    RecordsetPtr r = db.GetConnection().Execute(
        QStringLiteral(
            "SELECT DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr, BA.BAText, DLIstDetail.Z1, DLIstDetail.Preis, "
            "DLIstDetail.Betrag, DLIstDetail.Rabatt, DLIstDetail.Zuschlag, DLIstDetail.HauptGebuehr "
            "FROM (DLIst INNER JOIN DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst) LEFT JOIN BA "
            "ON BA.ID = DLIst.Bauart WHERE DLIst.KundenNr = ") +
        SqlValue::Whole(kundeId) +
        QStringLiteral(
            " AND DLIstDetail.Durchgefuehrt = True AND DLIstDetail.Tarifberechnet = True AND "
            "DLIstDetail.Fakturiert = False ORDER BY DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr, BA.BAText;"));
    for (; !r->Eof(); r->MoveNext()) {
        const int gruppe = r->Value(0).toInt();
        const QString lnr = r->Value(1).toString();
        const int lfdNr = r->Value(2).toInt();
        const QString bauart = r->Value(3).toString();
        // Only the last row is compared, which is enough because equal keys arrive one after
        // another. In another sort order one priced line would split into several rows.
        if (rows_.isEmpty() || rows_.last().Gruppe != gruppe || rows_.last().LNRNr != lnr ||
            rows_.last().lfdNr != lfdNr || rows_.last().BAText != bauart)
            rows_.append({.Gruppe = gruppe, .LNRNr = lnr, .lfdNr = lfdNr, .BAText = bauart});
        Zeile& row = rows_.last();
        row.SummeZ1 += r->Value(4).toLongLong();
        row.SummePreis += Cents::fromValueOrZero(r->Value(5));
        row.SummeBetrag += Cents::fromValueOrZero(r->Value(6));
        row.SummeRabatt += Cents::fromValueOrZero(r->Value(7));
        row.SummeZuschlag += Cents::fromValueOrZero(r->Value(8));
        row.SummeHauptGebuehr += Cents::fromValueOrZero(r->Value(9));
    }
}

void CalculationDisplay::Container(QStandardItemModel* model) {
    container_ = model;
    if (!model)
        return;
    model->clear();
    // clear() removes the headers and columns too, and setHeaderData takes effect only on columns
    // that exist, so the count is set before the headers.
    model->setColumnCount(9);
    const char* headers[] = {"Gruppe",   "LNR",    "lfd.Nr",      "Bauart", "Menge/Anzahl",
                             "Zuschlag", "Rabatt", "Einzelpreis", "Betrag"};
    for (int column = 0; column < 9; ++column)
        model->setHeaderData(column, Qt::Horizontal, QString::fromUtf8(headers[column]));
}

void CalculationDisplay::FillContainer() {
    // The total is computed before the model is checked, so Gesamtbetrag is right even without a
    // grid. It starts from zero each time, so repeated calls do not add up.
    gesamtbetrag_ = Cents();
    for (const Zeile& row : std::as_const(rows_))
        gesamtbetrag_ += row.SummeBetrag;
    // The QPointer turns null when the model is destroyed, so this also covers a grid that has
    // gone since Container was called.
    if (!container_)
        return;
    QStandardItemModel& model = *container_;
    // Removes the old rows but keeps the headers that Container set.
    model.setRowCount(0);
    for (const Zeile& row : std::as_const(rows_)) {
        // The cells must stay in the order of the headers in Container; the first four are
        // left-aligned, the figures after them right-aligned.
        const QStringList cells{QString::number(row.Gruppe),
                                row.LNRNr,
                                QString::number(row.lfdNr),
                                row.BAText,
                                Globales::Format(row.SummeZ1, QStringLiteral("#,##0")),
                                Globales::Format(row.SummeZuschlag.toDouble(), kDisplayAmount),
                                Globales::Format(row.SummeRabatt.toDouble(), kDisplayAmount),
                                Globales::Format(row.Einzelpreis().toDouble(), kDisplayAmount),
                                Globales::Format(row.SummeBetrag.toDouble(), kDisplayAmount)};
        QList<QStandardItem*> items;
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QStandardItem(cells.at(column));
            item->setEditable(false);
            item->setTextAlignment(column < 4 ? Qt::AlignLeft | Qt::AlignVCenter
                                              : Qt::AlignRight | Qt::AlignVCenter);
            items.append(item);
        }
        // The model takes ownership of the items, so they are not deleted here.
        model.appendRow(items);
    }
}
