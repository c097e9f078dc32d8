/*
 * Shows a list of customers, articles or other records in a modal window and hands back the row
 * the user picks. The list's name decides the sort menu, the title and the way the grid is filled;
 * the filling itself is done by the parent object, which is given the grid and supplies its rows.
 * Load does this setup before the window runs, a double-click or Enter copies two cells of the
 * chosen row into the parameters, and done saves the layout and forgets name and parent. The
 * grid's keys pass through the event filter first.
 */
#include "core/lookup/frmListe.h"

#include "core/base/ProcessValues.h"
#include "core/binding/FilterRowModel.h"
#include "core/lookup/ListeParent.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int ListeHelpContext = 19;

// One way to sort: the key travels as the menu action's data, and columnOfSortKey turns it back
// into the grid column.
struct SortEntry {
    const char* key;
    const char* caption;
    int column;
};

// The first entry is also what a click on the button itself or F9 sorts by, so it has to match the
// tooltip set in Load.
const SortEntry CustomerSorts[] = {
    {"KNR", "Sortieren nach &Kundennummer", 2},    {"NAME1", "Sortieren nach Kunden&name", 4},
    {"MATCHCODE", "Sortieren nach &Matchcode", 3}, {"STR", "Sortieren nach Kunden &Straße", 9},
    {"ORT", "Sortieren nach Kunden &Ort", 8},      {"PLZ", "Sortieren nach Kunden &Postleitzahl", 7},
};
const SortEntry ArticleSorts[] = {
    {"ARTIKELNUMMER", "Sortieren nach &Artikelnummer", 2},
    {"KURZBEZEICHNUNG", "Sortieren nach &Kurzbezeichnung", 4},
    {"MATCHCODE", "Sortieren nach &Matchcode", 3},
};

struct Caption {
    const char* list;
    const char* german;
    const char* italian;
};

// Window titles by the full list name in upper case, sort suffix included. A name without an
// entry, such as OPBETRAGLISTE, leaves the title as it is.
const Caption Captions[] = {
    {"DSSELEKTION_KNR", "Kundenliste [nach Kundennummer]", "listino clienti [codice cliente]"},
    {"DSSELEKTION_NAME1", "Kundenliste [nach Kundenname]", "listino clienti [nome cliente]"},
    {"DSSELEKTION_MATCHCODE", "Kundenliste [nach Matchcode]", "listino clienti [matchcode]"},
    {"DSSELEKTION_STR", "Kundenliste [nach Straße]", "listino clienti [via]"},
    {"DSSELEKTION_ORT", "Kundenliste [nach Ort]", "listino clienti [citta]"},
    {"DSSELEKTION_PLZ", "Kundenliste [nach PLZ]", "listino clienti [C.A.P]"},
    {"ASSELEKTION_ARTIKELNUMMER", "Artikelliste [nach Artikelnummer]", "listino articoli [codice articolo]"},
    {"ASSELEKTION_KURZBEZEICHUNG", "Artikelliste [nach Kurzbezeichnung]",
     "listino articoli [descrizione breve]"},
    {"ASSELEKTION_MATCHCODE", "Artikelliste [nach Matchcode]", "listino articoli [matchcode]"},
    {"ARSELEKTION", "Liste der Sofortfakturen", "listino fatturazione articoli"},
    {"RECHNUNGEN", "Rechnungen (lt. aktueller Auswahl!)", "fatturazioni"},
};

// This and the next two checks compare exactly and expect the upper-case kind that ListKind
// returns.
bool isCustomerList(const QString& kind) {
    return kind == u"DSSELEKTION";
}
bool isArticleList(const QString& kind) {
    return kind == u"ASSELEKTION";
}
bool isOtherKnownList(const QString& kind) {
    return kind == u"ARSELEKTION" || kind == u"RECHNUNGEN" || kind == u"OPBETRAGLISTE";
}

} // namespace

