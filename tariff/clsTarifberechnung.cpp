/*
 * Runs the tariff calculation for a customer: it reads the service lines, picks the rule set of
 * the region and lets it price them. The database, the store and the TariffContext are made on
 * first use or by Database, and the setters write the run's settings into that context. The public
 * run methods go through priceCustomer, which opens the transaction, and priceOne, which chooses
 * between planned heads, a store run and a permanent run. Errors thrown in a run are caught there
 * and sent out as the TarifFehler signal, and the method returns a failure value.
 */
#include "tariff/clsTarifberechnung.h"

#include "core/base/Clock.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowCatalog.h"
#include "customers/DueRule.h"
#include "services/SqlValue.h"
#include "tariff/CalculationDisplay.h"
#include "tariff/RuleSetForRegion.h"
#include "tariff/TariffContext.h"
#include "tariff/TariffLine.h"
#include "tariff/TariffRuleSet.h"
#include "tariff/TimeNeed.h"
#include "tariff/clsDLSollPauschal.h"

#include <QDialog>
#include <QVariant>
#include <algorithm>

// Only the display is made here. The grid methods further down therefore work without a database
// being opened, whereas the first call that needs the context opens one.
clsTarifberechnung::clsTarifberechnung(QObject* parent)
    : QObject(parent), display_(std::make_unique<CalculationDisplay>()) {}

clsTarifberechnung::~clsTarifberechnung() = default;

void clsTarifberechnung::Database(clsDatabase& database) {
    // The context holds on to the store and the store to the database, so they are released in
    // that order. Settings made earlier are lost: the customer, the run mode and everything kept
    // in the context start anew, so callers have to hand in the database before they set anything
    // else. The database handed in stays the caller's and must outlive its use here.
    rules_.reset();
    // Makes the next ruleSet call fetch a rule set again, even when the region is the same as
    // before.
    rulesLand_ = -1;
    context_.reset();
    store_.reset();
    ownDb_.reset();
    db_ = &database;
    kundeId_ = -1;
    permanent_ = true;
    verwendeSoll_ = false;
    nurDiesesJahr_ = false;
    barzahler_ = false;
    initialise();
}

// A caller that hands its database in before anything else never makes the
// engine open one of its own.
int clsTarifberechnung::pricedMonths() const {
    // Asking for the result before any run gives 0 and does not create the context, which could
    // open a database.
    return context_ ? context_->pricedMonths() : 0;
}

QList<NotPricedMonth> clsTarifberechnung::notPricedMonths() const {
    return context_ ? context_->notPriced() : QList<NotPricedMonth>();
}

TariffContext& clsTarifberechnung::context() {
    // db_ and store_ are filled by the same step, so code that needs either of them calls
    // context() first.
    if (!context_)
        initialise();
    return *context_;
}

void clsTarifberechnung::initialise() {
    if (!db_) {
        ownDb_ = std::make_unique<clsDatabase>();
        db_ = ownDb_.get();
    }
    for (std::unique_ptr<BoundStatement>& rows : permanentLines_)
        rows.reset();
    // The store has to exist before the context, which is given a reference to it. Both work on
    // the same database as the engine, so their writes belong to the transaction of a run.
    store_ = std::make_unique<clsDLSollPauschal>(*db_);
    context_ = std::make_unique<TariffContext>(*db_, *store_);
    clsFS fs(*db_);
    TariffContext& c = *context_;
    // Starting values from the clock and the firm's settings; the setters for year and region can
    // replace them before a run.
    c.Jahr = Clock::today().year();
    c.Land = fs.Land();
    c.Bundesland = fs.Bundesland();
    c.KehrKennung = fs.KehrKennung();
    const std::optional<Field> fee = fs.FeldByName(QStringLiteral("HauptGebuehr"));
    // The setting is a percentage and is kept as a factor: 20 becomes 0.2. A missing or null
    // setting gives 0.
    c.HauptFaktor = fee && !fee->Value.isNull() ? fee->Value.toDouble() / 100.0 : 0;
    c.MinObjGebuehr = Cents::fromAmount(fs.MinObjGebuehr());
    const std::optional<Field> alle = fs.FeldByName(QStringLiteral("OOETarifAlleZaehlen"));
    c.OOETarifAlleZaehlen = alle && alle->Value.toBool();
    // Of the firm's user codes only these are copied into the context. A rule that is to look for
    // a further code in UserCodes finds it only after its number is added here.
    for (int code : {3, 8, 10, 15, 28, 49})
        if (fs.IsUserCode(code))
            c.UserCodes.insert(code);
    // The callback keeps a plain pointer to this object. That holds because the context is owned
    // here and does not outlive it.
    c.progress = [this](int percent) { emit TarifFortschritt(percent); };
}

