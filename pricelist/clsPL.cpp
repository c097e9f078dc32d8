/*
 * Answers price-list lookups by number or code and runs the list window with its search, sort,
 * editor, deletion, export and import. Lookups use entries_, an in-memory index loaded on first
 * need and marked stale after writes; the window works on list_, a recordset built from
 * searchCondition_, filter_ and sortOrder_. The getters read the entry at current_, a position in
 * the index. After a move in list_, followList has to run so that current_ names the same entry as
 * the recordset's row.
 */
#include "pricelist/clsPL.h"

#include "core/base/ProcessValues.h"
#include "core/binding/ChangedSinceRead.h"
#include "core/binding/ControlBinding.h"
#include "core/binding/FilterRowGrid.h"
#include "core/binding/FilterRowModel.h"
#include "core/binding/RecordsetModel.h"
#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/settings/GridFont.h"
#include "core/settings/clsFS.h"
#include "core/settings/clsOption.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsTag.h"
#include "core/util/AppError.h"
#include "core/util/ValueReading.h"
#include "pricelist/PriceListColumns.h"
#include "core/db/RowsetXml.h"
#include "pricelist/frmPRLDetail.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QSaveFile>
#include <QScopeGuard>

namespace {

const QString kSource = QStringLiteral("clsPL");

// The next free name: "preisliste.xml", then "preisliste_1.xml", ...
QString freeFileName(const QString& destination) {
    if (!QFileInfo::exists(destination))
        return destination;
    const QFileInfo info(destination);
    // completeBaseName cuts off only the last suffix, so "liste.2.xml" continues as
    // "liste.2_1.xml".
    const QString stem = info.dir().filePath(info.completeBaseName());
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int counter = 1;; ++counter) {
        const QString candidate = stem + QLatin1Char('_') + QString::number(counter) + suffix;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString informationTitle() {
    return QStringLiteral("Ruvol 7100");
}

} // namespace

// The entries and the firm's rules are read when a lookup first needs them:
// the list window shows its rows without them.
clsPL::clsPL(QObject* parent) : QObject(parent), ownDatabase_(std::make_unique<clsDatabase>()) {
    db_ = ownDatabase_.get();
}

// Borrows the database, which must outlive this object. ServiceRelink uses this form so that the
// entries are read on the connection of its own transaction.
clsPL::clsPL(clsDatabase& database, QObject* parent) : QObject(parent), db_(&database) {}

clsPL::~clsPL() {
    if (auto* grid = qobject_cast<FilterRowGrid*>(container_.data())) {
        Globales::SaveFlexGridColumnWidths(grid);
        // the grid may outlive the rows it showed
        grid->recordsModel()->SetRecordset(nullptr);
    }
}

void clsPL::readFirmSettings() const {
    // Set before the attempt: a failing read is reported once, and later lookups go on with the
    // values read up to then instead of reporting again for each number.
    firmRead_ = true;
    try {
        clsFS firm;
        region_.land = firm.Land();
        region_.bundesland = firm.Bundesland();
        region_.userCode3 = firm.IsUserCode(3);
        region_.userCode10 = firm.IsUserCode(10);
        region_.userCode49 = firm.IsUserCode(49);
        const std::optional<Field> ignore = firm.FeldByName(QStringLiteral("OrtsklasseIgnorieren"));
        // A missing field, or one that holds no number, counts as not ignoring the location class.
        ignoreLocationClass_ = ignore && Globales::ReadNumber(ignore->Value).value_or(0) != 0;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

void clsPL::loadEntries() const {
    // current_ is a position, which a reload can shift, so the ID carries the selection across: an
    // entry that moves from position 7 to 8 stays the current one.
    const qint64 id = current_ >= 0 && current_ < entries_.size() ? entries_.at(current_).id : 0;
    // Set before loading for the same reason as firmRead_: a failure is not repeated and reported
    // at each lookup.
    entriesRead_ = true;
    try {
        if (db_->IsOpen())
            entries_.load(db_->GetConnection());
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    current_ = entries_.indexOfId(id);
}

// May reload and thereby change current_, so a method that needs both calls index() first and
// reads current_ afterwards, as entry() does.
const PriceListIndex& clsPL::index() const {
    if (!entriesRead_)
        loadEntries();
    return entries_;
}

const ServiceNumberRegion& clsPL::region() const {
    if (!firmRead_)
        readFirmSettings();
    return region_;
}

// --- Lookups ---------------------------------------------------------------

QString clsPL::LeistungsnummerToPlainLNR(const QString& lnr) const {
    // region() loads the firm's settings on first use; privat_ must already hold the customer's
    // kind. A number without a mapping becomes an AppError, which ServiceRelink catches per line
    // to count it as unmapped.
    const std::optional<QString> plain = ServiceNumberRules::PlainNumber(lnr, region(), privat_);
    if (!plain)
        throw AppError(13, QStringLiteral("Typen unverträglich"),
                       kSource + QStringLiteral(".LeistungsnummerToPlainLNR"));
    return *plain;
}

// Pads the number, maps it to its band and searches the index for the result: in Wien "1234"
// becomes "1200", and the ID of that entry is returned. Without an entry the result is 0 and
// bezeichnung, if given, is emptied, so no text of an earlier lookup remains.
qint64 clsPL::LeistungsnummerToID(const QString& lnr, QString* bezeichnung) const {
    const PriceListIndex& entries = index();
    const int found = entries.indexOfNumber(LeistungsnummerToPlainLNR(ServiceNumberRules::FourDigits(lnr)));
    if (bezeichnung)
        *bezeichnung = found < 0 ? QString() : entries.at(found).bezeichnung;
    return found < 0 ? 0 : entries.at(found).id;
}

// Only the first character of the code counts, so "AB" is looked up as "A". The current entry is
// left alone, unlike in GotoKennung. No match gives 0 and an empty lnr.
qint64 clsPL::SonderKennungToID(const QString& kennung, QString* lnr) const {
    const PriceListIndex& entries = index();
    const int found = entries.indexOfCodeById(kennung.left(1));
    if (lnr)
        *lnr = found < 0 ? QString() : entries.at(found).lnr;
    return found < 0 ? 0 : entries.at(found).id;
}

// A miss clears the current entry rather than keeping the former one; the getters then return 0,
// false or empty values.
bool clsPL::GotoID(qint64 id) {
    current_ = index().indexOfId(id);
    return current_ >= 0;
}

bool clsPL::GotoKennung(const QString& kennung) {
    // A code with lower-case letters is refused before current_ is touched, whereas an upper-case
    // code that is not found clears the current entry.
    if (kennung != kennung.toUpper())
        return false;
    current_ = index().indexOfCodeInListOrder(kennung);
    return current_ >= 0;
}

void clsPL::Ortsklasse(int& klasse) {
    region(); // reads whether the firm ignores location classes
    // The class is clamped to 1 to 3, so 0 becomes 1 and 5 becomes 3, and is 1 for a firm that
    // ignores classes. It is written back so that the caller continues with the class in force.
    ortsklasse_ = ignoreLocationClass_ ? 1 : std::clamp(klasse, 1, 3);
    klasse = ortsklasse_;
}

// The pricing month ends on the day before the first of the next month.
void clsPL::aktJahr(int jahr) {
    aktJahr_ = jahr;
    // monthEnd_ depends on year and month, so both setters compute it, and they may be called in
    // either order.
    aktMonat(aktMonat_);
}

void clsPL::aktMonat(int monat) {
    aktMonat_ = monat;
    // December 2024 gives 24300 months, hence year 2025 and month 0 + 1, the first of January
    // 2025; one day less is 31 December 2024. June 2024 gives 24294, hence 1 July and 30 June.
    const int months = aktJahr_ * 12 + monat; // months from year 0 to the one after
    const QDate nextFirst(months / 12, months % 12 + 1, 1);
    // Kept as a Julian day number; 0 means that no valid pricing month is set.
    monthEnd_ = aktJahr_ > 0 && nextFirst.isValid() ? nextFirst.toJulianDay() - 1 : 0;
}

// The pointer leads into entries_ and must not be kept across a call that can reload them. Null
// means that there is no current entry, which the getters turn into their zero value.
const PriceListEntry* clsPL::entry() const {
    const PriceListIndex& entries = index();
    return current_ < 0 || current_ >= entries.size() ? nullptr : &entries.at(current_);
}

qint64 clsPL::ID() const {
    const PriceListEntry* e = entry();
    return e ? e->id : 0;
}

QString clsPL::LNR() const {
    const PriceListEntry* e = entry();
    return e ? e->lnr : QString();
}

int clsPL::Gruppe() const {
    const PriceListEntry* e = entry();
    return e ? e->gruppe : 0;
}

Cents clsPL::Preis() const {
    const PriceListEntry* e = entry();
    if (!e)
        return {};
    // Preis, Zuschlag and BerechnungAb ask the same newValuesApply, so that price, surcharge and
    // threshold come from the same set, current or new. A change to one of them must keep this in
    // step.
    return newValuesApply(*e) ? e->preisNeu[size_t(klasse())] : e->preis[size_t(klasse())];
}

UnitRate clsPL::Zuschlag() const {
    const PriceListEntry* e = entry();
    if (!e)
        return {};
    return newValuesApply(*e) ? e->zuschlagNeu[size_t(klasse())] : e->zuschlag[size_t(klasse())];
}

int clsPL::BerechnungAb() const {
    const PriceListEntry* e = entry();
    if (!e)
        return 0;
    return newValuesApply(*e) ? e->berechnungAbNeu : e->berechnungAb;
}

// The times have a single set of values, so the pricing month plays no part here, unlike for the
// prices.
double clsPL::ZeitBedarfBasis() const {
    const PriceListEntry* e = entry();
    return e ? e->zeit[size_t(klasse())] : 0;
}

double clsPL::ZeitBedarfZuschlag() const {
    const PriceListEntry* e = entry();
    return e ? e->zeitZuschlag[size_t(klasse())] : 0;
}

bool clsPL::SonderKehrung() const {
    const PriceListEntry* e = entry();
    return e && e->sonderKehrung;
}

bool clsPL::Rabatt() const {
    const PriceListEntry* e = entry();
    return e && e->rabatt;
}

qint64 clsPL::SonderBauart() const {
    const PriceListEntry* e = entry();
    return e ? e->sonderBauart : 0;
}

bool clsPL::Hauptueberpruefung() const {
    const PriceListEntry* e = entry();
    return e && e->hauptueberpruefung;
}

// --- The list ----------------------------------------------------------------

QString clsPL::LetzteSQL() const {
    // Names the search condition and the query's order but leaves out the search row's filter and
    // a sort by title, so it can select more rows than the list shows.
    QString sql = QStringLiteral("SELECT * FROM [PL]");
    if (!searchCondition_.isEmpty())
        sql += QStringLiteral(" WHERE ") + searchCondition_;
    return sql + QStringLiteral(" ORDER BY ") + queryOrder_;
}

QString clsPL::listStatement() const {
    QString sql = QStringLiteral("SELECT * FROM [PL]");
    QStringList conditions;
    // The parentheses keep a condition that contains OR together: without them "A OR B AND C"
    // would be read as "A OR (B AND C)".
    if (!searchCondition_.isEmpty())
        conditions << QLatin1Char('(') + searchCondition_ + QLatin1Char(')');
    if (!filter_.isEmpty())
        conditions << QLatin1Char('(') + filter_ + QLatin1Char(')');
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return sql + QStringLiteral(" ORDER BY ") + queryOrder_;
}

// Opens the list on first use. After a failed opening the result is null, so callers have to test
// it.
Recordset* clsPL::list() {
    if (!list_)
        openList();
    return list_.get();
}

// Opens the list with its query, filter and sort; on failure the list is
// empty (reported).
void clsPL::openList() {
    try {
        replaceList(openStatement());
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        replaceList(nullptr);
    }
}

// Touches neither list_ nor the grid. If the statement fails, the exception leaves here before
// replaceList runs, and this is how reopen and SearchRowChanged keep the rows shown so far.
RecordsetPtr clsPL::openStatement() {
    RecordsetPtr rows = db_->GetConnection().OpenRecordset(listStatement());
    // The rows already arrive in the query's order; they are sorted again only when a title click
    // has chosen another one.
    if (sortOrder_.compare(queryOrder_, Qt::CaseInsensitive) != 0)
        rows->SetSort(sortOrder_);
    return rows;
}

// The grid lets go of the old rows before they go.
void clsPL::replaceList(RecordsetPtr rows) {
    auto* grid = qobject_cast<FilterRowGrid*>(container_.data());
    if (grid)
        grid->recordsModel()->SetRecordset(nullptr);
    // Destroys the former recordset, so a pointer obtained from list() earlier is invalid from
    // here on.
    list_ = std::move(rows);
    showListInGrid();
}

// Re-reads the list with another query; the previous one stays when the new
// one fails.
bool clsPL::reopen(const QString& condition, const QString& order) {
    const QString previousCondition = searchCondition_;
    const QString previousOrder = queryOrder_;
    const QString previousSort = sortOrder_;
    // The members must be set before openStatement, which builds its statement from them. A sort
    // chosen by title is dropped, since the new order becomes the sort as well.
    searchCondition_ = condition;
    queryOrder_ = order;
    sortOrder_ = order;
    try {
        replaceList(openStatement());
        return true;
    } catch (const AppError&) {
        searchCondition_ = previousCondition;
        queryOrder_ = previousOrder;
        sortOrder_ = previousSort;
        return false;
    }
}

int clsPL::RecordCount() {
    try {
        Recordset* rows = list();
        return rows ? rows->RecordCount() : 0;
    } catch (const AppError&) {
        return 0;
    }
}

// Disconnects and empties the former grid, so that its signals no longer reach this object and it
// holds no rows of list_. The new control is only prepared here; FillContainer brings the rows.
void clsPL::Container(QWidget* control) {
    if (auto* old = qobject_cast<FilterRowGrid*>(container_.data())) {
        disconnect(old, nullptr, this, nullptr);
        old->recordsModel()->SetRecordset(nullptr);
    }
    container_ = control;
    if (auto* grid = qobject_cast<FilterRowGrid*>(control))
        prepareGrid(*grid);
}

void clsPL::prepareGrid(FilterRowGrid& grid) {
    RecordsetModel* records = grid.recordsModel();
    const QList<RecordsetColumn> columns = PriceListColumns::Columns(italian_);
    records->SetColumns(columns);
    records->SetKeyField(QStringLiteral("ID"));
    grid.setFont(GridFont::FromSetting(clsOption().TextBoxRegistryValue(QStringLiteral("GridSchriftart"),
                                                                        QStringLiteral("Tahoma;8;Normal"))));
    grid.setStyleSheet(QStringLiteral("QTableView { background: white; }"));
    // The unique connections keep a grid that is prepared twice from triggering each slot twice.
    connect(&grid, &FilterRowGrid::searchRowEdited, this, &clsPL::SearchRowChanged, Qt::UniqueConnection);
    connect(&grid, &FilterRowGrid::titleClicked, this, &clsPL::SortByTitle, Qt::UniqueConnection);
    connect(&grid, &FilterRowGrid::rowOpened, this, &clsPL::ShowDetailFlex, Qt::UniqueConnection);
    for (int column = 0; column < columns.size(); ++column)
        grid.setColumnHidden(column, columns.at(column).hidden);
    // Comes last, because the widths belong to the columns set and hidden above.
    Globales::LoadFlexGridColumnWidths(&grid);
}

// Screen updates wait while the grid takes the rows.
void clsPL::showListInGrid() {
    auto* grid = qobject_cast<FilterRowGrid*>(container_.data());
    if (!grid)
        return;
    grid->setUpdatesEnabled(false);
    grid->recordsModel()->SetRecordset(list_.get());
    grid->setUpdatesEnabled(true);
}

void clsPL::FillContainer() {
    if (qobject_cast<FilterRowGrid*>(container_.data())) {
        // openList hands its rows to the grid itself through replaceList; only a list that is
        // already open has to be shown explicitly.
        if (!list_)
            openList();
        else
            showListInGrid();
    } else if (auto* combo = qobject_cast<QComboBox*>(container_.data())) {
        fillCombo(*combo);
    }
}

void clsPL::fillCombo(QComboBox& combo) {
    combo.clear();
    Recordset* rows = list();
    if (!rows)
        return;
    const QString text = italian_ ? QStringLiteral("Tariftext") : QStringLiteral("Bezeichnung");
    try {
        // The loop moves the cursor of list_, which the editor and followList also use, so the
        // current row is remembered and restored. At either end there is no row to remember.
        const QVariant bookmark = rows->Eof() || rows->Bof() ? QVariant() : rows->Bookmark();
        if (rows->RecordCount() > 0)
            rows->MoveFirst();
        for (; !rows->Eof(); rows->MoveNext())
            combo.addItem(rows->Value(QStringLiteral("LNR")).toString() + QLatin1Char(' ') +
                              rows->Value(text).toString(),
                          rows->Value(QStringLiteral("ID")));
        if (bookmark.isValid())
            rows->SetBookmark(bookmark);
    } catch (const AppError&) {
        // the items read so far stay
    }
}

void clsPL::refillContainer() {
    // This alone updates a grid but not a combo box, which gets its items from FillContainer.
    openList();
    FillContainer();
}

void clsPL::Requery() {
    // Marked stale first, so that followList below reloads the index and finds entries added since
    // the last load.
    entriesRead_ = false;
    openList();
    Recordset* rows = list_.get();
    try {
        if (rows && rows->RecordCount() > 0)
            rows->MoveFirst();
    } catch (const AppError&) {
        // an empty list stays empty
    }
    followList();
    if (qobject_cast<QComboBox*>(container_.data()))
        FillContainer();
}

void clsPL::followList() {
    const Recordset* rows = list_.get();
    // Without a current row there is no current entry either. Otherwise the index is searched by
    // the row's ID, as positions in the list and in the index need not agree.
    if (!rows || rows->Eof() || rows->Bof()) {
        current_ = -1;
        return;
    }
    try {
        current_ = index().indexOfId(rows->Value(QStringLiteral("ID")).toLongLong());
    } catch (const AppError&) {
        current_ = -1;
    }
}

bool clsPL::moveListTo(qint64 id) {
    Recordset* rows = list();
    if (!rows)
        return false;
    try {
        // The search starts at the first row, whichever row was current. A miss ends at Eof, where
        // followList clears the current entry and the result is false; an exception leaves
        // current_ unchanged.
        if (rows->RecordCount() > 0)
            rows->MoveFirst();
        rows->Find(QStringLiteral("ID = ") + QString::number(id));
    } catch (const AppError&) {
        return false;
    }
    followList();
    return !rows->Eof();
}

void clsPL::ListeSearch(QString& suchbegriff, int suchspalte) {
    // Shortens the term from its end until rows are found: if "Kehrx" has none, "Kehr" is tried
    // next. The term is a reference, so the caller sees the text that finally matched.
    for (;;) {
        const std::optional<PriceListColumns::Search> search =
            PriceListColumns::ListSearch(suchspalte, suchbegriff, italian_);
        if (!search)
            return;
        // An empty condition (a yes/no text the column cannot take) keeps the
        // previous query, as a failing statement does.
        if (!search->condition.isEmpty())
            reopen(search->condition, search->order);
        // RecordCount gives 0 on failure, so the test for an empty term is what guarantees that
        // the loop ends.
        if (RecordCount() > 0 || suchbegriff.isEmpty())
            break;
        suchbegriff.chop(1);
    }
    followList();
}

// Removes the search row's filter but not the condition of ListeSearch. True means that the list
// was read again; false that there was no filter to remove.
bool clsPL::ClearSelection() {
    if (auto* grid = qobject_cast<FilterRowGrid*>(container_.data()))
        grid->listModel()->clearFilterCells();
    if (filter_.isEmpty())
        return false;
    filter_.clear();
    openList();
    return true;
}

void clsPL::SearchRowChanged(const QStringList& cells) {
    const QString filter = PriceListColumns::SearchRowCondition(cells, italian_);
    // Edits that lead to the same condition end here without another query.
    if (filter == filter_)
        return;
    const QString previous = filter_;
    // listStatement reads filter_, so it is set before the query runs and restored if that fails;
    // otherwise later re-reads would repeat the failing condition.
    filter_ = filter;
    try {
        replaceList(openStatement());
    } catch (const AppError& error) {
        filter_ = previous;
        clsErrHandler::Report(error);
        return;
    }
    Q_EMIT HasChanged();
}

void clsPL::SortByTitle(int column) {
    // A second click on the same title reverses the order, another title starts ascending: clicks
    // on columns 2, 2 and 5 sort ascending, descending, ascending.
    const bool descending = column == sortColumn_ ? !sortDescending_ : false;
    const std::optional<QString> order = PriceListColumns::TitleOrder(column, descending, italian_);
    // A column without an order leaves before anything is stored, so the former sort and its
    // indicator stay.
    if (!order)
        return;
    sortColumn_ = column;
    sortDescending_ = descending;
    sortOrder_ = *order;
    if (Recordset* rows = list()) {
        try {
            // Sorts the open rows without a new query. sortOrder_ is kept as well, so that
            // openStatement applies the same sort after the next read.
            rows->SetSort(sortOrder_);
        } catch (const AppError& error) {
            clsErrHandler::Report(error);
        }
    }
    showListInGrid();
    if (auto* grid = qobject_cast<FilterRowGrid*>(container_.data()))
        grid->horizontalHeader()->setSortIndicator(column,
                                                   descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// --- Deleting, new prices, export and import ---------------------------------

bool clsPL::entryInUse(qint64 id) {
    // Two lookups instead of one count over the join of both tables, whose
    // rows multiply for an entry that many services use.
    const QString number = QString::number(id);
    for (const char* table : {"DLSoll", "DLIst"}) {
        RecordsetPtr uses = db_->GetConnection().Execute(QStringLiteral("SELECT TOP 1 ID FROM ") +
                                                         QString::fromLatin1(table) +
                                                         QStringLiteral(" WHERE PL_ID = ") + number);
        if (!uses->Eof())
            return true;
    }
    return false;
}

// Returns 0 when the entry is gone, 1 when no entry row is selected, 2 when a service uses the
// entry and 4 when the container is no grid. A database error leaves as an AppError. Callers
// depend on these numbers.
int clsPL::Loeschen() {
    auto* grid = qobject_cast<FilterRowGrid*>(container_.data());
    if (!grid)
        return 4;
    const int row = grid->selectedRow();
    const QVariant key = grid->keyAt(row);
    if (row < 1 || !key.isValid())
        return 1;
    const qint64 id = key.toLongLong();
    if (entryInUse(id))
        return 2;
    // The check again in the delete itself: a service may have taken the
    // entry since.
    const QString number = QString::number(id);
    long deleted = 0;
    db_->GetConnection().Execute(QStringLiteral("DELETE FROM PL WHERE ID = ") + number +
                                     QStringLiteral(" AND NOT EXISTS (SELECT ID FROM DLSoll WHERE PL_ID = ") +
                                     number +
                                     QStringLiteral(") AND NOT EXISTS (SELECT ID FROM DLIst WHERE PL_ID = ") +
                                     number + QStringLiteral(");"),
                                 &deleted);
    // Nothing deleted has two causes: a service has taken the entry, which gives 2, or the row had
    // already gone, which goes on as a success and refreshes the list.
    if (deleted == 0 && entryInUse(id))
        return 2;
    afterWrite();
    refillContainer();
    Q_EMIT HasChanged();
    return 0;
}

// Returns the number of entries changed, or -1 after a reported failure. It marks the index stale
// but does not read list_ again, so a caller that shows the list has to requery.
qint64 clsPL::PreiseNeuAktuell() {
    long changed = 0;
    try {
        // Takes the entries that have a valid-from date, whatever that date is. Clearing GueltigAb
        // in the same statement keeps a second run from copying the zeroed new columns over the
        // prices.
        db_->GetConnection().Execute(
            QStringLiteral(
                "UPDATE PL SET PL.Preis1 = [Preis1Neu], PL.Preis2 = [Preis2Neu], PL.Preis3 = [Preis3Neu], "
                "PL.Zuschlag1 = [Zuschlag1Neu], PL.Zuschlag2 = [Zuschlag2Neu], "
                "PL.Zuschlag3 = [Zuschlag3Neu], PL.Objektgebuehr = [ObjektgebuehrNeu], "
                "PL.BerechnungAb = [BerechnungAbNeu], PL.GueltigAb = Null, "
                "PL.ObjektgebuehrNeu = 0, PL.Preis1Neu = 0, PL.Preis2Neu = 0, "
                "PL.Preis3Neu = 0, PL.Zuschlag1Neu = 0, PL.Zuschlag2Neu = 0, "
                "PL.Zuschlag3Neu = 0, PL.BerechnungAbNeu = 0 "
                "WHERE (((PL.GueltigAb) Is Not Null));"),
            &changed);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return -1;
    }
    afterWrite();
    return changed;
}

QString clsPL::SaveXML(const QString& destination) {
    const QString file = freeFileName(destination);
    // Exports the rows of list_, so the search condition and the search row's filter limit what is
    // written.
    Recordset* rows = list();
    if (!rows)
        throw AppError(3021, QStringLiteral("Die Preisliste konnte nicht gelesen werden."), kSource);
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed export
    // leaves no half-written file under the final name.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw AppError(75, QStringLiteral("Die Datei '%1' kann nicht geschrieben werden.").arg(file),
                       kSource);
    // The row is remembered so that the editor and the current entry do not depend on where the
    // export leaves the cursor.
    const QVariant bookmark = rows->Eof() || rows->Bof() ? QVariant() : rows->Bookmark();
    RowsetXml::Write(*rows, QStringLiteral("PL"), out);
    if (bookmark.isValid())
        rows->SetBookmark(bookmark);
    if (!out.commit())
        throw AppError(75, QStringLiteral("Die Datei '%1' kann nicht geschrieben werden.").arg(file),
                       kSource);
    Globales::ShowMessage(QStringLiteral("Die Preisliste wurde erfolgreich exportiert nach: \n") + file,
                          MsgStyle::Information, informationTitle());
    return file;
}

void clsPL::LoadXML(const QString& fileName) {
    QFile in(fileName);
    if (!QFileInfo::exists(fileName))
        return;
    std::optional<RowsetXml::Table> table;
    if (in.open(QIODevice::ReadOnly))
        table = RowsetXml::Read(in);
    // Covers a file that could not be opened as well as content that could not be read; a missing
    // file has already returned without a message.
    if (!table) {
        Globales::ShowMessage(
            QStringLiteral("Die Importdatei enthält keine Daten oder konnte nicht geöffnet werden!"),
            MsgStyle::Information, informationTitle());
        return;
    }
    // Finds the column that identifies an entry, ignoring case; -1 when the file has none, and the
    // rows then carry an invalid QVariant as their number.
    const int lnrColumn = [&table] {
        for (int i = 0; i < table->columns.size(); ++i)
            if (table->columns.at(i).name.compare(QLatin1String("LNR"), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }();
    const QString question = QStringLiteral("Wollen Sie ") + QString::number(table->rows.size()) +
                             QStringLiteral(" Preislisteneinträge importieren?");
    if (Globales::AskYesNo(question) == MsgResult::Yes) {
        // Rows are saved one by one without a common transaction: a refused or failed row is
        // skipped, and those already written stay.
        for (const QVariantList& values : table->rows) {
            const QVariant lnr = lnrColumn < 0 ? QVariant() : values.value(lnrColumn);
            try {
                RecordsetPtr target =
                    db_->GetConnection().OpenRecordset(QStringLiteral("SELECT * FROM PL WHERE LNR = ") +
                                                       Globales::SQLString(lnr) + QLatin1Char(';'));
                // The service number decides between a new entry and an existing one, which is
                // overwritten only after a question.
                if (target->Eof()) {
                    target->AddNew();
                } else if (Globales::AskYesNo(
                               QStringLiteral("Wollen Sie den bestehenden Preislisteneintrag ") +
                               lnr.toString() + QStringLiteral(" überschreiben?")) != MsgResult::Yes) {
                    continue;
                }
                for (int i = 0; i < table->columns.size(); ++i) {
                    const QString& name = table->columns.at(i).name;
                    // The file's ID is not taken over, because service lines refer to entries by
                    // ID through PL_ID and an overwritten entry must keep its own. Columns that PL
                    // does not have are skipped.
                    if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 ||
                        target->FieldIndex(name) < 0)
                        continue;
                    target->SetValue(name, values.value(i));
                }
                target->Update();
            } catch (const AppError& error) {
                // this row stays as it was; the next one follows
                clsErrHandler::Report(error);
            }
        }
    }
    afterWrite();
    refillContainer();
}

// --- The entry editor ------------------------------------------------------

void clsPL::openEditor(bool neu) {
    frmPRLDetail editor(*this, neu);
    // Reset before the editor runs; SaveFromForm and CreateFromForm set it while the dialog is
    // open, and it decides afterwards whether the list is read again.
    changed_ = false;
    // runModal returns only when the editor closes, so the busy cursor the callers have set must
    // end here and not with their scope guards.
    Globales::MouseNormal();
    Interaction::current().runModal(editor);
    if (!changed_)
        return;
    if (neu)
        entriesRead_ = false;
    refillContainer();
}

void clsPL::ShowDetail() {
    Globales::MouseBusy();
    auto normal = qScopeGuard([] { Globales::MouseNormal(); });
    Recordset* rows = list();
    try {
        // The editor opened this way starts at the first row of the list, not at the entry that
        // was current.
        if (rows && rows->RecordCount() > 0)
            rows->MoveFirst();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    followList();
    openEditor(false);
}

void clsPL::ShowDetailFlex(int row) {
    auto* grid = qobject_cast<FilterRowGrid*>(container_.data());
    if (!grid || row < 1)
        return;
    const QVariant key = grid->keyAt(row);
    if (!key.isValid())
        return;
    Globales::MouseBusy();
    auto normal = qScopeGuard([] { Globales::MouseNormal(); });
    // If the entry is not found in the open rows, the list is read once more; if it is still
    // missing, the editor does not open.
    if (!moveListTo(key.toLongLong())) {
        openList();
        if (!moveListTo(key.toLongLong()))
            return;
    }
    openEditor(false);
}

void clsPL::ShowNeu() {
    Globales::MouseBusy();
    auto normal = qScopeGuard([] { Globales::MouseNormal(); });
    openEditor(true);
}

void clsPL::FillForm() {
    Recordset* rows = list();
    if (!rows || rows->Eof() || rows->Bof())
        return;
    Globales::FillControlsFromRecord(formControls_, QStringLiteral("PL"), *rows);
}

void clsPL::FillNeu() {
    clsTag tag;
    for (QWidget* control : formControls_) {
        tag.TagDivide(Globales::TagOf(control));
        // Only controls tagged as fields of PL are reset; others in the form keep their content.
        if (tag.Location() != QLatin1String("DB") || tag.DBTable() != QLatin1String("PL"))
            continue;
        const QString name = control->objectName();
        // These three controls keep their content from the entry shown before, so it carries over
        // into the new one.
        if (name == QLatin1String("cmbGruppe") || name == QLatin1String("txtPRLAlpha1") ||
            name == QLatin1String("txtPRLAlpha4"))
            continue;
        // The first letter of the tag's type chooses the empty value: N clears a combo box's
        // selection or writes "0", A empties the text. Combo boxes of another type are left
        // unchanged.
        const QString type = tag.ControlType().left(1).toUpper();
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            if (type == QLatin1String("N"))
                combo->setCurrentIndex(-1);
        } else if (type == QLatin1String("N")) {
            control->setProperty("text", QStringLiteral("0"));
        } else if (type == QLatin1String("A")) {
            control->setProperty("text", QString());
        }
    }
}

// The entries are read again at the next lookup.
void clsPL::afterWrite() {
    entriesRead_ = false;
}

bool clsPL::SaveFromForm() {
    Recordset* rows = list();
    if (formControls_.isEmpty() || !rows || rows->Eof() || rows->Bof())
        return false;
    // Another workstation may have changed the entry since the editor showed
    // it: the office decides rather than losing either change unseen.
    const Globales::SaveDecision decision =
        Globales::SaveOverStoredRow(*db_, formControls_, QStringLiteral("PL"), *rows, [this] { FillForm(); });
    if (decision == Globales::SaveDecision::Refused)
        return false;
    afterWrite();
    // After a reload the form shows the stored values and the input was not saved, hence false.
    // The index is stale all the same, because the row had changed in the database.
    if (decision == Globales::SaveDecision::Reloaded) {
        if (auto* grid = qobject_cast<FilterRowGrid*>(container_.data()))
            grid->recordsModel()->Refresh();
        return false;
    }
    changed_ = true;
    // The index was marked stale above, so this reloads it and the getters return the saved
    // values.
    followList();
    if (auto* grid = qobject_cast<FilterRowGrid*>(container_.data()))
        grid->recordsModel()->Refresh();
    return true;
}

bool clsPL::CreateFromForm() {
    Recordset* rows = list();
    if (formControls_.isEmpty() || !rows)
        return false;
    if (!Globales::SaveControlsToRecord(formControls_, QStringLiteral("PL"), *rows, true))
        return false;
    changed_ = true;
    qint64 id = 0;
    try {
        // The ID has to be read before openList, which destroys the recordset behind rows.
        id = rows->Value(QStringLiteral("ID")).toLongLong();
    } catch (const AppError&) {
        id = 0;
    }
    afterWrite();
    // The list is read again so that the new entry stands in its place; the
    // window's count follows while the editor stays open.
    openList();
    // If the search or filter excludes the new entry, it is not found and there is no current
    // entry; the result is still true, because the entry was saved.
    moveListTo(id);
    Q_EMIT HasChanged();
    return true;
}

bool clsPL::Naechster() {
    return step(true);
}

bool clsPL::Vorheriger() {
    return step(false);
}

// One entry on or back; past the end (start) the last (first) entry stays.
bool clsPL::step(bool forward) {
    Recordset* rows = list();
    if (!rows)
        return false;
    Globales::MouseBusy();
    auto normal = qScopeGuard([] { Globales::MouseNormal(); });
    bool moved = true;
    try {
        if (forward)
            rows->MoveNext();
        else
            rows->MovePrevious();
        // On the third of three entries a step forward reaches Eof, MoveLast returns to the third
        // and the result is false. Without this the editor would stand on no row.
        if (forward ? rows->Eof() : rows->Bof()) {
            moved = false;
            if (rows->RecordCount() > 0) {
                if (forward)
                    rows->MoveLast();
                else
                    rows->MoveFirst();
            }
        }
    } catch (const AppError&) {
        moved = false;
    }
    // Runs after a refused step too, so that the current entry and the form match the row the
    // recordset ended on.
    followList();
    FillForm();
    return moved;
}
