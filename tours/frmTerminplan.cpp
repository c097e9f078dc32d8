/*
 * Shows the appointment plan in a grid and assigns tours, journeymen and target dates to its rows.
 * Criteria built in the lower panel collect in kriterien_; AnzeigeAktualisieren turns them and the
 * sort levels into query text for myTerminplan, which fills the grid. selektionAngezeigt_ records
 * whether a selection is on display, and the four assignment methods do nothing while it is false.
 * Each hands two actions, for the marked rows and for all rows, to assign(), which asks, runs one
 * of them and has refreshAfterUpdate() reload the grid.
 */
#include "tours/frmTerminplan.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/base/ProcessValues.h"
#include "core/binding/ControlBinding.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/FlowLayout.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/clsMousepointer.h"
#include "reference/clsBA.h"
#include "reference/clsGS.h"
#include "tours/TourDates.h"
#include "tours/clsKehrtour.h"
#include "tours/clsTerminplan.h"
#include "tours/frmTerminplanZeitvorgabe.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace TerminplanAuswahl;

namespace {

// These names go to ListeDrucken as the form to print and also appear in the failure message, so
// they are more than captions.
const char* const kUebersicht = "Terminplan Übersichtsliste";
const char* const kUebersichtOL = "Terminplan Übersichtsliste OL";

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// The parent is also the context of the connection, so the handler is disconnected when the parent
// is destroyed.
QPushButton* knopf(QWidget* parent, const char* text, const std::function<void()>& run) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    QObject::connect(button, &QPushButton::clicked, parent, run);
    return button;
}

} // namespace