clsDLSollPauschal& clsTarifberechnung::DLSollPauschal() {
    // Called for its effect: it makes the store when there is none yet. The reference returned is
    // good until Database replaces the store.
    context();
    return *store_;
}

void clsTarifberechnung::KundeID(long id) {
    // Only noted here; the context learns of the customer when a run starts. A negative id means
    // that none is chosen.
    kundeId_ = id;
}

void clsTarifberechnung::MonatVon(int monat) {
    // Out of range values are pulled to the nearest month: 0 becomes 1 and 13 becomes 12.
    context().MonatVon = std::clamp(monat, 1, 12);
}

void clsTarifberechnung::MonatBis(int monat) {
    context().MonatBis = std::clamp(monat, 1, 12);
}

int clsTarifberechnung::MonatVon() {
    return context().MonatVon;
}

int clsTarifberechnung::MonatBis() {
    return context().MonatBis;
}

QString clsTarifberechnung::LogText() {
    return context().log();
}

void clsTarifberechnung::Jahr(int jahr) {
    context().Jahr = jahr;
}

int clsTarifberechnung::Jahr() {
    return context().Jahr;
}

void clsTarifberechnung::Geselle(long id) {
    context().Geselle = id;
}

void clsTarifberechnung::UseGeselleAlways(bool value) {
    context().UseGeselleAlways = value;
}

void clsTarifberechnung::Land(int land) {
    context().Land = land;
}

void clsTarifberechnung::Bundesland(long bundesland) {
    context().Bundesland = bundesland;
}

TariffRuleSet* clsTarifberechnung::ruleSet() {
    const TariffContext& c = context();
    // The rule set is kept while the region stays the same, so changing Land or Bundesland takes
    // effect at the next run. An empty result is remembered as well, and priceOne then reports
    // that there is nothing to price. The pointer stays owned by rules_ and must not be kept
    // across a change of region.
    if (c.Land != rulesLand_ || c.Bundesland != rulesBundesland_) {
        rules_ = ruleSetForRegion(c.Land, c.Bundesland);
        rulesLand_ = c.Land;
        rulesBundesland_ = c.Bundesland;
    }
    return rules_.get();
}

void clsTarifberechnung::fail(const AppError& error) {
    emit TarifFehler(error);
}

// --- Line sets ---------------------------------------------------------------

