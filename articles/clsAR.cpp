/*
 * Keeps the list of immediate invoices and one current document, and takes that document from the
 * editor through numbering to its booking in the ledger. The list is a statement built from
 * baseSQL_ and filter_, whose rows replaceList shows in the grid Container bound last. currentId_
 * names the current document and document_ caches its row, which is dropped after a write so that
 * documentRow reads it anew. Towards the booking, Nummerieren stores the number, StoredState gives
 * a fingerprint of the stored document, and Verbuchen compares with the one it is given. Saving,
 * numbering, deleting and booking each check the Gedruckt flag inside their own transaction.
 */
#include "articles/clsAR.h"

#include "articles/DocumentClaim.h"
#include "articles/InvoiceListColumns.h"
#include "articles/PickListSupport.h"
#include "articles/frmARDetail.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/base/ProcessValues.h"
#include "core/binding/ChangedSinceRead.h"
#include "core/binding/ControlBinding.h"
#include "core/binding/FilterRowGrid.h"
#include "core/binding/FilterRowModel.h"
#include "core/binding/RecordsetModel.h"
#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/PrefixSearch.h"
#include "core/lookup/frmListe.h"
#include "core/settings/GridFont.h"
#include "core/settings/clsFS.h"
#include "core/settings/clsOption.h"
#include "core/ui/ControlTags.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsTag.h"
#include "core/util/AppError.h"
#include "ledger/EuroFactor.h"
#include "ledger/LedgerPosting.h"

#include <QCryptographicHash>
#include <QHeaderView>
#include <QLocale>
#include <QScopeGuard>
#include <QTableView>

namespace {

const QString kDocumentTable = QStringLiteral("AR");
const QString kCustomerTable = QStringLiteral("DS");
// The LEFT JOIN keeps a document in the list when its customer is missing. This and the other
// fragments end in a blank because they are joined without a separator.
const QString kOpenDocumentsFrom = QStringLiteral("FROM AR LEFT JOIN DS ON DS.ID = AR.KundenID ");
const QString kOrder = QStringLiteral("ORDER BY DS.KNR, AR.Datum; ");
constexpr int kBookingErrorNumber = 5;
const QString kDocumentSource = QStringLiteral("clsAR");

// A null column counts as zero, so the sums in Verbuchen need no null checks of their own.
Cents storedAmount(const Recordset& row, const char* column) {
    const QVariant value = row.Value(QString::fromLatin1(column));
    return value.isNull() ? Cents() : Cents::fromAmount(value.toDouble());
}

// The C locale gives a decimal point and no group separators whatever the user's language, as SQL
// needs: 1234.5 becomes 1234.50.
QString sqlAmount(Cents amount) {
    return QLocale::c().toString(amount.toDouble(), 'f', 2);
}

// A document went to paper, and before its booking it was changed or
// deleted (by a writer that does not claim it): the paper is not what the
// ledger would book.
void tellNotAsPrinted(bool deleted) {
    const LangText text =
        deleted
            ? LangText{"Diese Sofortfaktura wurde gelöscht, während sie gedruckt wurde. Es wurde nichts "
                       "verbucht.",
                       "Questa fattura è stata cancellata durante la stampa. Non è stato registrato nulla."}
            : LangText{"Diese Sofortfaktura wurde geändert, während sie gedruckt wurde. Sie wurde nicht "
                       "verbucht; bitte drucken Sie sie noch einmal.",
                       "Questa fattura è stata modificata durante la stampa. Non è stata registrata; la "
                       "stampi di nuovo, per favore."};
    Globales::ShowMessage(text.text(), MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
}

} // namespace

// The list is not read here; RecordCount, FillContainer or Requery opens it when it is first
// needed. Each currency setting other than 0 counts as 1.
clsAR::clsAR(QObject* parent) : QObject(parent), db_(std::make_unique<clsDatabase>()) {
    const clsFS firm(*db_);
    waehrung_ = firm.Waehrung() == 0 ? 0 : 1;
    euroFaktor_ = Ledger::TypedEuroFactor(firm);
    baseSQL_ = InvoiceListColumns::SelectList() + kOpenDocumentsFrom + QStringLiteral("WHERE AR.Gedruckt=FALSE ");
}

// The model can outlive this object because it belongs to the grid, so it must drop the rows
// before list_ goes.
clsAR::~clsAR() {
    if (records_)
        records_->SetRecordset(nullptr);
}

// --- The list ----------------------------------------------------------------

QString clsAR::listStatement() const {
    // The filter joins the base with AND when the base already has a condition, else it brings its
    // own WHERE. With the constructor's base and a filter X the end reads "WHERE AR.Gedruckt=FALSE
    // AND (X) ORDER BY ...". The parentheses keep an OR inside the filter from widening the base
    // condition. The test looks for WHERE in capitals with a blank on both sides.
    QString sql = baseSQL_;
    if (!filter_.isEmpty())
        sql += (sql.contains(QStringLiteral(" WHERE ")) ? QStringLiteral("AND (") : QStringLiteral("WHERE (")) +
               filter_ + QStringLiteral(") ");
    return sql + kOrder;
}

// On failure the list ends up empty instead of keeping its old rows, and the error is reported.
// SearchRowChanged does not come through here because it keeps the old rows.
bool clsAR::openList() {
    letzteSQL_ = listStatement();
    try {
        replaceList(db_->GetConnection().OpenRecordset(letzteSQL_));
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        replaceList(nullptr);
        return false;
    }
}

// The model drops the old rows before the assignment to list_ releases them; in the other order it
// would still refer to them in between. A null `rows` empties the grid.
void clsAR::replaceList(RecordsetPtr rows) {
    if (records_)
        records_->SetRecordset(nullptr);
    list_ = std::move(rows);
    showListInGrid();
}

void clsAR::showListInGrid() {
    PickListSupport::ShowRows(grid_, records_, list_.get());
}

// Opens the list when there is none yet. After a failed read list_ is still null, so the answer is
// 0 and the next call tries again.
int clsAR::RecordCount() {
    if (!list_)
        openList();
    return list_ ? int(list_->RecordCount()) : 0;
}

// Restarts the list on documents picked by their lines. `where` is appended as it stands, so a
// condition in it must begin with WHERE and end in a blank, or listStatement would put the filter
// or the order straight onto its last word. The caller decides about booked documents too, since
// this base has no Gedruckt condition of its own.
void clsAR::Initialize(const QString& where) {
    const clsFS firm(*db_);
    waehrung_ = firm.Waehrung() == 0 ? 0 : 1;
    euroFaktor_ = Ledger::TypedEuroFactor(firm);
    // mid(7) cuts the seven characters of "SELECT " so that DISTINCT can follow the keyword. The
    // join yields one row per invoice line, so without DISTINCT a document with three matching
    // lines would appear three times.
    baseSQL_ = QStringLiteral("SELECT DISTINCT ") + InvoiceListColumns::SelectList().mid(7) +
               QStringLiteral("FROM (ARDetail INNER JOIN AR ON ARDetail.ARID = AR.ID) INNER JOIN DS ON "
                              "AR.KundenID = DS.ID ") +
               where;
    filter_.clear();
    // Bound again because the column layout depends on the currency just read. This shows no rows
    // yet; openList below brings them.
    if (grid_)
        Container(grid_);
    openList();
    Q_EMIT ListChanged();
}

// Binds the list to a grid in one of three ways: a FilterRowGrid brings its own models, a plain
// grid gets a search row when suchSpalte_ is set, and otherwise only a record model. SwitchGrid
// first clears records_ and searchRow_, so whether searchRow_ is set afterwards tells IdOfRow how
// grid rows map to records. Null just lets the old grid go. The rows are not shown here: the
// caller follows with FillContainer or openList.
void clsAR::Container(QTableView* grid) {
    PickListSupport::SwitchGrid(*this, grid, grid_, records_, searchRow_);
    if (!grid)
        return;
    if (auto* filterGrid = qobject_cast<FilterRowGrid*>(grid)) {
        records_ = filterGrid->recordsModel();
        searchRow_ = filterGrid->listModel();
        filterGrid->FreezeSearchRow();
        connect(filterGrid, &FilterRowGrid::searchRowEdited, this, &clsAR::SearchRowChanged);
        connect(filterGrid, &FilterRowGrid::rowOpened, this, [this](int row) {
            // While ShowListe runs, opening a row belongs to the pick list and must not start the
            // editor on top of it.
            if (!pickListOpen_)
                ShowDetailFlex(row);
        });
    } else if (suchSpalte_) {
        // The pick list's grid gets the search row as well; a search cell
        // is taken once its editor has closed.
        const PickListSupport::Models models =
            PickListSupport::AttachSearchRow(*grid, this, [this](const QStringList& cells) { SearchRowChanged(cells); });
        records_ = models.records;
        searchRow_ = models.searchRow;
    } else {
        // No search row here: searchRow_ stays null, so grid row 0 is already the first record.
        auto* records = new RecordsetModel(grid);
        grid->setModel(records);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        records_ = records;
        connect(grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            if (!pickListOpen_)
                ShowDetailFlex(index.row());
        });
    }
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    PickListSupport::LayOut(*grid, *records_, InvoiceListColumns::Columns(Globales::AktuelleSprache == 1, waehrung_));
}