frmTerminplan::frmTerminplan(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmTerminplan"));
    setWindowTitle(LangText{"Terminplanung", "piano appuntamenti"}.text());
    setProperty("helpContext", 254);
    kehrtour_ = std::make_unique<clsKehrtour>();
    gesellen_ = std::make_unique<clsGS>();
    bauarten_ = std::make_unique<clsBA>();
    myTerminplan = std::make_unique<clsTerminplan>();
    // P2 is created further down. The lambda reads the member when the signal arrives, so
    // myTerminplan must not be made to emit before the status bar exists.
    connect(myTerminplan.get(), &clsTerminplan::AnzahlDatensaetze, this, [this](long anzahl) {
        P2->setText(QStringLiteral("Anzahl Zeilen gesamt: ") + QLocale().toString(qlonglong(anzahl)));
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(buildToolbar());
    lblNichtAngezeigt = new QLabel(this);
    lblNichtAngezeigt->setObjectName(QStringLiteral("lblNichtAngezeigt"));
    lblNichtAngezeigt->setWordWrap(true);
    lblNichtAngezeigt->hide();
    layout->addWidget(lblNichtAngezeigt);
    VSFlexGridTerminplan = new QTableView(this);
    VSFlexGridTerminplan->setObjectName(QStringLiteral("VSFlexGridTerminplan"));
    layout->addWidget(VSFlexGridTerminplan, 1);
    layout->addWidget(buildAuswahl());
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("sbTerminplan"));
    status->setSizeGripEnabled(false);
    P1 = new QLabel(this);
    P2 = new QLabel(this);
    P2->setToolTip(utf8("Gesamte Anzahl der Datensätze"));
    P3 = new QLabel(this);
    P3->setToolTip(utf8("Anzahl der markierten Datensätze"));
    status->addWidget(P1, 1);
    status->addWidget(P2, 1);
    status->addWidget(P3, 1);
    layout->addWidget(status);
    designer_ = new DesignerChord(*this);
    Globales::RestoreWindowPos(this);

    kehrtour_->Container(cmbKehrtour);
    kehrtour_->FillContainer();
    // Without a tour there is nothing to assign, so construction ends here: the grid stays unbound
    // and the window closes itself. The same holds for the journeymen below.
    if (cmbKehrtour->count() == 0) {
        Globales::ShowGermanMessage(
            utf8("Sie müssen zuerst Kehrtouren unter Extras-Stammdaten-Kehrtouren anlegen!"),
            MsgStyle::Information, QStringLiteral("Ruvol 7100"));
        closeSoon();
        return;
    }
    cmbKehrtour->setCurrentIndex(0);
    gesellen_->SetContainer(cmbGeselle);
    gesellen_->FillContainer();
    if (cmbGeselle->count() == 0) {
        Globales::ShowGermanMessage(
            utf8("Sie müssen zuerst Gesellen unter Extras-Stammdaten-Gesellenstamm anlegen!"),
            MsgStyle::Information, QStringLiteral("Ruvol 7100"));
        closeSoon();
        return;
    }
    cmbGeselle->setCurrentIndex(0);
    // Brings the builder into a consistent state at the start: operators filled and one value
    // input visible instead of all four.
    FeldWaehlen(0);
    // Midnight in UTC exists on every day, whereas a local time zone can skip it when the clocks
    // change.
    dtpSollDatum->setDateTime(QDateTime(Clock::today(), QTime(0, 0), Qt::UTC));

    myTerminplan->Container(VSFlexGridTerminplan);
    // The argument true goes together with selektionAngezeigt_ being false: no selection is on
    // display yet, so the assignment buttons stay without effect until the user has refreshed with
    // at least one criterion.
    myTerminplan->FillContainer(true);
    selektionAngezeigt_ = false;
    myTerminplan->Recordcount();
    showShown();
    showMarked();
    showNotShown();
    // Stored settings are loaded after the defaults above; the other way round the defaults would
    // overwrite them.
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
}

// Defined here because the smart-pointer members need the complete classes to delete their
// objects, and this is where those headers are included.
frmTerminplan::~frmTerminplan() = default;

// Called from the constructor, where the caller has not yet had a chance to show the window. The
// zero timer delays the close until the event loop runs, and offen_ tells closeEvent not to store
// settings of a half-built window.
void frmTerminplan::closeSoon() {
    offen_ = false;
    QTimer::singleShot(0, this, &QWidget::close);
}

QWidget* frmTerminplan::buildToolbar() {
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("tbDS"));
    auto* rows = new QVBoxLayout(strip);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* toolbar = new QToolBar(strip);
    // The empty key sequences leave the buttons without shortcuts of their own; keyPressEvent
    // handles the keys and ends in the same press().
    buttons_ = Globales::AddToolbarButtons(
        toolbar, this,
        {{"F1", "Hilfe", QKeySequence(), [this] { press(QStringLiteral("F1")); }},
         {"ESC", "Abbrechen", QKeySequence(), [this] { press(QStringLiteral("ESC")); }},
         {"F4", "Drucken", QKeySequence(), [this] { press(QStringLiteral("F4")); }}});
    auto* menu = new QMenu(this);
    QAction* termue = menu->addAction(utf8("&Terminplan Übersichtsliste"), this, [this] { press("TERMUE"); });
    termue->setObjectName(QStringLiteral("TERMUE"));
    QAction* termol =
        menu->addAction(utf8("&Terminplan Übersichtsliste ohne Leistungen"), this, [this] { press("TERMOL"); });
    termol->setObjectName(QStringLiteral("TERMOL"));
    buttons_.insert(QStringLiteral("TERMUE"), termue);
    buttons_.insert(QStringLiteral("TERMOL"), termol);
    // The lookup by "F4" needs the map returned by AddToolbarButtons, so the menu can be attached
    // only after the buttons exist.
    Globales::SetButtonMenu(toolbar, buttons_.value(QStringLiteral("F4")), menu);
    rows->addWidget(toolbar);

    // The assignment controls wrap onto further lines in a narrow window.
    auto* assignControls = new QWidget(strip);
    auto* assign = new FlowLayout(assignControls, 4);
    cmbKehrtour = new QComboBox(strip);
    cmbKehrtour->setObjectName(QStringLiteral("cmbKehrtour"));
    cmbKehrtour->setMinimumContentsLength(14);
    cmbGeselle = new QComboBox(strip);
    cmbGeselle->setObjectName(QStringLiteral("cmbGeselle"));
    cmbGeselle->setMinimumContentsLength(10);
    dtpSollDatum = new DateInput(strip, DateInput::Content::DateAndTime);
    dtpSollDatum->setObjectName(QStringLiteral("dtpSollDatum"));
    dtpSollDatum->setAllowEmpty(false); // an assignment needs a date
    chkUhrzeit = new QCheckBox(utf8("Uhrzeit berücksichtigen"), strip);
    chkUhrzeit->setObjectName(QStringLiteral("chkUhrzeit"));
    chkUhrzeit->setProperty("tag", QStringLiteral("RG;Controls\\Terminplanung;UhrzeitBeruecksichtigen"));
    assign->addWidget(cmbKehrtour);
    assign->addWidget(knopf(strip, "&Kehrtour zuweisen", [this] { KehrtourZuweisen(); }));
    assign->addWidget(cmbGeselle);
    assign->addWidget(knopf(strip, "&Stammgeselle zuweisen", [this] { GeselleZuweisen(); }));
    assign->addWidget(dtpSollDatum);
    assign->addWidget(chkUhrzeit);
    assign->addWidget(knopf(strip, "&Soll-Datum zuweisen", [this] { SollDatumZuweisen(); }));
    assign->addWidget(knopf(strip, "&Zeitautomatik...", [this] { ZeitautomatikZuweisen(); }));
    rows->addWidget(assignControls);
    return strip;
}

