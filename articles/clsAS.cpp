/*
 * Keeps a list of the articles in table AS for a grid, with search, sorting and a current record,
 * and creates, edits and deletes articles. listStatement joins query_ and filter_ into one SELECT,
 * openList or reopen runs it, and replaceList puts the rows into list_ and the grid. The cursor of
 * list_ is the current article that the editor's form is filled from and saved to. Reopening gives
 * a new recordset, so methods that must stay on an article find it again by its ID. ListChanged
 * tells others that the rows may be different.
 */
#include "articles/clsAS.h"

#include "articles/ArticleColumns.h"
#include "articles/PickListSupport.h"
#include "articles/frmASDetail.h"
#include "core/base/ProcessValues.h"
#include "core/binding/ChangedSinceRead.h"
#include "core/binding/ControlBinding.h"
#include "core/binding/FilterRowGrid.h"
#include "core/binding/FilterRowModel.h"
#include "core/binding/RecordsetModel.h"
#include "core/db/Connection.h"
#include "core/db/RecordCursor.h"
#include "core/db/SqlLiterals.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/PrefixSearch.h"
#include "core/lookup/frmListe.h"
#include "core/settings/GridFont.h"
#include "core/settings/clsOption.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsTag.h"
#include "core/util/AppError.h"
#include "core/util/ValueReading.h"
#include "services/RowInserter.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QScopeGuard>
#include <QTableView>
#include <QTextEdit>

namespace {

const QString kArticleTable = QStringLiteral("AS");

// Columns of the invoice line grid that become an article or a text line.
enum InvoiceLineColumn {
    // Positions in the model passed to CreateFromLines; they have to follow that grid's column
    // order.
    LineNumber = 3,
    LineUnit = 5,
    LineShortText = 6,
    LinePurchasePrice = 7,
    LineSellingPrice = 8,
    LineRate = 9,
    // The five flags stand side by side from here, so flag f is read from column 13 + f, up to 17.
    LineFirstFlag = 13,
};
// Field names in AS_Zeilen, in the order of the grid's flag columns.
const char* const kTextLineFlags[] = {"DruckKV", "DruckAngebot", "DruckLS", "DruckRE", "DruckGU"};

// The query is going to stand inside brackets, where a closing semicolon would be a syntax error.
// Several in a row, as in "...;;", are all removed.
QString withoutStatementEnd(const QString& sql) {
    QString body = sql.trimmed();
    while (body.endsWith(QLatin1Char(';')))
        body.chop(1);
    return body;
}

} // namespace

// No query runs yet: list() opens the rows when they are first needed.
clsAS::clsAS(QObject* parent)
    : QObject(parent), db_(std::make_unique<clsDatabase>()), query_(defaultList()) {}

clsAS::~clsAS() {
    // The grid may outlive the rows it showed.
    if (records_)
        records_->SetRecordset(nullptr);
}

// --- The list's query --------------------------------------------------------

clsAS::ListQuery clsAS::defaultList() {
    // The empty condition makes listStatement and ListPrintSQL leave out their WHERE.
    return {QString(), QStringLiteral("Artikelnummer"),
            QStringLiteral("SELECT * FROM [AS] ORDER BY Artikelnummer")};
}

clsAS::ListQuery clsAS::searchList(const QString& condition, const QString& order) {
    // Condition and order are also kept apart from the statement, so that listStatement can add
    // the search row's filter to them.
    return {condition, order,
            QStringLiteral("SELECT * FROM [AS] WHERE ") + condition + QStringLiteral(" ORDER BY ") + order};
}

// A selection may be any query over [AS]: the list takes the articles whose
// IDs it gives, so the search row can narrow it and a print can take them.
clsAS::ListQuery clsAS::selectionList(const QString& sql) {
    const QString body = withoutStatementEnd(sql);
    // The order inside a subquery does not carry over to the outer rows, so it is taken out and
    // set again on the list. The query itself has to return a column ID.
    const QString order = Globales::GetOrderBy(body);
    return {QStringLiteral("ID IN (SELECT ID FROM (") + body + QStringLiteral("))"),
            order.isEmpty() ? QStringLiteral("Artikelnummer") : order, sql};
}