// Rows that were read before are shown again without asking the database; only a missing list is
// opened, which shows it as well.
void clsAR::FillContainer() {
    if (!grid_)
        return;
    if (!list_)
        openList();
    else
        showListInGrid();
}

// Takes a row as the grid counts it. With a search row, grid row 3 is record 2, and row 0, the
// search row itself, becomes -1 and gives 0. 0 means no document, and ShowDetailFlex and Loeschen
// do nothing on it.
qint64 clsAR::IdOfRow(int row) const {
    if (!records_)
        return 0;
    const int recordRow = searchRow_ ? row - 1 : row;
    if (recordRow < 0)
        return 0;
    return records_->KeyAt(recordRow).toLongLong();
}

void clsAR::SearchRowChanged(const QStringList& cells) {
    const QString filter = InvoiceListColumns::SearchRowCondition(cells);
    // An edit that leaves the condition the same must not read the list again.
    if (filter == filter_)
        return;
    const QString previous = filter_;
    filter_ = filter;
    // The new rows are opened before replaceList is entered. When the database refuses the
    // statement, the old rows are therefore still bound, and only filter_ and letzteSQL_ have to
    // be put back.
    try {
        letzteSQL_ = listStatement();
        replaceList(db_->GetConnection().OpenRecordset(letzteSQL_));
    } catch (const AppError&) {
        // a filter the database does not take leaves the list as it was
        filter_ = previous;
        letzteSQL_ = listStatement();
        return;
    }
    Q_EMIT ListChanged();
}

// Answers true only when a filter was in force and the list was read again. The search cells are
// emptied in either case.
bool clsAR::ClearSelection() {
    if (searchRow_)
        searchRow_->clearFilterCells();
    if (filter_.isEmpty())
        return false;
    filter_.clear();
    openList();
    Q_EMIT ListChanged();
    return true;
}

