/*
 * Keeps one list of customers from table DS, opened on the first read, and answers questions about
 * a customer from its current row. A selection is a condition with a sort or a whole SELECT text,
 * and the filter row narrows either. New selections, sorts and filters go through open(), which
 * takes over the new state only when the statement succeeds. Writes use statements or recordsets
 * of their own; Requery() then reads the list anew and returns to the customer by ID. Deleting and
 * converting act on the customer selected in the container, not on the current row.
 */
#include "customers/clsDS.h"

#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/binding/ControlBinding.h"
#include "core/db/RecordCursor.h"
#include "core/db/Recordset.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/PrefixSearch.h"
#include "core/ui/DateInput.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsTag.h"
#include "core/util/AppError.h"
#include "core/util/ValueReading.h"
#include "customers/CustomerConversion.h"
#include "customers/CustomerDeletion.h"
#include "customers/CustomerHooks.h"
#include "customers/CustomerListFill.h"
#include "customers/CustomerListGrid.h"
#include "customers/CustomerPickList.h"
#include "customers/CustomerQueries.h"
#include "customers/CustomerTexts.h"
#include "customers/clsDI.h"
#include "customers/frmDSUmsetzen.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTreeWidget>
#include <cmath>
#include <optional>

namespace {

using CustomerTexts::lang;

// Callers may pass a condition with or without the keyword; "where PLZ = 1" becomes "PLZ = 1".
// Statement() is handed the bare condition, and LetzteBedingung() returns it in that form.
QString withoutLeadingWhere(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.left(5).compare(QLatin1String("WHERE"), Qt::CaseInsensitive) == 0)
        return trimmed.mid(5).trimmed();
    return trimmed;
}

QString combined(const QString& condition, const QString& filter) {
    if (filter.isEmpty())
        return condition;
    if (condition.isEmpty())
        return filter;
    // The brackets keep an OR inside either part from reaching into the other: "A OR B" with the
    // filter "C" becomes "(A OR B) AND (C)".
    return QLatin1Char('(') + condition + QStringLiteral(") AND (") + filter + QLatin1Char(')');
}

// Sums in floating point can miss zero by a tiny fraction. 0.004 becomes 0 and counts as settled,
// while 0.01 stays.
double roundedToCents(double value) {
    return std::round(value * 100.0) / 100.0;
}

// The destructor restores the pointer on every way out of the block, early returns and exceptions
// included.
struct BusyPointer {
    BusyPointer() { Globales::MouseBusy(); }
    ~BusyPointer() { Globales::MouseNormal(); }
};

} // namespace

// condition, sort, raw and letzteSQL describe the selection without the filter, so the filter can
// be changed or dropped without taking a statement apart. sortierung is the remembered order and
// may differ from the sort of the open selection. The container and the detail form are guarded
// pointers that turn null when the widget is destroyed.
struct clsDS::Impl {
    std::unique_ptr<clsDatabase> db;
    RecordsetPtr rs;
    QString letzteSQL;
    QString condition;   // of the current selection, without WHERE
    QString sort;        // of the current selection, without ORDER BY
    bool raw = false;    // the selection is a whole SELECT text
    QString filter;      // the filter row's condition
    QString filterText;
    QString sortierung = QStringLiteral("DS.KNR ASC");
    QPointer<QWidget> container;
    QList<QWidget*> formControls;
    QPointer<QWidget> detailForm;
    bool changed = false;
    QVariant parameter1;
    QVariant parameter2;
    int suchspalte = 0;
    bool pickListOpen = false;
    QString loeschenGrund;
    std::unique_ptr<clsDI> infoLines;
    bool listTried = false; // the list was opened (or its opening failed)
    // Why the last statement open() ran failed; empty when it opened.
    std::optional<AppError> openError;
    bool selectionFailed = false; // the last Selection's statement failed (and was told)
    clsDS::NumberTakenHandler numberTaken;
};