namespace {

// The columns every line set names alike; a set without one of them leaves
// its default.
const char* const kLineColumns[] = {
    "ID",     "HeaderID",        "PL_ID",   "LNR",          "lfdNr",    "Gruppe", "Bauart",
    "Jahr",   "Monat",           "Vorgabe", "Datum",        "Z1",       "Preis",  "Zuschlag",
    "Rabatt", "ZuschlagProzent", "Geselle", "TarifErzeugt", "Intervall"};
// The entries stand in the order of kLineColumns, because each one is used as an index into it.
// cCount must stay last, as it sets the size of the index table. A new column goes to the same
// place in both lists, and the statement in readPermanentLines has to follow, since its rows are
// read by these positions.
enum LineColumn {
    cID,
    cHeaderID,
    cPL_ID,
    cLNR,
    clfdNr,
    cGruppe,
    cBauart,
    cJahr,
    cMonat,
    cVorgabe,
    cDatum,
    cZ1,
    cPreis,
    cZuschlag,
    cRabatt,
    cZuschlagProzent,
    cGeselle,
    cTarifErzeugt,
    cIntervall,
    cCount
};

// A line set's rows as a recordset gives them, its columns found by name.
class RecordsetLineRows {
public:
    explicit RecordsetLineRows(const RecordsetPtr& rows) : rows_(rows) {
        // The names are looked up once per line set and not for each row. A column that is not in
        // the set gets a negative index, and value then returns an empty QVariant for it.
        for (int c = 0; c < cCount; ++c)
            at_[c] = rows->FieldIndex(QString::fromLatin1(kLineColumns[c]));
    }
    bool next() {
        // An opened recordset already stands on its first row, so the first call must not move on;
        // otherwise that row would be skipped.
        if (started_)
            rows_->MoveNext();
        started_ = true;
        return !rows_->Eof();
    }
    QVariant value(int column) const { return at_[column] < 0 ? QVariant() : rows_->Value(at_[column]); }

private:
    // A reference to the caller's pointer and not a share in it, so the recordset must stay alive
    // while the rows are read.
    const RecordsetPtr& rows_;
    int at_[cCount];
    bool started_ = false;
};

// A line set's rows read by a statement that selects the columns in their
// order, the planned ones' interval left out.
class BoundLineRows {
public:
    explicit BoundLineRows(BoundStatement& rows) : rows_(rows) {}
    bool next() { return rows_.next(); }
    QVariant value(int column) const {
        // The interval is the last column, so leaving it out of the statement shifts no other
        // position; asking for it gives an empty value.
        return column < rows_.columnCount() ? rows_.value(column) : QVariant();
    }

private:
    BoundStatement& rows_;
};

// Reads a line set into memory; a planned month is kept only when it is
// due in the year.
template <class Rows> QList<TariffLine> readLineRows(Rows& rows, std::optional<int> dueIn = std::nullopt) {
    auto value = [&rows](int column) { return rows.value(column); };
    QList<TariffLine> lines;
    while (rows.next()) {
        // dueIn is passed for planned months only, where Jahr is the start year and Intervall the
        // spacing. Performed rows come without it and are all kept.
        if (dueIn && !DueRule::IsDue(*dueIn, value(cJahr).toInt(), value(cIntervall).toInt()))
            continue;
        // Columns missing from a set turn into 0, an empty text or false. The planned set, for
        // example, has no Zuschlag amount, so that field stays zero and only ZuschlagProzent is
        // filled.
        lines.append({.ID = value(cID).toLongLong(),
                      .HeaderID = value(cHeaderID).toLongLong(),
                      .PL_ID = value(cPL_ID).toLongLong(),
                      .LNR = value(cLNR).toString(),
                      .lfdNr = value(clfdNr).toInt(),
                      .Gruppe = value(cGruppe).toInt(),
                      .Bauart = value(cBauart).toLongLong(),
                      .Jahr = value(cJahr).toInt(),
                      .Monat = value(cMonat).toInt(),
                      .Vorgabe = value(cVorgabe).toString(),
                      .Datum = SqlValue::MomentOf(value(cDatum)),
                      .Z1 = value(cZ1).toInt(),
                      .Preis = Cents::fromValueOrZero(value(cPreis)),
                      .Zuschlag = Cents::fromValueOrZero(value(cZuschlag)),
                      .Rabatt = Cents::fromValueOrZero(value(cRabatt)),
                      .ZuschlagProzent = value(cZuschlagProzent).toDouble(),
                      .Geselle = value(cGeselle).toLongLong(),
                      .TarifErzeugt = value(cTarifErzeugt).toBool()});
    }
    return lines;
}

QList<TariffLine> readLines(const RecordsetPtr& rows, std::optional<int> dueIn = std::nullopt) {
    RecordsetLineRows lineRows(rows);
    return readLineRows(lineRows, dueIn);
}

} // namespace

