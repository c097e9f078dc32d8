/*
 * Reads the stored lines of one invoice into a grid's model, adds articles to them, keeps the
 * totals current and writes the lines back to ARDetail. Data runs from Initialize into read_, from
 * there through FillContainer into model_, and from the model either through totalsRows into the
 * totals or through WriteLines into the table. Edits compute the totals at once, while added,
 * removed or refilled rows only set linesChanged_, which the next cursor move or loss of focus
 * acts on. Currency, euro factor and net entry have to be set before a computation, because their
 * setters do not compute again.
 */
#include "articles/clsARDetail.h"

#include "articles/InvoiceLineDelegate.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/settings/GridFont.h"
#include "core/settings/clsOption.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"
#include "services/RowInserter.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace {

using Line = InvoiceLineModel::Line;
using M = InvoiceLineModel;

// The position of a name is the index of its flag in Line::flags, so this order must match the
// flag order of the model.
const char* const kFlagFields[M::FlagCount] = {"DruckKV", "DruckAngebot", "DruckLS", "DruckRE", "DruckGU"};

// The columns of a stored line shown as text, and those shown as numbers.
const std::pair<int, const char*> kTextColumns[] = {
    {M::ColId, "ID"},
    {M::ColAsId, "ASID"},
    {M::ColArtikelNr, "Artikelnummer"},
    {M::ColEinheit, "Einheit"},
    {M::ColKurzbezeichnung, "Kurzbezeichnung"},
    {M::ColBezeichnung, "Bezeichnung"},
    {M::ColBezeichnungRTF, "BezeichnungRTF"},
};
// These values pass through NumberText on reading, so the cells hold text for numbers too, and
// numberIn turns them back on saving.
const std::pair<int, const char*> kNumberColumns[] = {
    {M::ColMenge, "Menge"},       {M::ColEKPreis, "EKPreis"}, {M::ColVKPreis, "VKPreis"},
    {M::ColSteuer, "Steuersatz"}, {M::ColRabatt, "Rabatt"},
};

QString textOf(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

// The stored lines of an invoice, a column for each text, number and flag
// of kTextColumns, kNumberColumns and kFlagFields in their order.
QString linesSelect() {
    // The SELECT has 17 fields: 0 to 6 are texts, 7 to 11 numbers, 12 to 16 flags. Initialize
    // reads them by position, so both must walk the same arrays in the same order.
    QStringList columns;
    for (const auto& [column, name] : kTextColumns)
        columns.append(QString::fromLatin1(name));
    for (const auto& [column, name] : kNumberColumns)
        columns.append(QString::fromLatin1(name));
    for (const char* name : kFlagFields)
        columns.append(QString::fromLatin1(name));
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM ARDetail WHERE ARID = ? ORDER BY Zeile;");
}

// One stored line, its values bound in this order.
QString linesInsert() {
    // The 19 columns, 19 placeholders and the bind calls in WriteLines must stay in step. ID is
    // not among them, so the ID a line was read with is not written back.
    return QStringLiteral(
        "INSERT INTO ARDetail (ARID, Zeile, ASID, Artikelnummer, Menge, Einheit, Kurzbezeichnung, "
        "Bezeichnung, BezeichnungRTF, Matchcode, Steuersatz, Rabatt, EKPreis, VKPreis, DruckKV, "
        "DruckAngebot, DruckLS, DruckRE, DruckGU) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?)");
}

// A number cell as it is stored: 0 when it holds no number.
double numberIn(const Line& line, int column) {
    return M::NumberIn(line.cells[size_t(column)]).value_or(0);
}

// Each amount converted on its own.
InvoiceTotals::Totals converted(const InvoiceTotals::Totals& totals,
                                const std::function<Cents(Cents)>& convert) {
    // The copy carries over what is not an amount, such as the rate and used mark of each group.
    // Nothing here makes the converted parts add up to the converted end amount.
    InvoiceTotals::Totals other = totals;
    other.goods = convert(totals.goods);
    other.discount = convert(totals.discount);
    other.end = convert(totals.end);
    for (size_t g = 0; g < other.groups.size(); ++g) {
        other.groups[g].net = convert(totals.groups[g].net);
        other.groups[g].vat = convert(totals.groups[g].vat);
    }
    return other;
}

} // namespace

