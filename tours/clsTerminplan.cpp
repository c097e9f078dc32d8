/*
 * Builds the plan of customers, their services and monthly dates as one joined statement, shows it
 * in a grid and changes tour, journeyman or date for many rows at once. The constructor only
 * counts the whole plan; Requery opens the plan for the current where_ and order_, and
 * FillContainer binds it to the grid. Updates work either on the keys of the marked rows or on the
 * condition in where_, and they do not read the plan again themselves. The marked keys are
 * therefore taken before a new Requery and FillContainer, and MarkierungWiederherstellen finds
 * their rows afterwards.
 */
#include "tours/clsTerminplan.h"

#include "core/base/LangText.h"
#include "core/binding/RecordsetModel.h"
#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/settings/GridFont.h"
#include "core/settings/clsOption.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/ListPrint.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/ValueReading.h"
#include "reports/clsFormulare.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSet>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Field positions in the plan statement.
enum PlanFeld {
    // The values are positions in the select list of BaseStatement, so both must change together.
    // A column inserted in the middle of the statement shifts all that follow it.
    fID = 0, fKNR, fMatchcode, fName1, fName2, fName3, fStr, fPLZ, fOrt, fTel, fOrtsklasse, fCode2a,
    // The ten columns CODE2a to CODE2j take positions 11 to 20 and only the first has a name here,
    // hence the jump to 21. The price-list columns from position 37 on have none.
    fKurzBez = 21, fBezeichnung, fGeselleNummer, fGeselleRufname, fIstDatumErforderlich, fLNR, fGruppe, fZ1,
    fBANummer, fBAKurztext, fDLSollID, fMonat, fDatum, fSollVorgabe, fJahr, fIntervall
};

// Used for the updates of the whole selection; reading uses kPlanJoins. A change to the joins has
// to be made in both, or an update would reach other rows than the plan shows.
const char* const kFromTeile[] = {
    "FROM PL RIGHT JOIN ((Kehrtour INNER JOIN ((DS INNER JOIN (BA RIGHT JOIN DLSoll",
    "ON BA.ID = DLSoll.Bauart) ON DS.ID = DLSoll.KundenNr) INNER JOIN DLSollDetail ON",
    "DLSoll.ID = DLSollDetail.ID_DLSOLL) ON Kehrtour.ID = DS.KehrtourID) INNER JOIN",
    "GS ON DS.Stammgeselle = GS.ID) ON PL.ID = DLSoll.PL_ID",
};

// The same joins as SQLite reads them best: without brackets, the outer
// joins last. An inner join around an outer one gives the same rows either
// way (no other condition names the construction type or the price-list
// entry), but only tables outside brackets show SQLite their row keys, so
// the grid keeps a large plan as keys and reads its rows when shown.
const char* const kPlanJoins =
    "FROM DLSoll INNER JOIN DS ON DS.ID = DLSoll.KundenNr INNER JOIN DLSollDetail ON DLSoll.ID = "
    "DLSollDetail.ID_DLSOLL INNER JOIN Kehrtour ON Kehrtour.ID = DS.KehrtourID INNER JOIN GS ON "
    "DS.Stammgeselle = GS.ID LEFT JOIN BA ON BA.ID = DLSoll.Bauart LEFT JOIN PL ON PL.ID = DLSoll.PL_ID";

QString startOrder() {
    // The leading blank is needed, as the constructor appends this text directly to the joins.
    return QStringLiteral(" ORDER by DS.KNR, DLSOLL.Gruppe, DLSOLL.LNR, DLSOLL.LfdNr");
}

// Checked before a key value is put into a statement. Null, missing and non-numeric values fail,
// so a row without a usable key is skipped and not taken as ID 0.
bool istZahl(const QVariant& value) {
    return !value.isNull() && value.isValid() && Globales::ReadNumber(value).has_value();
}