QWidget* frmTerminplan::buildAuswahl() {
    auto* panel = new QGroupBox(QStringLiteral("Auswahl"), this);
    panel->setObjectName(QStringLiteral("Auswahl"));
    auto* columns = new QHBoxLayout(panel);

    auto* builder = new QVBoxLayout;
    cmbFelder = new QComboBox(panel);
    cmbFelder->setObjectName(QStringLiteral("cmbFelder"));
    // The field number travels as item data. Later code reads this number and not the list
    // position, so the order of the entries may change without breaking the criteria.
    for (const Feld& feld : Felder())
        cmbFelder->addItem(utf8(feld.Caption), feld.Nummer);
    cmbOperator = new QComboBox(panel);
    cmbOperator->setObjectName(QStringLiteral("cmbOperator"));
    txtVon = new QLineEdit(panel);
    txtVon->setObjectName(QStringLiteral("txtVon"));
    cmbCombo = new QComboBox(panel);
    cmbCombo->setObjectName(QStringLiteral("cmbCombo"));
    chkBool = new QCheckBox(QStringLiteral("angehakt=\"JA\""), panel);
    chkBool->setObjectName(QStringLiteral("chkBool"));
    dtpDatumWert = new DateInput(panel);
    dtpDatumWert->setObjectName(QStringLiteral("dtpDatumWert"));
    dtpDatumWert->setAllowEmpty(true);
    builder->addWidget(cmbFelder);
    builder->addWidget(cmbOperator);
    builder->addWidget(txtVon);
    builder->addWidget(cmbCombo);
    builder->addWidget(chkBool);
    builder->addWidget(dtpDatumWert);
    // activated fires for a choice by the user but not for setCurrentIndex(), so the
    // setCurrentIndex() call inside FeldWaehlen does not lead back here.
    connect(cmbFelder, &QComboBox::activated, this, [this](int index) { FeldWaehlen(cmbFelder->itemData(index).toInt()); });
    auto* knoepfe = new QGridLayout;
    knoepfe->addWidget(knopf(panel, "&Und  ->", [this] { KriteriumHinzufuegen(Und); }), 0, 0);
    knoepfe->addWidget(knopf(panel, "&Oder  ->", [this] { KriteriumHinzufuegen(Oder); }), 0, 1);
    knoepfe->addWidget(knopf(panel, "Und (...", [this] { KriteriumHinzufuegen(UndKlammer); }), 1, 0);
    knoepfe->addWidget(knopf(panel, "Oder (...", [this] { KriteriumHinzufuegen(OderKlammer); }), 1, 1);
    knoepfe->addWidget(knopf(panel, ")", [this] { KriteriumHinzufuegen(KlammerZu); }), 2, 0);
    knoepfe->addWidget(knopf(panel, "<- &Entf.", [this] { KriteriumEntfernen(); }), 3, 0);
    knoepfe->addWidget(knopf(panel, "<- &Alle entf.", [this] { AlleKriterienEntfernen(); }), 3, 1);
    builder->addLayout(knoepfe);
    builder->addStretch();
    columns->addLayout(builder);

    lstUebersicht = new QListWidget(panel);
    lstUebersicht->setObjectName(QStringLiteral("lstUebersicht"));
    lstUebersicht->setMinimumWidth(160);
    columns->addWidget(lstUebersicht, 1);

    auto* sortierung = new QVBoxLayout;
    const char* const rahmen[3] = {"Sortieren nach ...", "... anschliessend nach ...", "... zuletzt nach ..."};
    // Index 0 is the leading sort level, 2 the last. Object names count from one, so cmbSort[0] is
    // called cmbSort1.
    for (int i = 0; i < 3; ++i) {
        auto* frame = new QGroupBox(utf8(rahmen[i]), panel);
        auto* level = new QVBoxLayout(frame);
        level->setContentsMargins(4, 2, 4, 2);
        auto* row = new QHBoxLayout;
        cmbSort[i] = new QComboBox(frame);
        cmbSort[i]->setObjectName(QStringLiteral("cmbSort%1").arg(i + 1));
        for (const Sortierung& s : Sortierungen())
            cmbSort[i]->addItem(SortierungText(s.Code), s.Code);
        // The ascending button needs no member, since ascending simply means that optAbsteigend is
        // not checked. Radio buttons exclude each other within one parent, so the separate frame
        // keeps the three levels independent.
        auto* auf = new QRadioButton(QStringLiteral("Aufsteigend"), frame);
        auf->setChecked(true);
        optAbsteigend[i] = new QRadioButton(QStringLiteral("Absteigend"), frame);
        level->addWidget(cmbSort[i]);
        row->addWidget(auf);
        row->addWidget(optAbsteigend[i]);
        level->addLayout(row);
        sortierung->addWidget(frame);
    }
    sortierung->addWidget(knopf(panel, "Anzeige aktualisieren!", [this] { AnzeigeAktualisieren(); }));
    columns->addLayout(sortierung);
    return panel;
}

