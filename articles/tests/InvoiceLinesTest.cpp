/*
 * Drives the invoice line grid and the object that computes, stores and copies its lines, checking
 * results in cents, as stored rows and as grid cells. Most tests fill the model with text cells,
 * start the computation and read the totals back from the same object; the others go through the
 * database or through a table view attached to it. Filling alone leaves the totals as they were:
 * they change with an explicit computation, when an article is added, or when the grid cursor
 * moves on. Amounts exist in two currencies, and the currency setting decides which one the typed
 * prices are in.
 */
#include "articles/InvoiceLineModel.h"
#include "articles/clsARDetail.h"
#include "articles/tests/ArticleFixture.h"

#include <QAbstractItemDelegate>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace {

using M = InvoiceLineModel;

// Googletest builds a new fixture object for each test, so currency, factor, lines and totals set
// in one test don't reach the next.
class InvoiceLines : public ArticleFixture {
protected:
    // The values are text as a user would type them, with a decimal comma, so that reading the
    // numbers is part of what is tested. Discount comes last and defaults to empty, which lets
    // most rows leave it out.
    struct Row {
        const char* quantity;
        const char* price;
        const char* rate;
        const char* discount = "";
    };
    // Lines typed into the grid: quantity, selling price, rate, discount.
    void type(const QList<Row>& rows) {
        // The cells are filled directly instead of through an editor. This way texts such as
        // "Text" or "abc" reach the computation, although a typed quantity that is no number is
        // refused.
        QList<M::Line> lines;
        for (const Row& row : rows) {
            M::Line line;
            line.cells[M::ColMenge] = row.quantity;
            line.cells[M::ColVKPreis] = row.price;
            line.cells[M::ColSteuer] = row.rate;
            line.cells[M::ColRabatt] = row.discount;
            lines.append(line);
        }
        detail.Lines()->SetLines(lines);
    }
    // The stored lines of an invoice: "Zeile Artikelnummer Kurzbezeichnung Menge
    // flags".
    QStringList stored(qint64 invoice) {
        // Reads the table itself and not the object under test, so it shows what was really
        // written. Empty fields still take their place in the join: a row with nothing but its
        // number and quantity 0 reads "2   0  - -".
        QStringList lines;
        for (RecordsetPtr rows =
                 db->GetConnection().Execute(QStringLiteral("SELECT Zeile, Artikelnummer, Kurzbezeichnung, "
                                                            "Menge, Matchcode, DruckKV, DruckRE "
                                                            "FROM ARDetail WHERE ARID = %1 ORDER BY Zeile")
                                                 .arg(invoice));
             !rows->Eof(); rows->MoveNext())
            lines << QStringList{rows->Value(0).toString(),          rows->Value(1).toString(),
                                 rows->Value(2).toString(),          rows->Value(3).toString(),
                                 rows->Value(4).toString(),          rows->Value(5).toBool() ? "x" : "-",
                                 rows->Value(6).toBool() ? "x" : "-"}
                         .join(' ');
        return lines;
    }

    // As a member it outlives the table views, which the tests create as locals and attach to it.
    clsARDetail detail;
};

// Cents carries no currency, so this also builds the expected values for the ATS amounts.
Cents euros(double amount) {
    return Cents::fromAmount(amount);
}

