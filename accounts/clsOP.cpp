/*
 * Shows open items from table OP in a grid, changes the marked ones and adds up totals. The rows
 * shown come through open, which runs the SQL on the connection in db_, gives the rows to the
 * model and remembers the text in sql_. The user's changes take their ids from SelectedIDs and run
 * through change, which wraps them in a transaction and then calls reopen, so the grid shows the
 * new state. A grid is optional: bind attaches it, and fill does nothing without one. The totals
 * use a connection of their own and cover the whole table, not the customer chosen.
 */
#include "accounts/clsOP.h"

#include "accounts/OpenItemListModel.h"
#include "accounts/frmOPListe.h"
#include "core/base/LangText.h"
#include "core/base/Clock.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/JetFunctions.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/frmListe.h"
#include "core/settings/clsFS.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/ValueReading.h"
#include "ledger/LedgerPosting.h"
#include "services/SqlValue.h"

#include <QStringList>
#include <QTableView>

namespace {

// Four sections, for positive, negative, zero and null: a zero or missing amount appears as a
// plain 0 and not with decimals.
const QString kOpenItemAmount = QStringLiteral("#,##0.00;-#,##0.00;0;0");
const QString kOpenItemDate = QStringLiteral("dd.MM.yyyy");
// Stands in while no list has been opened yet; its single row gives the model a recordset with the
// real fields of OP.
const QString kFirstRow = QStringLiteral("SELECT TOP 1 * FROM OP;");

// The customer columns need a query that joins DS, such as the one from AmountSearchSql; the plain
// query of KundeID does not deliver these fields. ID is hidden but must remain in reach, because
// the marked rows are identified by it.
QList<RecordsetColumn> columns(bool withCustomer) {
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    auto date = [&](const char* field, const LangText& header) {
        return RecordsetColumn{
            .field = QLatin1String(field), .header = header.text(), .alignment = right, .format = kOpenItemDate};
    };
    auto amount = [&](const char* field, const LangText& header, bool hidden = false) {
        return RecordsetColumn{.field = QLatin1String(field),
                               .header = header.text(),
                               .alignment = right,
                               .format = kOpenItemAmount,
                               .hidden = hidden};
    };
    QList<RecordsetColumn> list{{.hidden = true}, {.field = QStringLiteral("ID"), .hidden = true}};
    if (withCustomer)
        list += {{.field = QStringLiteral("KNR"), .header = QStringLiteral("KNR")},
                 {.field = QStringLiteral("Name1"), .header = QStringLiteral("Name")},
                 {.field = QStringLiteral("Vorname"), .header = QStringLiteral("Vorname")},
                 {.field = QStringLiteral("Str"), .header = QStringLiteral("Strasse")},
                 {.field = QStringLiteral("Ort"),
                  .header = QStringLiteral("Ort"),
                  .compute = [](const Recordset& row) {
                      // Joins two fields into one column: PLZ "39100" and Ort "Bozen" show as
                      // "39100 Bozen".
                      return QVariant(row.Value(QStringLiteral("PLZ")).toString() + QLatin1Char(' ') +
                                      row.Value(QStringLiteral("Ort")).toString());
                  }}};
    list += {
        date("BelegDatum", {"Datum", "dati"}),
        {.field = QStringLiteral("BelegNr"), .header = LangText{"Beleg Nr.", "numero ricevuta"}.text(), .alignment = right},
        {.field = QStringLiteral("BelegArt"), .header = LangText{"Art", "tipo"}.text(), .alignment = Qt::AlignCenter},
        amount("Betrag", {"Betrag EUR", "somma"}),
        amount("Zahlungsbetrag", {"Zahlbetrag EUR", "somma pagata EUR"}),
        {.field = QStringLiteral("Mahnstufe"), .header = LangText{"Mahnstufe", "sollecito"}.text(), .alignment = Qt::AlignCenter},
        amount("BetragATS", {"Betrag ATS"}, true),
        amount("ZahlungATS", {"Zahlbetrag ATS"}, true),
        {.hidden = true},
        date("ZahlDatum", {"Zahldatum", "dati pagamenti"}),
        date("FaelligDatumnetto", {"Netto bis", "netto a"}),
        date("FaelligDatumSkto", {"Skonto bis", "sconto a"}),
    };
    return list;
}

// Gives for example "3,7,12" for use inside IN (...). The list must not be empty, as "IN ()" is
// not valid here; the callers return early when nothing is marked.
QString idList(const QList<qint64>& ids) {
    QStringList values;
    for (qint64 id : ids)
        values.append(SqlValue::Whole(id));
    return values.join(QLatin1Char(','));
}

} // namespace

