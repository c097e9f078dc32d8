/*
 * Shows and edits the findings of one customer: the record on three tabs, three lists of rows and
 * the addressee of printed documents. The properties Befunde and KundenID have to be set before it
 * is shown; the first show event runs Load, which fills the lists and then either an existing
 * record or a new one with starting values. neu_ remembers which of the two it is and decides
 * whether Speichern creates or updates. Leaving and printing both ask Geaendert about unsaved
 * input. Paging emits KundeChange, and RefreshWindow shows whichever customer KundenID names when
 * it is called.
 */
#include "findings/frmBefunde.h"

#include "core/base/Clock.h"
#include "core/binding/BoundValues.h"
#include "core/binding/ControlBinding.h"
#include "core/ui/DateInput.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/UnsavedChanges.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "customers/clsDatei.h"
#include "customers/clsDateiUpload.h"
#include "findings/FindingEditor.h"
#include "findings/clsBefundAP.h"
#include "findings/clsBefundAnlage.h"
#include "findings/clsBefundFang.h"
#include "findings/clsBefundMaengel.h"
#include "findings/clsBefundung.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

struct CheckField {
    const char* column;
    const char* caption;
};

const char* const kReinigung = "Reinigungsmöglichkeiten und sichere Begehungseinrichtungen?";
const char* const kQuerschnitt = "Freier Rfg. Querschnitt und Betriebsdichtheit ÖNORM B 8201?";
const char* const kAusfuehrung = "Ausführung und Baustoffe fachgerecht verwendet, soweit sichtbar?";
const char* const kSicher = "Die sichere Benützung der Fänge ist gegeben?";

// The dates a new record starts with today; the inspection date of the
// building findings starts empty.
const char* const kTodayDates[] = {"Anschluss_UeberpruefungsDatum", "Rauchfang_UeberpruefungsDatum", "Baubef_Datum"};

// Shows the date (empty for a null date). A field that shows it already,
// unmarked, keeps it: paging through customers without findings would lay
// out every date field of the three tabs anew at each step.
void showDate(DateInput& field, const QDate& date) {
    // For 5 March 2024 the text is 05.03.2024. It has to match the field's own way of writing a
    // date, or the comparison fails and the field is set again at each step. A field with a style
    // sheet is set even if the text agrees.
    const QString shown = date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    if (field.text() != shown || !field.styleSheet().isEmpty())
        field.setDate(date);
}

// The print menu: caption and key; an empty caption is a separator.
const std::pair<const char*, const char*> kPrintMenu[] = {
    {"Baubefund (Salzburg)", "BAUBEF_SBG"},
    {"Rauchfanganschlussbefund (Salzburg)", "RAUCHANSCH_SBG"},
    {"Rauchfangbefund (Salzburg)", "RAUCHBEF_SBG"},
    {"", ""},
    {"Abnahmebefund  (nur markierte Feuerstätte)", "ABNAHMOE"},
    {"Prüfprotokoll (nur markierte Feuerstätte, Langform) ", "PRUEFPROTOKOLL_OOE"},
    {"Prüfprotokoll (nur markierte Feuerstätte, Kurzform) ", "PRUEFPROTOKOLL_OOE_KURZ"},
    {"", ""},
    {"Rauchfangbefund (Kärnten)", "KNT_RB"},
    {"Vorläufiger Rauchfangbefund (Kärnten)", "KNT_VB"},
    {"Mängelmeldung Gemeinde (Kärnten)", "KNT_MMG"},
    {"Mängelmeldung Kunde (Kärnten)", "KNT_MMK"},
    {"Feuerstätten Sichtprüfung (Kärnten)", "KNT_FS"},
    {"Kehrfristverlängerung (Kärnten)", "KNT_FV"},
    {"", ""},
    {"Freier Befund (*.dot)", "F4FREIBEF"},
    {"", ""},
    {"Feldliste", "F4FELDLI"},
};

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

