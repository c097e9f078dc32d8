#pragma once

#include <QDate>
#include <QList>
#include <QString>

class Recordset;

// One document of the firm's family: which form it prints, which months its
// grid shows in which column, and how it selects and fills its cards.
struct FirmDocument {
    struct Column {
        int month; // the planned month shown
        int index; // its column in the names ("Kehrkartei.Datum" + index)
    };
    QString formKey;
    QList<Column> columns;
    int designColumns = 0;          // the columns the names run over
    bool tourDatesRequired = false; // the grid stays empty when the tour has no date
    bool byDate = false;            // one card per customer and planned date in the months shown
    bool grid = true;               // the lines' labels, counts and codes; else only the dates
    bool longDates = false;         // "dddd, dd.MM.yyyy" in the firm's language; else "dd.MM"
    bool letter = false; // one letter, its grid the first lines; else as many cards as the lines fill
    // An unregistered form is reported as missing from the form registry;
    // else with the message of a form without project.
    bool namesUnregisteredForm = false;
};

namespace FirmDocuments {

// The service rows of a card.
constexpr int kRows = 10;

// A line's entry in a month: its planned code and date.
struct Cell {
    bool entered = false;
    QString code{};
    QDate date{}; // invalid when the entry has no date
};

// A planned service line of the grid: its construction type's short text
// and its count (one blank when empty), and a cell per column.
struct Line {
    QString label;
    QString count;
    QList<Cell> cells;
};

// The oil and solid-fuel card: months 1, 3, 6, 9 and 11.
FirmDocument OilAndSolidFuelCard();
// The gas card, or the notice, of one month.
FirmDocument GasDocument(bool notice, int month);
// The card of all twelve months.
FirmDocument MonthlyCard();
// The notice of the months from `von` to `bis` (1 <= von <= bis <= 12).
FirmDocument MonthlyNotice(int von, int bis);

// The crosstab of a customer's planned service lines by the document's
// months, in the order group, service number, running number.
QString Crosstab(qint64 customerId, const FirmDocument& document);
// The lines of that crosstab with `columns` month columns.
QList<Line> ReadLines(Recordset& rows, int columns);
// "dd.MM", or the long form of the notices; one blank for no date.
QString FormatDate(const QDate& date, bool longForm);
// The customers with a planned entry in the months, once per distinct
// planned date, in date order and then by customer number.
QString DatedSelection(const QString& strKNRVon, const QString& strKNRBis, const QString& criterion,
                       int monatVon, int monatBis);

} // namespace FirmDocuments