// The key field and the columns are set before the first rows arrive. After a failure the object
// still exists, with db_ null if the connection itself could not be made.
clsOP::clsOP() {
    model_ = new OpenItemListModel(this);
    model_->SetKeyField(QStringLiteral("ID"));
    model_->SetColumns(columns(false));
    try {
        db_ = std::make_unique<clsDatabase>();
        open(kFirstRow);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

clsOP::~clsOP() {
    // The model holds a bare pointer to the rows that records_ owns, so it has to let go before
    // the members are destroyed.
    model_->SetRecordset(nullptr);
}

QString clsOP::Titel() const {
    return LangText{"Offene-Posten-Liste von '", "partite aperte '"}.text() + kundeText_ + QLatin1Char('\'');
}

// If Execute throws, nothing has changed yet: model, records_ and sql_ still belong together.
// reopen and Selection rely on sql_ naming the last query that succeeded.
void clsOP::open(const QString& sql) {
    if (!db_)
        throw AppError(-1, QStringLiteral("Keine Verbindung zur Datenbank."), QStringLiteral("clsOP"));
    RecordsetPtr rows = db_->GetConnection().Execute(sql);
    // The model lets go of the old rows before they are gone.
    model_->SetRecordset(rows.get());
    records_ = std::move(rows);
    sql_ = sql;
}

// After an error the grid is filled all the same, with the rows still held from before.
void clsOP::reopen() {
    try {
        open(sql_.isEmpty() ? kFirstRow : sql_);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    fill();
}

// Loads unsettled items only, newest first, with LfdNr deciding between equal dates. The grid is
// not touched; FillContainer has to follow.
void clsOP::KundeID(long id) {
    kundeId_ = id;
    try {
        open(QStringLiteral("SELECT * FROM OP WHERE KundenNr = ") + SqlValue::Whole(id) +
             QStringLiteral(" AND AusgleichsKZ = FALSE ORDER BY BelegDatum DESC, LfdNr DESC;"));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

void clsOP::Show(bool topmost) {
    frmOPListe window(this);
    window.Topmost(topmost);
    window.setWindowTitle(Titel());
    Interaction::current().runModal(window);
}

// Several rows can be marked at once because settling, collection and dunning level work on groups
// of items. With a null grid the columns of the model stay as they are, and fill does nothing from
// then on.
void clsOP::bind(QTableView* grid, bool withCustomer) {
    grid_ = grid;
    withCustomer_ = withCustomer;
    if (!grid_)
        return;
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    model_->SetColumns(columns(withCustomer));
}

void clsOP::Container(QTableView* grid) {
    bind(grid, false);
}

void clsOP::ContainerKunde(QTableView* grid) {
    bind(grid, true);
}

void clsOP::fill() {
    if (!grid_)
        return;
    RecordsetModel::ShowIn(*grid_, *model_);
    // The customer view has five columns more, so its widths are stored under a key of their own
    // and do not mix with those of the plain view.
    Globales::LoadFlexGridColumnWidths(grid_, withCustomer_ ? QStringLiteral("Kunde") : QString());
}

// Rebinds only when the grid last showed the customer columns; otherwise the columns already fit
// and filling is enough.
void clsOP::FillContainer() {
    if (grid_ && withCustomer_)
        bind(grid_, false);
    fill();
}

void clsOP::FillContainerKunde() {
    if (grid_ && !withCustomer_)
        bind(grid_, true);
    fill();
}

void clsOP::RefreshWindow() {
    if (!grid_)
        return;
    bind(grid_, false);
    fill();
}

// Switches to the rows of the given query if it finds some, and otherwise goes back to the
// previous list. The grid is not refilled here; the caller does that.
bool clsOP::Selection(const QString& sql) {
    Globales::MouseBusy();
    // Copied first, because a successful open overwrites sql_ even when the query returns no rows.
    const QString previous = sql_;
    bool found = false;
    try {
        open(sql);
        found = model_->rowCount() > 0;
        if (!found)
            open(previous.isEmpty() ? kFirstRow : previous);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        // The first error has already been reported, so a second one while restoring the old list
        // is dropped, and the mouse pointer is still reset below.
        try {
            open(previous.isEmpty() ? kFirstRow : previous);
        } catch (const AppError&) {
        }
    }
    Globales::MouseNormal();
    return found;
}

// Finds an item by its full amount or by what is left to pay. An item of 100,00 with 40,00 paid is
// found with 100,00 and with 60,00, but not with 40,00. Currency 0 compares the schilling columns,
// other values the euro columns.
QString clsOP::AmountSearchSql(Cents amount, int waehrung) {
    const bool national = waehrung == 0;
    const QString betrag = national ? QStringLiteral("OP.BetragATS") : QStringLiteral("OP.Betrag");
    const QString paid = national ? QStringLiteral("OP.ZahlungATS") : QStringLiteral("OP.Zahlungsbetrag");
    const QString value = SqlValue::Amount(amount);
    // Stored amounts are floating point: compare them rounded to cents. The
    // open-item mark comes first, so that only open items are rounded.
    return QStringLiteral(
               "SELECT DS.Name1, DS.Vorname, DS.KNR, DS.Ort, DS.PLZ, DS.Str, OP.* FROM OP INNER JOIN DS "
               "ON DS.ID = OP.KundenNr WHERE OP.AusgleichsKZ = FALSE AND (Round(") +
           betrag + QStringLiteral(", 2) = ") + value + QStringLiteral(" OR Round(") + betrag +
           QStringLiteral(" - ") + paid + QStringLiteral(", 2) = ") + value +
           QStringLiteral(") ORDER BY OP.BelegDatum DESC, OP.LfdNr DESC;");
}

void clsOP::ShowListe() {
    // Cleared before the list opens, so that no choice from an earlier search remains while it is
    // shown. The new values are copied before the local window is destroyed.
    parameter1_ = QVariant();
    parameter2_ = QVariant();
    frmListe list;
    list.SetListeParent(this);
    list.SetZeigeWelcheListe(QStringLiteral("OPBETRAGLISTE"));
    list.setWindowTitle(QStringLiteral("Kunden-OP's - Suche nach Betrag"));
    list.ShowModal();
    parameter1_ = list.Parameter1();
    parameter2_ = list.Parameter2();
    // The pick list's grid goes with it.
    grid_ = nullptr;
}

QList<qint64> clsOP::SelectedIDs() const {
    QList<qint64> ids;
    for (int row : Globales::GetSelectedRows(grid_)) {
        bool ok = false;
        const qint64 id = model_->Value(row, QStringLiteral("ID")).toLongLong(&ok);
        // Rows without a readable number are passed over, and an id that occurs twice is taken
        // once, so that an item is not settled twice in one run.
        if (ok && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

// Runs one change in a transaction and returns the text for the user. write returns nothing to get
// the success text, or a text of its own to replace it. An AppError gives the failure text
// followed by the error's description.
template <typename Write>
QString clsOP::change(Write write, const QString& success, const QString& failure, const bool* rollBack) {
    QString result = success;
    try {
        if (!db_)
            throw AppError(-1, QStringLiteral("Keine Verbindung zur Datenbank."), QStringLiteral("clsOP"));
        Connection& connection = db_->GetConnection();
        TransactionScope scope(connection);
        const std::optional<QString> answer = write(connection);
        // rollBack is a pointer because write itself sets the flag while it runs, so it can be
        // read only now. Without the commit the scope ends and the change is dropped.
        if (!rollBack || !*rollBack)
            scope.commit();
        if (answer)
            result = *answer;
    } catch (const AppError& error) {
        result = failure + QStringLiteral("\r\n\r\n") + error.err.Description;
    }
    // Stands after the try block, so the transaction is closed by then, and it runs after a
    // failure too, as the rows may have been changed elsewhere.
    reopen();
    return result;
}

namespace {

// The marked items as the settling question weighs them: how many are there
// and what they leave open together (null without any amount).
struct MarkedItems {
    qint64 count = 0;
    QVariant open;
    // Null is compared separately because fromValueOrZero turns it into zero: items without an
    // amount would otherwise equal items that cancel out. The sums are compared as cents, so tiny
    // floating-point differences do not count as a change.
    bool operator==(const MarkedItems& other) const {
        return count == other.count && open.isNull() == other.open.isNull() &&
               Cents::fromValueOrZero(open) == Cents::fromValueOrZero(other.open);
    }
};

// Rounds before subtracting, so that stored fractions do not add up over many items. An item of
// 100,00 with 40,00 paid and a credit of -60,00 give a count of 2 and an open sum of 0,00. Ids
// that no longer exist lower the count.
MarkedItems markedItems(Connection& connection, const QString& ids) {
    const RecordsetPtr sum = connection.Execute(
        QStringLiteral("SELECT Count(*) AS Anzahl, Sum(Round([Betrag], 2) - Round([Zahlungsbetrag], 2)) AS "
                       "OffenerBetrag FROM OP WHERE ID IN (") +
        ids + QStringLiteral(");"));
    if (sum->Eof())
        return {};
    return {sum->Value(QStringLiteral("Anzahl")).toLongLong(), sum->Value(QStringLiteral("OffenerBetrag"))};
}

} // namespace

// Deletes no rows despite its name: it sets the settled flag on the marked items. It weighs them,
// asks the user, then weighs them again inside the transaction before writing. Items that do not
// balance lead to a warning, but the user can still go on.
QString clsOP::OPsLoeschen() {
    const QList<qint64> ids = SelectedIDs();
    if (ids.isEmpty())
        return QStringLiteral("Markieren Sie zuerst einen OP - oder mehrere OPs, deren Saldo 0,00 ergibt!");
    const QString failure =
        QStringLiteral("Die Offenen Posten konnten wegen eines Fehlers nicht ausgeziffert werden!");
    // Weighed and asked with no transaction open, so that other
    // workstations save meanwhile; settled only while the items are still
    // as the question showed them.
    MarkedItems asked;
    try {
        if (!db_)
            throw AppError(-1, QStringLiteral("Keine Verbindung zur Datenbank."), QStringLiteral("clsOP"));
        asked = markedItems(db_->GetConnection(), idList(ids));
    } catch (const AppError& error) {
        return failure + QStringLiteral("\r\n\r\n") + error.err.Description;
    }
    // A null sum means that no amount could be added up, which must not pass for a balance of
    // zero.
    const bool balanced = !asked.open.isNull() && Cents::fromValueOrZero(asked.open).isZero();
    const QString question =
        balanced ? QStringLiteral("Die markierten Offenen Posten heben sich auf. Sie können diese OPs "
                                  "gegeneinander ausziffern. Möchten Sie die OPs jetzt ausziffern?")
                 : QStringLiteral("Die markierten Offenen Posten heben sich NICHT auf. Sie sollten diese OPs "
                                  "daher NICHT ausziffern. Möchten Sie die OPs trotzdem ausziffern?");
    if (Globales::AskYesNo(question) != MsgResult::Yes)
        return QStringLiteral("Das Ausziffern wurde vom Benutzer abgebrochen!");
    bool changedMeanwhile = false;
    const QString result = change(
        [&](Connection& connection) -> std::optional<QString> {
            // If 100,00 and -100,00 were marked, the question saw a count of 2 and a sum of 0,00.
            // If 30,00 is paid on the first item meanwhile, the sum is now -30,00 and nothing is
            // settled.
            if (!(markedItems(connection, idList(ids)) == asked)) {
                // Makes change leave out the commit while the text returned next still reaches the
                // user; throwing would show the general failure text instead.
                changedMeanwhile = true;
                return QStringLiteral(
                    "Inzwischen wurden die markierten Offenen Posten an einem anderen "
                    "Arbeitsplatz geändert. Es wurde nichts ausgeziffert; bitte prüfen Sie die "
                    "Posten und ziffern Sie erneut aus.");
            }
            // Only the settled flag: amounts, payments and the payment date
            // stay, and nothing is written to the account sheet or journal.
            LedgerPosting posting(*db_, Ledger::Writer::BookingBatch);
            for (qint64 id : ids)
                posting.SettleFlagOnly(id);
            return std::nullopt;
        },
        QStringLiteral("Das Ausziffern war erfolgreich!"), failure, &changedMeanwhile);
    return result;
}

QString clsOP::Inkasso() {
    const QList<qint64> ids = SelectedIDs();
    if (ids.isEmpty())
        return QStringLiteral("Markieren Sie zuerst einen OP!");
    return change(
        [&](Connection& connection) -> std::optional<QString> {
            // Switches each marked item by itself: in a mixed selection, marked items lose the
            // mark and the others gain it. In GesamtSummen an item thereby enters or leaves the
            // collection total.
            connection.Execute(QStringLiteral("UPDATE OP SET Inkasso = Not(Inkasso) WHERE ID IN (") + idList(ids) +
                               QStringLiteral(");"));
            return std::nullopt;
        },
        QStringLiteral("Die markierten OP's wurden als Inkasso-OPs markiert/demarkiert. Diese OP's werden ab sofort "
                       "nicht mehr gemahnt und nicht mehr als Rückstand ausgewiesen bzw. wieder gemahnt!"),
        QStringLiteral("Die OP's konnten wegen eines Fehlers nicht als Inkasso-OP's markiert werden!"));
}

QString clsOP::MahnstufeSenken() {
    const QList<qint64> ids = SelectedIDs();
    if (ids.isEmpty())
        return QStringLiteral("Markieren Sie zuerst einen OP!");
    return change(
        [&](Connection& connection) -> std::optional<QString> {
            // The condition keeps the level from going below 0: 2 becomes 1, while 0 stays. The
            // success text also appears when no marked item had a level to lower.
            connection.Execute(QStringLiteral("UPDATE OP SET Mahnstufe = (Mahnstufe - 1) WHERE Mahnstufe > 0 AND ID IN (") +
                               idList(ids) + QStringLiteral(");"));
            return std::nullopt;
        },
        QStringLiteral("Die Mahnstufen wurden erfolgreich gesenkt!"),
        QStringLiteral("Die Mahnstufen konnten wegen eines Fehlers nicht verringert werden!"));
}

namespace {

// The firm's days of grace before an item counts as overdue; 0 when unset.
qint64 overdraftDays() {
    try {
        if (const std::optional<Field> field = clsFS().FeldByName(QStringLiteral("Ueberziehungstage")))
            return field->Value.toLongLong();
    } catch (const AppError&) {
    }
    return 0;
}

// Now less the days of grace, as date arithmetic in SQL gives it (none past
// the calendar's ends).
std::optional<QString> dueLimit() {
    // In a date serial one day is 1 and the time of day is the fraction, so the limit keeps the
    // current time. With 5 days of grace, 20 March 14:00 gives 15 March 14:00, and an item due at
    // the start of 15 March is already overdue.
    const std::optional<QDateTime> limit =
        Globales::SerialToDate(Globales::DateToSerial(Clock::now()) - double(overdraftDays()));
    if (!limit || !limit->isValid())
        return std::nullopt;
    return JetFunctions::isoText(*limit);
}

} // namespace

// The open total contains the other two and is usually more than their sum. With unpaid items of
// 100,00 overdue, 50,00 not yet due and 30,00 in collection, the result is 180,00 open, 100,00
// dunnable and 30,00 collection. An error gives zeros without a message, which looks the same as
// having no open items.
clsOP::Totals clsOP::GesamtSummen() {
    try {
        clsDatabase db;
        // One pass over the unsettled items of existing customers, the due
        // limit worked out once. The + keeps SQLite walking the items and
        // looking each customer up by key, which is faster than walking the
        // customers and finding their items by the index.
        BoundStatement sums(db.GetConnection(),
                            QStringLiteral(
                                "SELECT cents_balance(OP.Betrag, OP.Zahlungsbetrag), "
                                "cents_balance(CASE WHEN OP.Inkasso = FALSE AND OP.FaelligDatumnetto < ? "
                                "THEN OP.Betrag END, OP.Zahlungsbetrag), "
                                "cents_balance(CASE WHEN OP.Inkasso = TRUE THEN OP.Betrag END, OP.Zahlungsbetrag) "
                                "FROM OP WHERE OP.AusgleichsKZ = FALSE AND +OP.KundenNr IN (SELECT DS.ID FROM DS);"));
        sums.query(dueLimit());
        if (!sums.next())
            return {};
        // The order of the three columns must match the order of the members in Totals. The values
        // are whole cents, hence fromCents.
        const Totals totals{Cents::fromCents(sums.integer(0)), Cents::fromCents(sums.integer(1)),
                            Cents::fromCents(sums.integer(2))};
        sums.finish();
        return totals;
    } catch (const AppError&) {
        return {};
    }
}

// This and the two functions below run the complete query; to show several totals, call
// GesamtSummen once, which also takes them from the same moment.
Cents clsOP::GesamtSummeAktuell() {
    return GesamtSummen().open;
}

Cents clsOP::GesamtSummeMahnbar() {
    return GesamtSummen().dunnable;
}

Cents clsOP::GesamtSummeInkasso() {
    return GesamtSummen().collection;
}