// A failed query counts as no match, without a message, so ListeSearch goes on with a shorter
// start of the text.
bool clsAR::anyDocument(const QString& condition) {
    try {
        return !db_->GetConnection()
                    .Execute(QStringLiteral("SELECT TOP 1 AR.ID ") + kOpenDocumentsFrom + QStringLiteral("WHERE ") +
                             condition)
                    ->Eof();
    } catch (const AppError&) {
        return false;
    }
}

// Searches for the longest start of the text that some document matches and leaves it in found_.
// If documents match "Mei" but none "Meix", typing "Meixner" leaves "Mei" and lists its matches. A
// column and text without a search condition leave the list untouched.
void clsAR::ListeSearch(const QString& text, int column) {
    if (!InvoiceListColumns::PickListSearch(column, text))
        return;
    Globales::MouseBusy();
    auto normal = qScopeGuard([] { Globales::MouseNormal(); });
    const qsizetype length = PrefixSearch::LongestMatchingStart(text, [&](const QString& start) {
        return anyDocument(InvoiceListColumns::PickListSearch(column, start)->condition);
    });
    found_ = text.left(length);
    const InvoiceListColumns::Search search = *InvoiceListColumns::PickListSearch(column, found_);
    const QString previous = baseSQL_;
    // The search replaces the base statement itself, so a later filter narrows the search result
    // and Requery repeats the search. The search's own sort order is used only for this first
    // read; listStatement sorts by kOrder again.
    baseSQL_ = InvoiceListColumns::SelectList(false) + kOpenDocumentsFrom + QStringLiteral("WHERE ") +
               search.condition + QLatin1Char(' ');
    filter_.clear();
    if (searchRow_)
        searchRow_->clearFilterCells();
    letzteSQL_ = baseSQL_ + QStringLiteral("ORDER BY ") + search.order;
    try {
        replaceList(db_->GetConnection().OpenRecordset(letzteSQL_));
    } catch (const AppError&) {
        // Back to the list before the search, but without its filter, which was cleared above.
        baseSQL_ = previous;
        openList();
    }
    Q_EMIT ListChanged();
}

void clsAR::ShowListe() {
    // The pick list binds its own grid to this object, so the present one is remembered and bound
    // again afterwards. The QPointer turns null if that grid is destroyed while the dialog is
    // open, and then nothing is bound.
    QPointer<QTableView> previous = grid_;
    if (kompletteListe_) {
        // No WHERE here, so booked documents are offered as well.
        baseSQL_ = InvoiceListColumns::SelectList(false) + kOpenDocumentsFrom;
        filter_.clear();
        list_.reset();
    }
    pickListOpen_ = true;
    const PickListSupport::Choice choice = PickListSupport::Show(*this, QStringLiteral("ARSELEKTION"));
    pickListOpen_ = false;
    parameter1_ = choice.parameter1;
    parameter2_ = choice.parameter2;
    if (previous) {
        Container(previous);
        FillContainer();
    }
}

void clsAR::Requery() {
    openList();
    Q_EMIT ListChanged();
}

// --- The editor --------------------------------------------------------------

qint64 clsAR::CheckAngebot() {
    try {
        // The customer's newest document that is neither Gedruckt nor Storniert: sorted by date
        // and then ID, both descending, so of two documents of one day the one with the higher ID
        // is taken. 0 means none was found or the query failed, which is not reported.
        RecordsetPtr rows = db_->GetConnection().Execute(
            QStringLiteral("SELECT AR.ID FROM DS INNER JOIN AR ON DS.ID = AR.KundenID Where(((DS.KNR) = ") +
            Globales::SQLString(kundenNr_) +
            QStringLiteral(") And ((AR.Gedruckt) = False) And ((AR.Storniert) = False)) ORDER BY AR.Datum DESC, "
                           "AR.ID DESC;"));
        return rows->Eof() ? 0 : rows->Value(0).toLongLong();
    } catch (const AppError&) {
        return 0;
    }
}

// changed_ is cleared first and set by a successful CreateFromForm or SaveFromForm, so the list is
// read again only when something was stored. An editor that is not Ready is never shown. kundenNr_
// serves one editor run and is cleared after it.
void clsAR::openEditor(bool neu) {
    changed_ = false;
    {
        // The inner block destroys the editor before the list is read again.
        frmARDetail editor(*this, neu);
        Globales::MouseNormal();
        if (editor.Ready())
            Interaction::current().runModal(editor);
    }
    kundenNr_.clear();
    if (changed_)
        refillAfterEditor();
}

void clsAR::refillAfterEditor() {
    openList();
    Q_EMIT ListChanged();
}

// With currentId_ at 0 documentRow yields null and SaveFromForm refuses, until CreateFromForm has
// stored the document and set its ID.
void clsAR::ShowNeu() {
    Globales::MouseBusy();
    currentId_ = 0;
    document_.reset();
    openEditor(true);
}

void clsAR::ShowID(qint64 id) {
    Globales::MouseBusy();
    // openEditor sets the pointer back to normal on the way that succeeds; here it must be done by
    // hand.
    if (!MoveToId(id)) {
        Globales::MouseNormal();
        return;
    }
    openEditor(false);
}

void clsAR::ShowDetailFlex(int row) {
    const qint64 id = IdOfRow(row);
    if (id != 0)
        ShowID(id);
}