// Only builds the controls. The grid has no model and the sort menu no entries until Load has run.
frmListe::frmListe(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmListe"));
    tbDS = new QToolBar(this);
    // The buttons read as the other tool windows' do: what they do and the
    // key that does the same.
    QAction* help = tbDS->addAction(Globales::ButtonCaption(QStringLiteral("Hilfe"), QStringLiteral("F1")));
    help->setToolTip(QStringLiteral("Hilfe"));
    connect(help, &QAction::triggered, this, [] { Globales::ShowHelp(); });
    sortButton = new QToolButton(tbDS);
    sortButton->setText(Globales::ButtonCaption(QStringLiteral("Sortieren"), QStringLiteral("F9")));
    sortButton->setPopupMode(QToolButton::MenuButtonPopup);
    sortMenu = new QMenu(sortButton);
    sortButton->setMenu(sortMenu);
    tbDS->addWidget(sortButton);
    connect(sortButton, &QToolButton::clicked, this, [this] {
        // For lists without sort entries the menu is empty and the click does nothing.
        if (!sortMenu->actions().isEmpty())
            SortBy(sortMenu->actions().first()->data().toString());
    });
    connect(sortMenu, &QMenu::triggered, this,
            [this](QAction* action) { SortBy(action->data().toString()); });

    VSFlexGridListenansicht = new QTableView(this);
    VSFlexGridListenansicht->setObjectName(QStringLiteral("VSFlexGridListenansicht"));
    VSFlexGridListenansicht->setSelectionBehavior(QAbstractItemView::SelectRows);
    VSFlexGridListenansicht->setSelectionMode(QAbstractItemView::SingleSelection);
    VSFlexGridListenansicht->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter sees key presses before the grid does, which lets Enter choose a row and F9 sort
    // while the grid has the focus.
    VSFlexGridListenansicht->installEventFilter(this);
    connect(VSFlexGridListenansicht, &QTableView::doubleClicked, this, [this] { PickByDoubleClick(); });
    statusBar = new QStatusBar(this);

    // The grid fills the window between the toolbar and the status bar.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbDS);
    layout->addWidget(VSFlexGridListenansicht, 1);
    layout->addWidget(statusBar);
}

frmListe::~frmListe() = default;

// The part before the first underscore, in upper case: "DSSELEKTION_KNR" gives "DSSELEKTION". A
// name without an underscore is returned whole.
QString frmListe::ListKind() const {
    return zeigeWelcheListe_.section(u'_', 0, 0).toUpper();
}

int frmListe::ShowModal() {
    Load();
    return Interaction::current().runModal(*this);
}

// Runs its steps once; later calls return at once. The order matters: the parent fills the grid
// first, then the widths are applied to its columns, then the window is measured by them.
void frmListe::Load() {
    if (loaded_)
        return;
    loaded_ = true;
    Globales::RestoreWindowPos(this);
    Globales::SetHelpTopic(this, ListeHelpContext);
    const QString kind = ListKind();
    sortMenu->clear();
    // Generic because the two sort tables are arrays of different lengths.
    auto addSorts = [this](const auto& entries, const char* tooltip) {
        sortButton->setToolTip(QString::fromUtf8(tooltip));
        for (const SortEntry& entry : entries)
            sortMenu->addAction(QString::fromUtf8(entry.caption))->setData(QString::fromLatin1(entry.key));
    };
    if (isCustomerList(kind))
        addSorts(CustomerSorts, "Sortieren nach Kundennummer");
    else if (isArticleList(kind))
        addSorts(ArticleSorts, "Sortieren nach Artikelnummer");
    sortButton->setVisible(isCustomerList(kind) || isArticleList(kind));
    // Without a parent, or for an unknown kind, the grid stays unfilled; the steps below have to
    // cope with that.
    if (parent_ && (isCustomerList(kind) || isArticleList(kind) || isOtherKnownList(kind))) {
        // This one kind goes through the parent's separate pair of calls for the customer
        // container. In both branches the parent must know the grid before it is asked to fill it.
        if (kind == u"OPBETRAGLISTE") {
            parent_->SetContainerKunde(VSFlexGridListenansicht);
            parent_->FillContainerKunde();
        } else {
            parent_->SetContainer(VSFlexGridListenansicht);
            parent_->FillContainer();
        }
    }
    const QString full = zeigeWelcheListe_.toUpper();
    for (const Caption& caption : Captions)
        if (full == QString::fromUtf8(caption.list))
            setWindowTitle(QString::fromUtf8(Globales::Lang(caption.german, caption.italian)));
    Globales::LoadFlexGridColumnWidths(VSFlexGridListenansicht, kind);
    growToItsColumns();
    // Starts in the first row, in column suchspalte_. In a list with a search row that is the
    // search row, so the user can type at once.
    if (QAbstractItemModel* model = VSFlexGridListenansicht->model(); model && model->rowCount() > 0)
        VSFlexGridListenansicht->setCurrentIndex(model->index(0, suchspalte_));
}

