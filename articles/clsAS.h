#pragma once

#include "core/db/Recordset.h"
#include "core/lookup/ListeParent.h"
#include "core/util/InstanceList.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class FilterRowModel;
class QAbstractItemModel;
class QAbstractItemView;
class QTableView;
class QWidget;
class RecordsetModel;
class clsDatabase;

// The article master (table [AS]) for the article windows, the pick list
// and the invoice window: the list of articles with its search row, the
// prefix search and the selection, the article editor bound to the list's
// current article, new articles from the editor or from lines of an
// invoice, and deleting articles with their text lines.
//
// The list is "SELECT * FROM [AS]" under a kept condition and order (the
// prefix search's, a selection's, none at first) and the search row's
// filter; the grid shows it through the program's lazy grid model. Grid
// rows are the filter-row grid's: row 0 the search row, articles from
// row 1. Each object works on its own connection.
class clsAS : public QObject, public ListeParent {
    Q_OBJECT

public:
    explicit clsAS(QObject* parent = nullptr);
    ~clsAS() override;
    clsAS(const clsAS&) = delete;
    clsAS& operator=(const clsAS&) = delete;

    // --- The list ----------------------------------------------------------
    // Binds a grid and lays it out: a FilterRowGrid keeps its own models (and
    // its search row is frozen at the top), any other table view gets a
    // search row and the rows as its model. nullptr unbinds.
    void Container(QTableView* grid);
    QTableView* Container() const { return grid_; }
    void SetContainer(QTableView* grid) override { Container(grid); }
    // Shows the list in the bound grid (nothing without one).
    void FillContainer() override;

    // The list's query: at first "SELECT * FROM [AS] ORDER BY Artikelnummer".
    QString LetzteSQL() const { return query_.letzteSQL; }
    // Makes a query over [AS] the list (its rows are the articles whose IDs
    // it gives, in its order).
    void SetLetzteSQL(const QString& sql);
    // Runs a query over [AS] as the new list; false (and the previous list
    // back) when it gives no article or cannot be run.
    bool Selection(const QString& sql);
    // Re-runs the list with the articles whose column (grid column 2 to 7)
    // begins with the text, ordered by that column; a text that finds
    // nothing is shortened until something is found (at the least the empty
    // text, which finds every article). The caller's text holds what was
    // found with. Another column does nothing.
    void ListeSearch(QString& suchbegriff, int suchspalte);
    void ListeSearch(const QString& text, int column) override;
    // The search row's cells changed: filters the list by them.
    void SearchRowChanged(const QStringList& cells);
    // The search row's filter; "" without one.
    QString Filter() const { return filter_; }
    // A click on a column title: sorts the list by the column, the same
    // column again the other way round; the search row stays on top.
    void SortByTitle(int column);
    // The articles of the current list (its kept condition; the search row's
    // filter does not narrow a print), sorted by number: the list prints.
    QString ListPrintSQL() const;
    int RecordCount();

    // Reads the list again; the current article stays current when it is
    // still in the list.
    void Requery();
    void MoveFirst();
    // Moves forward from the current article to the first that meets the
    // criterion ("ID = 12"); false (and no current article) when none does.
    bool Find(const QString& criterion);
    // The current article's ID; 0 when there is none.
    qint64 ID() const;

    // --- The pick list -----------------------------------------------------
    // Opens the article pick list sorted by number; afterwards Parameter1
    // holds the chosen article's number and Parameter2 its ID (both empty
    // when nothing was chosen). The search row's filter is removed after.
    void ShowListe(const QString& kind = QString());
    QVariant Parameter1() const { return parameter1_; }
    QVariant Parameter2() const { return parameter2_; }
    bool PickListOpen() const { return pickListOpen_; }

    // --- The article editor ------------------------------------------------
    // Opens the editor modally on the article of a grid row (1 and up); the
    // list is refilled afterwards when the editor stored something.
    void ShowDetailFlex(int row);
    // Opens the editor modally for a new article.
    void ShowNeu();
    void FormControls(const QList<QWidget*>& controls) { formControls_ = controls; }
    // Shows the current article in the editor's controls bound to "AS".
    bool FillForm();
    // Empties them: numbers "0", texts and the description empty.
    bool FillNeu();
    // Stores the controls in the current article; false (reported) when
    // nothing was stored: no current article, an entry that cannot be
    // stored, a database failure, or the user kept another workstation's
    // change.
    bool SaveFromForm();
    // Inserts a new article from the controls; it becomes the current
    // article (the list shows every article again when its search or filter
    // would hide the new one) and the controls show it.
    bool CreateFromForm();
    // The next (previous) article of the list shown in the editor; at the
    // end (start) the last (first) stays and the result is false.
    bool Naechster();
    bool Vorheriger();
    bool Changed() const { return changed_; }
    void SetChanged(bool changed) { changed_ = changed; }

    // --- Writes ------------------------------------------------------------
    // Deletes the article of a grid row with its text lines in one
    // transaction and logs it; invoices keep their own copy of the article.
    // False when the row holds no article or the database refused.
    bool Delete(int row);
    // The same for several grid rows; the list is read once after. Returns
    // how many articles were deleted.
    int DeleteRows(const QList<int>& rows);
    // Makes an article of the selected lines of an invoice's line grid: the
    // lowest selected line gives number, unit, short text, prices and rate
    // (the search code is the short text's first 10 characters in upper
    // case), each further selected line, in order, a text line with its
    // short text and print flags. One transaction; false when no line is
    // selected or the database refused (reported).
    bool CreateFromAR(QAbstractItemView& lines);
    // The same for rows of a line model (columns as the invoice line grid).
    bool CreateFromLines(const QAbstractItemModel& lines, QList<int> rows);

Q_SIGNALS:
    // The list shows other rows (a search, a filter, a requery).
    void ListChanged();

private:
    struct ListQuery {
        QString condition; // "" for every article
        QString order;
        QString letzteSQL;
    };
    static ListQuery defaultList();
    static ListQuery searchList(const QString& condition, const QString& order);
    static ListQuery selectionList(const QString& sql);

    QString listStatement() const;
    Recordset* list();
    bool openList();
    bool reopen(const ListQuery& query);
    void replaceList(RecordsetPtr rows);
    bool anyArticle(const QString& condition);
    void prepareGrid(QTableView& grid);
    void showListInGrid();
    bool moveToId(qint64 id);
    void openEditor(bool neu, qint64 id);
    bool deleteArticle(qint64 id);
    bool step(bool forward);

    InstanceRegistration registration_{QStringLiteral("clsAS")};
    std::unique_ptr<clsDatabase> db_;
    ListQuery query_;
    QString filter_;
    QString sortOrder_; // of a title click; "" for the list's own order
    int sortColumn_ = -1;
    bool sortDescending_ = false;
    RecordsetPtr list_;

    QPointer<QTableView> grid_;
    QPointer<RecordsetModel> records_;
    QPointer<FilterRowModel> searchRow_;
    QList<QWidget*> formControls_;
    bool changed_ = false;
    bool pickListOpen_ = false;
    QVariant parameter1_;
    QVariant parameter2_;
};
