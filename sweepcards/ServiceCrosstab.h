#pragma once

#include <QMap>
#include <QStringList>

class BoundStatement;
class Recordset;

// A customer's due services as a crosstab gives them: the service columns
// in the order of their keys and, per month, one cell per column. Where the
// crosstab has two rows for a month (entries with and without interval),
// they are one month here: a cell empty in the first row takes the second's.
class ServiceCrosstab {
public:
    // Reads every row; the service columns begin at `firstServiceColumn`
    // (0-based). Rows with month 0 or without a month are passed over.
    static ServiceCrosstab Read(Recordset& rows, int firstServiceColumn);
    // The same crosstab pivoted here from a started query of its rows: the
    // month and, as a JSON array of [column key, cell] pairs, its planned
    // months in the order the database's crosstab takes them. The columns
    // are the keys in the database's order of texts, a row's cell the first
    // of its key.
    static ServiceCrosstab Pivot(BoundStatement& rows);

    const QStringList& keys() const { return keys_; }
    int columnCount() const { return int(keys_.size()); }
    bool hasRows() const { return !months_.isEmpty(); }
    // The cells of the month (one per column); null when it has no row.
    const QStringList* month(int monat) const;

private:
    QStringList keys_;
    QMap<int, QStringList> months_;
};

// How the services of one customer spread over its cards: card k shows the
// columns from k·rows + 1 on, in its rows 1 to rows + 1, so the extra row of
// a card with a successor repeats the next card's first service.
namespace CardSpread {

// As many cards as the count of due services asks for (1 + count \ (rows +
// 1)), and at least as many as show every column of the crosstab, the last
// card's extra row included.
int Cards(int dueServices, int columns, int rows);
// The 0-based column shown in a card's row (1-based); -1 when none.
int Column(int card, int row, int rows, int columns);

} // namespace CardSpread