// A list opening for the first time is as wide as its columns and shows a
// screenful of rows, within the screen; the place the user leaves it in wins
// afterwards.
void frmListe::growToItsColumns() {
    const QTableView* grid = VSFlexGridListenansicht;
    const int frame = 2 * grid->frameWidth();
    // Width: row header, all columns, both frame edges and the vertical scroll bar. Height:
    // toolbar, status bar, column header, all rows, frame and the horizontal scroll bar.
    const QSize wanted(grid->verticalHeader()->sizeHint().width() + grid->horizontalHeader()->length() +
                           frame + grid->verticalScrollBar()->sizeHint().width(),
                       tbDS->sizeHint().height() + statusBar->sizeHint().height() +
                           grid->horizontalHeader()->sizeHint().height() + grid->verticalHeader()->length() +
                           frame + grid->horizontalScrollBar()->sizeHint().height());
    // The minimum applies to each dimension separately: 900 x 300 becomes 900 x 400.
    Globales::GrowForFirstOpening(this, wanted.expandedTo(QSize(640, 400)));
}

// Looks only in the table of the current kind: "PLZ" gives 7 in a customer list and -1 in an
// article list. Unknown keys and other kinds give -1 as well.
int frmListe::columnOfSortKey(const QString& key) const {
    const QString kind = ListKind();
    if (isCustomerList(kind)) {
        for (const SortEntry& entry : CustomerSorts)
            if (key == QString::fromLatin1(entry.key))
                return entry.column;
    } else if (isArticleList(kind)) {
        for (const SortEntry& entry : ArticleSorts)
            if (key == QString::fromLatin1(entry.key))
                return entry.column;
    }
    return -1;
}

// Does not reorder the grid itself but passes the column to the parent. An unknown key or a
// missing parent makes it do nothing.
void frmListe::SortBy(const QString& key) {
    const int column = columnOfSortKey(key);
    if (column >= 0 && parent_)
        parent_->ListeSearch(QStringLiteral("%"), column);
}

// A list with a search row above its rows: that row is typed into, not chosen.
bool frmListe::isSearchRow(int row) const {
    // Also false when the grid has no model, as qobject_cast of a null pointer gives null.
    return row == 0 && qobject_cast<const FilterRowModel*>(VSFlexGridListenansicht->model());
}

// Fills the parameters from columns 2 and 1 of the first selected row; column 2 is the one the
// tables above give for the customer or article number. Returns false, with the parameters
// unchanged, when only the search row or nothing is selected.
bool frmListe::handBackFirstSelectedRow() {
    QList<int> rows = Globales::GetSelectedRows(VSFlexGridListenansicht);
    rows.removeIf([this](int row) { return isSearchRow(row); });
    QAbstractItemModel* model = VSFlexGridListenansicht->model();
    if (rows.isEmpty() || !model)
        return false;
    parameter1_ = model->index(rows.first(), 2).data(Qt::DisplayRole).toString();
    parameter2_ = model->index(rows.first(), 1).data(Qt::DisplayRole).toString();
    return true;
}

// Without a usable row the window stays open, unlike with Enter, which then closes it as
// cancelled.
void frmListe::PickByDoubleClick() {
    if (handBackFirstSelectedRow())
        accept();
}

void frmListe::PickByEnter() {
    // Enter in the search row must not close the list. With no current cell the row is -1, which
    // passes this check.
    if (isSearchRow(VSFlexGridListenansicht->currentIndex().row()))
        return;
    if (handBackFirstSelectedRow())
        accept();
    else
        reject();
}

// Models may load their rows in portions; this asks for more until the model reports that none are
// left.
void frmListe::readAllRows() {
    QAbstractItemModel* model = VSFlexGridListenansicht->model();
    while (model && model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
}

bool frmListe::eventFilter(QObject* watched, QEvent* event) {
    if (watched == VSFlexGridListenansicht && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        const int key = press->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            PickByEnter();
            // Keeps Enter from the grid and the dialog, also when PickByEnter did nothing.
            // Ctrl+End below is not held back, so the grid still moves to the end after the rows
            // are read.
            return true;
        }
        if (key == Qt::Key_End && (press->modifiers() & Qt::ControlModifier))
            readAllRows(); // the list's last row, not the last one read so far
        // F9 counts only without modifiers and only where the sort button is shown, that is in
        // customer and article lists.
        if (key == Qt::Key_F9 && press->modifiers() == Qt::NoModifier && sortButton->isVisibleTo(this)) {
            sortButton->click(); // as the button does
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The column widths are stored under the list kind, so they must be saved before the name is
// cleared. The parameters are left alone, so the caller can still read them after the window has
// closed.
void frmListe::done(int result) {
    Globales::SaveFlexGridColumnWidths(VSFlexGridListenansicht, ListKind());
    Globales::SaveWindowPos(this);
    zeigeWelcheListe_.clear();
    parent_ = nullptr;
    QDialog::done(result);
}
