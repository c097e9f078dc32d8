#pragma once

#include "articles/InvoiceLineModel.h"
#include "articles/InvoiceTotals.h"
#include "core/util/Cents.h"
#include "core/util/InstanceList.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class BoundStatement;
class InvoiceLineDelegate;
class QTableView;
class Connection;
class clsDatabase;

// The lines of one immediate invoice (table ARDetail) while its window is
// open: the working copy is the line grid's model (InvoiceLineModel); the
// lines are read into it, articles with their text lines are added to it,
// its totals are computed from it at every move of the grid's cursor, and
// the stored lines are replaced by it when the invoice is saved.
//
// Grid rows are the model's: 0 is the first line. Amounts are in the
// invoice's currency (Waehrung 0 schillings, 1 euros; the other currency is
// derived with the euro factor, each amount converted on its own).
class clsARDetail : public QObject {
    Q_OBJECT

public:
    explicit clsARDetail(QObject* parent = nullptr);
    ~clsARDetail() override;
    clsARDetail(const clsARDetail&) = delete;
    clsARDetail& operator=(const clsARDetail&) = delete;

    // Entry of the prices: true net, false gross (VAT included).
    void SetNetto(bool netto) { netto_ = netto; }
    bool Netto() const { return netto_; }
    // The column of a key name ("COL_MENGE" ...); 0 for an unknown one.
    static int GetColByName(const QString& name) { return InvoiceLineModel::ColumnOfKey(name); }
    static constexpr int CoolGridMaxCols = 19;

    // Reads the stored lines of the invoice, in the order of Zeile; false
    // (reported) when they cannot be read.
    bool Initialize(qint64 arid);
    // Binds the grid and lays it out (columns, titles, hidden columns,
    // font, stored widths); its cursor moves and its losing the focus
    // compute the totals.
    void Container(QTableView* grid);
    QTableView* Container() const { return grid_; }
    // Entry currency: 0 schillings, 1 euros.
    void SetWaehrung(int waehrung) { waehrung_ = waehrung; }
    // Schillings per euro (the firm's typed factor).
    void SetEuroFaktor(double factor) { euroFaktor_ = factor; }
    // The lines read by Initialize become the grid's rows.
    void FillContainer();
    InvoiceLineModel* Lines() const { return model_; }

    // Sets the five print flags of a row; a row at or beyond the last is
    // the last (the caller's variable is corrected).
    void DruckSetzen(int& row);
    // Inserts the article with its text lines: above the current row when
    // that is a line other than the last, else at the end. The article row
    // gets quantity 1 and every print flag, its text rows the flags of
    // their text lines; then the totals, and the cursor goes to the
    // article's quantity.
    void AddArtikel(qint64 asid);
    // Computes the totals from the grid: BerechnungFertig, or FehlerMwSt (a
    // fourth rate) or FehlerGrenze (a value or amount out of bounds); after
    // a failure the previous totals stay and BerechnungOk is false until a
    // computation succeeds. Every edit of a line's quantity, price, rate or
    // discount computes at once; a move of the grid's cursor or its losing
    // the focus computes when a line changed since.
    void BerechneTabelleNeu();
    bool BerechnungOk() const { return computedOk_; }
    // Why the last computation failed (None when it did not); the reason
    // names the refused value or amount and its line.
    InvoiceTotals::Failure LetzterFehler() const { return failure_; }
    QString FehlerGrund() const { return failureReason_; }
    // False when the total leaves out a line that carries a price (no rate).
    bool CheckMehrwertsteuer() const;
    // Those lines (grid rows from 0).
    QList<int> ZeilenOhneMehrwertsteuer() const;

    // Replaces the stored lines of the invoice by the grid's rows (numbered
    // 1..n in grid order) in one transaction; false (reported, the stored
    // lines as they were) when a statement fails.
    bool SaveFromGrid(qint64 arid);
    // The same inside the caller's transaction on its connection; throws
    // AppError when a statement fails.
    void WriteLines(Connection& connection, qint64 arid);
    // Copies the stored lines of one invoice behind the stored lines of
    // another, in one transaction; false (reported, nothing copied) on
    // failure.
    bool CopyArtikel(qint64 idFrom, qint64 idTo);

    // The results of the last computation.
    double MwSt1() const { return rate(0); }
    double MwSt2() const { return rate(1); }
    double MwSt3() const { return rate(2); }
    Cents EndBetragATS() const { return ats_.end; }
    Cents EndBetragEUR() const { return eur_.end; }
    Cents WarenwertATS() const { return ats_.goods; }
    Cents WarenwertEUR() const { return eur_.goods; }
    Cents RabattATS() const { return ats_.discount; }
    Cents RabattEUR() const { return eur_.discount; }
    Cents Mwst1BetragATS() const { return ats_.groups[0].net; }
    Cents Mwst2BetragATS() const { return ats_.groups[1].net; }
    Cents Mwst3BetragATS() const { return ats_.groups[2].net; }
    Cents Mwst1BetragEUR() const { return eur_.groups[0].net; }
    Cents Mwst2BetragEUR() const { return eur_.groups[1].net; }
    Cents Mwst3BetragEUR() const { return eur_.groups[2].net; }
    Cents Mwst1MwStATS() const { return ats_.groups[0].vat; }
    Cents Mwst2MwStATS() const { return ats_.groups[1].vat; }
    Cents Mwst3MwStATS() const { return ats_.groups[2].vat; }
    Cents Mwst1MwStEUR() const { return eur_.groups[0].vat; }
    Cents Mwst2MwStEUR() const { return eur_.groups[1].vat; }
    Cents Mwst3MwStEUR() const { return eur_.groups[2].vat; }

Q_SIGNALS:
    void BerechnungFertig();
    void FehlerMwSt();
    void FehlerGrenze(const QString& reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<InvoiceTotals::Row> totalsRows() const;
    // Runs the writes in one transaction; false (reported, nothing written)
    // when one fails.
    bool inOneTransaction(const std::function<void(Connection&)>& write);
    double rate(int group) const;
    void takeTotals(const InvoiceTotals::Totals& totals);

    InstanceRegistration registration_{QStringLiteral("clsARDetail")};
    std::unique_ptr<clsDatabase> db_;
    // The read of Initialize, prepared once per window; on db_'s connection.
    std::unique_ptr<BoundStatement> linesQuery_;
    InvoiceLineModel* model_;
    InvoiceLineDelegate* delegate_;
    QPointer<QTableView> grid_;
    QList<InvoiceLineModel::Line> read_;
    bool netto_ = true;
    int waehrung_ = 0;
    double euroFaktor_ = 13.7603;
    bool computedOk_ = true;
    InvoiceTotals::Failure failure_ = InvoiceTotals::Failure::None;
    QString failureReason_;
    bool linesChanged_ = false; // since the last computation
    std::array<double, 3> rates_{};
    InvoiceTotals::Totals ats_;
    InvoiceTotals::Totals eur_;
};