// --- The criteria builder --------------------------------------------------------------------------

void frmTerminplan::FeldWaehlen(int nummer) {
    // Switches the builder to one field: selects it, offers its operators and shows the one input
    // that suits its type. An unknown number leaves everything as it was.
    const Feld* feld = FeldNummer(nummer);
    if (!feld)
        return;
    // Needed for calls from code, such as the one in the constructor; after a choice by the user
    // it sets the same index again.
    cmbFelder->setCurrentIndex(cmbFelder->findData(nummer));
    txtVon->hide();
    cmbCombo->hide();
    chkBool->hide();
    dtpDatumWert->hide();
    fillOperators(*feld);
    switch (feld->Typ) {
    case 'T':
    case 'N':
        // A length of 0 or less means that the field sets no limit, and 32767 is the normal
        // maximum of a line edit. Text already entered is cut to the new limit: ten characters
        // shrink to five when the next field allows five.
        txtVon->setMaxLength(MaxLaenge(*feld) > 0 ? MaxLaenge(*feld) : 32767);
        txtVon->show();
        break;
    case 'A':
        // The list is refilled on each change of field because all list fields share this one
        // combo box.
        fillValueList(*feld);
        cmbCombo->show();
        break;
    case 'B':
        chkBool->show();
        break;
    // Date fields end up here, and so would a type letter without a case of its own.
    default:
        dtpDatumWert->show();
        break;
    }
}

void frmTerminplan::fillOperators(const Feld& feld) {
    // Has to be read before clear(), which drops the current item. The operator then survives a
    // change of field if the new field offers it too; otherwise findData() gives -1 and the first
    // operator is chosen.
    const QVariant vorher = cmbOperator->currentData();
    cmbOperator->clear();
    for (int code : OperatorenFuer(feld))
        cmbOperator->addItem(utf8(OperatorMitCode(code).Eintrag), code);
    const int index = vorher.isValid() ? cmbOperator->findData(vorher) : -1;
    cmbOperator->setCurrentIndex(index >= 0 ? index : 0);
}

void frmTerminplan::fillValueList(const Feld& feld) {
    cmbCombo->clear();
    // The captions count from one but the stored values from zero: "2 - B" carries 1, and that is
    // what reaches the criterion.
    if (feld.Nummer == 9) {
        cmbCombo->addItem(QStringLiteral("1 - A"), 0);
        cmbCombo->addItem(QStringLiteral("2 - B"), 1);
        cmbCombo->addItem(QStringLiteral("3 - C"), 2);
    } else if (feld.Nummer == 20) {
        // The filling object lives just for this branch. A criterion is later built from the item
        // data and text of the combo box alone.
        clsKehrtour tours;
        tours.Container(cmbCombo);
        tours.FillContainer();
    } else if (feld.Nummer == 21) {
        clsGS gesellen;
        gesellen.SetContainer(cmbCombo);
        gesellen.FillContainer();
    } else if (feld.Nummer == 26) {
        clsBA bauarten;
        bauarten.SetContainer(cmbCombo);
        bauarten.FillContainer();
    }
    // An empty list gets index -1, which KriteriumHinzufuegen turns into an invalid value instead
    // of a false choice.
    cmbCombo->setCurrentIndex(cmbCombo->count() > 0 ? 0 : -1);
}