// Builds the controls without data: the properties that name the customer can be set only after
// construction, so loading waits for the first show. form_ exists before the body runs because the
// build methods register their controls with it.
frmBefunde::frmBefunde()
    : form_(std::make_unique<FindingForm>(this, QStringLiteral("Befunde"))), base_(std::make_unique<clsBefundung>()) {
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("frmBefunde"));
    setWindowTitle(QStringLiteral("Befunddaten"));
    auto* layout = new QVBoxLayout(this);
    buildToolbar();
    layout->addWidget(toolbar_);
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(buildRecord());
    left->addWidget(buildAddressees(), 1);
    body->addLayout(left, 1);
    body->addWidget(buildLists(), 1);
    layout->addLayout(body, 1);
    // The customer number is bound like the other record fields but gets no grid, so it has no
    // place in the layout. showRecord writes it for a new record.
    form_->Box(nullptr, 0, 0, QString(), QStringLiteral("IDDS"), 'N', QStringLiteral("txtKundeID"));
    new KeyPreview(*this, [this](QKeyEvent& key) {
        const bool shift = key.modifiers() == Qt::ShiftModifier;
        // Ctrl, Alt and mixed combinations are passed on, so Alt+F4 does not open the print menu.
        // Shift alone goes further, since it turns paging into saving and paging.
        if (key.modifiers() != Qt::NoModifier && !shift)
            return false;
        switch (key.key()) {
        case Qt::Key_Escape:
            if (shift)
                return false;
            reject();
            return true;
        case Qt::Key_F11:
            if (!shift)
                Speichern();
            return !shift;
        case Qt::Key_F4:
            if (shift)
                return false;
            Globales::OpenButtonMenu(toolbar_->findChild<QAction*>(QStringLiteral("F4")));
            return true;
        case Qt::Key_PageDown:
            Blaettern(true, shift);
            return true;
        case Qt::Key_PageUp:
            Blaettern(false, shift);
            return true;
        default:
            return false;
        }
    });
    Globales::RestoreWindowPos(this);
}

// The lists are members and are destroyed after this body; the grids are child widgets and live
// until the base class destructor runs. The grids therefore let go of their models while both
// sides still exist.
frmBefunde::~frmBefunde() {
    // The editor lists end before the controls they read.
    for (QTableView* grid : grids_)
        grid->setModel(nullptr);
}

void frmBefunde::buildToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("tbAR"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Globales::AddToolbarButtons(toolbar_, this,
                                {{"ESC", "Abbrechen", {}, [this] { reject(); }},
                                 {"F4", "Drucken ...", {}, [] {}},
                                 {"F11", "Speichern", {}, [this] { Speichern(); }},
                                 {"SHIFTPGUP", "Speichern und zurück", {}, [this] { Blaettern(false, true); }},
                                 {"PGUP", "Zurück", {}, [this] { Blaettern(false, false); }},
                                 {"PGDN", "Weiter", {}, [this] { Blaettern(true, false); }},
                                 {"SHIFTPGDN", "Speichern und weiter", {}, [this] { Blaettern(true, true); }}});
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuDrucken"));
    for (const auto& [caption, key] : kPrintMenu) {
        if (!*caption) {
            menu->addSeparator();
            continue;
        }
        // The key is both the object name and what Drucken gets, so a menu key without an entry in
        // kPrintEntries would print nothing. The copy is captured by value because the action
        // outlives the loop.
        const QString name = utf8(key);
        menu->addAction(utf8(caption), this, [this, name] { Drucken(name); })->setObjectName(name);
    }
    for (QAction* action : toolbar_->actions())
        if (action->objectName() == u"F4")
            Globales::SetButtonMenu(toolbar_, action, menu);
}