// "dd.MM.yyyy" for a whole day, "dd.MM.yyyy HH:mm" with a time of day.
QVariant datumText(const QVariant& value) {
    // A missing date gives an empty text. A value that cannot be read as a date is shown as it
    // stands, so it remains visible to the user.
    if (value.isNull() || !value.isValid())
        return QString();
    const std::optional<QDateTime> moment = Globales::ReadDateTime(value);
    if (!moment)
        return value.toString();
    // Midnight counts as no time of day: 14.03.2025 00:00 shows as "14.03.2025", while 08:30 on
    // that day shows as "14.03.2025 08:30".
    return moment->time() == QTime(0, 0) ? moment->toString(QStringLiteral("dd.MM.yyyy"))
                                         : moment->toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// The ten classification characters, a dash for each empty one.
QVariant code2Text(const Recordset& row) {
    QString text;
    for (int i = 0; i < 10; ++i) {
        const QString code = row.Value(fCode2a + i).toString();
        // The dash keeps each code at its place. With "A" in the first column, "3" in the third
        // and the rest empty, the text is "A-3-------".
        text += code.isEmpty() ? QStringLiteral("-") : code;
    }
    return text;
}

// Cells show values as they are written as text: a quantity of 1 as "1".
QVariant alsText(const QVariant& value) {
    // The format 'g' with 15 digits drops trailing zeros and hides the rounding noise of binary
    // fractions; the decimal sign follows the default locale. Values of other types pass
    // unchanged.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QLocale().toString(value.toDouble(), 'g', 15);
    return value;
}

// An entry's place in kSpalten is its grid column number, so the entries must stay in step with
// the Spalte constants of the class. Hidden columns still carry data: the customer ID and the
// service ID are needed for the row keys.
struct Spaltendefinition {
    int feld; // -1: empty
    const char* deutsch;
    const char* italienisch;
};

// Grid column -> statement field and headers; headers null: hidden.
const Spaltendefinition kSpalten[clsTerminplan::Spalten] = {
    {-1, nullptr, nullptr},
    {fID, nullptr, nullptr},
    {fKNR, "K.-Nr.", "cod.cli."},
    {fMatchcode, "Match", "match"},
    {fName1, "Name", "nome"},
    {fName2, "Zusatz", "cognome"},
    {fName3, "Branche", "cognome 2"},
    {fStr, "Straße", "via"},
    {fPLZ, "PLZ", "CAP"},
    {fOrt, "Ort", "citta"},
    {fTel, "Tel.", "tel"},
    {fCode2a, "Code2", "codice2"},
    {-1, nullptr, nullptr},
    {-1, nullptr, nullptr},
    {-1, nullptr, nullptr},
    {-1, nullptr, nullptr},
    {fOrtsklasse, "Ortskl.", "residenza"},
    {fIstDatumErforderlich, "Datum erf.", "dato?"},
    {fKurzBez, "Kehrtour", "tratta"},
    {-1, nullptr, nullptr},
    {-1, nullptr, nullptr},
    {fGeselleRufname, "Geselle", "operaio"},
    {fMonat, "Monat", "mese"},
    {fDatum, "Datum", "data"},
    {-1, nullptr, nullptr},
    {fBAKurztext, "Bauart", "tipo"},
    {fGruppe, "Gruppe", "gruppa"},
    {fLNR, "LNR", "codice"},
    {fSollVorgabe, "Vorgabe", "X"},
    {fZ1, "Anzahl", "quantita"},
    {fJahr, "Startjahr", "anno"},
    {fIntervall, "Intervall", "intervallo"},
    {fDLSollID, nullptr, nullptr},
};

QList<RecordsetColumn> gridColumns() {
    QList<RecordsetColumn> columns;
    for (int c = 0; c < clsTerminplan::Spalten; ++c) {
        const Spaltendefinition& s = kSpalten[c];
        RecordsetColumn column;
        column.header = s.deutsch ? LangText{s.deutsch, s.italienisch}.text() : QString();
        column.hidden = s.deutsch == nullptr;
        // Copied so that the lambda below holds the number itself and not a reference into the
        // loop.
        const int feld = s.feld;
        // The two special columns are tested before the general case: Code2 gathers ten fields and
        // the date has its own format. The test for a negative field then keeps the placeholder
        // columns from reading field -1.
        if (c == clsTerminplan::SpalteCode2)
            column.compute = code2Text;
        else if (c == clsTerminplan::SpalteDatum)
            column.compute = [](const Recordset& row) { return datumText(row.Value(fDatum)); };
        else if (feld < 0)
            column.compute = [](const Recordset&) { return QVariant(QString()); };
        else
            column.compute = [feld](const Recordset& row) { return alsText(row.Value(feld)); };
        column.check = c == clsTerminplan::SpalteDatumErf;
        columns.append(column);
    }
    return columns;
}

} // namespace