// The model and the delegate are children of this object, which deletes them, so their members are
// plain pointers.
clsARDetail::clsARDetail(QObject* parent)
    : QObject(parent), db_(std::make_unique<clsDatabase>()), model_(new InvoiceLineModel(this)),
      delegate_(new InvoiceLineDelegate(this)) {
    // The totals follow each edited line; other changes of the grid (rows
    // added, removed, refilled) are computed by whoever made them.
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                // In Qt an empty role list means that any role may have changed, so it counts as a
                // change of values.
                const bool values =
                    roles.isEmpty() || roles.contains(Qt::EditRole) || roles.contains(Qt::DisplayRole);
                // Two column ranges overlap when each begins no later than the other ends. A
                // change across the whole row therefore counts, while one that ends left of
                // ColMenge does not.
                const bool totalled = from.column() <= M::ColRabatt && to.column() >= M::ColMenge;
                if (values && totalled)
                    BerechneTabelleNeu();
            });
    const auto changed = [this] { linesChanged_ = true; };
    connect(model_, &QAbstractItemModel::rowsInserted, this, changed);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(model_, &QAbstractItemModel::modelReset, this, changed);
}

// The model dies with this object, so a grid that lives on has to let go of it first. grid_ is a
// QPointer and is null when the grid went earlier.
clsARDetail::~clsARDetail() {
    if (grid_) {
        grid_->removeEventFilter(this);
        // A grid that has been given another model in the meantime keeps it.
        if (grid_->model() == model_)
            grid_->setModel(nullptr);
    }
}

// Fills only read_; the grid keeps its rows until FillContainer. After a failure read_ holds just
// the lines read before it, so the result must be checked before filling the grid.
bool clsARDetail::Initialize(qint64 arid) {
    read_.clear();
    try {
        // Each value as the recordset of the window hands it out (see linesSelect).
        if (!linesQuery_)
            linesQuery_ = std::make_unique<BoundStatement>(db_->GetConnection(), linesSelect());
        // The same prepared statement runs again for each invoice, with only the ARID bound anew.
        linesQuery_->query(arid);
        while (linesQuery_->next()) {
            Line line;
            // Counts on through all three loops, so the first number is field 7 and the first flag
            // field 12.
            int field = 0;
            for (const auto& [column, name] : kTextColumns)
                line.cells[size_t(column)] = textOf(linesQuery_->value(field++));
            for (const auto& [column, name] : kNumberColumns)
                line.cells[size_t(column)] = M::NumberText(linesQuery_->value(field++));
            for (int flag = 0; flag < M::FlagCount; ++flag)
                line.flags[size_t(flag)] = linesQuery_->flag(field++);
            read_.append(std::move(line));
        }
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

void clsARDetail::Container(QTableView* grid) {
    // The former grid's events and cursor must stop reaching this object before grid_ is replaced,
    // as afterwards nothing here knows that grid. Passing null ends with no grid bound.
    if (grid_) {
        grid_->removeEventFilter(this);
        if (grid_->selectionModel())
            disconnect(grid_->selectionModel(), nullptr, this, nullptr);
    }
    grid_ = grid;
    if (!grid)
        return;
    grid->setUpdatesEnabled(false);
    // setModel gives the view a new selection model, so the connection to currentChanged further
    // down has to come after it. The columns to hide and size also exist only from here on.
    grid->setModel(model_);
    grid->setItemDelegate(delegate_);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    grid->verticalHeader()->hide();
    grid->setStyleSheet(QStringLiteral("QTableView { background: white; }"));
    grid->setFont(GridFont::FromSetting(clsOption().TextBoxRegistryValue(QStringLiteral("GridSchriftart"),
                                                                         QStringLiteral("Tahoma;8;Normal"))));
    // The row height is derived from the font, so the font must be set before: a font 13 pixels
    // high gives rows of 19.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    for (int column = 0; column < M::ColumnCount; ++column)
        grid->setColumnHidden(column, M::IsHiddenColumn(column));
    grid->setColumnWidth(0, 12);
    Globales::LoadFlexGridColumnWidths(grid);
    grid->setUpdatesEnabled(true);
    // The totals follow every move of the cursor to another cell and the
    // grid's losing the focus.
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                // Edited values were already totalled through dataChanged; this catches rows
                // added, removed or refilled since then. Without such a change, moving the cursor
                // costs no computation.
                if (current != previous && linesChanged_)
                    BerechneTabelleNeu();
            });
    grid->installEventFilter(this);
}