QWidget* frmBefunde::buildRecord() {
    auto* frame = new QGroupBox(QStringLiteral("Befundspezifische Daten"), this);
    auto* frameLayout = new QVBoxLayout(frame);
    tabs_ = new QTabWidget(frame);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    frameLayout->addWidget(tabs_);
    const auto checks = [this](QGridLayout* grid, int row, const QList<CheckField>& fields) {
        for (const CheckField& field : fields)
            form_->Check(grid, row++, 0, utf8(field.caption), utf8(field.column), utf8(field.column), false);
        return row;
    };

    auto* building = new QWidget(tabs_);
    auto* buildingGrid = new QGridLayout(building);
    // Five boxes take rows 0 to 4, so row becomes 5; the two dates take 5 and 6, and the stretch
    // goes to row 7, where it absorbs spare height and keeps the fields at the top.
    int row = checks(buildingGrid, 0,
                     {{"Baubef_Optisch", "Optische Überprüfung"},
                      {"Baubef_Querschnitt", "Kontrolle auf freien und gleichbleibenden Querschnitt"},
                      {"Baubef_Dichtheit", "Kontrolle auf Betriebsdichtheit"},
                      {"Baubef_RauchDicht", "Rauchdichteprobe"},
                      {"Baubef_Leckrate", "Leckratenprüfung"}});
    form_->Date(buildingGrid, row++, 0, QStringLiteral("Befunddatum:"), QStringLiteral("Baubef_Datum"),
                QStringLiteral("dtpBaubef_Datum"));
    form_->Date(buildingGrid, row++, 0, QStringLiteral("Überprüfungsdatum:"), QStringLiteral("Baubef_AufnahmeDatum"),
                QStringLiteral("dtpBaubef_AufnahmeDatum"));
    buildingGrid->setRowStretch(row, 1);
    tabs_->addTab(building, QStringLiteral("Baubefund SBG"));

    // Builds the two chimney tabs, which differ in prefix, title and one check. The prefix forms
    // the names, so "Anschluss" gives Anschluss_Baufirma for the column and txtAnschluss_Baufirma
    // for the control.
    const auto chimneyTab = [&](const char* prefix, const char* title, bool withProof) {
        const QString p = utf8(prefix);
        auto* page = new QWidget(tabs_);
        auto* grid = new QGridLayout(page);
        form_->Date(grid, 0, 0, QStringLiteral("Überprüfungsdatum:"), p + QStringLiteral("_UeberpruefungsDatum"),
                    QStringLiteral("dtp") + p + QStringLiteral("_UeberpruefungsDatum"));
        form_->Box(grid, 1, 0, QStringLiteral("Bauführende Firma:"), p + QStringLiteral("_Baufirma"), 'A',
                   QStringLiteral("txt") + p + QStringLiteral("_Baufirma"))
            ->setMaxLength(40);
        QList<CheckField> fields{{nullptr, kReinigung}, {nullptr, kQuerschnitt}, {nullptr, kAusfuehrung}};
        QStringList columns{p + QStringLiteral("_Reinigung"), p + QStringLiteral("_Querschnitt"),
                            p + QStringLiteral("_Ausfuehrung")};
        // The proof goes in before the last question, in both parallel lists at the same place.
        // With it there are five boxes in rows 2 to 6 and the stretch in row 7; without it four in
        // rows 2 to 5 and the stretch in row 6.
        if (withProof) {
            fields.append({nullptr, "Funktionstechnischer Nachweis lt. ÖNORM M7515 bzw. DIN 4705?"});
            columns.append(p + QStringLiteral("_Funktionsnachweis"));
        }
        fields.append({nullptr, kSicher});
        columns.append(p + QStringLiteral("_SicherBenuetzbar"));
        int r = 2;
        for (int i = 0; i < fields.size(); ++i)
            form_->Check(grid, r++, 0, utf8(fields[i].caption), columns[i], columns[i], false);
        grid->setRowStretch(r, 1);
        tabs_->addTab(page, utf8(title));
    };
    chimneyTab("Anschluss", "Rauchfanganschlussbefund SBG", true);
    chimneyTab("Rauchfang", "Rauchfangbefund SBG", false);
    return frame;
}