clsTerminplan::clsTerminplan() : db_(std::make_unique<clsDatabase>()), order_(startOrder()) {
    font_ = GridFont::FromSetting(
        clsOption().TextBoxRegistryValue(QStringLiteral("GridSchriftart"), QStringLiteral("Tahoma;8;Normal")));
    // The whole plan of all customers until the first selection. The window
    // shows only its count and the selection hint, so the rows are counted
    // now and read only when a grid is filled before any selection.
    ganzerPlan_ = BaseStatement() + order_;
    try {
        anzahlGanzerPlan_ = db_->GetConnection().CountRows(ganzerPlan_);
    } catch (const AppError& error) {
        // Without the statement neither Recordcount nor ganzenPlanLesen tries the failed plan
        // again, and the grid stays without plan rows until a Requery succeeds.
        ganzerPlan_.clear();
        clsErrHandler::Report(error);
    }
    emit AnzahlDatensaetze(anzahlGanzerPlan_);
}

clsTerminplan::~clsTerminplan() = default;

QString clsTerminplan::FromClause() {
    QStringList teile;
    for (const char* teil : kFromTeile)
        teile.append(QString::fromLatin1(teil));
    // Joined with blanks, so the parts need none at their ends. The result must begin with the
    // word FROM, because updateAlle cuts off exactly those four characters.
    return teile.join(' ');
}

QString clsTerminplan::BaseStatement() {
    // The order of the columns is fixed by PlanFeld; new ones belong at the end. The text ends
    // without a blank, so whatever is appended has to bring its own.
    return QStringLiteral(
               "SELECT DS.ID, DS.KNR, DS.MATCHCODE, DS.NAME1, DS.NAME2, DS.NAME3, DS.STR, DS.PLZ, DS.ORT, DS.TEL, "
               "DS.Ortsklasse, DS.CODE2a, DS.CODE2b, DS.CODE2c, DS.CODE2d, DS.CODE2e, DS.CODE2f, DS.CODE2g, "
               "DS.CODE2h, DS.CODE2i, DS.CODE2j, Kehrtour.KurzBez, Kehrtour.Bezeichnung, GS.Geselle_Nummer, "
               "GS.Geselle_Rufname, DS.IstDatumErforderlich, DLSoll.LNR, DLSoll.Gruppe, DLSoll.Z1, BA.BANummer, "
               "BA.BAKurztext, DLSoll.ID, DLSollDetail.Monat, DLSollDetail.Datum, DLSollDetail.SollVorgabe, "
               "DLSollDetail.Jahr, DLSollDetail.Intervall, PL.LNR, PL.Bezeichnung, PL.Zeit1, PL.Zeit2, PL.Zeit3, "
               "PL.ZeitZuschlag1, PL.ZeitZuschlag2, PL.ZeitZuschlag3 ") +
           QString::fromLatin1(kPlanJoins);
}

QString clsTerminplan::PlanStatement() const {
    // where_ is inserted as it stands and so has to contain the word WHERE itself. If it is empty,
    // only surplus blanks remain and the statement covers the whole plan.
    return BaseStatement() + ' ' + where_ + ' ' + order_;
}

QString clsTerminplan::Hinweis() {
    return QString::fromUtf8(
        "Damit die Kunden und Leistungen angezeigt werden, müssen Sie zuerst selektieren!");
}