QList<TariffLine> clsTarifberechnung::readPermanentLines() {
    const TariffContext& c = context();
    // Read for every customer of a run: prepared once per form.
    std::unique_ptr<BoundStatement>& rows = permanentLines_[nurDiesesJahr_ ? 1 : 0];
    if (!rows) {
        const QString thisYear =
            QStringLiteral("(DLIstDetail.Jahr = ? AND DLIstDetail.Monat BETWEEN ? AND ?)");
        // Unless told otherwise, done months of earlier years (month 0 aside) too.
        const QString period =
            nurDiesesJahr_ ? thisYear
                           : QStringLiteral("((DLIstDetail.Jahr < ? AND DLIstDetail.Monat <> 0) OR ") +
                                 thisYear + QLatin1Char(')');
        // Picks months that are performed but neither priced nor invoiced. The columns must stay
        // in the order of LineColumn, because BoundLineRows reads them by position and would
        // otherwise put values into the wrong fields without any error.
        rows = std::make_unique<BoundStatement>(
            db_->GetConnection(),
            QStringLiteral(
                "SELECT DLIstDetail.ID_DLDetail AS ID, DLIst.ID AS HeaderID, DLIst.PL_ID, DLIst.LNRNr AS "
                "LNR, "
                "DLIst.lfdNr, DLIst.Gruppe, DLIst.Bauart, DLIstDetail.Jahr, DLIstDetail.Monat, "
                "DLIstDetail.IstVorgabe AS Vorgabe, DLIstDetail.Datum, DLIstDetail.Z1, DLIstDetail.Preis, "
                "DLIstDetail.Zuschlag, DLIstDetail.Rabatt, DLIst.ZuschlagProzent, DLIstDetail.Geselle, "
                "DLIstDetail.TarifErzeugt "
                "FROM DLIst INNER JOIN DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst WHERE ") +
                period +
                QStringLiteral(
                    " AND DLIstDetail.Durchgefuehrt = True AND DLIstDetail.Tarifberechnet = False AND "
                    "DLIstDetail.Fakturiert = False AND DLIst.KundenNr = ? ORDER BY DLIst.Gruppe, "
                    "DLIst.LNRNr, DLIst.lfdNr, DLIstDetail.IstVorgabe DESC, DLIstDetail.Jahr, "
                    "DLIstDetail.Monat"));
    }
    // The values follow the question marks of the chosen form. For 2024 and months 3 to 6, both
    // forms take those four months; the longer one also takes November 2023, as the month limits
    // do not apply to earlier years, but not a row of 2023 with month 0.
    if (nurDiesesJahr_)
        rows->query(c.Jahr, c.MonatVon, c.MonatBis, c.KundeID);
    else
        rows->query(c.Jahr, c.Jahr, c.MonatVon, c.MonatBis, c.KundeID);
    BoundLineRows lineRows(*rows);
    return readLineRows(lineRows);
}

QList<TariffLine> clsTarifberechnung::readStoreLines() {
    // Planned months are fetched with every start year up to the run's year, and readLineRows then
    // keeps those due in it. Without verwendeSoll_ the lines are the months of the run's year that
    // are entered but not yet performed.
    const TariffContext& c = context();
    const QString customer = SqlValue::Whole(c.KundeID);
    const QString months =
        SqlValue::Whole(c.MonatVon) + QStringLiteral(" AND ") + SqlValue::Whole(c.MonatBis);
    // A planned line's Zuschlag is a percentage.
    if (verwendeSoll_)
        return readLines(
            db_->GetConnection().OpenForwardOnly(
                QStringLiteral("SELECT DLSoll.ID, DLSoll.PL_ID, DLSoll.LNR, DLSoll.lfdNr, DLSoll.Gruppe, "
                               "DLSoll.Bauart, DLSoll.Z1, DLSoll.Preis, DLSoll.Zuschlag AS ZuschlagProzent, "
                               "DLSollDetail.Geselle, DLSollDetail.Monat, DLSollDetail.Jahr, "
                               "DLSollDetail.SollVorgabe AS Vorgabe, DLSollDetail.Intervall "
                               "FROM DLSoll INNER JOIN DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL "
                               "WHERE DLSollDetail.Monat BETWEEN ") +
                months + QStringLiteral(" AND DLSollDetail.Jahr <= ") + SqlValue::Whole(c.Jahr) +
                QStringLiteral(" AND DLSoll.KundenNr = ") + customer +
                QStringLiteral(
                    " ORDER BY DLSoll.Gruppe, DLSoll.LNR, DLSoll.lfdNr, DLSollDetail.SollVorgabe DESC, "
                    "DLSollDetail.Monat;")),
            c.Jahr);
    // UCase makes small and capital code letters count alike here. The planned lines keep their
    // case, and priceOne passes on the choice about small letters for them.
    return readLines(db_->GetConnection().OpenForwardOnly(
        QStringLiteral("SELECT DLIstDetail.ID_DLDetail AS ID, DLIst.PL_ID, DLIst.LNRNr AS LNR, DLIst.lfdNr, "
                       "DLIst.Gruppe, DLIst.Bauart, DLIstDetail.Z1, DLIstDetail.Preis, DLIstDetail.Zuschlag, "
                       "DLIst.ZuschlagProzent, DLIstDetail.Geselle, DLIstDetail.Monat, DLIstDetail.Jahr, "
                       "UCase(DLIstDetail.IstVorgabe) AS Vorgabe, DLIstDetail.Datum "
                       "FROM DLIst INNER JOIN DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst "
                       "WHERE DLIst.KundenNr = ") +
        customer + QStringLiteral(" AND DLIstDetail.Jahr = ") + SqlValue::Whole(c.Jahr) +
        QStringLiteral(" AND DLIstDetail.Monat BETWEEN ") + months +
        QStringLiteral(
            " AND DLIstDetail.Durchgefuehrt = False ORDER BY DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr, "
            "DLIstDetail.IstVorgabe DESC, DLIstDetail.Monat;")));
}