QWidget* frmBefunde::buildLists() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    // The position here is the list number used by listButton, List and grids_, so the order has
    // to match Faenge, Feuerstaetten and Maengel.
    const std::pair<const char*, const char*> frames[] = {
        {"Fänge", "cgBefundFaenge"}, {"Feuerstätten", "cgBefundFeuerstaetten"}, {"Mängel im Objekt", "cgBefundMaengel"}};
    for (int list = 0; list < 3; ++list) {
        auto* frame = new QGroupBox(utf8(frames[list].first), column);
        auto* frameLayout = new QHBoxLayout(frame);
        auto* grid = new QTableView(frame);
        grid->setObjectName(utf8(frames[list].second));
        connect(grid, &QTableView::doubleClicked, this, [this, list] { listButton(list, '?'); });
        frameLayout->addWidget(grid, 1);
        auto* buttons = new QVBoxLayout;
        for (const char which : {'+', '-', '?'}) {
            auto* button = new QPushButton(QString(QLatin1Char(which)), frame);
            button->setObjectName(grid->objectName() + QLatin1Char(which));
            button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 12);
            connect(button, &QPushButton::clicked, this, [this, list, which] { listButton(list, which); });
            buttons->addWidget(button);
        }
        buttons->addStretch(1);
        frameLayout->addLayout(buttons);
        grids_.append(grid);
        layout->addWidget(frame, 1);
    }
    return column;
}

QWidget* frmBefunde::buildAddressees() {
    auto* frame = new QGroupBox(QStringLiteral("Ergeht an:"), this);
    auto* layout = new QHBoxLayout(frame);
    ergehtAn_ = new QListWidget(frame);
    ergehtAn_->setObjectName(QStringLiteral("lstErgehtAn"));
    // itemChanged also comes when code sets a tick, so the methods that do so raise ticking_
    // first.
    connect(ergehtAn_, &QListWidget::itemChanged, this, &frmBefunde::onTicked);
    layout->addWidget(ergehtAn_, 1);
    auto* buttons = new QVBoxLayout;
    for (const char which : {'+', '-', '?'}) {
        auto* button = new QPushButton(QString(QLatin1Char(which)), frame);
        button->setObjectName(QStringLiteral("cmdErgehtAn") + QLatin1Char(which));
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 12);
        connect(button, &QPushButton::clicked, this, [this, which] { addresseeButton(which); });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return frame;
}

QWidget* frmBefunde::Field(const QString& column) const {
    return form_->Field(column);
}

FindingList* frmBefunde::List(int list) const {
    switch (list) {
    case Faenge:
        return faenge_.get();
    case Feuerstaetten:
        return feuerstaetten_.get();
    case Maengel:
        return maengel_.get();
    default:
        return nullptr;
    }
}

// Show events can come more than once, for example when a minimised window is restored, so loaded_
// limits loading to the first. After a failed Load the closing is put off to the event loop,
// because the dialog is still being shown here; recordShown_ is false then, so no input counts as
// unsaved.
void frmBefunde::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!loaded_ && !Load())
        QTimer::singleShot(0, this, [this] { reject(); });
}

// loaded_ is set before the test, so a failed attempt is not repeated on the next show event.
// Without a value in Befunde no record is shown.
bool frmBefunde::Load() {
    loaded_ = true;
    if (property("Befunde").toString().isEmpty())
        return false;
    showRecord(false);
    tabs_->setCurrentIndex(0);
    return true;
}

// Reads KundenID anew, so the property has to hold the new customer before the call. Unlike Load
// it leaves the current tab in front.
void frmBefunde::RefreshWindow() {
    showRecord(true);
}

void frmBefunde::fillLists(long kundeId) {
    // The lists are made once and then read the next customer's rows into
    // the same grids: their connections, grid set-up and column widths stay.
    if (!faenge_) {
        faenge_ = std::make_unique<clsBefundFang>();
        feuerstaetten_ = std::make_unique<clsBefundAnlage>();
        maengel_ = std::make_unique<clsBefundMaengel>();
        for (int list = 0; list < 3; ++list) {
            FindingList* rows = List(list);
            rows->KundeID(kundeId);
            rows->Container(grids_[list]);
            rows->FillContainer();
        }
        adressaten_ = std::make_unique<clsBefundAP>();
    } else {
        for (int list = 0; list < 3; ++list)
            List(list)->KundeChange(kundeId);
        // Addressees another workstation added meanwhile are listed too.
        adressaten_->Requery();
    }
    fillAddressees();
}