QString clsAS::listStatement() const {
    // Each part gets its own brackets because either may contain OR. Without them, A OR B joined
    // with C would be read as A OR (B AND C) and let through rows that the filter excludes.
    QStringList terms;
    if (!query_.condition.isEmpty())
        terms << QLatin1Char('(') + query_.condition + QLatin1Char(')');
    if (!filter_.isEmpty())
        terms << QLatin1Char('(') + filter_ + QLatin1Char(')');
    QString sql = QStringLiteral("SELECT * FROM [AS]");
    if (!terms.isEmpty())
        sql += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    return sql + QStringLiteral(" ORDER BY ") + query_.order;
}

// Takes the whole selection in the order of the article number; the search row's filter and the
// order of the list play no part.
QString clsAS::ListPrintSQL() const {
    QString sql = QStringLiteral("SELECT [AS].* FROM [AS]");
    if (!query_.condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + query_.condition;
    return sql + QStringLiteral(" ORDER BY [AS].Artikelnummer;");
}

void clsAS::SetLetzteSQL(const QString& sql) {
    // There is no way back to the former query here: if the new one cannot be opened, openList
    // reports it and the list is empty. Selection is the call that keeps the old list.
    query_ = selectionList(sql);
    sortOrder_.clear();
    openList();
}

// --- The list's rows ---------------------------------------------------------

Recordset* clsAS::list() {
    // Can still return null when opening fails, so callers have to check. The next call then tries
    // again.
    if (!list_)
        openList();
    return list_.get();
}

bool clsAS::openList() {
    try {
        RecordsetPtr rows = db_->GetConnection().OpenRecordset(listStatement());
        // The order of a clicked title is set on the recordset and not in the statement, so it
        // must be applied again to each new one.
        if (!sortOrder_.isEmpty())
            rows->SetSort(sortOrder_);
        replaceList(std::move(rows));
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        // The old rows go as well, because they would no longer match query_ and filter_.
        replaceList(nullptr);
        return false;
    }
}

// Opens another query as the list; the previous one stays when it fails.
bool clsAS::reopen(const ListQuery& query) {
    // Reports nothing on failure; the caller decides what follows. A clicked title's order is
    // dropped so that the new query's own order shows.
    const ListQuery previous = query_;
    const QString previousSort = sortOrder_;
    query_ = query;
    sortOrder_.clear();
    try {
        replaceList(db_->GetConnection().OpenRecordset(listStatement()));
        return true;
    } catch (const AppError&) {
        // OpenRecordset throws before replaceList is entered, so list_ and the grid still hold the
        // former rows and only the two members need restoring.
        query_ = previous;
        sortOrder_ = previousSort;
        return false;
    }
}

// The grid lets go of the old rows before they go.
void clsAS::replaceList(RecordsetPtr rows) {
    if (records_)
        records_->SetRecordset(nullptr);
    list_ = std::move(rows);
    // Also runs with no rows, so the grid is emptied when a list could not be opened.
    showListInGrid();
}

bool clsAS::anyArticle(const QString& condition) {
    // The filter is included, so an article hidden by the search row does not count as a match. A
    // statement that fails counts as no match.
    QString sql = QStringLiteral("SELECT TOP 1 ID FROM [AS] WHERE (") + condition + QLatin1Char(')');
    if (!filter_.isEmpty())
        sql += QStringLiteral(" AND (") + filter_ + QLatin1Char(')');
    try {
        return !db_->GetConnection().Execute(sql)->Eof();
    } catch (const AppError&) {
        return false;
    }
}

int clsAS::RecordCount() {
    return RecordCursor::Count(list());
}

bool clsAS::Selection(const QString& sql) {
    Globales::MouseBusy();
    auto normal = qScopeGuard([] { Globales::MouseNormal(); });
    const ListQuery previous = query_;
    // The filter still applies, so a selection whose articles are all hidden by the search row
    // counts as empty.
    bool found = reopen(selectionList(sql)) && RecordCount() > 0;
    if (!found) {
        // reopen restores the query only when opening failed. Here it may have succeeded with no
        // rows, so the former query has to be set and run again.
        query_ = previous;
        openList();
    }
    Q_EMIT ListChanged();
    return found;
}

void clsAS::ListeSearch(QString& suchbegriff, int suchspalte) {
    // A column that cannot be searched by prefix ends here with the text and the list unchanged.
    // The two dereferences below rely on this test.
    if (!ArticleColumns::PrefixSearch(suchspalte, suchbegriff))
        return;
    // Looks for the longest beginning that some article has: for "Schraubx", if articles begin
    // with "Schraub" but none with "Schraubx", the result is 7.
    const qsizetype found = PrefixSearch::LongestMatchingStart(suchbegriff, [&](const QString& start) {
        return anyArticle(ArticleColumns::PrefixSearch(suchspalte, start)->condition);
    });
    // The caller's text is shortened too, so an input field can show what was really found.
    suchbegriff.truncate(found);
    const ArticleColumns::Search search = *ArticleColumns::PrefixSearch(suchspalte, suchbegriff);
    // After a failure query_ is the former one again, and openList runs it and reports an error if
    // that fails as well.
    if (!reopen(searchList(search.condition, search.order)))
        openList();
    Q_EMIT ListChanged();
}

void clsAS::ListeSearch(const QString& text, int column) {
    // The copy takes the shortening, so this overload leaves the caller's text alone.
    QString typed = text;
    ListeSearch(typed, column);
}

void clsAS::SearchRowChanged(const QStringList& cells) {
    const QString filter = ArticleColumns::SearchRowCondition(cells);
    // An edit that leads to the same condition runs no query and emits no signal.
    if (filter == filter_)
        return;
    const QString previous = filter_;
    // Has to be set before listStatement reads it. If the query fails, the old filter comes back
    // while list_ and the grid still hold its rows.
    filter_ = filter;
    try {
        RecordsetPtr rows = db_->GetConnection().OpenRecordset(listStatement());
        if (!sortOrder_.isEmpty())
            rows->SetSort(sortOrder_);
        replaceList(std::move(rows));
    } catch (const AppError& error) {
        filter_ = previous;
        clsErrHandler::Report(error);
        return;
    }
    Q_EMIT ListChanged();
}

void clsAS::SortByTitle(int column) {
    // The first click on a title sorts ascending and each further click on the same one turns the
    // order round; another title starts ascending again.
    const bool descending = column == sortColumn_ ? !sortDescending_ : false;
    const std::optional<QString> order = ArticleColumns::TitleOrder(column, descending);
    // Leaves before any member changes, so a title without an order keeps the current sorting.
    if (!order)
        return;
    sortColumn_ = column;
    sortDescending_ = descending;
    sortOrder_ = *order;
    // If the list is not open yet, list() opens it and already applies sortOrder_, which is why
    // that is set first.
    if (Recordset* rows = list()) {
        try {
            rows->SetSort(sortOrder_);
        } catch (const AppError& error) {
            clsErrHandler::Report(error);
        }
    }
    showListInGrid();
    if (grid_)
        grid_->horizontalHeader()->setSortIndicator(column,
                                                    descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void clsAS::Requery() {
    // Taken before openList, because the new recordset has a cursor of its own. 0 means that there
    // was no current article.
    const qint64 current = ID();
    openList();
    if (current != 0)
        moveToId(current);
    Q_EMIT ListChanged();
}

void clsAS::MoveFirst() {
    RecordCursor::MoveFirst(list());
}

bool clsAS::Find(const QString& criterion) {
    return RecordCursor::Find(list(), criterion);
}

qint64 clsAS::ID() const {
    // Reads list_ and not list(), so asking for the ID never opens the list.
    return RecordCursor::Value(list_.get(), QStringLiteral("ID")).toLongLong();
}

bool clsAS::moveToId(qint64 id) {
    // False also when the article exists but the current query or filter leaves it out; callers
    // then reopen the list or widen it.
    return id != 0 && RecordCursor::Count(list()) > 0 && RecordCursor::MoveToId(list(), long(id));
}

// --- The grid ----------------------------------------------------------------

void clsAS::Container(QTableView* grid) {
    PickListSupport::SwitchGrid(*this, grid, grid_, records_, searchRow_);
    if (grid)
        prepareGrid(*grid);
}

void clsAS::prepareGrid(QTableView& grid) {
    // This kind of grid brings its own models for records and search row; for any other they are
    // attached below. Either way both members are set before LayOut needs the records.
    if (auto* filterGrid = qobject_cast<FilterRowGrid*>(&grid)) {
        records_ = filterGrid->recordsModel();
        searchRow_ = filterGrid->listModel();
        filterGrid->FreezeSearchRow();
        connect(filterGrid, &FilterRowGrid::searchRowEdited, this, &clsAS::SearchRowChanged);
        connect(filterGrid, &FilterRowGrid::titleClicked, this, &clsAS::SortByTitle);
        // While the pick list is open, opening a row must not start the editor. The flag is read
        // when the signal comes, not when it is connected.
        connect(filterGrid, &FilterRowGrid::rowOpened, this, [this](int row) {
            if (!pickListOpen_)
                ShowDetailFlex(row);
        });
        grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
    } else {
        // Another grid (the pick list's) gets the search row as well; a
        // search cell is taken once its editor has closed.
        const PickListSupport::Models models =
            PickListSupport::AttachSearchRow(grid, this, [this](const QStringList& cells) { SearchRowChanged(cells); });
        records_ = models.records;
        searchRow_ = models.searchRow;
        grid.horizontalHeader()->setSectionsClickable(true);
        grid.horizontalHeader()->setSortIndicatorShown(true);
        connect(grid.horizontalHeader(), &QHeaderView::sectionClicked, this, &clsAS::SortByTitle);
    }
    PickListSupport::LayOut(grid, *records_, ArticleColumns::Columns(Globales::AktuelleSprache == 1));
}

void clsAS::showListInGrid() {
    PickListSupport::ShowRows(grid_, records_, list_.get());
}

void clsAS::FillContainer() {
    if (!grid_)
        return;
    // openList already shows its rows through replaceList, so only a list that is already open has
    // to be shown here.
    if (!list_)
        openList();
    else
        showListInGrid();
}

// --- The pick list -----------------------------------------------------------

void clsAS::ShowListe(const QString&) {
    // The pick list works on this same object with a grid of its own, so the former grid is
    // remembered and bound again afterwards. The QPointer turns null if that grid is destroyed
    // meanwhile.
    QPointer<QTableView> previous = grid_;
    pickListOpen_ = true;
    const PickListSupport::Choice choice =
        PickListSupport::Show(*this, QStringLiteral("ASSELEKTION_ARTIKELNUMMER"));
    pickListOpen_ = false;
    parameter1_ = choice.parameter1;
    parameter2_ = choice.parameter2;
    // What was typed into the search row must not go on narrowing the list once the pick list has
    // closed.
    if (!filter_.isEmpty()) {
        filter_.clear();
        openList();
    }
    if (previous) {
        Container(previous);
        FillContainer();
    }
}

// --- The editor --------------------------------------------------------------

void clsAS::openEditor(bool neu, qint64 id) {
    // The editor works on this object, and SaveFromForm and CreateFromForm set the flag. Closing
    // it without either leaves the list as it is and emits nothing.
    changed_ = false;
    {
        // The block ends the editor's life before the list is reopened.
        frmASDetail editor(*this, neu);
        // A caller may have set the busy cursor, which must not stay while the user works in the
        // editor.
        Globales::MouseNormal();
        Interaction::current().runModal(editor);
    }
    if (!changed_)
        return;
    openList();
    moveToId(id != 0 ? id : ID());
    Q_EMIT ListChanged();
}

void clsAS::ShowDetailFlex(int row) {
    if (!records_ || row < 1)
        return;
    // Row 0 is the search row, so grid row 1 is record 0 and row 3 is record 2.
    const QVariant key = records_->KeyAt(row - 1);
    if (!key.isValid())
        return;
    Globales::MouseBusy();
    auto normal = qScopeGuard([] { Globales::MouseNormal(); });
    if (!moveToId(key.toLongLong())) {
        // a filter may hide it since the grid was filled
        openList();
        if (!moveToId(key.toLongLong()))
            return;
    }
    openEditor(false, key.toLongLong());
}

void clsAS::ShowNeu() {
    openEditor(true, 0);
}

bool clsAS::FillForm() {
    Recordset* rows = list();
    // The cursor must stand on a record; an empty list or one that could not be opened fills
    // nothing.
    if (!rows || rows->Eof() || rows->Bof())
        return false;
    Globales::FillControlsFromRecord(formControls_, kArticleTable, *rows);
    return true;
}

bool clsAS::FillNeu() {
    clsTag tag;
    for (QWidget* control : formControls_) {
        tag.TagDivide(Globales::TagOf(control));
        // Only controls whose tag names this table are emptied; the others on the form keep their
        // content.
        if (tag.Location() != QLatin1String("DB") || tag.DBTable() != kArticleTable)
            continue;
        // QTextEdit has no property called text, so it needs its own call. Numeric fields start at
        // 0 and the rest empty.
        if (auto* rich = qobject_cast<QTextEdit*>(control))
            rich->clear();
        else if (tag.ControlType().startsWith(QLatin1Char('N'), Qt::CaseInsensitive))
            control->setProperty("text", QStringLiteral("0"));
        else
            control->setProperty("text", QString());
    }
    return true;
}

bool clsAS::SaveFromForm() {
    Recordset* rows = list();
    if (formControls_.isEmpty() || !rows || rows->Eof() || rows->Bof())
        return false;
    // Another workstation may have changed the article since the editor
    // showed it: the office decides rather than losing either change unseen.
    const Globales::SaveDecision decision =
        Globales::SaveOverStoredRow(*db_, formControls_, kArticleTable, *rows, [this] { FillForm(); });
    // Comes before the decision is looked at, so the grid is brought up to date even when the form
    // was not saved.
    if (records_)
        records_->Refresh();
    if (decision != Globales::SaveDecision::Save)
        return false;
    // Makes openEditor reopen the list after the editor has closed.
    changed_ = true;
    return true;
}

bool clsAS::CreateFromForm() {
    if (formControls_.isEmpty())
        return false;
    qint64 id = 0;
    try {
        RecordsetPtr target =
            db_->GetConnection().OpenRecordset(QStringLiteral("SELECT * FROM [AS] WHERE ID = 0"));
        if (!Globales::SaveControlsToRecord(formControls_, kArticleTable, *target, true))
            return false;
        // Read after the save, while the cursor is on the new record, because the list has to find
        // the article by it.
        id = target->Value(QStringLiteral("ID")).toLongLong();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    changed_ = true;
    openList();
    // The current selection or filter may leave the new article out. Then both are dropped, along
    // with the cells of the search row, which would otherwise show a filter that no longer
    // applies.
    if (!moveToId(id)) {
        // The new article is shown with the list it belongs to: all articles.
        filter_.clear();
        if (searchRow_)
            searchRow_->clearFilterCells();
        reopen(defaultList());
        moveToId(id);
    }
    // Shows the article as it is now stored, in place of what was typed.
    FillForm();
    Q_EMIT ListChanged();
    return true;
}

bool clsAS::Naechster() {
    return step(true);
}

bool clsAS::Vorheriger() {
    return step(false);
}

bool clsAS::step(bool forward) {
    Globales::MouseBusy();
    auto normal = qScopeGuard([] { Globales::MouseNormal(); });
    const bool moved = RecordCursor::Step(list(), forward);
    // Runs even when there was no further article, so input not yet saved gives way to the stored
    // values in both cases.
    FillForm();
    return moved;
}

// --- Writes ------------------------------------------------------------------

bool clsAS::deleteArticle(qint64 id) {
    const QString number = QString::number(id);
    const QString sql = QStringLiteral("DELETE * FROM [AS] WHERE ID = ") + number + QLatin1Char(';');
    long deleted = 0;
    try {
        Connection& connection = db_->GetConnection();
        TransactionScope transaction(connection);
        // The text lines go first, as they refer to the article by ID_AS. Both deletes share one
        // transaction, so a failure of the second keeps the text lines as well.
        connection.Execute(QStringLiteral("DELETE * FROM AS_Zeilen WHERE ID_AS = ") + number +
                           QLatin1Char(';'));
        connection.Execute(sql, &deleted);
        transaction.commit();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    // Logged only after the commit. The count is that of the article alone, so an article already
    // deleted elsewhere gives 0, no entry and false.
    if (deleted > 0)
        Globales::WriteLog(sql + QStringLiteral("\r\nEs wurden ") + QString::number(deleted) +
                               QStringLiteral(" Datensätze aus der Tabelle 'AS' gelöscht"),
                           4);
    return deleted > 0;
}

bool clsAS::Delete(int row) {
    return DeleteRows({row}) == 1;
}

int clsAS::DeleteRows(const QList<int>& rows) {
    if (!records_)
        return 0;
    // The rows are turned into IDs before anything is deleted, so the deletes do not depend on
    // grid positions. Row 0, the search row, and rows without a record are skipped.
    QList<qint64> ids;
    for (int row : rows) {
        const QVariant key = row >= 1 ? records_->KeyAt(row - 1) : QVariant();
        if (key.isValid())
            ids << key.toLongLong();
    }
    int deleted = 0;
    // Each article has its own transaction, so one that fails does not hold up the others. A row
    // given twice counts once, since the second delete finds nothing.
    for (qint64 id : ids)
        deleted += deleteArticle(id) ? 1 : 0;
    if (!ids.isEmpty()) {
        openList();
        Q_EMIT ListChanged();
    }
    return deleted;
}

bool clsAS::CreateFromAR(QAbstractItemView& lines) {
    if (!lines.model())
        return false;
    return CreateFromLines(*lines.model(), Globales::GetSelectedRows(&lines));
}

bool clsAS::CreateFromLines(const QAbstractItemModel& lines, QList<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.removeIf([&lines](int row) { return row < 0 || row >= lines.rowCount(); });
    if (rows.isEmpty())
        return false;
    const auto text = [&lines](int row, int column) {
        return lines.index(row, column).data(Qt::EditRole).toString();
    };
    // A cell that holds no readable number counts as 0.
    const auto number = [&lines](int row, int column) {
        return Globales::ReadNumber(lines.index(row, column).data(Qt::EditRole)).value_or(0);
    };
    const auto flag = [&lines](int row, int column) {
        return lines.index(row, column).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    };
    const int first = rows.first();
    const QString shortText = text(first, LineShortText);
    try {
        Connection& connection = db_->GetConnection();
        TransactionScope transaction(connection);
        RowInserter articles(connection, QStringLiteral("[AS]"), QStringLiteral("ID"));
        // insert returns the new ID, which the text lines need as ID_AS. The Matchcode is the
        // start of the short text: "Holzschraube" gives "HOLZSCHRAU".
        const qint64 id = articles.insert({{"Artikelnummer", text(first, LineNumber)},
                                           {"Einheit", text(first, LineUnit)},
                                           {"Kurzbezeichnung", shortText},
                                           {"EKPreis", number(first, LinePurchasePrice)},
                                           {"VKPreis", number(first, LineSellingPrice)},
                                           {"Steuersatz", number(first, LineRate)},
                                           {"Matchcode", shortText.left(10).toUpper()}});
        RowInserter textLines(connection, QStringLiteral("AS_Zeilen"), QString());
        int line = 0;
        // The first row is already the article. With a single row selected the loop does nothing
        // and the article has no text lines.
        for (int row : rows.mid(1)) {
            QList<std::pair<QString, QVariant>> values = {{QStringLiteral("ID_AS"), id},
                                                          {QStringLiteral("Zeile"), ++line},
                                                          {QStringLiteral("Text"), text(row, LineShortText)}};
            for (int f = 0; f < 5; ++f)
                values.append({QString::fromLatin1(kTextLineFlags[f]), flag(row, LineFirstFlag + f)});
            textLines.insert(values);
        }
        // Only now does the article count as stored, so a text line that fails takes the article
        // with it. The list is not reopened here; Requery brings the new article into view.
        transaction.commit();
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}