bool clsARDetail::eventFilter(QObject* watched, QEvent* event) {
    // A grid being destroyed loses the focus too; by then it is no longer a
    // table view, and there is nothing left to total.
    const auto* grid = event->type() == QEvent::FocusOut ? qobject_cast<QTableView*>(watched) : nullptr;
    // The cast gives null for every event other than FocusOut, so this one test covers the kind of
    // event and the grid.
    if (grid && grid == grid_) {
        const QWidget* now = QApplication::focusWidget();
        // Opening a cell editor takes the focus from the grid to a widget inside it, which does
        // not count as leaving. No focus widget at all means that the focus has left the
        // application's widgets.
        if ((!now || !grid->isAncestorOf(now)) && linesChanged_)
            BerechneTabelleNeu();
    }
    return QObject::eventFilter(watched, event);
}

void clsARDetail::FillContainer() {
    // Computes no totals itself. A caller that needs them at once calls BerechneTabelleNeu
    // afterwards.
    model_->SetLines(read_);
}

void clsARDetail::DruckSetzen(int& row) {
    const int rows = model_->rowCount();
    if (rows == 0)
        return;
    if (row >= rows)
        row = rows - 1;
    if (row >= 0)
        model_->SetFlags(row, true);
}

void clsARDetail::AddArtikel(qint64 asid) {
    // The join gives one record for each text line and repeats the article's fields in all of
    // them. An article without text lines still gives one record, with Null in the text columns;
    // an unknown ID gives none, and the grid stays as it was.
    RecordsetPtr records;
    try {
        records = db_->GetConnection().OpenForwardOnly(
            QStringLiteral("SELECT [AS].Artikelnummer, AS_Zeilen.Zeile, [AS].ID, "
                           "[AS].Einheit, "
                           "[AS].Kurzbezeichnung, [AS].Bezeichnung, "
                           "[AS].BezeichnungRTF, [AS].Matchcode, "
                           "[AS].Steuersatz, [AS].EKPreis, [AS].VKPreis, "
                           "AS_Zeilen.Text, AS_Zeilen.DruckKV, "
                           "AS_Zeilen.DruckAngebot, AS_Zeilen.DruckLS, "
                           "AS_Zeilen.DruckRe, AS_Zeilen.DruckGu "
                           "FROM [AS] LEFT JOIN AS_Zeilen ON [AS].ID = "
                           "AS_Zeilen.ID_AS WHERE [AS].ID = ") +
            QString::number(asid) + QStringLiteral(" ORDER BY AS_Zeilen.Zeile;"));
        if (records->Eof())
            return;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return;
    }
    const int rows = model_->rowCount();
    const int current = grid_ ? grid_->currentIndex().row() : -1;
    // With 5 rows, a cursor on row 2 inserts at 2 and pushes that line down. A cursor on the last
    // row 4, no cursor or no grid gives 5, the end.
    const int at = current >= 0 && current < rows - 1 ? current : rows;

    Line article;
    const QString id = QString::number(asid);
    article.cells[M::ColAsId] = id;
    // The numbers are positions in the SELECT list above; 1, 2 and 7 are not read. Changing that
    // list means changing these numbers and the 11 and 12 below.
    article.cells[M::ColArtikelNr] = textOf(records->Value(0));
    article.cells[M::ColMenge] = M::NumberText(1);
    article.cells[M::ColEinheit] = textOf(records->Value(3));
    article.cells[M::ColKurzbezeichnung] = textOf(records->Value(4));
    article.cells[M::ColBezeichnung] = textOf(records->Value(5));
    article.cells[M::ColBezeichnungRTF] = textOf(records->Value(6));
    article.cells[M::ColSteuer] = M::NumberText(records->Value(8));
    article.cells[M::ColEKPreis] = M::NumberText(records->Value(9));
    article.cells[M::ColVKPreis] = M::NumberText(records->Value(10));
    // The discount cell is not filled, so it stays empty and is saved as 0 through numberIn.
    article.flags.fill(true);
    model_->InsertLine(at, article);

    // The text lines follow their article directly: an article at row 2 has its texts at 3, 4 and
    // so on.
    int next = at + 1;
    try {
        for (; !records->Eof(); records->MoveNext()) {
            const QVariant text = records->Value(11);
            // Null comes from an article without text lines or from a text line without text;
            // neither makes a row. The loop header still moves to the next record.
            if (text.isNull())
                continue;
            Line textLine;
            textLine.cells[M::ColAsId] = id;
            textLine.cells[M::ColKurzbezeichnung] = text.toString();
            // Fields 12 to 16 are the five print flags in the order of the model's flags.
            for (int f = 0; f < M::FlagCount; ++f)
                textLine.flags[size_t(f)] = records->Value(12 + f).toBool();
            model_->InsertLine(next++, textLine);
        }
    } catch (const AppError& error) {
        clsErrHandler::Report(error); // the rows read so far stay
    }
    // Inserted rows do not compute by themselves. Doing it before the cursor moves clears
    // linesChanged_, so setCurrentIndex below does not compute a second time.
    BerechneTabelleNeu();
    if (grid_) {
        const QModelIndex quantity = model_->index(at, M::ColMenge);
        grid_->setCurrentIndex(quantity);
        grid_->scrollTo(quantity);
        grid_->setFocus();
    }
}