void frmTerminplan::KriteriumHinzufuegen(Knopf knopfNr) {
    // Read before showCriteria() rebuilds the list. The row is handed to kriterien_, which returns
    // the row to select afterwards.
    const int ausgewaehlt = lstUebersicht->currentRow();
    // A closing bracket takes neither field nor value, so it is handled before the inputs are
    // looked at and cannot fail on them.
    if (knopfNr == KlammerZu) {
        showCriteria(kriterien_.KlammerZuHinzufuegen(ausgewaehlt));
        return;
    }
    const Feld* feld = FeldNummer(cmbFelder->currentData().toInt());
    if (!feld)
        return;
    Wert wert;
    // The inputs are collected whatever the field type is, including the hidden ones; Kriterium
    // receives the field along with them. The date is the exception, because it has to be checked
    // first.
    wert.Text = txtVon->text();
    wert.Listenwert = cmbCombo->currentIndex() >= 0 ? cmbCombo->currentData() : QVariant();
    wert.Listeneintrag = cmbCombo->currentText();
    wert.Angehakt = chkBool->isChecked();
    if (feld->Typ == 'D') {
        // An empty date input is allowed in the builder, but a criterion on a date field needs a
        // day to compare with.
        if (!dtpDatumWert->holdsValue()) {
            Globales::ShowMessage(DateInput::RefusalText(QString()), MsgStyle::Exclamation,
                                  QStringLiteral("Ruvol 7100"));
            dtpDatumWert->setFocus();
            return;
        }
        wert.Datum = dtpDatumWert->date();
    }
    // Kriterium is told which button was pressed and whether the list is still empty, because both
    // bear on how the entry joins the others. On an error the list stays unchanged and the inputs
    // keep their contents for correction.
    const Ergebnis ergebnis = Kriterium(*feld, cmbOperator->currentData().toInt(), wert, knopfNr, kriterien_.Leer());
    if (!ergebnis.ok()) {
        Globales::ShowGermanMessage(ergebnis.Fehler, MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
        (feld->Typ == 'A' ? static_cast<QWidget*>(cmbCombo) : txtVon)->setFocus();
        return;
    }
    showCriteria(kriterien_.Hinzufuegen(ergebnis.eintrag, ausgewaehlt));
}

void frmTerminplan::KriteriumEntfernen() {
    // With no row selected, currentRow() is -1 and is passed on as it is.
    showCriteria(kriterien_.Entfernen(lstUebersicht->currentRow()));
}

void frmTerminplan::AlleKriterienEntfernen() {
    kriterien_.AlleEntfernen();
    showCriteria(-1);
}

// Rebuilds the widget from kriterien_, which holds the real data. Rows appear in the order of
// Zeilen(), so a widget row can serve as a position in the criteria list. The grid is not touched:
// changed criteria take effect with the next AnzeigeAktualisieren. A selected value of -1 leaves
// no row current.
void frmTerminplan::showCriteria(int selected) {
    lstUebersicht->clear();
    for (const Kriterienliste::Zeile& zeile : kriterien_.Zeilen()) {
        auto* item = new QListWidgetItem(zeile.eintrag.Text, lstUebersicht);
        item->setData(Qt::UserRole, zeile.Nummer);
    }
    lstUebersicht->setCurrentRow(selected);
}

// The order of the result is the sort priority. With code 3 and "Absteigend" chosen in the first
// frame, the first element is {3, true}.
QList<SortEbene> frmTerminplan::sortEbenen() const {
    QList<SortEbene> ebenen;
    for (int i = 0; i < 3; ++i)
        ebenen.append({cmbSort[i]->currentData().toInt(), optAbsteigend[i]->isChecked()});
    return ebenen;
}

// Condition and order must be set before Requery(), and the grid is bound and filled after it.
// Three outcomes matter: with criteria and an opened query the rows are shown; without criteria,
// or when the query does not open, the grid is filled with the argument true and counts as showing
// no selection.
void frmTerminplan::AnzeigeAktualisieren() {
    clsMousepointer busy;
    const QString where = kriterien_.Where();
    myTerminplan->SQLWhere(where);
    myTerminplan->SQLOrder(OrderBy(sortEbenen()));
    const bool offen = myTerminplan->Requery();
    myTerminplan->Container(VSFlexGridTerminplan);
    if (offen && !where.isEmpty()) {
        myTerminplan->FillContainer(false);
        selektionAngezeigt_ = true;
    } else {
        myTerminplan->FillContainer(true);
        selektionAngezeigt_ = false;
    }
    // These calls depend on selektionAngezeigt_ and on the model now in the grid, so they must
    // follow the filling.
    showShown();
    showMarked();
    watchMarking();
    showNotShown();
}

// --- Marked rows and the status bar ---------------------------------------------------------------

int frmTerminplan::MarkierteAnzahl() const {
    return int(myTerminplan->MarkierteZeilen().size());
}

// Reports 0 while no selection is on display, even if a cell of the grid happens to be marked.
void frmTerminplan::showMarked() {
    P3->setText(QStringLiteral("Ausgewählte Zeilen: ") + QString::number(selektionAngezeigt_ ? MarkierteAnzahl() : 0));
}

void frmTerminplan::watchMarking() {
    // A view gets a new selection model when its model is set, and connections to the former one
    // no longer report anything. Comparing with the remembered pointer avoids a second connection
    // when the model has stayed the same, which would run showMarked() twice per change.
    QItemSelectionModel* marking = VSFlexGridTerminplan->selectionModel();
    if (!marking || marking == watchedMarking_)
        return;
    watchedMarking_ = marking;
    connect(marking, &QItemSelectionModel::selectionChanged, this, [this] { showMarked(); });
    // Watched as well because the current row can move without a change of the selection.
    connect(marking, &QItemSelectionModel::currentRowChanged, this, [this] { showMarked(); });
}

void frmTerminplan::showShown() {
    // The view may have no model yet, for instance when called before the first filling; that also
    // counts as 0 rows.
    const int gezeigt = selektionAngezeigt_ && VSFlexGridTerminplan->model() ? VSFlexGridTerminplan->model()->rowCount() : 0;
    P1->setText(QStringLiteral("Angezeigte Zeilen: ") + QLocale().toString(gezeigt));
}

void frmTerminplan::showNotShown() {
    // Tells the user about customers the plan leaves out, so that a short list is not taken for a
    // complete one. The hint disappears again when the count is 0.
    const long missing = myTerminplan->KundenOhneKehrtourOderGeselle();
    lblNichtAngezeigt->setVisible(missing > 0);
    if (missing > 0)
        lblNichtAngezeigt->setText(LangText{
            "%1 Kunde(n) mit Soll-Leistungen werden hier nicht angezeigt, weil ihnen keine Kehrtour oder "
            "kein Stammgeselle zugewiesen ist. Beides weisen Sie im Kundenstamm zu.",
            "%1 cliente/i con prestazioni previste non vengono mostrati qui perché non hanno un giro di "
            "pulitura o un operaio fisso. Entrambi si assegnano nell'anagrafica clienti."}
                                       .text()
                                       .arg(missing));
}

// --- Assignments ---------------------------------------------------------------------------------------

void frmTerminplan::assign(const QString& markedQuestion, const QString& allQuestion,
                           const std::function<void()>& marked, const std::function<void()>& all) {
    // Common course of the four assignments. With 3 marked rows the question starts "Sie haben 3"
    // and continues with markedQuestion, which therefore has to begin with a space. Yes runs the
    // action for the marked rows, No the one for the whole selection, and any other answer leaves
    // without a change. With no marks there is a plain yes or no question about all rows.
    const int n = selektionAngezeigt_ ? MarkierteAnzahl() : 0;
    if (n > 0) {
        const int answer = Globales::ShowGermanMessage(
            QStringLiteral("Sie haben ") + QString::number(n) + markedQuestion,
            MsgStyle::YesNoCancel | MsgStyle::Question, QStringLiteral("Ruvol 7100"));
        if (answer == MsgResult::Yes) {
            // Created after the question, so that the busy pointer does not cover the message box.
            clsMousepointer busy;
            marked();
        } else if (answer == MsgResult::No) {
            clsMousepointer busy;
            all();
        } else {
            return;
        }
    } else {
        if (Globales::ShowGermanMessage(allQuestion, MsgStyle::YesNo | MsgStyle::Question,
                                        QStringLiteral("Ruvol 7100")) != MsgResult::Yes)
            return;
        clsMousepointer busy;
        all();
    }
    // Reached only after an action has run; both ways of declining return earlier and spare the
    // reload.
    refreshAfterUpdate();
}

// Reloads the grid after an update and puts the marks back. Rows can vanish or change places,
// since the update may alter the very values they are selected and sorted by.
void frmTerminplan::refreshAfterUpdate() {
    // The marks follow the rows' keys, not their row numbers: a row the
    // assignment took out of the plan (or moved) is never marked by accident.
    const QList<int> zeilen = myTerminplan->MarkierteZeilen();
    const QList<clsTerminplan::Schluessel> schluessel = myTerminplan->MarkierteSchluessel();
    // The current row is remembered by its key too. All three values must be read before
    // Requery(), while the grid still shows the old rows.
    const clsTerminplan::Schluessel aktuell =
        myTerminplan->SchluesselDerZeile(myTerminplan->AktuelleMarkierung().Zeile);
    const bool offen = myTerminplan->Requery();
    myTerminplan->Container(VSFlexGridTerminplan);
    myTerminplan->FillContainer(!offen);
    // Needs the filled grid, because the keys are looked for among the new rows.
    myTerminplan->MarkierungWiederherstellen(schluessel, aktuell, zeilen);
    selektionAngezeigt_ = true;
    // The refill may have brought a new selection model; without this call the count of marked
    // rows would stop following the user.
    watchMarking();
    showShown();
    showMarked();
}

void frmTerminplan::KehrtourZuweisen() {
    // Both conditions guard the value read below: an empty combo box has no current data, and
    // without a selection on display "all" would have no visible meaning.
    if (!selektionAngezeigt_ || cmbKehrtour->currentIndex() < 0)
        return;
    // Read once before the question and captured by value, so both actions use the same tour.
    const long tour = cmbKehrtour->currentData().toLongLong();
    assign(utf8(" Zeile(n) markiert. Wollen Sie nur diesen markierten Zeilen die gewählte Kehrtour zuweisen? "
                "Wenn Sie den gewählten Kunden die Kehrtour zuweisen wollen, klicken Sie auf 'Ja'. Wenn Sie allen "
                "Kunden der aktuellen Selektion diese Kehrtour zuweisen wollen, klicken Sie auf 'Nein'. Wenn Sie "
                "keine Kehrtour zuweisen wollen und irrtümlich auf diesen Knopf gedrückt haben, klicken Sie auf "
                "'Abbrechen'!"),
           utf8("Wollen Sie den Kunden der aktuellen Selektion die gewählte Kehrtour zuweisen?"),
           [this, tour] { myTerminplan->UpdateKehrtourSelektierte(tour); },
           [this, tour] { myTerminplan->UpdateKehrtourAlle(tour); });
}

void frmTerminplan::GeselleZuweisen() {
    if (!selektionAngezeigt_ || cmbGeselle->currentIndex() < 0)
        return;
    // As with the tour, the question speaks of customers, whereas the target date below is
    // assigned to individual services.
    const long geselle = cmbGeselle->currentData().toLongLong();
    assign(utf8(" Zeile(n) markiert. Wollen Sie den Kunden dieser markierten Zeilen den gewählten Gesellen als "
                "Stammgesellen zuweisen? Wenn Sie den gewählten Kunden den Gesellen zuweisen wollen, klicken Sie "
                "auf 'Ja'. Wenn Sie allen Kunden der aktuellen Selektion diesen Gesellen zuweisen wollen, klicken "
                "Sie auf 'Nein'. Wenn Sie keinen Gesellen zuweisen wollen und irrtümlich auf diesen Knopf gedrückt "
                "haben, klicken Sie auf 'Abbrechen'!"),
           utf8("Wollen Sie den Kunden der aktuellen Selektion den gewählten Gesellen als Stammgesellen zuweisen?"),
           [this, geselle] { myTerminplan->UpdateGeselleSelektierte(geselle); },
           [this, geselle] { myTerminplan->UpdateGeselleAlle(geselle); });
}

void frmTerminplan::SollDatumZuweisen() {
    if (!selektionAngezeigt_)
        return;
    // Text that is no date is refused here, before any question.
    if (!dtpSollDatum->acceptInput())
        return;
    const QDateTime datum = dtpSollDatum->dateTime();
    // Checked after acceptInput(), which has to take over typed text first, and before the
    // question, so the user does not confirm something that is then refused.
    if (!TourDates::InOfficeYears(datum.date())) {
        refuseOutsideYears(datum.date(), datum.date());
        return;
    }
    // The full date and time is passed in either case; this flag goes along to say whether the
    // time of day counts.
    const bool mitUhrzeit = chkUhrzeit->isChecked();
    assign(utf8(" Zeile(n) markiert. Wollen Sie diesen markierten Soll-Leistungen das angegebene Datum zuweisen? "
                "Wenn Sie den gewählten Leistungen das Datum zuweisen wollen, klicken Sie auf 'Ja'. Wenn Sie allen "
                "Leistungen der aktuellen Selektion dieses Datum zuweisen wollen, klicken Sie auf 'Nein'. Wenn Sie "
                "kein Datum zuweisen wollen und irrtümlich auf diesen Knopf gedrückt haben, klicken Sie auf "
                "'Abbrechen'!"),
           utf8("Wollen Sie den Leistungen der aktuellen Selektion das angegebene Datum als Solldatum zuweisen?"),
           [this, datum, mitUhrzeit] { myTerminplan->UpdateDatumSelektierte(datum, mitUhrzeit); },
           [this, datum, mitUhrzeit] { myTerminplan->UpdateDatumAlle(datum, mitUhrzeit); });
}

void frmTerminplan::ZeitautomatikZuweisen() {
    if (!selektionAngezeigt_)
        return;
    frmTerminplanZeitvorgabe dialog(this);
    // The dialog lives on the stack and outlasts runModal(), so its values can still be read after
    // it has closed.
    Interaction::current().runModal(dialog);
    if (!dialog.OK())
        return;
    // Every time laid out lies between the start and the end.
    if (!TourDates::InOfficeYears(dialog.DatumStart().date()) ||
        !TourDates::InOfficeYears(dialog.DatumEnde().date())) {
        refuseOutsideYears(dialog.DatumStart().date(), dialog.DatumEnde().date());
        return;
    }
    // The two update methods take no arguments and work with these settings, so they must be set
    // before assign(). If the user then declines the question they remain in myTerminplan, but the
    // next call overwrites them before they are used.
    myTerminplan->DatumStart(dialog.DatumStart());
    myTerminplan->DatumEnde(dialog.DatumEnde());
    myTerminplan->FixesIntervall(dialog.FixesIntervall());
    myTerminplan->Intervall(dialog.Intervall());
    assign(utf8(" Zeile(n) markiert. Wollen Sie diesen markierten Zeilen mit der Zeitautomatik Termine zuweisen? "
                "Wenn Sie den gewählten Kunden die Zeiten zuweisen wollen, klicken Sie auf 'Ja'. Wenn Sie allen "
                "Kunden der aktuellen Selektion diese Zeiten automatisch zuweisen wollen, klicken Sie auf 'Nein'. "
                "Wenn Sie keine Zeiten zuweisen wollen und irrtümlich auf diesen Knopf gedrückt haben, klicken Sie "
                "auf 'Abbrechen'!"),
           utf8("Wollen Sie den Kunden der aktuellen Selektion die Termine mit der Zeitautomatik zuweisen?"),
           [this] { myTerminplan->UpdateZeitAutomatikSelektierte(); },
           [this] { myTerminplan->UpdateZeitAutomatikAlle(); });
}

void frmTerminplan::refuseOutsideYears(const QDate& von, const QDate& bis) {
    // One day is written once, as in "03.05.2024"; two different days become a range such as
    // "03.05.2024 - 07.05.2024". SollDatumZuweisen passes the same day twice to get the short
    // form.
    const QString days = von == bis ? von.toString(QStringLiteral("dd.MM.yyyy"))
                                    : von.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") +
                                          bis.toString(QStringLiteral("dd.MM.yyyy"));
    Globales::ShowMessage(
        LangText{"Der Termin %1 liegt außerhalb der Jahre %2 bis %3 und wird nicht zugewiesen.",
                 "La data %1 è al di fuori degli anni dal %2 al %3 e non viene assegnata."}
            .text()
            .arg(days)
            .arg(TourDates::kFirstOfficeYear)
            .arg(TourDates::kLastOfficeYear),
        MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
}

// --- Printing and keys --------------------------------------------------------------------------------

void frmTerminplan::Drucken(const QString& formular) {
    // An armed designer chord applies to one print. It is disarmed below whether or not printing
    // succeeded, so the next F4 prints normally.
    bool design = designer_->Armed();
    const bool gedruckt = myTerminplan->ListeDrucken(design, kriterien_.Texte(), cmbSort[0]->currentText(),
                                                     cmbSort[1]->currentText(), cmbSort[2]->currentText(), formular);
    if (designer_->Armed())
        designer_->Disarm();
    if (!gedruckt)
        Globales::ShowGermanMessage(QStringLiteral("Das Formular '") + formular +
                                        QStringLiteral("' konnte nicht gedruckt werden!"),
                                    MsgStyle::Information, QStringLiteral("Ruvol 7100"));
}

// Toolbar, menu and keyboard all meet here, so an action behaves the same however it is started.
// F4 and TERMUE print the same list; an unknown key does nothing.
void frmTerminplan::press(const QString& key) {
    if (key == QLatin1String("F1"))
        Globales::ShowHelp();
    else if (key == QLatin1String("ESC"))
        close();
    else if (key == QLatin1String("F4") || key == QLatin1String("TERMUE"))
        Drucken(utf8(kUebersicht));
    else if (key == QLatin1String("TERMOL"))
        Drucken(utf8(kUebersichtOL));
}

void frmTerminplan::keyPressEvent(QKeyEvent* event) {
    // Just the keys that DesignerChord classes as plain are handled here; combinations with other
    // keys go on to the base class.
    if (DesignerChord::KeysOf(*event) == DesignerChord::Keys::Plain) {
        if (event->key() == Qt::Key_F4) {
            press(QStringLiteral("F4"));
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            press(QStringLiteral("ESC"));
            return;
        }
        if (event->key() == Qt::Key_F1) {
            press(QStringLiteral("F1"));
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void frmTerminplan::closeEvent(QCloseEvent* event) {
    // False after closeSoon(): the grid was never filled and the stored controls never loaded, so
    // saving now would replace good settings with defaults.
    if (offen_) {
        // A grid with two columns or fewer is passed over, so its widths do not replace those
        // stored earlier.
        if (VSFlexGridTerminplan->model() && VSFlexGridTerminplan->model()->columnCount() > 2)
            Globales::SaveFlexGridColumnWidths(VSFlexGridTerminplan);
        Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
    }
    // Outside the condition because the constructor restores the position before it can give up.
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}