// Every planned head once per month code it carries (once without a code
// when it has no months), whatever its months and years.
QList<TariffLine> clsTarifberechnung::readHeadLines() {
    // A head with twelve months under X and one under W gives two lines. No month or year is
    // selected, so both are 0 in the lines.
    return readLines(db_->GetConnection().OpenForwardOnly(
        QStringLiteral("SELECT DISTINCT DLSoll.ID, DLSoll.PL_ID, DLSoll.LNR, DLSoll.lfdNr, DLSoll.Gruppe, "
                       "DLSoll.Bauart, DLSoll.Z1, DLSoll.Preis, DLSoll.Zuschlag AS ZuschlagProzent, "
                       "DLSollDetail.SollVorgabe AS Vorgabe FROM DLSoll LEFT JOIN DLSollDetail ON DLSoll.ID = "
                       "DLSollDetail.ID_DLSOLL WHERE DLSoll.KundenNr = ") +
        SqlValue::Whole(context().KundeID) +
        QStringLiteral(" ORDER BY DLSoll.Gruppe, DLSoll.LNR, DLSoll.lfdNr, DLSollDetail.SollVorgabe DESC;")));
}

// --- Runs --------------------------------------------------------------------

TariffOutcome clsTarifberechnung::priceOne() {
    // Prices the customer whose id is already in the context. It neither opens a transaction nor
    // catches errors; priceCustomer does both.
    TariffRuleSet* rules = ruleSet();
    if (!rules)
        return TariffOutcome::NothingToPrice;
    TariffContext& c = context();
    if (nurKopf_)
        return rules->headsOnly(c, readHeadLines());
    if (!permanent_) {
        // Small letters are a matter of planned lines only, so the flag is switched off when a
        // store run reads entered months.
        c.Kleinbuchstaben = verwendeSoll_ && kleinbuchstaben_;
        return rules->store(c, readStoreLines());
    }
    QList<TariffLine> lines = readPermanentLines();
    // Rows the engine wrote itself come back here only after their marks
    // were cleared: they are rebuilt from their source lines, not priced.
    QList<TariffLine> ownRows;
    for (auto it = lines.begin(); it != lines.end();) {
        if (it->TarifErzeugt) {
            ownRows.append(*it);
            it = lines.erase(it);
        } else {
            ++it;
        }
    }
    // The context gets the engine's own earlier rows before pricing starts and closes the customer
    // after it. When pricing throws, finishCustomer is skipped and the error passes to
    // priceCustomer before its commit.
    c.startCustomer(ownRows);
    const TariffOutcome outcome = rules->permanent(c, lines);
    c.finishCustomer();
    return outcome;
}

TariffOutcome clsTarifberechnung::priceCustomer(bool withDependants) {
    if (kundeId_ < 0) {
        fail(AppError(5, QStringLiteral("Es ist kein Kunde gewählt."), QStringLiteral("clsTarifberechnung")));
        return TariffOutcome::Failed;
    }
    try {
        TariffContext& c = context();
        Connection& connection = db_->GetConnection();
        // One transaction spans the main customer and the dependants. commit is reached only when
        // all of them went through, so an error at the last dependant keeps the whole run from
        // being committed.
        TransactionScope transaction(connection);
        c.readCustomer(kundeId_);
        // The result reported is that of the main customer. What the dependants' runs return is
        // not looked at, although an error in one of them still makes the whole run fail.
        const TariffOutcome outcome = priceOne();
        if (withDependants) {
            // The ids are collected before the first dependant is priced, so the list does not
            // depend on what the runs write. Dependence is stored as KNR, hence the inner select
            // from the ID, and dependants of dependants are not followed.
            QList<qint64> dependants;
            RecordsetPtr rows = connection.Execute(
                QStringLiteral("SELECT ID FROM DS WHERE AbhaengigVon IN (SELECT KNR FROM DS WHERE ID = ") +
                SqlValue::Whole(kundeId_) + QStringLiteral(") ORDER BY Reihenfolge, KNR;"));
            for (; !rows->Eof(); rows->MoveNext())
                dependants.append(rows->Value(0).toLongLong());
            for (qint64 id : std::as_const(dependants)) {
                // The main customer's location class, discount and journeyman stay.
                kundeId_ = id;
                c.KundeID = id;
                priceOne();
            }
        }
        transaction.commit();
        return outcome;
    } catch (const AppError& error) {
        fail(error);
        return TariffOutcome::Failed;
    }
}