// currentId_ and document_ change together and only once the row is found, so a missing document
// or a failed read leaves the previous one current.
bool clsAR::MoveToId(qint64 id) {
    if (id <= 0)
        return false;
    try {
        RecordsetPtr row =
            db_->GetConnection().OpenRecordset(QStringLiteral("SELECT * FROM AR WHERE ID = ") + QString::number(id));
        if (row->Eof())
            return false;
        document_ = std::move(row);
        currentId_ = id;
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

// Reads the row when it is not cached. The pointer holds only until document_ is next reset or
// replaced, which FillForm, among others, does.
Recordset* clsAR::documentRow() {
    if (currentId_ == 0)
        return nullptr;
    if (!document_ && !MoveToId(currentId_))
        return nullptr;
    return document_.get();
}

// Asks the database each time and not the cached row, so it sees what other workstations stored.
// `column` goes into the statement as it stands and must be a column of AR. A missing document and
// a failed read both give an invalid value.
QVariant clsAR::Stored(const QString& column) {
    try {
        RecordsetPtr row = db_->GetConnection().Execute(QStringLiteral("SELECT ") + column +
                                                        QStringLiteral(" FROM AR WHERE ID = ") +
                                                        QString::number(currentId_));
        return row->Eof() ? QVariant() : row->Value(0);
    } catch (const AppError&) {
        return QVariant();
    }
}

// False also when the document is missing or the read fails. The methods that write therefore do
// not rely on this answer but read the flag again in their transaction.
bool clsAR::Gedruckt() {
    return Stored(QStringLiteral("Gedruckt")).toBool();
}

bool clsAR::FillForm() {
    if (currentId_ == 0)
        return false;
    try {
        RecordsetPtr row = db_->GetConnection().Execute(InvoiceListColumns::SelectList() + kOpenDocumentsFrom +
                                                        QStringLiteral("WHERE AR.ID = ") +
                                                        QString::number(currentId_));
        if (row->Eof())
            return false;
        // The joined row carries columns of both tables, and each call fills only one table's
        // controls, hence two passes over the same controls.
        Globales::FillControlsFromRecord(formControls_, kCustomerTable, *row);
        Globales::FillControlsFromRecord(formControls_, kDocumentTable, *row);
        document_.reset();
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

// Empties the controls bound to the two tables by their tagged type. N2 becomes "0,00" because the
// last digit gives the decimals, a plain N becomes "0", types starting with A become empty, and
// other types keep their content.
void clsAR::FillNeu() {
    clsTag tag;
    for (QWidget* control : formControls_) {
        tag.TagDivide(Globales::TagOf(control));
        if (tag.Location() != QLatin1String("DB") ||
            (tag.DBTable() != kDocumentTable && tag.DBTable() != kCustomerTable))
            continue;
        const QString type = tag.ControlType();
        if (type.startsWith(QLatin1Char('N'), Qt::CaseInsensitive)) {
            const int decimals = type.size() > 1 && type.back().isDigit() ? type.back().digitValue() : 0;
            control->setProperty("text", decimals > 0 ? QStringLiteral("0,") + QString(decimals, u'0')
                                                      : QStringLiteral("0"));
        } else if (type.startsWith(QLatin1Char('A'), Qt::CaseInsensitive)) {
            // Multi-line editors take their text through plainText, the others through text.
            control->setProperty(control->property("plainText").isValid() ? "plainText" : "text", QString());
        }
    }
}

// Stores the form as a new document. currentId_ changes only after the commit, so after a failure
// the previous document stays current. FillForm at the end shows the document as it was stored,
// with the number 0.
bool clsAR::CreateFromForm() {
    if (formControls_.isEmpty())
        return false;
    qint64 id = 0;
    try {
        TransactionScope transaction(db_->GetConnection());
        RecordsetPtr target = db_->GetConnection().OpenRecordset(QStringLiteral("SELECT * FROM AR WHERE ID = 0"));
        if (!Globales::SaveControlsToRecord(formControls_, kDocumentTable, *target, true))
            return false;
        id = target->Value(QStringLiteral("ID")).toLongLong();
        // The number box only shows: a new document has no number yet.
        db_->GetConnection().Execute(
            QStringLiteral("UPDATE AR SET BelegNr = 0, BelegNrGezogen = False WHERE ID = ") +
            QString::number(id));
        transaction.commit();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    changed_ = true;
    currentId_ = id;
    document_.reset();
    FillForm();
    return true;
}

// Saves the form into the current document. `together` writes through the same connection before
// the header, so its changes are committed with the header or not at all. Refused means nothing
// was stored and the form keeps its input; after a refused claim or a booking elsewhere the answer
// is Reloaded, and the input has given way to what is stored.
Globales::SaveDecision clsAR::SaveFromForm(const std::function<void(Connection&)>& together) {
    using Globales::SaveDecision;
    Recordset* row = documentRow();
    if (formControls_.isEmpty() || !row)
        return SaveDecision::Refused;
    // Drops the cached row on every way out, so the next save compares with a freshly read row.
    // `row` points into document_ and may not be used after it is reset.
    auto forget = qScopeGuard([this] { document_.reset(); });
    try {
        // Asked before the write lock is taken; the reload shows the stored
        // header (and gives up this row).
        const SaveDecision decision =
            Globales::DecideOnOtherChanges(formControls_, kDocumentTable, *row, [this] { FillForm(); });
        if (decision != SaveDecision::Save)
            return decision;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return SaveDecision::Refused;
    }
    // Not while it is on paper elsewhere: the booking there books what was
    // printed. Claimed for the write alone, never while a question waits.
    const DocumentClaim claim(currentId_, LangText{"Sie wurde nicht gespeichert.", "Non è stata salvata."});
    if (claim.refused())
        return showStoredAfterRefusal();
    bool booked = false;
    bool stored = false;
    try {
        TransactionScope transaction(db_->GetConnection());
        // Read under the write lock: a document booked meanwhile keeps what
        // was booked.
        RecordsetPtr head = db_->GetConnection().Execute(
            QStringLiteral("SELECT Gedruckt FROM AR WHERE ID = ") + QString::number(currentId_));
        booked = !head->Eof() && head->Value(0).toBool();
        if (!booked) {
            if (together)
                together(db_->GetConnection());
            stored = Globales::SaveControlsToRecord(formControls_, kDocumentTable, *row, false);
        }
        // Without a commit, anything `together` wrote is given up along with the header.
        if (stored)
            transaction.commit();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return SaveDecision::Refused;
    }
    // Told only after the transaction's block has ended, so no lock is held while the message
    // waits for an answer.
    if (booked) {
        Globales::ShowMessage(LangText{"Diese Sofortfaktura wurde inzwischen an einem anderen Arbeitsplatz "
                                       "verbucht; sie wird nicht mehr geändert.",
                                       "Questa fattura è stata registrata nel frattempo su un'altra "
                                       "postazione; non viene più modificata."}
                                  .text(),
                              MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
        return showStoredAfterRefusal();
    }
    if (!stored)
        return SaveDecision::Refused;
    changed_ = true;
    return SaveDecision::Save;
}

// A document another workstation prints or has booked keeps what is stored
// there: the window shows that instead of input that can no longer be saved.
Globales::SaveDecision clsAR::showStoredAfterRefusal() {
    document_.reset();
    FillForm();
    return Globales::SaveDecision::Reloaded;
}

// --- Numbering ---------------------------------------------------------------

void clsAR::updateBelegNr(Connection& connection, qint64 number) {
    // Number, mark and arrears or credit amounts go in with one statement, inside the caller's
    // transaction. Verbuchen later reads these amounts back from the row, not from the members, so
    // they have to be stored here before the print.
    connection.Execute(QStringLiteral("UPDATE AR SET RueckGutATS = ") + sqlAmount(rueckGutATS_) +
                       QStringLiteral(", RueckGutEUR = ") + sqlAmount(rueckGutEUR_) +
                       QStringLiteral(", BelegNr = ") + QString::number(number) +
                       QStringLiteral(", BelegNrGezogen = True WHERE AR.ID = ") +
                       QString::number(currentId_) + QLatin1Char(';'));
    document_.reset();
}

// True when the number is found on another document, on a ledger line, or, with the shared
// counter, on a fee invoice. If a KT line holds 120 with the code RR, 120 is taken under the
// shared counter but free when the articles have their own counter.
bool clsAR::carriedByAnother(Connection& connection, qint64 number, bool ownCounter) const {
    const QString invoice = QString::number(number);
    RecordsetPtr other = connection.Execute(QStringLiteral("SELECT TOP 1 ID FROM AR WHERE BelegNr = ") + invoice +
                                            QStringLiteral(" AND ID <> ") + QString::number(currentId_));
    if (!other->Eof())
        return true;
    // The ledger keeps an invoice's lines after the clean-up deleted its
    // document (this one, unbooked, has none). The fee invoices count where
    // they draw from the same counter.
    const QString codes = ownCounter ? QStringLiteral("('RA')") : QStringLiteral("('RA', 'RR')");
    for (const char* table : {"OP", "KT"}) {
        RecordsetPtr line = connection.Execute(QStringLiteral("SELECT TOP 1 ID FROM ") + QLatin1String(table) +
                                               QStringLiteral(" WHERE BelegNr = ") + invoice +
                                               QStringLiteral(" AND BelegArt IN ") + codes);
        if (!line->Eof())
            return true;
    }
    if (ownCounter)
        return false;
    RecordsetPtr feeInvoice =
        connection.Execute(QStringLiteral("SELECT TOP 1 ID FROM RG WHERE RGRechNr = ") + invoice);
    return !feeInvoice->Eof();
}

// Gives the current document its number and returns it; nullopt means that it got none. A marked
// 57 that nobody else carries stays 57. An unmarked 57 is replaced by the next number, say 81, and
// the user is told. A document with 0 gets its number without a message, because `replaced` stays
// 0.
std::optional<qint64> clsAR::Nummerieren(bool ownCounter) {
    if (currentId_ == 0)
        return std::nullopt;
    qint64 replaced = 0;
    qint64 number = 0;
    try {
        TransactionScope transaction(db_->GetConnection());
        RecordsetPtr head = db_->GetConnection().Execute(
            QStringLiteral("SELECT BelegNr, Gedruckt, BelegNrGezogen FROM AR WHERE ID = ") +
            QString::number(currentId_));
        // A document that is gone or booked gets no number and no message; a booked one keeps the
        // number the ledger knows.
        if (head->Eof() || head->Value(1).toBool())
            return std::nullopt;
        const qint64 held = head->Value(0).toLongLong();
        // A number marked as drawn is kept only while no other document (nor
        // a fee invoice of the shared counter) carries it: an update of an
        // earlier version marked typed numbers too, and two documents must
        // never go to paper with one number.
        if (held > 0 && head->Value(2).toBool() &&
            !carriedByAnother(db_->GetConnection(), held, ownCounter)) {
            number = held;
        } else {
            replaced = held;
            clsFS firm(*db_);
            // Drawn within the transaction that also writes the number to the document. When the
            // counter gives none, the function leaves without a commit.
            const clsFS::DrawnNumber drawn =
                ownCounter ? firm.IncrementRechnungArtikelNummer() : firm.IncrementRechnungNummer();
            if (!drawn)
                return std::nullopt;
            number = *drawn;
        }
        // Runs for a kept number too, because the arrears or credit amounts may have changed since
        // the last print.
        updateBelegNr(db_->GetConnection(), number);
        transaction.commit();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return std::nullopt;
    }
    // Only after the commit, so the message never speaks of a number that was not stored.
    if (replaced > 0)
        tellNumberReplaced(replaced, number);
    return number;
}

void clsAR::tellNumberReplaced(qint64 replaced, qint64 number) const {
    // The counter can arrive at the very number that was typed in. Paper already printed with it
    // then stays valid, and both the log and the message say so.
    const bool same = replaced == number;
    Globales::WriteLog(
        QStringLiteral("Sofortfaktura ID ") + QString::number(currentId_) + QStringLiteral(": die Nummer ") +
            QString::number(replaced) +
            (same ? QStringLiteral(" stammt nicht aus dem Nummernkreis; dieser gibt ihr dieselbe "
                                   "Nummer.")
                  : QStringLiteral(" stammt nicht aus dem Nummernkreis und wurde durch ") +
                        QString::number(number) + QStringLiteral(" ersetzt.")),
        2);
    // Paper with the old number may be at the customer already. Another
    // document (a booked one) may hold that number rightly: only this
    // document's paper is void.
    const LangText text =
        same ? LangText{"Diese Sofortfaktura trug die Nummer %1, die nicht aus dem Nummernkreis "
                        "stammte. Der Nummernkreis gibt ihr dieselbe Nummer; ein Ausdruck mit der Nummer "
                        "%1 bleibt gültig.",
                        "Questa fattura aveva il numero %1, che non proveniva dalla numerazione. La "
                        "numerazione le assegna lo stesso numero; una stampa con il numero %1 resta "
                        "valida."}
             : LangText{"Diese Sofortfaktura trug die Nummer %1, die nicht aus dem Nummernkreis "
                        "stammt. Sie erhält jetzt die Nummer %2; ein Ausdruck dieser Sofortfaktura mit "
                        "der Nummer %1 gilt nicht mehr.",
                        "Questa fattura aveva il numero %1, che non proviene dalla numerazione. Ora "
                        "riceve il numero %2; una stampa di questa fattura con il numero %1 non è più "
                        "valida."};
    Globales::ShowMessage(text.text().arg(replaced).arg(number), MsgStyle::Information,
                          QStringLiteral("Ruvol 7100"));
}

// --- Writes ------------------------------------------------------------------

qint64 clsAR::selectedId() {
    // Without a grid the current document is meant. With one, it is the first selected row, or the
    // grid's current row when nothing is selected. Row 0 is taken out of the selection while there
    // is a search row; as the current row it gives 0 through IdOfRow.
    if (!grid_)
        return currentId_;
    QList<int> rows = Globales::GetSelectedRows(grid_);
    if (searchRow_)
        rows.removeIf([](int row) { return row < 1; });
    if (rows.isEmpty() && grid_->currentIndex().isValid())
        rows << grid_->currentIndex().row();
    return rows.isEmpty() ? 0 : IdOfRow(rows.first());
}

bool clsAR::Loeschen() {
    const qint64 id = selectedId();
    if (id == 0)
        return false;
    const bool deleted = LoeschenID(id);
    // Read again even when nothing was deleted, so that a document booked or removed elsewhere in
    // the meantime no longer shows its old state.
    openList();
    Q_EMIT ListChanged();
    return deleted;
}

bool clsAR::LoeschenID(qint64 id) {
    // Not while it is on paper elsewhere: the booking there would find
    // nothing to book.
    const DocumentClaim claim(id, LangText{"Sie wurde nicht gelöscht.", "Non è stata cancellata."});
    if (claim.refused())
        return false;
    const QString number = QString::number(id);
    qint64 belegNr = 0;
    long deleted = 0;
    try {
        Connection& connection = db_->GetConnection();
        TransactionScope transaction(connection);
        // Read under the write lock: a document another workstation booked
        // since the list was read has its ledger lines and stays.
        RecordsetPtr head = connection.Execute(QStringLiteral("SELECT BelegNr, Gedruckt FROM AR WHERE ID = ") + number);
        if (!head->Eof() && head->Value(1).toBool()) {
            // Ends the transaction before the message, so other workstations do not wait until it
            // is answered.
            transaction.rollback();
            Globales::ShowMessage(
                LangText{"Diese Sofortfaktura wurde inzwischen verbucht und kann nicht mehr "
                         "gelöscht werden.",
                         "Questa fattura è stata registrata nel frattempo e non può più essere "
                         "cancellata."}
                    .text(),
                MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
            return false;
        }
        // Noted before the row is deleted; the log entry below needs it.
        if (!head->Eof())
            belegNr = head->Value(0).toLongLong();
        connection.Execute(QStringLiteral("DELETE FROM ARDETAIL WHERE ARID = ") + number + QLatin1Char(';'));
        // `deleted` counts only the header row. If another workstation was faster it stays 0,
        // nothing is logged and the answer is false.
        connection.Execute(QStringLiteral("DELETE FROM AR WHERE ID = ") + number + QLatin1Char(';'), &deleted);
        transaction.commit();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    // The deleted document must not stay current, or later calls would work on an ID without a
    // row.
    if (id == currentId_) {
        currentId_ = 0;
        document_.reset();
    }
    // A number handed out is never given back; the log keeps the gap explained.
    if (deleted > 0 && belegNr > 0)
        Globales::WriteLog(QStringLiteral("Sofortfaktura ID ") + number + QStringLiteral(" gelöscht: Belegnummer ") +
                               QString::number(belegNr) + QStringLiteral(" bleibt unbenutzt."),
                           2);
    return deleted > 0;
}

// Copies the three texts of another document into the current one. Texts empty in the source are
// skipped: if only Kopftext is filled there, the current document keeps its own Fusstext and
// Anmerkung. True also when there was nothing to copy.
bool clsAR::CopyText(qint64 idFrom, qint64) {
    if (currentId_ == 0)
        return false;
    try {
        Connection& connection = db_->GetConnection();
        RecordsetPtr source = connection.Execute(
            QStringLiteral("SELECT Kopftext, Fusstext, Anmerkung FROM AR Where ID = ") + QString::number(idFrom) +
            QLatin1Char(';'));
        if (source->Eof())
            return false;
        QStringList assignments;
        for (const char* column : {"Kopftext", "Fusstext", "Anmerkung"}) {
            const QString name = QString::fromLatin1(column);
            const QVariant text = source->Value(name);
            if (!text.isNull() && !text.toString().isEmpty())
                assignments << name + QStringLiteral(" = ") + Globales::SQLString(text.toString());
        }
        if (!assignments.isEmpty())
            connection.Execute(QStringLiteral("UPDATE AR SET ") + assignments.join(QStringLiteral(", ")) +
                               QStringLiteral(" WHERE ID = ") + QString::number(currentId_));
        document_.reset();
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

// A fingerprint over every column of the header and its lines, so a change to any stored value
// shows, not only to the amounts. The lines are read in ID order because another order would give
// another digest. Empty when neither header nor lines exist.
QByteArray clsAR::storedState(Connection& connection, qint64 id) {
    QCryptographicHash digest(QCryptographicHash::Sha256);
    bool found = false;
    for (const QString& sql : {QStringLiteral("SELECT * FROM AR WHERE ID = %1"),
                               QStringLiteral("SELECT * FROM ARDetail WHERE ARID = %1 ORDER BY ID")}) {
        for (RecordsetPtr rows = connection.OpenForwardOnly(sql.arg(id)); !rows->Eof(); rows->MoveNext()) {
            found = true;
            for (int i = 0; i < rows->FieldCount(); ++i) {
                const QVariant value = rows->Value(i);
                // Null is fed as byte 1 to keep it apart from an empty text. The zero byte after
                // each value keeps the neighbours "ab", "c" apart from "a", "bc", and byte 2
                // closes a row. The zero byte needs its explicit length, as a literal would
                // otherwise end before it.
                digest.addData(value.isNull() ? QByteArrayView("\x01") : value.toString().toUtf8());
                digest.addData(QByteArrayView("\x00", 1));
            }
            digest.addData(QByteArrayView("\x02"));
        }
    }
    return found ? digest.result() : QByteArray();
}

// To compare paper with booking, take it after Nummerieren, whose update changes the header, and
// hand it to Verbuchen.
QByteArray clsAR::StoredState() {
    try {
        return storedState(db_->GetConnection(), currentId_);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return {};
    }
}

// Books the current document in the ledger, as an invoice or, with boolRechnung false, as a credit
// note. Open item, account line, journal entry and the Gedruckt flag share one transaction, so a
// failure leaves none of them behind. True only after the commit.
bool clsAR::Verbuchen(bool boolRechnung, const QByteArray& printed) {
    if (currentId_ == 0)
        return false;
    try {
        Connection& connection = db_->GetConnection();
        TransactionScope transaction(connection);
        // The values booked are those stored by the numbering, read inside
        // the booking's transaction.
        RecordsetPtr head =
            connection.Execute(QStringLiteral("SELECT * FROM AR WHERE ID = ") + QString::number(currentId_));
        // An empty `printed` asks for no comparison. If the document was deleted meanwhile, its
        // fingerprint is empty and differs as well, and head->Eof() then picks the message about
        // the deletion.
        if (!printed.isEmpty() && storedState(connection, currentId_) != printed) {
            transaction.rollback();
            tellNotAsPrinted(head->Eof());
            return false;
        }
        if (head->Eof())
            throw AppError(kBookingErrorNumber, QStringLiteral("Die Sofortfaktura ist nicht mehr vorhanden."),
                           kDocumentSource);
        // Checked inside the transaction so that no document is booked twice. The throw leads to
        // the catch below, which reports it like any other booking error.
        if (head->Value(QStringLiteral("Gedruckt")).toBool())
            throw AppError(kBookingErrorNumber, QStringLiteral("Die Sofortfaktura ist bereits verbucht."), kDocumentSource);
        const qint64 belegNr = head->Value(QStringLiteral("BelegNr")).toLongLong();
        const QDate datum = head->Value(QStringLiteral("Datum")).toDate();
        const qint32 bankId = head->Value(QStringLiteral("BankID")).toInt();
        const long kundenId = long(head->Value(QStringLiteral("KundenID")).toLongLong());
        LedgerAmount warenwert{storedAmount(*head, "WarenwertEUR"), storedAmount(*head, "WarenwertATS")};
        LedgerAmount endBetrag{storedAmount(*head, "EndBetragEUR"), storedAmount(*head, "EndBetragATS")};
        // The ledger takes one VAT amount per currency, so the three rate groups are added up.
        LedgerAmount mwst{storedAmount(*head, "Mwst1MwstEUR") + storedAmount(*head, "Mwst2MwstEUR") +
                              storedAmount(*head, "Mwst3MwstEUR"),
                          storedAmount(*head, "Mwst1MwstATS") + storedAmount(*head, "Mwst2MwstATS") +
                              storedAmount(*head, "Mwst3MwstATS")};
        LedgerAmount rueckGut{storedAmount(*head, "RueckGutEUR"), storedAmount(*head, "RueckGutATS")};

        // These values stand when the customer has no payment term: both due dates fall on the
        // document date and there is no cash discount. The query joins term and customer, so the
        // booking text then lacks the customer's number and name too.
        int netDays = 0;
        int discountDays = 0;
        double skonto = 0;
        QString textPart;
        RecordsetPtr terms = connection.Execute(
            QStringLiteral("SELECT ZB.FaelligNetto, ZB.FaelligSkonto, ZB.Skonto, DS.Name1, DS.KNR FROM ZB INNER "
                           "JOIN DS ON ZB.ID = DS.ZahlBedArtikel WHERE (((DS.ID)=") +
            QString::number(kundenId) + QStringLiteral("));"));
        if (!terms->Eof()) {
            netDays = terms->Value(0).toInt();
            discountDays = terms->Value(1).toInt();
            skonto = terms->Value(2).toDouble();
            textPart = QStringLiteral(" für ") + terms->Value(4).toString() + QLatin1Char(' ') +
                       terms->Value(3).toString();
        }
        // A 3 % discount on 120.00 gives 3.60. Due dates count from the document date, not from
        // today: 1 March with 30 days net and 10 days discount gives 31 March and 11 March.
        LedgerAmount skontoAmount{endBetrag.EUR.percent(skonto), endBetrag.ATS.percent(skonto)};
        QDate dueNet = datum.addDays(netDays);
        QDate dueDiscount = datum.addDays(discountDays);
        // The text is cut to 35 characters for the journal. "Sofortfaktura " and " für " take 19
        // of them, which leaves 16 for the customer's number, a blank and the name.
        QString text = QStringLiteral("Sofortfaktura ") + textPart;
        // A credit note is due at once, carries no cash discount and enters with the opposite
        // sign: a stored end amount of 120.00 is booked as -120.00. The AR row itself keeps its
        // positive amounts.
        if (!boolRechnung) {
            dueNet = dueDiscount = datum;
            skonto = 0;
            skontoAmount = {};
            warenwert = -warenwert;
            endBetrag = -endBetrag;
            mwst = -mwst;
            rueckGut = -rueckGut;
            text = QStringLiteral("Gutschrift ") + textPart;
        }

        LedgerPosting posting(*db_, Ledger::Writer::ImmediateInvoice);
        // page_ outlives this posting, so it has to learn how the transaction ended: RolledBack in
        // the catch, Committed after the commit.
        posting.SetJournalPage(page_);
        // Credit notes use the code RA as well; in the ledger they differ from invoices by their
        // negative amounts and by the text.
        posting.AddOpenItem({.KundenNr = kundenId,
                             .BelegDatum = datum,
                             .LfdNr = 0,
                             .BelegNr = belegNr,
                             .BelegArt = LedgerCode::RA,
                             .Betrag = endBetrag,
                             .FaelligDatumNetto = dueNet,
                             .FaelligDatumSkto = dueDiscount,
                             .Skonto = skonto});
        posting.AddSheetLine({.KundenNr = kundenId,
                              .BelegDatum = datum,
                              .BelegNr = belegNr,
                              .BelegArt = LedgerCode::RA,
                              .Betrag = endBetrag,
                              .RechNr = QString(),
                              .RunningNumber = true},
                             JournalEntry{.Herkunft = LedgerCode::OriginBilling,
                                          .Art = LedgerCode::KindArticle,
                                          .BankNr = bankId,
                                          .Bezugsnummern = QString(),
                                          .Netto = warenwert,
                                          .MwSt = mwst,
                                          .RueckstandGuthaben = rueckGut,
                                          .Skonto = skontoAmount,
                                          .BuchungsText = text.left(35),
                                          .Buchungsdatum = Clock::today()});
        // Set last and in the same transaction as the ledger lines, so Gedruckt means booked and
        // not merely printed. From here on SaveFromForm, LoeschenID, Nummerieren and a second
        // Verbuchen turn the document away.
        connection.Execute(QStringLiteral("UPDATE AR SET Gedruckt = True, Bankbeleg = ") +
                           (boolRechnung ? QStringLiteral("False") : QStringLiteral("True")) +
                           QStringLiteral(", Rechnungsart = ") + (boolRechnung ? QStringLiteral("0") : QStringLiteral("1")) +
                           QStringLiteral(" WHERE ID = ") + QString::number(currentId_));
        transaction.commit();
    } catch (const AppError& error) {
        page_.RolledBack();
        clsErrHandler::Report(error);
        return false;
    }
    page_.Committed();
    document_.reset();
    return true;
}

// The LEFT JOINs keep the row when the document has no bank or the customer no payment term.
// Without a customer the INNER JOIN yields no row at all.
QString clsAR::DruckSQL(qint64 id) {
    return QStringLiteral("SELECT AR.*, DS.*, Banken.*, ZB.* FROM ((AR INNER JOIN DS ON AR.KundenID = DS.ID) "
                          "LEFT JOIN Banken ON AR.BankID = Banken.BankID) LEFT JOIN ZB ON ZB.ID = "
                          "DS.ZahlBedArtikel Where AR.ID = ") +
           QString::number(id);
}