bool clsTerminplan::openPlan(const QString& sql) {
    try {
        // Opened into a local variable first: if that throws, plan_ still holds the plan read
        // before.
        RecordsetPtr plan = db_->GetConnection().OpenRecordset(sql);
        plan_ = std::move(plan);
        // Once a plan is open, the statement that was only counted has served its purpose. After a
        // failure it stays, so the next fill can try it again.
        ganzerPlan_.clear();
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

bool clsTerminplan::Requery() {
    const bool offen = openPlan(PlanStatement());
    // The count is announced only for a plan that was opened; after an error the listeners keep
    // the last number.
    if (offen)
        emit AnzahlDatensaetze(plan_->RecordCount());
    return offen;
}

void clsTerminplan::ganzenPlanLesen() {
    // Reads at most once with success, as an open plan blocks it from then on. A plan chosen
    // through Requery is thus never replaced by the whole one.
    if (!plan_ && !ganzerPlan_.isEmpty())
        openPlan(ganzerPlan_);
}

long clsTerminplan::Recordcount() {
    long anzahl = 0;
    try {
        // An open plan gives its own count. Before that, the count from the constructor stands in,
        // so asking for the number does not read the rows; after a failed count it is 0.
        anzahl = plan_ ? plan_->RecordCount() : ganzerPlan_.isEmpty() ? 0 : anzahlGanzerPlan_;
    } catch (const AppError&) {
        anzahl = 0;
    }
    emit AnzahlDatensaetze(anzahl);
    return anzahl;
}

long clsTerminplan::KundenOhneKehrtourOderGeselle() {
    try {
        // Counts the customers whom the inner joins to Kehrtour and GS drop from the plan although
        // they have planned services. NOT EXISTS also covers a Null ID, since a comparison with
        // Null matches no row. Each customer counts once, however many services there are.
        RecordsetPtr count = db_->GetConnection().Execute(QStringLiteral(
            "SELECT Count(*) FROM DS WHERE (NOT EXISTS (SELECT Kehrtour.ID FROM Kehrtour WHERE Kehrtour.ID = "
            "DS.KehrtourID) OR NOT EXISTS (SELECT GS.ID FROM GS WHERE GS.ID = DS.Stammgeselle)) AND EXISTS "
            "(SELECT DLSoll.ID FROM DLSoll INNER JOIN DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL "
            "WHERE DLSoll.KundenNr = DS.ID)"));
        return count->Eof() ? 0 : long(count->Value(0).toLongLong());
    } catch (const AppError&) {
        return 0; // only a hint: the plan itself reports its errors
    }
}

void clsTerminplan::Container(QTableView* grid) {
    grid_ = grid;
    if (!grid_)
        return;
    grid_->setFont(font_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The marking is described by a current row and an opposite end, which suits one block of
    // rows.
    grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row r of the grid must remain record r of the plan: MarkierungWiederherstellen reads the
    // recordset by row number, which sorting in the view would upset.
    grid_->setSortingEnabled(false);
}

void clsTerminplan::FillContainer(bool leereListe) {
    if (!grid_)
        return;
    // The hint list needs no data, so the whole plan is not read for it.
    if (!leereListe)
        ganzenPlanLesen();
    // setModel does not delete the model it replaces. The old one is remembered here and removed
    // at the end, when the grid no longer uses it.
    QAbstractItemModel* alt = grid_->model();
    if (leereListe || !plan_) {
        auto* hinweis = new QStandardItemModel(1, 3, grid_);
        hinweis->setHorizontalHeaderLabels({QString(), QString(), QString()});
        // If a plan was wanted but none could be read, the single row stays blank and gives no
        // selection hint.
        hinweis->setItem(0, 2, new QStandardItem(leereListe ? Hinweis() : QString()));
        grid_->setModel(hinweis);
        // The plan hides its first two columns; the hint model needs all three visible.
        for (int c = 0; c < 3; ++c)
            grid_->setColumnHidden(c, false);
        grid_->resizeColumnToContents(2);
        hinweis_ = hinweis;
    } else {
        auto* model = new RecordsetModel(grid_);
        model->SetColumns(gridColumns());
        // The model gets a bare pointer while plan_ keeps the ownership, so the recordset has to
        // live as long as the model reads from it.
        model->SetRecordset(plan_.get());
        RecordsetModel::ShowIn(*grid_, *model);
        Globales::LoadFlexGridColumnWidths(grid_);
        // Remembered so that the key methods can tell the plan from the hint model, whose rows
        // have no keys.
        model_ = model;
    }
    // Only a model that belongs to the grid is removed. deleteLater leaves it alive until control
    // returns to the event loop.
    if (alt && alt->parent() == grid_)
        alt->deleteLater();
}

// --- Marked rows -----------------------------------------------------------------------------------

clsTerminplan::Markierung clsTerminplan::AktuelleMarkierung() const {
    if (!grid_ || !grid_->model())
        return {};
    // Rows count from 1 here, while model rows count from 0; the value 0 means that there is no
    // current row.
    const int aktuell = grid_->currentIndex().isValid() ? grid_->currentIndex().row() + 1 : 0;
    QItemSelectionModel* auswahl = grid_->selectionModel();
    if (!auswahl || aktuell == 0)
        return {aktuell, aktuell};
    const QModelIndexList zeilen = auswahl->selectedRows();
    if (zeilen.isEmpty())
        return {aktuell, aktuell};
    int erste = aktuell, letzte = aktuell;
    for (const QModelIndex& index : zeilen) {
        erste = qMin(erste, index.row() + 1);
        letzte = qMax(letzte, index.row() + 1);
    }
    // The first value is the current row, the second the far end of the block. Rows 3 to 5 marked
    // with row 5 current give {5, 3}; with row 3 current they give {3, 5}.
    return {aktuell, aktuell == erste ? letzte : erste};
}

void clsTerminplan::Markieren(int zeile, int ende) {
    if (!grid_ || !grid_->model() || zeile < 1)
        return;
    QAbstractItemModel* model = grid_->model();
    const int letzte = model->columnCount() - 1;
    // Either argument may be the larger one. Markieren(5, 3) selects model rows 2 to 4 and makes 4
    // the current one, so AktuelleMarkierung returns {5, 3} again.
    QItemSelection auswahl(model->index(qMin(zeile, ende) - 1, 0), model->index(qMax(zeile, ende) - 1, letzte));
    // NoUpdate moves the current row without touching the selection, which the next call then sets
    // as a whole.
    grid_->selectionModel()->setCurrentIndex(model->index(zeile - 1, 0), QItemSelectionModel::NoUpdate);
    grid_->selectionModel()->select(auswahl, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QList<int> clsTerminplan::MarkierteZeilen() const {
    if (!grid_ || !grid_->model())
        return {};
    const Markierung m = AktuelleMarkierung();
    if (m.Zeile < 1)
        return {};
    QList<int> zeilen;
    // The selected rows are read one by one and not derived from the two ends, because a restored
    // marking can have gaps.
    const QModelIndexList gewaehlt = grid_->selectionModel()->selectedRows();
    for (const QModelIndex& index : gewaehlt)
        zeilen.append(index.row() + 1);
    // With no full row selected, the current row alone counts as marked.
    if (zeilen.isEmpty())
        zeilen.append(m.Zeile);
    // selectedRows promises no order, so the rows are sorted and then turned round if the block
    // was marked upwards. Rows 3 to 5 with row 5 current come out as 5, 4, 3, and the automatic
    // times receive them in that order.
    std::sort(zeilen.begin(), zeilen.end());
    if (m.Zeile > m.Ende)
        std::reverse(zeilen.begin(), zeilen.end());
    return zeilen;
}

clsTerminplan::Schluessel clsTerminplan::SchluesselDerZeile(int zeile) const {
    // The empty key returned here fails istZahl, so an update started from the hint list writes
    // nothing.
    if (!grid_ || !grid_->model() || zeile < 1 || grid_->model() != model_.data())
        return {};
    QAbstractItemModel* model = grid_->model();
    return {model->index(zeile - 1, SpalteKundeID).data(Qt::EditRole),
            model->index(zeile - 1, SpalteMonat).data(Qt::EditRole),
            model->index(zeile - 1, SpalteDLSollID).data(Qt::EditRole)};
}

QList<clsTerminplan::Schluessel> clsTerminplan::MarkierteSchluessel() const {
    QList<Schluessel> schluessel;
    // One key per marked row, in marking order. Keys still identify the rows after the plan is
    // read again, when row numbers may have changed.
    for (int zeile : MarkierteZeilen())
        schluessel.append(SchluesselDerZeile(zeile));
    return schluessel;
}

void clsTerminplan::MarkierungWiederherstellen(const QList<Schluessel>& schluessel, const Schluessel& aktuell,
                                               const QList<int>& alteZeilen) {
    if (!grid_ || !grid_->model())
        return;
    // The old marking goes first in each case, so without keys or without a plan in the grid
    // nothing stays marked.
    grid_->selectionModel()->clear();
    grid_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    if (schluessel.isEmpty() || grid_->model() != model_.data() || !plan_)
        return;
    QAbstractItemModel* model = grid_->model();
    const int anzahl = model->rowCount();
    auto text = [](const Schluessel& s) -> QString {
        // The separator keeps different keys apart: customer 1 with month 12 and customer 11 with
        // month 2 would otherwise both begin with "112".
        return s.KundeID.toString() + '|' + s.Monat.toString() + '|' + s.DLSollID.toString();
    };
    // The keys read straight from the recordset; the grid's pages stay.
    Recordset& rows = *plan_;
    auto schluesselAn = [&](int r) {
        // Recordset positions count from 1, the row r from 0.
        rows.SetAbsolutePosition(r + 1);
        return Schluessel{rows.Value(fID), rows.Value(fMonat), rows.Value(fDLSollID)};
    };
    // Holds the keys still to be found. Each is removed at its first match, so a key that occurs
    // on several rows marks only the first of them that is looked at.
    QSet<QString> gesucht;
    for (const Schluessel& s : schluessel)
        gesucht.insert(text(s));
    QList<int> gefunden;
    int aktuelleZeile = -1;
    auto nimm = [&](int r, const Schluessel& s) {
        gesucht.remove(text(s));
        gefunden.append(r);
        // The first row found serves as the current one until the row with the wanted key turns
        // up; it stays so if that key is gone from the plan.
        if (s == aktuell || aktuelleZeile < 0)
            aktuelleZeile = r;
    };
    // Most assignments keep the rows where they were: those are looked at
    // first, the whole plan only for keys that moved.
    for (int r : alteZeilen)
        if (r >= 1 && r <= anzahl) {
            // The old rows count from 1, as MarkierteZeilen gives them. Rows beyond the end of a
            // plan that became shorter were passed over by the check above.
            const Schluessel s = schluesselAn(r - 1);
            if (gesucht.contains(text(s)))
                nimm(r - 1, s);
        }
    // Stops as soon as the last key is found. A key that no longer meets the selection, for
    // example after its tour was changed, makes the search run to the end of the plan.
    for (int r = 0; r < anzahl && !gesucht.isEmpty(); ++r) {
        const Schluessel s = schluesselAn(r);
        if (gesucht.contains(text(s)) && !gefunden.contains(r))
            nimm(r, s);
    }
    if (gefunden.isEmpty())
        return;
    std::sort(gefunden.begin(), gefunden.end());
    QItemSelection auswahl;
    const int letzteSpalte = model->columnCount() - 1;
    // Neighbouring rows are joined into one range, so a large marking stays a short list: rows 2,
    // 3, 4 and 7 give the ranges 2 to 4 and 7 to 7.
    for (int i = 0; i < gefunden.size();) {
        int j = i;
        while (j + 1 < gefunden.size() && gefunden[j + 1] == gefunden[j] + 1)
            ++j;
        auswahl.select(model->index(gefunden[i], 0), model->index(gefunden[j], letzteSpalte));
        i = j + 1;
    }
    grid_->selectionModel()->setCurrentIndex(model->index(aktuelleZeile, 0), QItemSelectionModel::NoUpdate);
    // Adds to the selection emptied at the start, so all ranges are marked together, even with
    // gaps between them.
    grid_->selectionModel()->select(auswahl, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// --- Bulk updates --------------------------------------------------------------------------------------

bool clsTerminplan::inTransaktion(const std::function<void()>& schritte) {
    try {
        // An AppError thrown by a step skips the commit, and the scope is left before the error is
        // reported. The result tells whether the steps were committed.
        TransactionScope transaction(db_->GetConnection());
        schritte();
        transaction.commit();
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

bool clsTerminplan::inTransaktion(const QStringList& statements) {
    // Capturing by reference is enough, as the steps run before this call returns.
    return inTransaktion([&] {
        Connection& connection = db_->GetConnection();
        for (const QString& sql : statements)
            connection.Execute(sql);
    });
}

QString clsTerminplan::datumLiteral(const QDateTime& datum, bool mitUhrzeit) const {
    // An invalid date is the way to clear an appointment: the column is set to NULL.
    if (!datum.isValid())
        return QStringLiteral("NULL");
    return mitUhrzeit ? Globales::SQLDateTime(datum) : Globales::SQLDate(datum);
}

QString clsTerminplan::updateAlle(const QString& zuweisung) const {
    // Cutting the four letters of FROM leaves the joins with their leading blank, which gives
    // "UPDATE PL RIGHT JOIN ... SET ... WHERE ...". The condition is where_ and not the marking;
    // if it is empty, the update covers the whole plan.
    return QStringLiteral("UPDATE") + FromClause().mid(4) + QStringLiteral(" SET ") + zuweisung + ' ' + where_;
}

void clsTerminplan::UpdateKehrtourSelektierte(long kehrtourId) {
    QStringList statements;
    // The tour belongs to the customer, so one marked row changes it for all rows of that
    // customer. Several marked rows of one customer only repeat the same statement.
    for (const Schluessel& s : MarkierteSchluessel())
        if (istZahl(s.KundeID))
            statements.append(QStringLiteral("UPDATE DS SET KehrtourID = %1 WHERE DS.ID = %2;")
                                  .arg(kehrtourId)
                                  .arg(s.KundeID.toLongLong()));
    if (!statements.isEmpty())
        inTransaktion(statements);
}

void clsTerminplan::UpdateKehrtourAlle(long kehrtourId) {
    inTransaktion(QStringList{updateAlle(QStringLiteral("KehrtourID = ") + QString::number(kehrtourId))});
}

void clsTerminplan::UpdateGeselleSelektierte(long geselleId) {
    QStringList statements;
    // As with the tour, the journeyman is stored with the customer and applies to all of that
    // customer's services.
    for (const Schluessel& s : MarkierteSchluessel())
        if (istZahl(s.KundeID))
            statements.append(QStringLiteral("UPDATE DS SET Stammgeselle = %1 WHERE DS.ID = %2;")
                                  .arg(geselleId)
                                  .arg(s.KundeID.toLongLong()));
    if (!statements.isEmpty())
        inTransaktion(statements);
}

void clsTerminplan::UpdateGeselleAlle(long geselleId) {
    inTransaktion(QStringList{updateAlle(QStringLiteral("Stammgeselle = ") + QString::number(geselleId))});
}

void clsTerminplan::UpdateDatumSelektierte(const QDateTime& datum, bool mitUhrzeit) {
    const QString literal = datumLiteral(datum, mitUhrzeit);
    QStringList statements;
    // A date belongs to a service and a month, so both key parts must be numbers. Each detail row
    // of that service with that month gets the date.
    for (const Schluessel& s : MarkierteSchluessel())
        if (istZahl(s.DLSollID) && istZahl(s.Monat))
            statements.append(QStringLiteral("UPDATE DLSOLLDetail SET Datum = ") + literal +
                              QStringLiteral(" WHERE ID_DLSoll = %1 AND Monat = %2;")
                                  .arg(s.DLSollID.toLongLong())
                                  .arg(s.Monat.toLongLong()));
    if (!statements.isEmpty())
        inTransaktion(statements);
}

void clsTerminplan::UpdateDatumAlle(const QDateTime& datum, bool mitUhrzeit) {
    inTransaktion(QStringList{updateAlle(QStringLiteral("Datum = ") + datumLiteral(datum, mitUhrzeit))});
}

// --- Automatic appointment times ----------------------------------------------------------------------

void clsTerminplan::UpdateZeitAutomatikAlle() {
    QList<clsKundeMonat> paare;
    try {
        // Only the two key columns are read, with the condition and order of the plan, so the
        // pairs arrive in the order the plan lists them. The grid's own recordset is not moved.
        RecordsetPtr rows = db_->GetConnection().OpenForwardOnly(QStringLiteral("SELECT DS.ID, DLSollDetail.Monat ") +
                                                                 QString::fromLatin1(kPlanJoins) + ' ' + where_ +
                                                                 ' ' + order_);
        for (; !rows->Eof(); rows->MoveNext()) {
            const QVariant id = rows->Value(0), monat = rows->Value(1);
            if (istZahl(id) && istZahl(monat))
                paare.append({id.toLongLong(), monat.toInt()});
        }
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        // If the pairs cannot be read completely, no times are written at all.
        return;
    }
    zeitAutomatik(paare);
}

void clsTerminplan::UpdateZeitAutomatikSelektierte() {
    QList<clsKundeMonat> paare;
    // The pairs follow the marking, so a block marked upwards is handed on from bottom to top.
    for (const Schluessel& s : MarkierteSchluessel())
        if (istZahl(s.KundeID) && istZahl(s.Monat))
            paare.append({s.KundeID.toLongLong(), s.Monat.toInt()});
    zeitAutomatik(paare);
}

void clsTerminplan::zeitAutomatik(const QList<clsKundeMonat>& alle) {
    // The update below reaches all services of a customer in a month, so a pair is needed once
    // even if the plan lists it for several services.
    const QList<clsKundeMonat> paare = Zeitautomatik::EinmalJePaar(alle);
    if (paare.isEmpty())
        return;
    // The times needed are read and the dates written in the same transaction, so an error on any
    // pair leaves all appointments as they were.
    inTransaktion([&] {
        Connection& connection = db_->GetConnection();
        const auto zeitbedarf = [&](const clsKundeMonat& paar) -> std::optional<double> {
            RecordsetPtr bedarf = connection.OpenForwardOnly(
                QStringLiteral("SELECT Zeitbedarf%1 As Zeitbedarf FROM DS WHERE ID = %2;")
                    .arg(paar.Monat, 2, 10, QLatin1Char('0'))
                    .arg(paar.KundeID));
            if (bedarf->Eof())
                return std::nullopt;
            return Globales::ReadNumber(bedarf->Value(0));
        };
        const QList<QDateTime> termine = Zeitautomatik::Termine(paare, vorgaben_, zeitbedarf);
        // The date at position i belongs to the pair at position i, so both lists must keep the
        // same order. The loop follows the dates, and a pair without one stays unchanged.
        for (int i = 0; i < termine.size(); ++i)
            connection.Execute(
                QStringLiteral("UPDATE (DS INNER JOIN DLSOLL ON DLSOLL.KundenNr = DS.ID) INNER JOIN DLSOLLDetail ON "
                               "DLSOLL.ID = DLSollDetail.ID_DLSoll SET Datum = ") +
                Globales::SQLDateTime(termine[i]) +
                QStringLiteral(" WHERE DS.ID = %1 AND Monat = %2").arg(paare[i].KundeID).arg(paare[i].Monat));
    });
}

// --- The list print ------------------------------------------------------------------------------------

bool clsTerminplan::ListeDrucken(bool& design, const QStringList& kriterien, const QString& sortierung1,
                                 const QString& sortierung2, const QString& sortierung3, const QString& formular) {
    // A form that does not exist ends the call before a job is built, and the caller's design flag
    // keeps its value.
    if (!clsFormulare().Item(formular))
        return false;
    constexpr int kText = 0x10000000;
    ListPrint::Job job;
    job.formKey = formular;
    // The list prints the current selection in its current order, whatever rows are marked in the
    // grid.
    job.sql = PlanStatement();
    job.dataset = QStringLiteral("TerminplanUebers");
    job.design = design;
    // Selektion00 to Selektion09 are all defined for the form. value(i) gives an empty text where
    // fewer criteria were passed; further ones are left out.
    for (int i = 0; i < 10; ++i)
        job.variables.append({QStringLiteral("Selektion%1").arg(i, 2, 10, QLatin1Char('0')), kriterien.value(i),
                              false, kText});
    const QString sortierungen[] = {sortierung1, sortierung2, sortierung3};
    for (int i = 0; i < 3; ++i)
        job.variables.append({QStringLiteral("Sortierung%1").arg(i, 2, 10, QLatin1Char('0')), sortierungen[i],
                              false, kText});
    const bool gedruckt = ListPrint::Print(job);
    // Design applies to a single call: the caller's flag is reset, and the method returns true
    // whatever Print returned.
    if (design) {
        design = false;
        return true;
    }
    return gedruckt;
}