// The totals of the lines in cents, at each rounding step; a group is in
// use by its own flag, so 0 % is a rate with its own group.
TEST_F(InvoiceLines, TotalsOfTheLines) {
    const struct {
        const char* name;
        // Quantities are rounded to two decimals before they are multiplied: 0,125 becomes 0,13,
        // and at a price of 100 that gives 13,00 and not 12,50.
        QList<Row> rows;
        // False means the typed prices include the tax: 120,00 at 20 % splits into 100 net and 20
        // tax, and the goods value is the net 100.
        bool netto;
        // Rates take the three places in the order in which counted lines first use them; a later
        // line with the same rate joins its group. An unused place reads 0 just like a 0 % group,
        // so only the net amount tells them apart: "0 % first" expects rates 0 and 20 with nets 50
        // and 100.
        std::array<double, 3> rates;
        std::array<double, 3> net;
        std::array<double, 3> vat;
        double goods;
        // The discount is already taken off the net and goods amounts. In "net with discount" 3 x
        // 9,99 is 29,97, 10 % of it rounds to 3,00, 26,97 remains, the tax of 5,394 rounds to 5,39
        // and the end amount is 32,36.
        double discount;
        double end;
    } cases[] = {
        {"empty", {}, true, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 0, 0},
        {"20/10/20",
         {{"1", "10", "20"}, {"1", "20", "10"}, {"1", "30", "20"}},
         true,
         {20, 10, 0},
         {40, 20, 0},
         {8, 2, 0},
         60,
         0,
         70},
        {"not counted",
         {{"0", "10", "10"}, {"", "20", "13"}, {"Text", "5", "7"}, {"2", "10", "20"}},
         true,
         {20, 0, 0},
         {20, 0, 0},
         {4, 0, 0},
         20,
         0,
         24},
        {"net with discount",
         {{"3", "9,99", "20", "10"}},
         true,
         {20, 0, 0},
         {26.97, 0, 0},
         {5.39, 0, 0},
         26.97,
         3.00,
         32.36},
        {"gross", {{"1", "120,00", "20"}}, false, {20, 0, 0}, {100, 0, 0}, {20, 0, 0}, 100, 0, 120},
        {"0 % beside 20 %",
         {{"1", "100", "20"}, {"1", "50", "0"}, {"1", "10", "20"}},
         true,
         {20, 0, 0},
         {110, 50, 0},
         {22, 0, 0},
         160,
         0,
         182},
        {"0 % first",
         {{"1", "50", "0"}, {"1", "100", "20"}},
         true,
         {0, 20, 0},
         {50, 100, 0},
         {0, 20, 0},
         150,
         0,
         170},
        {"row without rate",
         {{"1", "100", "20"}, {"2", "50", ""}, {"1", "5", "abc"}},
         true,
         {20, 0, 0},
         {100, 0, 0},
         {20, 0, 0},
         100,
         0,
         120},
        {"three rates with 0 %",
         {{"1", "100", "20"}, {"1", "100", "10"}, {"1", "100", "0"}},
         true,
         {20, 10, 0},
         {100, 100, 100},
         {20, 10, 0},
         300,
         0,
         330},
        {"quantity to two decimals",
         {{"0,125", "100", "20"}},
         true,
         {20, 0, 0},
         {13, 0, 0},
         {2.6, 0, 0},
         13,
         0,
         15.6},
    };
    // One spy serves all cases, so it is cleared before each computation; otherwise the count
    // would grow from case to case.
    QSignalSpy done(&detail, &clsARDetail::BerechnungFertig);
    for (const auto& c : cases) {
        // Price mode and currency must be set before the computation, which reads the typed prices
        // by them. With currency 1 the prices are in EUR, so the EUR amounts below are computed
        // directly and not converted.
        detail.SetNetto(c.netto);
        detail.SetWaehrung(1);
        type(c.rows);
        done.clear();
        detail.BerechneTabelleNeu();
        EXPECT_EQ(done.size(), 1) << c.name;
        // The extra parentheses keep the preprocessor from splitting the braced list at its commas
        // into several macro arguments.
        EXPECT_EQ((std::array<double, 3>{detail.MwSt1(), detail.MwSt2(), detail.MwSt3()}), c.rates) << c.name;
        EXPECT_EQ(detail.Mwst1BetragEUR(), euros(c.net[0])) << c.name;
        EXPECT_EQ(detail.Mwst2BetragEUR(), euros(c.net[1])) << c.name;
        EXPECT_EQ(detail.Mwst3BetragEUR(), euros(c.net[2])) << c.name;
        EXPECT_EQ(detail.Mwst1MwStEUR(), euros(c.vat[0])) << c.name;
        EXPECT_EQ(detail.Mwst2MwStEUR(), euros(c.vat[1])) << c.name;
        EXPECT_EQ(detail.Mwst3MwStEUR(), euros(c.vat[2])) << c.name;
        EXPECT_EQ(detail.WarenwertEUR(), euros(c.goods)) << c.name;
        EXPECT_EQ(detail.RabattEUR(), euros(c.discount)) << c.name;
        EXPECT_EQ(detail.EndBetragEUR(), euros(c.end)) << c.name;
        // The end amount must equal the sum of the rounded parts, to the cent. This holds in the
        // currency the prices are typed in; converted amounts can differ by a cent.
        EXPECT_EQ(detail.EndBetragEUR(), detail.Mwst1BetragEUR() + detail.Mwst2BetragEUR() +
                                             detail.Mwst3BetragEUR() + detail.Mwst1MwStEUR() +
                                             detail.Mwst2MwStEUR() + detail.Mwst3MwStEUR())
            << c.name;
    }
    // The priced rows without a rate are marked in the grid.
    type({{"1", "100", "20"}, {"2", "50", ""}, {"", "5", ""}});
    detail.BerechneTabelleNeu();
    EXPECT_FALSE(detail.Lines()->index(0, M::ColSteuer).data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(detail.Lines()->index(1, M::ColSteuer).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(detail.Lines()->index(2, M::ColSteuer).data(Qt::BackgroundRole).isValid());
}

// A fourth rate stops the computation: the previous totals stay.
TEST_F(InvoiceLines, AFourthRateKeepsThePreviousTotals) {
    // Both signals are watched because a computation ends in one or the other: three runs must
    // give one finished signal and two for the fourth rate.
    QSignalSpy done(&detail, &clsARDetail::BerechnungFertig);
    QSignalSpy fourth(&detail, &clsARDetail::FehlerMwSt);
    type({{"1", "100", "20"}});
    detail.BerechneTabelleNeu();
    // Both lists need four groups. The second has only three rates above zero, so it shows that 0
    // % takes up a place as well.
    for (const QList<Row>& rows :
         {QList<Row>{{"1", "10", "20"}, {"1", "10", "10"}, {"1", "10", "13"}, {"1", "10", "7"}},
          QList<Row>{{"1", "10", "20"}, {"1", "10", "0"}, {"1", "10", "13"}, {"1", "10", "7"}}}) {
        type(rows);
        detail.BerechneTabelleNeu();
    }
    EXPECT_EQ(done.size(), 1);
    EXPECT_EQ(fourth.size(), 2);
    // No currency is set in this test, and the default takes the prices as ATS: 100 plus 20 % is
    // 120.
    EXPECT_EQ(detail.EndBetragATS(), euros(120));
    EXPECT_EQ(detail.MwSt1(), 20);
    // Both refused lists have a second rate and the first would have put 10 here; the 0 shows that
    // no place was overwritten before the computation stopped.
    EXPECT_EQ(detail.MwSt2(), 0);
}

// Each amount goes into the other currency on its own, by the typed factor.
TEST_F(InvoiceLines, TheOtherCurrencyByTheEuroFactor) {
    // The factor is ATS per EUR: 100 EUR times 13.7603 gives 1376.03 ATS, and in the other
    // direction the amounts are divided by it.
    detail.SetEuroFaktor(13.7603);
    detail.SetWaehrung(1);
    type({{"1", "100", "0"}});
    detail.BerechneTabelleNeu();
    EXPECT_EQ(detail.EndBetragEUR(), euros(100));
    EXPECT_EQ(detail.EndBetragATS(), euros(1376.03));

    detail.SetWaehrung(0);
    type({{"1", "1000", "20"}, {"1", "10", "10"}});
    detail.BerechneTabelleNeu();
    EXPECT_EQ(detail.EndBetragATS(), euros(1211));
    // 1211 / 13.7603 is 88.0068, rounded to 88.01. The four converted parts below add up to only
    // 88.00, which is why the end amount has to be converted from its own ATS value and not summed
    // from them.
    EXPECT_EQ(detail.EndBetragEUR(), euros(88.01));
    EXPECT_EQ(detail.Mwst1BetragEUR(), euros(72.67));
    EXPECT_EQ(detail.Mwst1MwStEUR(), euros(14.53));
    EXPECT_EQ(detail.Mwst2BetragEUR(), euros(0.73));
    EXPECT_EQ(detail.Mwst2MwStEUR(), euros(0.07));
}

// Every line the total leaves out although it carries a price is named,
// also where quantity or price is below one; 0 % is a rate.
TEST_F(InvoiceLines, RatesAreCheckedOnPricedLines) {
    // A row is incomplete when quantity times price is not zero and the rate is empty or no
    // number. 10 x 0,4 and 0,25 x 80 guard against a check that cuts quantity or price to whole
    // numbers and takes them for zero.
    const struct {
        Row row;
        bool complete;
    } cases[] = {
        {{"1", "10", ""}, false},    {{"1", "10", "abc"}, false}, {{"1", "10", "0"}, true},
        {{"1", "10", "0,00"}, true}, {{"10", "0,4", ""}, false},  {{"0,25", "80", ""}, false},
        {{"", "10", ""}, true},      {{"1", "0", ""}, true},
    };
    for (const auto& c : cases) {
        // The complete first line gives the total a known base of 12 and puts the tested row at
        // index 1, the index expected in the list of rows without a rate.
        type({{"1", "10", "20"}, c.row});
        detail.BerechneTabelleNeu();
        EXPECT_EQ(detail.CheckMehrwertsteuer(), c.complete)
            << c.row.quantity << '|' << c.row.price << '|' << c.row.rate;
        EXPECT_EQ(detail.ZeilenOhneMehrwertsteuer(), c.complete ? QList<int>() : QList<int>{1});
        // the total holds the first line only
        EXPECT_EQ(detail.EndBetragATS(), c.row.rate == std::string("0") || c.row.rate == std::string("0,00")
                                             ? euros(22)
                                             : euros(12));
    }
}

// An article with its text lines goes above the current line, or at the end
// when the cursor is on the last line.
TEST_F(InvoiceLines, ArticlesGoInAtTheCursor) {
    const qint64 article = addArticle("K-1", {{"Kurzbezeichnung", "Kehrung"},
                                              {"Einheit", "Stk"},
                                              {"VKPreis", 12.5},
                                              {"EKPreis", 8.0},
                                              {"Steuersatz", 20.0},
                                              {"BezeichnungRTF", QString(120, u'r')}});
    // The text lines are added in reverse, so the expected order, "Dach" before "Zugang", must
    // come from their position numbers and not from the order of insertion.
    addTextLine(article, 2, "Zugang", {{"DruckRE", false}});
    addTextLine(article, 1, "Dach", {{"DruckKV", false}});
    QTableView grid;
    detail.Container(&grid);
    // Puts each row into one text: short description, quantity and one mark per print column. A
    // text line has no quantity, hence the two spaces in "Dach  -xxxx"; its first mark is off
    // because DruckKV was stored as false.
    const auto rowsShown = [this] {
        QStringList rows;
        for (int row = 0; row < detail.Lines()->rowCount(); ++row) {
            QString flags;
            for (int column = M::ColDruckKV; column <= M::ColDruckGU; ++column)
                flags += detail.Lines()->index(row, column).data(Qt::CheckStateRole).toInt() == Qt::Checked
                             ? 'x'
                             : '-';
            rows << detail.Lines()->Text(row, M::ColKurzbezeichnung) + ' ' +
                        detail.Lines()->Text(row, M::ColMenge) + ' ' + flags;
        }
        return rows;
    };
    const struct {
        int cursor;
        QStringList rows;
    } cases[] = {
        {2,
         {"a 1,00 -----", "b 1,00 -----", "c 1,00 -----", "Kehrung 1,00 xxxxx", "Dach  -xxxx",
          "Zugang  xxx-x"}},
        {0,
         {"Kehrung 1,00 xxxxx", "Dach  -xxxx", "Zugang  xxx-x", "a 1,00 -----", "b 1,00 -----",
          "c 1,00 -----"}},
        {1,
         {"a 1,00 -----", "Kehrung 1,00 xxxxx", "Dach  -xxxx", "Zugang  xxx-x", "b 1,00 -----",
          "c 1,00 -----"}},
    };
    for (const auto& c : cases) {
        QList<M::Line> lines(3);
        for (int row = 0; row < 3; ++row) {
            lines[row].cells[M::ColKurzbezeichnung] = QString(QChar(u'a' + row));
            lines[row].cells[M::ColMenge] = "1,00";
            lines[row].cells[M::ColVKPreis] = "1,00";
            lines[row].cells[M::ColSteuer] = "20,00";
        }
        // The lines must be in the model before the cursor is set, since an index is valid only
        // for a row that exists.
        detail.Lines()->SetLines(lines);
        grid.setCurrentIndex(detail.Lines()->index(c.cursor, M::ColKurzbezeichnung));
        detail.AddArtikel(article);
        EXPECT_EQ(rowsShown(), c.rows) << c.cursor;
        // The article's row depends on the cursor: 3 when the cursor was on the last line,
        // otherwise the cursor's own row, 0 or 1. The cursor must end up in its quantity cell,
        // ready for typing.
        const int at = c.rows.indexOf("Kehrung 1,00 xxxxx");
        EXPECT_EQ(grid.currentIndex(), detail.Lines()->index(at, M::ColMenge)) << c.cursor;
        EXPECT_EQ(detail.Lines()->Text(at, M::ColVKPreis), "12,50");
        EXPECT_EQ(detail.Lines()->Text(at, M::ColAsId), QString::number(article));
        EXPECT_TRUE(detail.Lines()->index(at, 0).data(Qt::BackgroundRole).isValid())
            << "a formatted description";
        // Three lines of 1,00 and the article at 12,50 make 15,50, plus 20 % tax of 3,10. The test
        // never starts the computation, so adding the article has to do it.
        EXPECT_EQ(detail.EndBetragATS(), euros(18.60)) << "the totals follow";
    }
}

// The lines are stored in grid order, empty rows too, in one transaction:
// a line the table cannot take leaves the stored lines as they were.
TEST_F(InvoiceLines, SavingReplacesTheStoredLines) {
    const qint64 invoice = addInvoice("K1", 7001);
    addInvoiceLine(invoice, 1, "ALT");
    detail.Initialize(invoice);
    detail.FillContainer();
    ASSERT_EQ(detail.Lines()->rowCount(), 1);
    // Row 1 stays empty on purpose: it must be stored under number 2 with quantity 0, so that NEU
    // keeps number 3.
    detail.Lines()->insertRows(1, 2);
    detail.Lines()->setData(detail.Lines()->index(2, M::ColArtikelNr), "NEU");
    detail.Lines()->setData(detail.Lines()->index(2, M::ColMenge), "2,5");
    // The row is passed by reference and corrected by the call. Of three rows the last has index
    // 2, and its print flags are the ones set, as the "x x" of NEU shows.
    int row = 7;
    detail.DruckSetzen(row);
    EXPECT_EQ(row, 2) << "a row beyond the last is the last";
    ASSERT_TRUE(detail.SaveFromGrid(invoice));
    EXPECT_EQ(stored(invoice), (QStringList{"1 ALT Zeile 1 1  - -", "2   0  - -", "3 NEU  2.5  x x"}));

    // The text that doesn't fit is in the middle row, so a save that stopped there without undoing
    // its work would show as changed or lost lines.
    detail.Lines()->setData(detail.Lines()->index(1, M::ColEinheit), "viel zu lang");
    EXPECT_FALSE(detail.SaveFromGrid(invoice));
    EXPECT_EQ(interaction().requests().size(), 1) << "the failure is reported";
    EXPECT_EQ(stored(invoice), (QStringList{"1 ALT Zeile 1 1  - -", "2   0  - -", "3 NEU  2.5  x x"}));
}

// Lines read back show as the grid holds them.
TEST_F(InvoiceLines, StoredLinesFillTheGrid) {
    const qint64 invoice = addInvoice("K1", 7001);
    addRow("ARDetail", "ID",
           {{"ARID", invoice},
            {"Zeile", 2},
            {"Artikelnummer", "B"},
            {"Menge", 3.0},
            {"VKPreis", 1234.5},
            {"DruckRE", true}});
    addRow("ARDetail", "ID", {{"ARID", invoice}, {"Zeile", 1}, {"Artikelnummer", "A"}, {"Menge", 0.0}});
    ASSERT_TRUE(detail.Initialize(invoice));
    EXPECT_EQ(detail.Lines()->rowCount(), 0) << "filling is a step of its own";
    detail.FillContainer();
    ASSERT_EQ(detail.Lines()->rowCount(), 2);
    EXPECT_EQ(detail.Lines()->Text(0, M::ColArtikelNr), "A");
    // A stored zero shows as a plain "0", while other quantities get two decimals.
    EXPECT_EQ(detail.Lines()->Text(0, M::ColMenge), "0");
    EXPECT_EQ(detail.Lines()->Text(1, M::ColMenge), "3,00");
    // The cell text has no thousands separator; only the displayed value adds it, "1.234,50" for
    // "1234,50".
    EXPECT_EQ(detail.Lines()->Text(1, M::ColVKPreis), "1234,50");
    EXPECT_EQ(detail.Lines()->index(1, M::ColVKPreis).data().toString(), "1.234,50");
    EXPECT_EQ(detail.Lines()->index(1, M::ColDruckRE).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(detail.Lines()->index(1, M::ColDruckKV).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

// Copied lines follow the target's own, their search code kept.
TEST_F(InvoiceLines, CopiedLinesFollowTheTargetsOwn) {
    const qint64 source = addInvoice("K1", 7001);
    const qint64 target = addInvoice("K2", 7002);
    addRow("ARDetail", "ID",
           {{"ARID", source}, {"Zeile", 2}, {"Artikelnummer", "S2"}, {"Matchcode", "ZWEI"}});
    addRow("ARDetail", "ID", {{"ARID", source}, {"Zeile", 1}, {"Artikelnummer", "S1"}, {"DruckKV", true}});
    addRow("ARDetail", "ID", {{"ARID", target}, {"Zeile", 4}, {"Artikelnummer", "T"}});
    // Numbering goes on after the target's highest line number, not its line count: with one line
    // numbered 4 the copies get 5 and 6, in the order of the source's numbers.
    ASSERT_TRUE(detail.CopyArtikel(source, target));
    EXPECT_EQ(column(QString("SELECT Zeile & ' ' & Artikelnummer & ' ' & "
                             "Matchcode FROM ARDetail WHERE ARID = %1 "
                             "ORDER BY Zeile")
                         .arg(target)),
              (QStringList{"4 T ", "5 S1 ", "6 S2 ZWEI"}));
    // Source and target are the same rows here. The three lines must become six; a copy that also
    // read the lines it had just added would go beyond that.
    ASSERT_TRUE(detail.CopyArtikel(target, target)) << "onto itself: each line once";
    EXPECT_EQ(scalar(QString("SELECT Count(*) FROM ARDetail WHERE ARID = %1").arg(target)).toInt(), 6);
}

// Typing in the grid: a quantity and a price count once the cursor moves
// on; a text line stays out of the totals; a text that is no number is
// refused.
TEST_F(InvoiceLines, TypingInTheGridUpdatesTheTotals) {
    QTableView grid;
    detail.SetWaehrung(1);
    // Attaching the grid gives it its model, which the typing helper below relies on.
    detail.Container(&grid);
    detail.Lines()->insertRows(0, 2);
    // Takes the steps a view takes for an edit: move the cursor, create the editor, load it,
    // change the text and write it back. The ASSERT inside leaves only this lambda and not the
    // test, and it needs the lambda to return void.
    const auto typeInto = [&grid](int row, int column, const QString& text) {
        const QModelIndex cell = grid.model()->index(row, column);
        grid.setCurrentIndex(cell);
        QAbstractItemDelegate* delegate = grid.itemDelegate();
        std::unique_ptr<QWidget> editor(
            delegate->createEditor(grid.viewport(), QStyleOptionViewItem(), cell));
        auto* box = qobject_cast<QLineEdit*>(editor.get());
        ASSERT_NE(box, nullptr);
        delegate->setEditorData(box, cell);
        box->setText(text);
        delegate->setModelData(box, grid.model(), cell);
    };
    typeInto(0, M::ColMenge, "2");
    // The dot separates thousands, so this is 1030 and not 1,03.
    typeInto(0, M::ColVKPreis, "1.030");
    typeInto(0, M::ColSteuer, "20");
    typeInto(1, M::ColKurzbezeichnung, "Hinweis ohne Preis");
    // Row 1 now has a price but no quantity, so its 5 must not appear in the goods value.
    typeInto(1, M::ColVKPreis, "5");
    typeInto(0, M::ColMenge, "zwei");
    EXPECT_EQ(detail.Lines()->Text(0, M::ColMenge), "2,00") << "refused";
    // Moves the cursor to another cell without an edit, as the totals follow the cursor. 2 x 1030
    // is 2060, and 20 % tax of 412 makes 2472; the refused "zwei" has left the quantity at 2.
    grid.setCurrentIndex(grid.model()->index(1, M::ColEinheit));
    EXPECT_EQ(detail.Lines()->index(0, M::ColVKPreis).data().toString(), "1.030,00");
    EXPECT_EQ(detail.WarenwertEUR(), euros(2060));
    EXPECT_EQ(detail.EndBetragEUR(), euros(2472));
}

} // namespace