bool clsTarifberechnung::BerechneTarifFuerKunden(int nurKopf, int kleinbuchstaben) {
    kleinbuchstaben_ = kleinbuchstaben != 0;
    // -1 is the true value of older Basic code, and other numbers do not ask for heads. The wish
    // counts only in a store run on planned lines; otherwise a normal run takes place.
    nurKopf_ = nurKopf == -1 && !permanent_ && verwendeSoll_;
    lastOutcome_ = priceCustomer(true);
    if (lastOutcome_ == TariffOutcome::Failed)
        return false;
    // Sent also when there was nothing to price, in which case the method still returns false.
    // After a failure only the error signal goes out.
    emit TarifBerechnungAbgeschlossen();
    return lastOutcome_ == TariffOutcome::Priced;
}

int clsTarifberechnung::BerechneTarifFuerEinenKunden(int nurKopf, int kleinbuchstaben) {
    kleinbuchstaben_ = kleinbuchstaben != 0;
    nurKopf_ = nurKopf == -1 && !permanent_ && verwendeSoll_;
    lastOutcome_ = priceCustomer(false);
    // Returns -1 or 0 in the Basic manner. Nothing to price and a failure both give 0;
    // lastOutcome_ keeps them apart. Dependants are left out and no completion signal is sent.
    return lastOutcome_ == TariffOutcome::Priced ? -1 : 0;
}

// --- The calculation display ------------------------------------------------------

bool clsTarifberechnung::DisplayBerechnung() {
    try {
        // Makes sure db_ is set before it is dereferenced in the next call.
        context();
        display_->read(*db_, kundeId_);
    } catch (const AppError& error) {
        fail(error);
        return false;
    }
    if (display_->rows().isEmpty())
        return false;
    const WindowCatalog::Target* target = WindowCatalog::find(QStringLiteral("frmSchnellFakturDisplay"));
    // The window may be absent or of another kind than a dialog. Both cases end in the message
    // below, and a window that was made but cannot be used is deleted first; deleting a null
    // pointer does nothing.
    QWidget* window = target && target->window ? target->window() : nullptr;
    auto* dialog = qobject_cast<QDialog*>(window);
    if (!dialog) {
        delete window;
        Globales::ShowMessage(
            QStringLiteral("Die Funktion \"Tarifberechnung anzeigen\" ist in dieser Version noch "
                           "nicht verfügbar."),
            MsgStyle::Information, QString());
        return false;
    }
    clsFS fs(*db_);
    // The dialog takes its input through properties looked up by name, so the names here must
    // match the ones it reads. A misspelt name gives no error, just an empty value in the dialog.
    dialog->setProperty("UserCodePirkhoff", fs.IsUserCode(65));
    dialog->setProperty("Barzahler", barzahler_);
    dialog->setProperty("Geselle", QVariant::fromValue<qint64>(context().Geselle));
    dialog->setProperty("KundeID", QVariant::fromValue<qint64>(kundeId_));
    dialog->setProperty("MwSt", fs.Mehrwertsteuer());
    dialog->setProperty("BruttoTarif", fs.BruttoTarif());
    dialog->setProperty("ParentObject", QVariant::fromValue<QObject*>(this));
    Interaction::current().runModal(*dialog);
    // The answer has to be read before the dialog is deleted. The link back to this object is
    // cleared first, so the dialog does not hold it while it is being destroyed.
    const bool confirmed = dialog->property("result").toBool();
    dialog->setProperty("ParentObject", QVariant::fromValue<QObject*>(nullptr));
    delete dialog;
    return confirmed;
}

void clsTarifberechnung::Container(QStandardItemModel* model) {
    display_->Container(model);
}

void clsTarifberechnung::FillContainer() {
    display_->FillContainer();
}

Cents clsTarifberechnung::Gesamtbetrag() const {
    return display_->Gesamtbetrag();
}

// --- The time need ------------------------------------------------------------------

int clsTarifberechnung::BerechneZeitBedarf() {
    try {
        // Fetched first, because it also sets db_ for the call below. The return value is 0 with
        // or without an error, so a caller learns of a failure only from the TarifFehler signal.
        TariffContext& c = context();
        TimeNeed::Calculate(*db_, c, kundeId_);
    } catch (const AppError& error) {
        fail(error);
    }
    return 0;
}