// ticking_ keeps onTicked quiet while items are made and ticked here. The tick ends on the first
// entry, the customer's object address, whichever was ticked before; that also holds after adding
// or editing an addressee.
void frmBefunde::fillAddressees() {
    ticking_ = true;
    const QList<clsBefundAP::Entry> entries = addresseeEntries();
    // Paging shows the same entries again and again: the items stay and
    // only the tick goes back to the first.
    if (!showsAddressees(entries)) {
        adressaten_->Container(ergehtAn_);
        for (const clsBefundAP::Entry& entry : entries) {
            auto* item = new QListWidgetItem(entry.name, ergehtAn_);
            item->setData(Qt::UserRole, entry.id);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
    }
    for (int i = 0; i < ergehtAn_->count(); ++i)
        ergehtAn_->item(i)->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
    ticking_ = false;
}

// The customer's own addresses lead the list under the negative ids -1 to -3; addresseeButton uses
// the sign to tell them from stored addressees. The first one is the default tick.
QList<clsBefundAP::Entry> frmBefunde::addresseeEntries() {
    QList<clsBefundAP::Entry> entries{{utf8("Kunde (Objektanschrift)"), qlonglong(-1)},
                                      {utf8("Kunde (Rechnungsanschrift)"), qlonglong(-2)},
                                      {utf8("Kunde (Eigentümer)"), qlonglong(-3)}};
    entries.append(adressaten_->Entries());
    return entries;
}

// Compares number, order, names and ids. A renamed addressee keeps its id but has a new name, so
// that alone makes fillAddressees build the items again.
bool frmBefunde::showsAddressees(const QList<clsBefundAP::Entry>& entries) const {
    if (ergehtAn_->count() != entries.size())
        return false;
    for (int i = 0; i < entries.size(); ++i) {
        const QListWidgetItem* item = ergehtAn_->item(i);
        if (item->text() != entries[i].name || item->data(Qt::UserRole) != entries[i].id)
            return false;
    }
    return true;
}

// Reacts to a box being ticked, not to one being cleared, so the user can leave none ticked;
// ErgehtAnID then returns 0. ticking_ is raised because clearing another box sends itemChanged
// again.
void frmBefunde::onTicked(QListWidgetItem* item) {
    if (ticking_ || !item || item->checkState() != Qt::Checked)
        return;
    // One addressee at a time.
    ticking_ = true;
    for (int i = 0; i < ergehtAn_->count(); ++i)
        if (ergehtAn_->item(i) != item)
            ergehtAn_->item(i)->setCheckState(Qt::Unchecked);
    ticking_ = false;
}

long frmBefunde::ErgehtAnID() const {
    for (int i = 0; i < ergehtAn_->count(); ++i)
        if (ergehtAn_->item(i)->checkState() == Qt::Checked)
            return long(ergehtAn_->item(i)->data(Qt::UserRole).toLongLong());
    return 0;
}

void frmBefunde::addresseeButton(char which) {
    if (which == '+') {
        adressaten_->ShowNeu();
    } else {
        // Works on the highlighted entry, not the ticked one. With nothing highlighted the id
        // becomes -1 and the method ends as it does for a customer's own address.
        const QListWidgetItem* item = ergehtAn_->currentItem();
        const long id = item ? long(item->data(Qt::UserRole).toLongLong()) : -1;
        if (id < 0)
            return; // the customer's own addresses are not edited here
        if (which == '?')
            adressaten_->ShowDetailID(id);
        else
            adressaten_->DeleteID(id);
    }
    fillAddressees();
}

// Adding needs no row; showing and deleting take the grid's current row. That row number is passed
// on as it is, so the grid has to show the rows in the order of the list.
void frmBefunde::listButton(int list, char which) {
    FindingList* rows = List(list);
    if (!rows)
        return;
    if (which == '+') {
        rows->ShowNeu();
        return;
    }
    const QModelIndex current = grids_[list]->currentIndex();
    if (!current.isValid())
        return; // no current row: nothing to show or delete
    if (which == '?')
        rows->ShowDetail(current.row());
    else
        rows->Delete(current.row());
}

// Order matters: base_ is moved to the customer, which also tells whether a record exists, then
// gets the controls, and after that they are filled. An existing record is finished with FillForm;
// the rest of the method is for a new one.
void frmBefunde::showRecord(bool refreshed) {
    recordShown_ = true;
    const long kundeId = long(property("KundenID").toLongLong());
    fillLists(kundeId);
    neu_ = !base_->KundeID(kundeId);
    base_->FormControls(form_->Bound());
    if (!neu_) {
        base_->FillForm();
        setWindowTitle(QStringLiteral("Befund"));
        return;
    }
    // Every record control starts anew: nothing of the customer shown
    // before may reach this customer's record.
    base_->FillNeu();
    QList<QWidget*> todayDates;
    for (const char* column : kTodayDates)
        todayDates.append(Field(utf8(column)));
    const QDate today = Clock::today();
    // Comes after FillNeu, so these values win. On 5 March the three dates in kTodayDates show
    // that day and Baubef_AufnahmeDatum is empty; the check boxes are cleared.
    for (QWidget* control : form_->Bound()) {
        if (auto* check = qobject_cast<QCheckBox*>(control))
            check->setChecked(false);
        else if (auto* date = qobject_cast<DateInput*>(control))
            showDate(*date, todayDates.contains(control) ? today : QDate());
    }
    // Written before RememberShownValues, so the customer number does not count as typed input.
    // IDDS has to stay a line edit, since the result of the cast is used directly.
    qobject_cast<QLineEdit*>(Field(QStringLiteral("IDDS")))->setText(QString::number(kundeId));
    // What a new record starts with counts as unchanged: only typing makes
    // it unsaved.
    Globales::RememberShownValues(form_->Bound(), QStringLiteral("Befunde"));
    setWindowTitle(refreshed ? QStringLiteral("Befund (ungespeichert)") : QStringLiteral("Befund (Neuanlage)"));
}

// Compares the bound record controls with the values remembered for "Befunde"; an empty result
// means there is nothing to store. The three lists and the addressee tick are not part of it.
bool frmBefunde::Geaendert() const {
    return !Globales::ValuesToStore(form_->Bound(), QStringLiteral("Befunde"), false).isEmpty();
}

// Esc, the toolbar button and the dialog's close button arrive here. Before a record has been
// shown, recordShown_ spares the comparison and nothing counts as unsaved.
void frmBefunde::reject() {
    if (UnsavedChanges::MayLeave(recordShown_ && Geaendert(), [this] { return Speichern(); }))
        QDialog::reject();
}

// neu_ is cleared only after the record was created. A failed attempt is thus tried as a creation
// again, and a second save after a good one updates instead of adding another record.
bool frmBefunde::Speichern() {
    if (neu_) {
        if (!base_->CreateFromForm())
            return false;
        neu_ = false;
        return true;
    }
    return base_->SaveFromForm();
}

void frmBefunde::Blaettern(bool forward, bool saveFirst) {
    // A failed save keeps the customer and the input.
    if (saveFirst && !Speichern())
        return;
    // 0 means forward and 1 back. The window does not change its own customer here; it shows
    // another one when RefreshWindow is called.
    Q_EMIT KundeChange(forward ? 0 : 1);
}

namespace {

// What a print-menu entry makes: the kind, whether it is the marked
// installation's, and its variant.
struct PrintEntry {
    const char* key;
    const char* kind;
    bool installation;
    const char* variant;
};

// Keys must be in capitals, because Drucken converts its argument before comparing;
// pruefprotokoll_ooe finds its entry that way. The two "Prüfbericht OÖ" entries share a kind and
// differ in the variant.
const PrintEntry kPrintEntries[] = {
    {"BAUBEF_SBG", "Baubefund", false, ""},
    {"RAUCHANSCH_SBG", "Rauchfanganschluss", false, ""},
    {"RAUCHBEF_SBG", "Rauchfangbefund", false, ""},
    {"ABNAHMOE", "Abnahmebefund OÖ", true, ""},
    {"PRUEFPROTOKOLL_OOE", "Prüfbericht OÖ", true, "Lang"},
    {"PRUEFPROTOKOLL_OOE_KURZ", "Prüfbericht OÖ", true, ""},
    {"KNT_RB", "KRfgBefund", false, ""},
    {"KNT_VB", "KVorBefund", false, ""},
    {"KNT_MMG", "KMangelGem", false, ""},
    {"KNT_MMK", "KMangelKund", false, ""},
    {"KNT_FS", "KSicht", false, ""},
    {"KNT_FV", "KFrist", false, ""},
    {"F4FREIBEF", "FunktionFreierBefund", false, ""},
    {"F4FELDLI", "Feldliste", false, ""},
};

} // namespace

// Returns the path of the document, or an empty text if, for example, the key is unknown, a needed
// installation is not marked, the user cancels or the save fails.
QString frmBefunde::Drucken(const QString& key) {
    const QString upper = key.toUpper();
    const PrintEntry* entry = nullptr;
    for (const PrintEntry& candidate : kPrintEntries)
        if (upper == QLatin1String(candidate.key))
            entry = &candidate;
    if (!entry)
        return {};
    long installation = 0;
    if (entry->installation) {
        // Only the marked installation: without one nothing is made.
        const QModelIndex current = grids_[Feuerstaetten]->currentIndex();
        if (!current.isValid() || !feuerstaetten_)
            return {};
        // The id is read from the ID column of the current row, since base_ is given the
        // installation's id and not its row number; 0 counts as none.
        installation = long(feuerstaetten_->Model().Value(current.row(), QStringLiteral("ID")).toLongLong());
        if (installation == 0)
            return {};
    }
    // The document shows what is stored: typed changes first or not at all.
    if (upper != QLatin1String("F4FELDLI") && Geaendert()) {
        const int answer = Globales::ShowMessage(
            QStringLiteral(
                "Die Befunddaten dieses Kunden wurden geändert. Sollen die Änderungen vor dem Ausdruck "
                "gespeichert werden?\r\n\r\nNein: Das Dokument zeigt die zuletzt gespeicherten Daten."),
            MsgStyle::YesNoCancel | MsgStyle::Question, QStringLiteral("Ruvol 7100"));
        // Yes saves and goes on if that worked, No goes on with the stored data, Cancel or a
        // failed save ends here.
        if (answer == MsgResult::Cancel || (answer == MsgResult::Yes && !Speichern()))
            return {};
    }
    // Taken from base_, whose record is printed, so the document is attached to that same customer
    // below.
    const long kundeId = base_->KundeID();
    // Set before printing, because the call to Drucken carries no addressee.
    base_->ErgehtAn(ErgehtAnID());
    const QString document = base_->Drucken(utf8(entry->kind), installation, 0, utf8(entry->variant));
    // A path without a file behind it is returned all the same, but then there is nothing to
    // attach.
    if (document.isEmpty() || !QFileInfo::exists(document))
        return document;
    if (Globales::AskYesNo(
            QStringLiteral("Das Dokument wurde unter '%1' gespeichert.\r\n\r\nWollen Sie dieses "
                           "Dokument zu den verbundenen Dateien hinzufügen?")
                .arg(QDir::toNativeSeparators(document))) == MsgResult::Yes) {
        clsDatei files;
        files.Initialize(kundeId);
        files.Add(kundeId, QFileInfo(document).fileName(), document);
        clsDateiUpload upload;
        upload.KundenID(kundeId);
        upload.Dateiname(document);
        upload.SaveInDB();
    }
    return document;
}

// Accepting and rejecting a QDialog both end in done, so position and column widths are saved on
// either way out, before the base class hides the window.
void frmBefunde::done(int result) {
    Globales::SaveWindowPos(this);
    for (QTableView* grid : grids_)
        Globales::SaveCoolGridColumnWidths(grid);
    QDialog::done(result);
}