QList<InvoiceTotals::Row> clsARDetail::totalsRows() const {
    QList<InvoiceTotals::Row> rows;
    rows.reserve(model_->rowCount());
    // No line is left out, so the row numbers that InvoiceTotals gives back are grid rows and can
    // be handed to MarkRates as they are.
    for (const Line& line : model_->Lines())
        rows.append({line.cells[M::ColMenge], line.cells[M::ColVKPreis], line.cells[M::ColSteuer],
                     line.cells[M::ColRabatt]});
    return rows;
}

void clsARDetail::BerechneTabelleNeu() {
    const InvoiceTotals::Outcome outcome = InvoiceTotals::Compute(totalsRows(), netto_);
    // Cleared even when the computation failed, so moving the cursor does not raise the same error
    // again until a line changes. It also happens before the signals, whose receivers may move the
    // cursor.
    linesChanged_ = false;
    model_->MarkRates(outcome.rowsWithoutRate);
    // The outcome is stored before a signal goes out, so a receiver can already ask BerechnungOk,
    // LetzterFehler and FehlerGrund.
    computedOk_ = outcome.totals.has_value();
    failure_ = outcome.failure;
    failureReason_ = outcome.reason;
    switch (outcome.failure) {
    case InvoiceTotals::Failure::TooManyRates:
        Q_EMIT FehlerMwSt();
        return;
    case InvoiceTotals::Failure::OutOfBounds:
        Q_EMIT FehlerGrenze(outcome.reason);
        return;
    case InvoiceTotals::Failure::None:
        break;
    }
    // Reached only without a failure, in which case the outcome must hold totals.
    takeTotals(*outcome.totals);
    Q_EMIT BerechnungFertig();
}

void clsARDetail::takeTotals(const InvoiceTotals::Totals& totals) {
    // A group that is not in use reports the rate 0, whatever its entry holds.
    for (size_t g = 0; g < rates_.size(); ++g)
        rates_[g] = totals.groups[g].used ? totals.groups[g].rate : 0;
    // The factor is schillings per euro: at 13.7603, 100.00 euros become 1376.03 schillings, and
    // dividing leads back. It must not be 0 when the entry is in schillings.
    const double factor = euroFaktor_;
    if (waehrung_ == 0) {
        ats_ = totals;
        eur_ = converted(totals, [factor](Cents amount) { return amount.dividedBy(factor); });
    } else if (waehrung_ == 1) {
        eur_ = totals;
        ats_ = converted(totals, [factor](Cents amount) { return amount.times(factor); });
    }
}

double clsARDetail::rate(int group) const {
    return rates_[size_t(group)];
}

bool clsARDetail::CheckMehrwertsteuer() const {
    return ZeilenOhneMehrwertsteuer().isEmpty();
}

QList<int> clsARDetail::ZeilenOhneMehrwertsteuer() const {
    // Worked out from the grid as it is now, not from the last computation, so it also holds for
    // lines changed since.
    return InvoiceTotals::RowsWithoutRate(totalsRows());
}