clsDS::clsDS(QObject* parent)
    : QObject(parent), d(std::make_unique<Impl>()), registration_(QStringLiteral("clsDS")) {
    try {
        d->db = std::make_unique<clsDatabase>();
        d->infoLines = std::make_unique<clsDI>();
        // the whole list, read when it is first needed
        d->sort = d->sortierung;
        d->letzteSQL = CustomerQueries::Statement(QString(), d->sort);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

clsDS::~clsDS() = default;

// The list, opened on its statement when it is first needed: a window that
// only selects one customer never reads the others.
Recordset* clsDS::rows() const {
    if (!d->rs && !d->listTried) {
        // Set before the attempt, so a statement that fails is not run again by each column read;
        // rows() then returns null until another open() succeeds. The const_cast is needed because
        // reading a column is const while opening the list is not.
        d->listTried = true;
        const_cast<clsDS*>(this)->open(d->condition, d->sort, d->filter, d->raw, d->letzteSQL);
    }
    return d->rs.get();
}

// Goes back to the selection before one that found nothing; a list never
// read stays unread.
void clsDS::restoreSelection(const QString& condition, const QString& sort, bool raw, const QString& sql,
                             bool wasRead) {
    if (wasRead) {
        open(condition, sort, d->filter, raw, sql);
        return;
    }
    // With the recordset gone and the mark cleared, the next read opens the old selection through
    // rows(). The filter needs no restoring, because the callers opened with the one already in
    // force.
    d->rs.reset();
    d->listTried = false;
    d->condition = condition;
    d->sort = sort;
    d->raw = raw;
    d->letzteSQL = sql;
    Q_EMIT RecordsetReplaced();
}

// --- Reading the current row ------------------------------------------------

QVariant clsDS::value(const QString& column) const {
    // Without a list, without a current row or on a read error the answer is an invalid value. The
    // getters built on this turn it into empty text, 0 or false, so they can be called at any
    // time.
    Recordset* list = rows();
    if (!list || !list->IsOpen() || list->Eof() || list->Bof())
        return QVariant();
    try {
        return list->Value(column);
    } catch (const AppError&) {
        return QVariant();
    }
}

QString clsDS::text(const QString& column) const {
    const QVariant v = value(column);
    return v.isValid() ? v.toString() : QString();
}

// 0 stands for "no current customer" when the column is ID, and many methods test for it. For the
// yes/no columns any number other than 0 counts as yes.
long clsDS::whole(const QString& column) const {
    const std::optional<double> number = Globales::ReadNumber(value(column));
    return number ? static_cast<long>(std::llround(*number)) : 0;
}

long clsDS::KundeID() const { return whole(QStringLiteral("ID")); }
void clsDS::KundeID(long id) { moveToId(id); }
int clsDS::KundeFaktJahr() const { return whole(QStringLiteral("FaktJahr")); }
int clsDS::KundeFaktMonat() const { return whole(QStringLiteral("FaktMonat")); }
int clsDS::KundeTarifJahr() const { return whole(QStringLiteral("TarifberJahr")); }
int clsDS::KundeTarifMonat() const { return whole(QStringLiteral("TarifberMonat")); }
QString clsDS::KNR() const { return text(QStringLiteral("KNR")); }
int clsDS::Rechnungsformular() const { return whole(QStringLiteral("Rechnungsformular")); }
bool clsDS::NichtAbrechnen() const { return whole(QStringLiteral("NichtAbrechnen")) != 0; }
bool clsDS::Barzahler() const { return whole(QStringLiteral("Barzahler")) != 0; }
long clsDS::GeselleID() const { return whole(QStringLiteral("Stammgeselle")); }
QString clsDS::KundeStrasse() const { return text(QStringLiteral("Str")); }
long clsDS::Abrechnungsart() const { return whole(QStringLiteral("AbrechArt")); }
int clsDS::AnzahlAkonto() const { return whole(QStringLiteral("AnzAkonto")); }
QVariant clsDS::FeldByName(const QString& column) const { return value(column); }

double clsDS::Teiler() const {
    return Globales::ReadNumber(value(QStringLiteral("TE"))).value_or(0.0);
}

QString clsDS::KundeName() const {
    QString name = text(QStringLiteral("Name1"));
    const QString first = text(QStringLiteral("Vorname"));
    if (!first.isEmpty())
        name += QLatin1Char(' ') + first;
    return name;
}

QString clsDS::KundeNameAdresse() const {
    QString result = text(QStringLiteral("Name1"));
    // Each separator belongs to the part that follows it, so an empty column takes its separator
    // along. Without a street the result reads "Name1 Vorname, PLZ Ort".
    auto add = [&](const char* separator, const char* column) {
        const QString part = text(QString::fromLatin1(column));
        if (!part.isEmpty())
            result += QString::fromLatin1(separator) + part;
    };
    add(" ", "Vorname");
    add(", ", "Str");
    add(", ", "PLZ");
    add(" ", "Ort");
    return result;
}

QString clsDS::KundeLandPLZOrt() const {
    const QString postcode = text(QStringLiteral("PLZ"));
    return postcode.isEmpty() ? text(QStringLiteral("Ort")) : postcode + QLatin1Char(' ') + text(QStringLiteral("Ort"));
}

QString clsDS::AnzahlAkontoText() const {
    // This test has to come first: with no row the column is invalid too and would be taken for an
    // empty field, which counts as 1.
    if (Eof())
        return QString();
    const QVariant raw = value(QStringLiteral("AnzAkonto"));
    const long count = raw.isValid() ? whole(QStringLiteral("AnzAkonto")) : 1; // empty counts as 1
    switch (count) {
    case 1: return QStringLiteral("Jähliches Akonto");
    case 2: return QStringLiteral("Halbjähliches Akonto");
    case 3: return QStringLiteral("Viermonatiges Akonto");
    case 4: return QStringLiteral("Dreimonatiges Akonto");
    case 6: return QStringLiteral("Zweimonatiges Akonto");
    case 12: return QStringLiteral("Monatliches Akonto");
    default: return QString();
    }
}

int clsDS::Count() const {
    Recordset* list = rows();
    return list && list->IsOpen() ? list->RecordCount() : 0;
}

bool clsDS::Eof() const {
    Recordset* list = rows();
    return !list || !list->IsOpen() || list->Eof();
}

bool clsDS::Remind() {
    const long id = KundeID();
    // The test for 0 matters because RemindMe(0) would collect the reminders of all customers.
    return id != 0 && d->infoLines->RemindMe(id);
}

// --- Writing single columns -----------------------------------------------

void clsDS::writeCurrentColumn(const QString& column, const QVariant& newValue) {
    // Writes through a one-row recordset, then reads the list again so that its current row shows
    // the new value. The column name goes into the statement as it is and must be a column of DS.
    // A customer deleted in the meantime is passed over without a message.
    const long id = KundeID();
    if (id == 0)
        return;
    try {
        RecordsetPtr row = d->db->GetConnection().OpenRecordset(
            QStringLiteral("SELECT ID, ") + column + QStringLiteral(" FROM DS WHERE ID = ") + QString::number(id) +
            QLatin1Char(';'));
        if (row->Eof())
            return;
        row->SetValue(column, newValue);
        row->Update();
        Requery();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

void clsDS::NichtAbrechnen(bool v) { writeCurrentColumn(QStringLiteral("NichtAbrechnen"), v); }
void clsDS::Barzahler(bool v) { writeCurrentColumn(QStringLiteral("Barzahler"), v); }
void clsDS::Teiler(double v) { writeCurrentColumn(QStringLiteral("TE"), v); }

// --- Moving ---------------------------------------------------------------

void clsDS::MoveFirst() {
    try {
        if (Recordset* list = rows(); list && list->RecordCount() > 0)
            list->MoveFirst();
    } catch (const AppError&) {
    }
}

void clsDS::MoveNext() {
    try {
        // Eof() opens the list if needed and is true when there is none, so d->rs is not null past
        // this test.
        if (!Eof())
            d->rs->MoveNext();
    } catch (const AppError&) {
    }
}

void clsDS::Find(const QString& criteria) {
    Recordset* list = rows();
    if (!list || list->RecordCount() == 0)
        return;
    // The search starts at the top of the list, so the earlier row is already left when nothing
    // matches. A caller that needs it has to note its ID beforehand.
    list->MoveFirst();
    list->Find(criteria);
}

bool clsDS::moveToId(long id) {
    try {
        Find(QStringLiteral("ID = ") + QString::number(id));
    } catch (const AppError&) {
        return false;
    }
    // A search without a match is recognised by the list standing at its end.
    return !Eof();
}

long clsDS::FindeKNR(const QString& knr) {
    try {
        RecordsetPtr found = d->db->GetConnection().Execute(QStringLiteral("SELECT ID FROM DS WHERE KNR = ") +
                                                            CustomerQueries::Quoted(knr) + QLatin1Char(';'));
        if (found->Eof())
            return 0;
        // The number is looked up in the whole table, but the move works only within the current
        // selection. The ID is therefore returned even when that customer is not in the list and
        // the current row is a different one or none.
        const long id = found->Value(0).toLongLong();
        moveToId(id);
        return id;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return 0;
    }
}

bool clsDS::Naechster(bool fill) {
    return page(true, fill);
}

bool clsDS::Vorheriger(bool fill) {
    return page(false, fill);
}

// One row forward or back; at either end the row stays and the answer is false.
bool clsDS::page(bool forward, bool fill) {
    if (RecordCursor::Count(rows()) == 0)
        return false;
    const bool moved = RecordCursor::Step(rows(), forward);
    // The form is filled again even when the row could not move, so unsaved text in the controls
    // is replaced in that case too.
    if (fill)
        FillForm();
    return moved;
}

void clsDS::Requery() {
    // The ID has to be read before open() replaces the recordset, since the new one knows nothing
    // of the old position. If the customer no longer belongs to the selection, the list ends up
    // without a current row.
    const long id = KundeID();
    if (open(d->condition, d->sort, d->filter, d->raw, d->letzteSQL) && id != 0)
        moveToId(id);
}

// --- Selections -------------------------------------------------------------

// Opens the statement of a condition and sort narrowed by a filter; keeps the
// previous recordset when the statement fails. True when it opened.
bool clsDS::open(const QString& condition, const QString& sort, const QString& filter, bool raw,
                 const QString& rawSql) {
    const QString statement = raw ? rawSql : CustomerQueries::Statement(condition, sort);
    QString sql = statement;
    if (raw && !filter.isEmpty()) {
        // A SELECT text cannot simply be given another condition, so it is wrapped as a subquery,
        // and its closing semicolon must go first. "SELECT * FROM DS;" with the filter "PLZ = 1"
        // becomes "SELECT * FROM (SELECT * FROM DS) AS Auswahl WHERE PLZ = 1;".
        QString body = rawSql.trimmed();
        if (body.endsWith(QLatin1Char(';')))
            body.chop(1);
        sql = QStringLiteral("SELECT * FROM (") + body + QStringLiteral(") AS Auswahl WHERE ") + filter + QLatin1Char(';');
    } else if (!raw) {
        sql = CustomerQueries::Statement(combined(condition, filter), sort);
    }
    d->openError.reset();
    try {
        // Opened into a local first: if this throws, the list and the stored selection both stay
        // as they were.
        RecordsetPtr rs = d->db->GetConnection().OpenRecordset(sql);
        d->rs = std::move(rs);
        d->listTried = true;
    } catch (const AppError& error) {
        d->openError = error;
        return false;
    }
    Q_EMIT RecordsetReplaced();
    // The statement without the filter is kept, so a later filter replaces this one instead of
    // being wrapped around it.
    d->letzteSQL = statement;
    d->condition = raw ? QString() : condition;
    d->sort = sort;
    d->raw = raw;
    d->filter = filter;
    return true;
}

bool clsDS::reselect(const QString& condition, const QString& sort) {
    // Copies, because open() overwrites these fields. A failed statement leaves them alone and
    // needs no way back; one that opens but finds nobody has already replaced the selection and
    // has to be undone.
    const auto previous = std::make_tuple(d->condition, d->sort, d->raw, d->letzteSQL);
    const bool wasRead = d->rs != nullptr;
    if (!open(condition, sort, d->filter, false, QString()))
        return false;
    if (Count() > 0) {
        MoveFirst();
        return true;
    }
    const auto& [oldCondition, oldSort, oldRaw, oldSql] = previous;
    restoreSelection(oldCondition, oldSort, oldRaw, oldSql, wasRead);
    return false;
}

bool clsDS::Selection(QString& sql, const QString& sort) {
    BusyPointer busy;
    // Text that begins with SELECT is run as it stands, and the sort argument is then ignored.
    // Anything else is a condition, and the caller's string is replaced by the full statement
    // built from it, without the filter.
    const bool raw = sql.left(6).toUpper() == QLatin1String("SELECT");
    const auto previous = std::make_tuple(d->condition, d->sort, d->raw, d->letzteSQL);
    const bool wasRead = d->rs != nullptr;
    bool opened = false;
    if (raw) {
        opened = open(QString(), QString(), d->filter, true, sql);
    } else {
        const QString condition = withoutLeadingWhere(sql);
        sql = CustomerQueries::Statement(condition, sort);
        opened = open(condition, sort, d->filter, false, QString());
    }
    // A statement that fails is told as it failed: the office must not read
    // it as a selection that found nobody.
    d->selectionFailed = !opened && d->openError;
    if (d->selectionFailed)
        clsErrHandler::Report(*d->openError);
    if (opened && Count() > 0) {
        MoveFirst();
        Q_EMIT SelectionChanged();
        return true;
    }
    // The error has to be recorded and reported before this point, because restoring may run
    // open() again, and that clears openError. SelectionFailed() lets the caller tell a broken
    // statement from an empty result.
    const auto& [oldCondition, oldSort, oldRaw, oldSql] = previous;
    restoreSelection(oldCondition, oldSort, oldRaw, oldSql, wasRead);
    return false;
}

bool clsDS::SelectionFailed() const {
    return d->selectionFailed;
}

bool clsDS::SelectionWhere(const QString& where, int column) {
    // A copy, because Selection() writes the finished statement into its argument.
    QString condition = where;
    return Selection(condition, CustomerQueries::SelectionWhereSort(column));
}

// An error counts as "nobody", so a search text the database cannot handle is shortened like one
// without a match.
bool clsDS::anyCustomerMeets(const QString& condition) const {
    try {
        return !d->db->GetConnection().Execute(CustomerQueries::FirstMatchStatement(condition))->Eof();
    } catch (const AppError&) {
        return false;
    }
}

bool clsDS::ListeSearch(QString& text, int column) {
    BusyPointer busy;
    bool found = false;
    // A text that matches nothing is shortened to its longest start that
    // some customer meets, found in a few tests rather than one per character.
    if (text != QLatin1String("%") && CustomerQueries::ListSearch(column, QString()))
        text.truncate(PrefixSearch::LongestMatchingStart(text, [&](const QString& start) {
            const std::optional<CustomerQueries::Search> search = CustomerQueries::ListSearch(column, start);
            return search && anyCustomerMeets(combined(search->condition, d->filter));
        }));
    for (;;) {
        std::optional<CustomerQueries::Search> search;
        if (text == QLatin1String("%")) // the pick list's "everything"
            search = CustomerQueries::ListSearch(column, QString());
        else
            search = CustomerQueries::ListSearch(column, text);
        // For these columns a missing search ends the call at once: the list stays as it is and no
        // signal goes out. For the other columns the text is shortened and tried again.
        if (!search && (column == 1 || column == 17 || column < 1 || column > 25))
            return false;
        // A text that matches nothing is shortened after a test that stops
        // at the first match, without opening a selection for it.
        if (search && (text.isEmpty() || anyCustomerMeets(combined(search->condition, d->filter))) &&
            open(search->condition, search->sort, d->filter, false, QString()) && Count() > 0) {
            MoveFirst();
            found = true;
            break;
        }
        if (text.isEmpty())
            break;
        // The text is changed in place, so the caller sees what was really searched for: if "Maxq"
        // matches nobody but "Max" does, "Max" comes back. An empty text is the last attempt and
        // is opened without the test.
        text.chop(1);
    }
    refreshList();
    Q_EMIT SelectionChanged();
    return found;
}

QString clsDS::LetzteSQL() const { return d->letzteSQL; }
QString clsDS::LetzteBedingung() const { return d->condition; }
QString clsDS::LetzteSortierung() const { return d->sort; }

QString clsDS::Sortierung() const {
    return d->sortierung.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + d->sortierung;
}

void clsDS::Sortierung(const QString& sort) {
    // Accepts the order with or without the keyword, since the getter puts it in front again:
    // "ORDER BY DS.KNR DESC" is stored as "DS.KNR DESC". This only remembers the order;
    // Sortieren() is what reopens the list.
    const int at = sort.indexOf(QLatin1String("ORDER BY"), 0, Qt::CaseInsensitive);
    d->sortierung = at < 0 ? sort : sort.mid(at + 8).trimmed();
}

bool clsDS::Sortieren(const QString& sort) {
    const long id = KundeID();
    // A whole SELECT text carries its order within itself, so the new one is worked into that
    // text; for a condition open() builds the statement from the sort.
    if (!open(d->condition, sort, d->filter, d->raw, d->raw ? CustomerQueries::WithSort(d->letzteSQL, sort) : QString()))
        return false;
    Sortierung(sort);
    // The same customer stays current in the new order; the first row is taken only when there was
    // none or it cannot be found again.
    if (id == 0 || !moveToId(id))
        MoveFirst();
    Q_EMIT SelectionChanged();
    return true;
}

bool clsDS::PickListOpen() const { return d->pickListOpen; }

// --- Filter row -------------------------------------------------------------

QString clsDS::Filter() const { return d->filter; }

bool clsDS::Filter(const QString& condition) {
    const long id = KundeID();
    // open() stores the filter only on success, so a condition the database refuses leaves the old
    // filter in force. Unlike Selection(), a filter that matches nobody is kept, and the list is
    // then empty.
    if (!open(d->condition, d->sort, condition, d->raw, d->letzteSQL))
        return false;
    if (id != 0)
        moveToId(id);
    // The customer that was current may have been filtered out, which leaves the list at its end.
    if (Eof())
        MoveFirst();
    return true;
}

QString clsDS::FilterText() const { return d->filterText; }

void clsDS::FilterRowChanged(const QStringList& cells) {
    const CustomerQueries::FilterPart part = CustomerQueries::FilterRow(cells);
    // Input that yields the same condition causes no new read. The description is stored only
    // after the filter has taken effect, so FilterText() keeps matching the list.
    if (part.condition == d->filter)
        return;
    if (!Filter(part.condition))
        return;
    d->filterText = part.description;
    Q_EMIT SelectionChanged();
    Q_EMIT HasChanged();
}

// Removes the filter only; the condition and sort of the selection remain. False means there was
// nothing to remove, and no signal is sent.
bool clsDS::ClearSelection() {
    if (d->filter.isEmpty())
        return false;
    Filter(QString());
    d->filterText.clear();
    refreshList();
    Q_EMIT SelectionChanged();
    return true;
}

// --- Lists ----------------------------------------------------------------

void clsDS::Container(QWidget* control) {
    // The old grid is detached before the new control takes its place, so that it does not go on
    // serving this object. A grid already destroyed reads as null here and is skipped.
    if (auto* old = qobject_cast<CustomerListGrid*>(d->container.data()))
        old->attach(nullptr);
    d->container = control;
    if (auto* grid = qobject_cast<CustomerListGrid*>(control))
        grid->attach(this);
}

QWidget* clsDS::Container() const { return d->container; }

void clsDS::refreshList() {
    if (d->container)
        FillContainer();
}

void clsDS::FillContainer() {
    // The kind of widget decides how the list is shown. A widget of an unsupported kind gets a
    // message with its class name instead of staying silently empty.
    QWidget* control = d->container;
    if (!control)
        return;
    if (auto* grid = qobject_cast<CustomerListGrid*>(control)) {
        grid->refresh();
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        CustomerListFill::FillComboBox(*this, combo);
    } else if (auto* tree = qobject_cast<QTreeWidget*>(control)) {
        CustomerListFill::FillTreeView(*this, tree);
    } else {
        Globales::ShowMessage(QString::fromLatin1(control->metaObject()->className()), MsgStyle::Information,
                              QString());
    }
}

// Answers what is marked in the container, which may differ from KundeID(), the current row of the
// list. 0 means no container, an unsupported one or nothing marked.
long clsDS::SelectedKundeID() const {
    QWidget* control = d->container;
    if (auto* grid = qobject_cast<CustomerListGrid*>(control))
        return grid->selectedCustomerId();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentData().toLongLong();
    if (auto* tree = qobject_cast<QTreeWidget*>(control))
        return tree->currentItem() ? tree->currentItem()->data(0, Qt::UserRole).toLongLong() : 0;
    return 0;
}

Recordset* clsDS::recordset() const {
    return rows();
}
clsDatabase& clsDS::database() const {
    return *d->db;
}

// --- The editor's controls --------------------------------------------------

void clsDS::FormControls(const QList<QWidget*>& controls) { d->formControls = controls; }
const QList<QWidget*>& clsDS::FormControls() const { return d->formControls; }
void clsDS::DetailForm(QWidget* form) { d->detailForm = form; }
QWidget* clsDS::DetailForm() const { return d->detailForm; }
bool clsDS::Changed() const { return d->changed; }
void clsDS::Changed(bool changed) { d->changed = changed; }

void clsDS::FillForm() {
    if (d->formControls.isEmpty() || Eof())
        return;
    Globales::FillControlsFromRecord(d->formControls, QStringLiteral("DS"), *rows());
    for (QWidget* control : d->formControls) {
        // The box for the info lines has no tag and is known by its name alone. Its lines come
        // from table DI, so they are read anew for each customer shown.
        if (!Globales::TagOf(control).isEmpty() || control->objectName().toUpper() != QLatin1String("TXTINFOZEILEN"))
            continue;
        d->infoLines->Initialize(KundeID());
        d->infoLines->FillText(control);
    }
}

void clsDS::FillNeu() {
    clsTag tag;
    for (QWidget* control : d->formControls) {
        const QString tagText = Globales::TagOf(control);
        if (tagText.isEmpty())
            continue;
        tag.TagDivide(tagText);
        if (tag.Location() != QLatin1String("DB") || tag.DBTable() != QLatin1String("DS"))
            continue;
        const QString type = tag.ControlType();
        // Only controls tagged for table DS are reset, by the type letter in the tag. A combo box
        // of type "N" goes to the entry whose data is 0 and keeps its choice if there is none.
        if (type == QLatin1String("N")) {
            if (auto* box = qobject_cast<QLineEdit*>(control))
                box->setText(QStringLiteral("0"));
            else if (auto* combo = qobject_cast<QComboBox*>(control)) {
                const int index = combo->findData(0);
                if (index >= 0)
                    combo->setCurrentIndex(index);
            }
        } else if (type == QLatin1String("A")) {
            if (auto* box = qobject_cast<QLineEdit*>(control))
                box->clear();
            else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
                plain->clear();
            else if (auto* rich = qobject_cast<QTextEdit*>(control))
                rich->clear();
            else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable())
                combo->setEditText(QString());
        } else if (type == QLatin1String("T")) {
            if (auto* field = qobject_cast<DateInput*>(control))
                field->setDate(QDate()); // no time
        }
    }
}

namespace {

// The customer number the bound controls hold (the box named txtKNR, else
// the control bound to KNR); nullopt when none is bound.
std::optional<QString> boundCustomerNumber(const QList<QWidget*>& controls) {
    clsTag tag;
    for (QWidget* control : controls) {
        tag.TagDivide(Globales::TagOf(control));
        const bool knr = control->objectName().compare(QLatin1String("txtKNR"), Qt::CaseInsensitive) == 0 ||
                         (tag.DBTable() == QLatin1String("DS") &&
                          tag.DBField().compare(QLatin1String("KNR"), Qt::CaseInsensitive) == 0);
        if (!knr)
            continue;
        if (auto* box = qobject_cast<QLineEdit*>(control))
            return box->text().trimmed();
    }
    // No bound number is different from an empty one: an empty box returns an empty string, and
    // the check for duplicates still runs on that.
    return std::nullopt;
}

void showNumberTaken(const QString& knr) {
    Globales::ShowMessage(lang("Die Kundennummer '%1' ist bereits vergeben!", "Il codice cliente '%1' esiste già!").arg(knr),
                          MsgStyle::Exclamation, QString());
}

QString rowStatement(long id) {
    return QStringLiteral("SELECT * FROM DS WHERE ID = ") + QString::number(id) + QLatin1Char(';');
}

} // namespace

// The handler takes the place of the message box. Passing an empty one brings the message box
// back.
void clsDS::OnNumberTaken(NumberTakenHandler handler) {
    d->numberTaken = std::move(handler);
}

void clsDS::reportNumberTaken(const QString& knr) {
    if (d->numberTaken)
        d->numberTaken(knr);
    else
        showNumberTaken(knr);
}

// Writes the bound controls as typed values onto the row the statement
// reads (a new row when adding); failures are reported. A number the unique
// index refuses is a number taken.
bool clsDS::storeControls(const QString& sql, bool adding) {
    try {
        RecordsetPtr record = d->db->GetConnection().OpenRecordset(sql);
        bool duplicate = false;
        // The callers look for the number beforehand, but another workstation can store it between
        // that check and this write. The unique index catches that case, and it is told in the
        // same way as the early check.
        if (Globales::SaveControlsToRecord(d->formControls, QStringLiteral("DS"), *record, adding,
                                           &duplicate))
            return true;
        if (duplicate)
            reportNumberTaken(boundCustomerNumber(d->formControls).value_or(QString()));
        return false;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

Globales::SaveDecision clsDS::CheckRowBeforeSave() {
    // The customer the editor shows, also when the list lost the row.
    const QVariant shown = Globales::RowKeyAsRead(d->formControls, QStringLiteral("DS"));
    const long id = shown.isValid() ? long(shown.toLongLong()) : KundeID();
    if (d->formControls.isEmpty() || id == 0)
        return Globales::SaveDecision::Save;
    return Globales::DecideOnOtherChanges(d->formControls, QStringLiteral("DS"), d->db->GetConnection(), id,
                                          [this, id] {
                                              // Requery() returns to the customer current in the
                                              // list, which need not be the one in the editor;
                                              // hence the separate move to the ID before the
                                              // controls are filled.
                                              Requery();
                                              KundeID(id);
                                              FillForm();
                                          });
}

bool clsDS::CreateFromForm() {
    if (d->formControls.isEmpty())
        return false;
    const std::optional<QString> knr = boundCustomerNumber(d->formControls);
    // ExistiertKNR() also answers false after a database error. The insert is then still tried,
    // and the unique index has the last word.
    if (knr && ExistiertKNR(*knr)) {
        reportNumberTaken(*knr);
        return false;
    }
    if (!storeControls(QStringLiteral("SELECT * FROM DS WHERE ID = 0;"), true))
        return false;
    d->changed = true;
    Requery();
    // The form does not know the ID of the new row, so the new customer is found by number.
    // Without a bound number the customer that was current before stays current.
    if (knr)
        FindeKNR(*knr);
    return true;
}

bool clsDS::SaveFromForm() {
    if (d->formControls.isEmpty())
        return false;
    const long id = KundeID();
    if (id == 0)
        return false;
    // The customer's own row is left out of the search, otherwise saving with an unchanged number
    // would be refused. If the check itself fails, nothing is saved.
    if (const std::optional<QString> knr = boundCustomerNumber(d->formControls)) {
        try {
            RecordsetPtr other = d->db->GetConnection().Execute(
                QStringLiteral("SELECT ID FROM DS WHERE KNR = ") + CustomerQueries::Quoted(*knr) +
                QStringLiteral(" AND ID <> ") + QString::number(id) + QLatin1Char(';'));
            if (!other->Eof()) {
                reportNumberTaken(*knr);
                return false;
            }
        } catch (const AppError& error) {
            clsErrHandler::Report(error);
            return false;
        }
    }
    if (!storeControls(rowStatement(id), false))
        return false;
    d->changed = true;
    Q_EMIT HasChanged();
    return true;
}

// --- Opening the editor and the pick list -----------------------------------

void clsDS::ShowDetailFlex(int row) {
    // A row of 0 or more names a line of the grid, and its customer is made current first; a
    // negative row opens the editor on the current customer. If the customer is not in the list,
    // it is read again and the move is tried once more.
    if (row >= 0) {
        auto* grid = qobject_cast<CustomerListGrid*>(d->container.data());
        const long id = grid ? grid->customerIdAt(row) : 0;
        if (id == 0 || !moveToId(id)) {
            Requery();
            moveToId(id);
        }
    }
    // Cleared before the editor opens and set by a successful save, so that reading it afterwards
    // tells whether the list has to be read again.
    d->changed = false;
    BusyPointer busy;
    CustomerHooks::ShowDetailEditor(*this, false);
    if (row >= 0 && d->changed) {
        Requery();
        refreshList();
    }
}

void clsDS::ShowDetail(int row) { ShowDetailFlex(row); }

void clsDS::ShowNeu() {
    d->changed = false;
    CustomerHooks::ShowDetailEditor(*this, true);
    if (d->changed) {
        Requery();
        refreshList();
    }
}

void clsDS::ShowListe(const QString& kind) {
    d->pickListOpen = true;
    // Suchspalte names the search column of the pick list.
    static const int kListColumns[] = {2, 4, 3, 9, 8, 7};
    // Suchspalte runs from 0 to 5 and is translated by position: 1 gives list column 4, 5 gives 7.
    // Any other value falls back to column 2.
    const int column = d->suchspalte >= 0 && d->suchspalte <= 5 ? kListColumns[d->suchspalte] : 2;
    const CustomerPickList::Choice choice = CustomerPickList::Run(*this, kind, column);
    // The choice is handed over through these two fields: the customer number in the first, the ID
    // in the second.
    d->parameter1 = choice.knr;
    d->parameter2 = choice.id;
    d->pickListOpen = false;
}

QVariant clsDS::Parameter1() const { return d->parameter1; }
QVariant clsDS::Parameter2() const { return d->parameter2; }
void clsDS::Suchspalte(int column) { d->suchspalte = column; }

// --- Customer numbers and chaining ------------------------------------------

bool clsDS::ExistiertKNR(const QString& knr) {
    try {
        return !d->db->GetConnection()
                    .Execute(QStringLiteral("SELECT KNR FROM DS WHERE KNR = ") + CustomerQueries::Quoted(knr) +
                             QLatin1Char(';'))
                    ->Eof();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

// True when either of the two columns is set. An unknown number and a database error both give
// false.
bool clsDS::CheckAbhaengigenDS(const QString& knr) {
    try {
        RecordsetPtr row = d->db->GetConnection().Execute(
            QStringLiteral("SELECT Hauptneben, Grossrechnung, KNR FROM DS WHERE KNR = ") + CustomerQueries::Quoted(knr) +
            QLatin1Char(';'));
        if (row->Eof())
            return false;
        return row->Value(QStringLiteral("Grossrechnung")).toInt() != 0 ||
               row->Value(QStringLiteral("Hauptneben")).toInt() != 0;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

// Returns the number this customer depends on. Empty text covers a customer without one, an
// unknown number and a failed read alike. HatAbhaengige() asks the opposite question.
QString clsDS::IstAbhaengig(const QString& knr) {
    try {
        RecordsetPtr row = d->db->GetConnection().Execute(
            QStringLiteral("SELECT AbhaengigVon, KNR FROM DS WHERE KNR = ") + CustomerQueries::Quoted(knr) +
            QLatin1Char(';'));
        return row->Eof() ? QString() : row->Value(0).toString();
    } catch (const AppError&) {
        return QString();
    }
}

bool clsDS::HatAbhaengige(const QString& knr) {
    try {
        return !d->db->GetConnection()
                    .Execute(QStringLiteral("SELECT KNR FROM DS WHERE AbhaengigVon = ") + CustomerQueries::Quoted(knr) +
                             QLatin1Char(';'))
                    ->Eof();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

bool clsDS::MakeDSGrossrechnungskunde(const QString& knr) {
    try {
        d->db->GetConnection().Execute(QStringLiteral("UPDATE DS SET Grossrechnung = TRUE WHERE KNR = ") +
                                       CustomerQueries::Quoted(knr) + QLatin1Char(';'));
        // True means that the statement ran. The number of changed rows is not looked at, so an
        // unknown customer number gives true as well.
        return true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
}

// --- Deleting and converting ------------------------------------------------

int clsDS::Loeschen() {
    // Cleared first, so a reason from an earlier attempt cannot be shown with this result. The
    // answers KeinKunde and SaldoUngleichNull leave it empty; Verweigert comes with a text from
    // the check, the deletion or the database error.
    d->loeschenGrund.clear();
    const long id = SelectedKundeID();
    if (id == 0)
        return KeinKunde;
    // Both currencies: a schilling remainder is as real as a euro one.
    const CustomerHooks::Balances balance = CustomerHooks::BalanceOf(d->db->GetConnection(), id);
    if (roundedToCents(balance.euro) != 0.0 || roundedToCents(balance.schilling) != 0.0)
        return SaldoUngleichNull;
    try {
        // The objections are asked for before anything is deleted. Delete() can still refuse by
        // filling in the reason, so it is tested a second time.
        d->loeschenGrund = CustomerDeletion::Objection(*d->db, id);
        if (!d->loeschenGrund.isEmpty())
            return Verweigert;
        const long deleted = CustomerDeletion::Delete(*d->db, id, &d->loeschenGrund);
        if (!d->loeschenGrund.isEmpty())
            return Verweigert;
        if (deleted > 0)
            Globales::WriteLog(QStringLiteral("DELETE FROM DS WHERE ID = ") + QString::number(id) +
                                   QStringLiteral(";\nEs wurden ") + QString::number(deleted) +
                                   QStringLiteral(" Datensatz/-sätze aus der Tabelle 'DS' gelöscht."),
                               4);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        d->loeschenGrund = error.err.Description;
        return Verweigert;
    }
    Requery();
    refreshList();
    Q_EMIT HasChanged();
    return Geloescht;
}

QString clsDS::LoeschenGrund() const { return d->loeschenGrund; }

bool clsDS::KundeUmwandeln() {
    const long id = SelectedKundeID();
    if (id == 0)
        return false;
    // The billing mode and the billed year and month below are read from the current row, so the
    // list must stand on the selected customer. If that customer is not in the list, the list is
    // read again and nothing is converted.
    if (!moveToId(id)) {
        Requery();
        return false;
    }
    frmDSUmsetzen dialog;
    dialog.BaseObject(this);
    if (Interaction::current().runModal(dialog) != QDialog::Accepted || !dialog.Bestaetigt())
        return false;
    const int previousMode = static_cast<int>(Abrechnungsart());
    const int mode = dialog.AbrechArt();
    // Choosing the mode the customer already has counts as no conversion: nothing is written and
    // no signal is sent.
    if (mode == previousMode)
        return false;
    const bool converted =
        CustomerConversion::Convert(*d->db, {.customerId = id,
                                             .previousMode = previousMode,
                                             .mode = mode,
                                             .instalments = dialog.AnzahlAkontos(),
                                             .flatAmount = dialog.Pauschalbetrag(),
                                             .billedYear = KundeFaktJahr(),
                                             .billedMonth = KundeFaktMonat()});
    // Runs after a failed conversion as well, so that the list shows what the database really
    // holds; only the return value tells the two apart.
    Requery();
    refreshList();
    Q_EMIT HasChanged();
    return converted;
}