bool clsARDetail::inOneTransaction(const std::function<void(Connection&)>& write) {
    try {
        // The scope is declared inside the try block, so it has ended before the handler reports
        // the error. An AppError from write skips the commit; other exceptions pass on to the
        // caller.
        TransactionScope transaction(db_->GetConnection());
        write(db_->GetConnection());
        transaction.commit();
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

bool clsARDetail::SaveFromGrid(qint64 arid) {
    return inOneTransaction([&](Connection& connection) { WriteLines(connection, arid); });
}

void clsARDetail::WriteLines(Connection& connection, qint64 arid) {
    // The old lines go first and the grid's rows take their place. Between the two the invoice has
    // no complete set of lines, which is why this must run inside a transaction.
    BoundStatement(connection, QStringLiteral("DELETE FROM ARDetail WHERE ARID = ?")).execute(arid);
    BoundStatement insert(connection, linesInsert());
    int zeile = 0;
    for (const Line& line : model_->Lines()) {
        bool whole = false;
        // Only a text that is a whole number counts: " 12 " gives 12, while an empty cell, as in a
        // line typed by hand, or "12a" gives 0.
        const qint64 asid = line.cells[M::ColAsId].trimmed().toLongLong(&whole);
        // Walks the placeholders of linesInsert from 0, so the order of the bind calls is the
        // order of its columns.
        int at = 0;
        insert.bind(at++, arid);
        // Numbers are given afresh from 1, so removed rows leave no gaps.
        insert.bind(at++, ++zeile);
        insert.bind(at++, whole ? asid : 0);
        insert.bind(at++, line.cells[M::ColArtikelNr]);
        insert.bind(at++, numberIn(line, M::ColMenge));
        for (int column : {M::ColEinheit, M::ColKurzbezeichnung, M::ColBezeichnung, M::ColBezeichnungRTF})
            insert.bind(at++, line.cells[size_t(column)]);
        insert.bind(at++, QString()); // Matchcode
        // This order is that of linesInsert and differs from kNumberColumns, where the prices come
        // before the rate and the discount.
        for (int column : {M::ColSteuer, M::ColRabatt, M::ColEKPreis, M::ColVKPreis})
            insert.bind(at++, numberIn(line, column));
        for (bool flag : line.flags)
            insert.bind(at++, flag);
        insert.execute();
    }
}

// Works on stored lines only: unsaved rows of the grid are not copied, and an open grid does not
// show the copies until it is read again.
bool clsARDetail::CopyArtikel(qint64 idFrom, qint64 idTo) {
    // ID, ARID and Zeile are missing on purpose, since each copy gets its own.
    static const char* const kCopied[] = {
        "ASID",           "Artikelnummer", "Menge",      "Einheit", "Kurzbezeichnung", "Bezeichnung",
        "BezeichnungRTF", "Matchcode",     "Steuersatz", "EKPreis", "VKPreis",         "Rabatt",
        "DruckKV",        "DruckAngebot",  "DruckLS",    "DruckRE", "DruckGU"};
    return inOneTransaction([&](Connection& connection) {
        RecordsetPtr highest = connection.Execute(
            QStringLiteral("SELECT MAX(Zeile) as MaximumZeile FROM ARDetail Where ARID = ") +
            QString::number(idTo) + QLatin1Char(';'));
        qint64 zeile = highest->Eof() ? 0 : highest->Value(0).toLongLong();
        // The source is read whole first: a copy onto the same invoice must
        // not meet its own new lines.
        QList<QList<std::pair<QString, QVariant>>> copies;
        // The recordset belongs to the loop and is gone before the first insert.
        for (RecordsetPtr source =
                 connection.OpenForwardOnly(QStringLiteral("SELECT * FROM ARDetail Where ARID = ") +
                                            QString::number(idFrom) + QStringLiteral(" ORDER BY ZEILE;"));
             !source->Eof(); source->MoveNext()) {
            QList<std::pair<QString, QVariant>> values = {{QStringLiteral("ARID"), idTo},
                                                          {QStringLiteral("Zeile"), ++zeile}};
            for (const char* field : kCopied)
                values.append({QString::fromLatin1(field), source->Value(QString::fromLatin1(field))});
            copies.append(values);
        }
        RowInserter lines(connection, QStringLiteral("ARDetail"), QStringLiteral("ID"));
        for (const auto& values : copies)
            lines.insert(values);
    });
}
