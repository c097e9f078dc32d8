/*
 * Runs the register of test entries of one customer at a time, on an installation page and a
 * measurement page. The add helpers tag each control with its table column and collect it in
 * bound_, the list through which base_ fills, stores and pages. Controls out of view are filled
 * late, so ShowWaiting has to run before their values are used. Saving checks the input, moves new
 * finding dates into the stored ones and then writes the record. Paging and deleting may pass to
 * another customer: base_ asks, and the opener answers through RefreshWindow during that call.
 * shownValues_ holds the values as first shown, against which Edited() finds changes.
 */
#include "findings/frmEvidenz.h"

#include "core/base/Clock.h"
#include "core/base/Registry.h"
#include "core/ui/DateInput.h"
#include "core/ui/Interaction.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/ToolbarRows.h"
#include "core/ui/UnsavedChanges.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "findings/clsEvidenz.h"
#include "installations/FlueGas.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDynamicPropertyChangeEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

constexpr int kRegisterHelpTopic = 301;
// The last test of the measuring device, kept per workstation as its day
// number: the default of the next new entry.
const QString kDeviceTestSection = QStringLiteral("Options");
const QString kDeviceTestKey = QStringLiteral("MessgeraetPruefDatum");
// Day number 0, so that a stored 2 means 1 January 1900.
const QDate kDayZero(1899, 12, 30);

// The two code lists, stored as their numbers 0 to 8.
const char* const kInstallationKinds[] = {"- Keine Angabe",     "Ölbrennwertkessel",
                                          "Gasbrennwertkessel", "Gebläsekessel",
                                          "Verdampferkessel",   "Holzvergaserkessel",
                                          "Stückholzkessel",    "autom. beschickter Holzkessel",
                                          "atmosphärischer Kessel", nullptr};
// The position is the stored number, "Erdgas" being 4, so a text put in between would change the
// meaning of stored entries. The closing null ends the loop in addCodeList.
const char* const kFuels[] = {"- Keine Angabe", "Öl extraleicht", "Öl leicht",     "Öl Verdampfer", "Erdgas",
                              "Flüssiggas",     "Scheitholz",     "Hackschnitzel", "Pellets",       nullptr};

// The column Kw of type A gives "DB;Evidenz;Kw;A".
QString bindingTag(const QString& field, char type) {
    return QStringLiteral("DB;Evidenz;") + field + QLatin1Char(';') + QLatin1Char(type);
}

// A missing or unreadable number falls back to today.
QDate storedDeviceTestDate() {
    bool ok = false;
    const qint64 day = Registry::value(kDeviceTestSection, kDeviceTestKey).trimmed().toLongLong(&ok);
    return ok ? kDayZero.addDays(day) : Clock::today();
}

} // namespace

// Both pages have to be built before the controls are handed to base_ and assigned to their pages.
// No entry is loaded here; that waits for the customer property.
frmEvidenz::frmEvidenz(QWidget* parent) : QDialog(parent), base_(std::make_unique<clsEvidenz>()) {
    // Named, so that it lasts while the captions below are made.
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("frmEvidenz"));
    setWindowTitle(QStringLiteral("Prüf-Evidenz"));
    buildToolbar();
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    Globales::AddScrollingTab(tabs_, buildInstallationPage(), QStringLiteral("&Anlagedaten und Überprüfungen"));
    Globales::AddScrollingTab(tabs_, buildMeasurementPage(), QStringLiteral("&Messdaten"));
    tabs_->setCurrentIndex(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new ToolbarRows(toolbar_, this));
    layout->addWidget(tabs_, 1);
    Globales::SelectAllOnFocus(this);
    Globales::SetHelpTopic(this, kRegisterHelpTopic);
    // The first opening shows both pages whole; a stored place wins later.
    Globales::ResizeToUnscrolled(this);
    Globales::RestoreWindowPos(this);
    base_->FormControls(bound_);
    // Has to run before outOfView is asked, since that treats a control without a noted page as
    // being in view.
    notePages();
    // The page out of view shows its entry when it comes into view.
    base_->WaitingControls([this](const QWidget* control) { return outOfView(control); });
    // The order counts: the waiting values are filled in first and then remembered. The other way
    // round, the late fill would look like an edit by the user.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        base_->ShowWaiting();
        rememberPageInView();
    });
    // Gives Edited() a starting state even if the window is closed before any customer was loaded.
    rememberShownValues();
    // Direct: the opener answers while the register waits for the answer.
    connect(base_.get(), &clsEvidenz::ChangeKunde, this, &frmEvidenz::KundeChange, Qt::DirectConnection);
}

frmEvidenz::~frmEvidenz() = default;

// The names given here are the keys of actions_. pressKey and the two paging switches look the
// actions up by them, so a renamed button has to be changed there as well.
void frmEvidenz::buildToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const QList<ToolbarButton> buttons{
        {"F1", "Hilfe", {}, [] { Globales::ShowHelp(); }},
        {"ESC", "Abbrechen", {}, [this] { reject(); }},
        {"F3", "Neu", {}, [this] { NeuerEintrag(); }},
        {"F6", "Löschen", {}, [this] { Loeschen(); }},
        {"F11", "Speichern", {}, [this] { Speichern(); }},
        {"F12", "Speichern und neu", {}, [this] { SpeichernNeu(); }},
        {"SHIFTPGUP", "Speichern und zurück", {}, [this] { Blaettern(false, true); }},
        {"PGUP", "Zurück", {}, [this] { Blaettern(false, false); }},
        {"PGDN", "Weiter", {}, [this] { Blaettern(true, false); }},
        {"SHIFTPGDN", "Speichern und weiter", {}, [this] { Blaettern(true, true); }},
    };
    actions_ = Globales::AddToolbarButtons(toolbar_, this, buttons);
    new KeyPreview(*this, [this](QKeyEvent& key) { return pressKey(key); });
}

// Each key does what its toolbar button does, whatever control has the focus,
// and nothing while its button is disabled.
bool frmEvidenz::pressKey(QKeyEvent& key) {
    // The paging keys of the number pad carry the keypad modifier; without removing it they would
    // be turned away below.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const bool shift = modifiers == Qt::ShiftModifier;
    if (modifiers != Qt::NoModifier && !shift)
        return false;
    QString name;
    switch (key.key()) {
    case Qt::Key_PageUp:
        name = shift ? QStringLiteral("SHIFTPGUP") : QStringLiteral("PGUP");
        break;
    case Qt::Key_PageDown:
        name = shift ? QStringLiteral("SHIFTPGDN") : QStringLiteral("PGDN");
        break;
    case Qt::Key_Escape:
        name = QStringLiteral("ESC");
        break;
    case Qt::Key_F1:
        name = QStringLiteral("F1");
        break;
    case Qt::Key_F3:
        name = QStringLiteral("F3");
        break;
    case Qt::Key_F6:
        name = QStringLiteral("F6");
        break;
    case Qt::Key_F11:
        name = QStringLiteral("F11");
        break;
    case Qt::Key_F12:
        name = QStringLiteral("F12");
        break;
    default:
        return false;
    }
    // Shift+F11 arrives here as "F11" and is refused; only the two paging keys have a form with
    // Shift.
    if (shift && !name.startsWith(QLatin1String("SHIFT")))
        return false;
    QAction* action = actions_.value(name);
    if (action && action->isEnabled())
        action->trigger();
    // Also true for a disabled button, so the key counts as handled although nothing happens.
    return true;
}

// Without a grid the box is bound but gets no caption and no place on a page. A maxLength of 0
// keeps the default limit of the control.
QLineEdit* frmEvidenz::addBox(QGridLayout* grid, int row, int column, const QString& label, const QString& field,
                              char type, int maxLength) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("txt") + field);
    box->setProperty("tag", bindingTag(field, type));
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    if (type == 'N')
        box->setAlignment(Qt::AlignRight);
    bound_.append(box);
    // The key is in lower case because Field() lowers the name it is asked for.
    fields_.insert(field.toLower(), box);
    if (grid) {
        auto* caption = new QLabel(label, this);
        caption->setBuddy(box);
        grid->addWidget(caption, row, column);
        grid->addWidget(box, row, column + 1);
    }
    return box;
}

DateInput* frmEvidenz::addDate(QGridLayout* grid, int row, int column, const QString& label,
                               const QString& field) {
    auto* date = new DateInput(this);
    date->setObjectName(QStringLiteral("dtp") + field);
    date->setProperty("tag", bindingTag(field, 'D'));
    bound_.append(date);
    // Each bound control is entered twice: bound_ serves base_ and the search for changes, fields_
    // the lookup by column.
    fields_.insert(field.toLower(), date);
    auto* caption = new QLabel(label, this);
    caption->setBuddy(date);
    grid->addWidget(caption, row, column);
    grid->addWidget(date, row, column + 1);
    return date;
}

QCheckBox* frmEvidenz::addCheck(QGridLayout* grid, int row, int column, const QString& label,
                                const QString& field) {
    auto* check = new QCheckBox(label, this);
    check->setObjectName(QStringLiteral("chk") + field);
    check->setProperty("tag", bindingTag(field, 'B'));
    bound_.append(check);
    fields_.insert(field.toLower(), check);
    // The check box carries its own caption, so the caption column stays empty and it lines up
    // with the input boxes.
    grid->addWidget(check, row, column + 1);
    return check;
}

// A list of a code table beside its text box: a choice is copied into the
// box only while the box is empty.
QComboBox* frmEvidenz::addCodeList(const QString& field, const char* const* texts, QLineEdit* textBox) {
    auto* list = new QComboBox(this);
    list->setObjectName(QStringLiteral("cmb") + field);
    // The code is kept as item data and equals the item's index, as long as the items are added in
    // table order.
    for (int code = 0; texts[code]; ++code)
        list->addItem(QString::fromUtf8(texts[code]), code);
    list->setCurrentIndex(0);
    list->setProperty("tag", bindingTag(field, 'A'));
    bound_.append(list);
    fields_.insert(field.toLower(), list);
    // activated is emitted only for a choice by the user, so filling the list from a record leaves
    // the text box alone. Choosing "Pellets" beside an empty box writes the word there; a text
    // already typed stays.
    connect(list, &QComboBox::activated, this, [list, textBox](int index) {
        if (textBox->text().isEmpty())
            textBox->setText(list->itemText(index));
    });
    return list;
}

QWidget* frmEvidenz::buildInstallationPage() {
    auto* page = new QWidget(this);
    auto* installation = new QGroupBox(QStringLiteral("Anlagedaten"), page);
    auto* grid = new QGridLayout(installation);
    addBox(grid, 0, 0, QStringLiteral("Anlage-Nummer"), QStringLiteral("lfdNr"), 'N');
    QLineEdit* anlage = addBox(grid, 1, 0, QStringLiteral("Anlage"), QStringLiteral("Anlage"), 'A', 30);
    anlageListe_ = addCodeList(QStringLiteral("ComboAnlage"), kInstallationKinds, anlage);
    grid->addWidget(anlageListe_, 1, 2);
    QLineEdit* brennstoff =
        addBox(grid, 2, 0, QStringLiteral("Brennstoff"), QStringLiteral("Brennst"), 'A', 20);
    brennstoffListe_ = addCodeList(QStringLiteral("ComboBrennstoff"), kFuels, brennstoff);
    grid->addWidget(brennstoffListe_, 2, 2);
    addBox(grid, 3, 0, QStringLiteral("KW"), QStringLiteral("Kw"), 'A', 10);
    addCheck(grid, 4, 0, QStringLiteral("Ganzjahresbetrieb"), QStringLiteral("GanzJahr"));
    addBox(grid, 0, 3, QStringLiteral("Baujahr"), QStringLiteral("Baujahr"), 'N');
    addBox(grid, 1, 3, QStringLiteral("Objekt"), QStringLiteral("Objekt"), 'A', 25);
    addBox(grid, 2, 3, QStringLiteral("Aufstellungsraum"), QStringLiteral("Aufstellungsraum"), 'A', 25);
    addBox(grid, 3, 3, QStringLiteral("Fabrikat und Type"), QStringLiteral("FabrikatTyp"), 'A', 30);
    deviceTestDate_ = addDate(grid, 4, 3, QStringLiteral("Prüfdatum Messgerät"), QStringLiteral("MessgPrfDat"));
    // Bound but hidden: showNew writes the customer number here, so that a new record carries it.
    addBox(nullptr, 0, 0, QString(), QStringLiteral("KundenID"), 'N')->hide();
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);

    auto* checks = new QGroupBox(QStringLiteral("Überprüfungen"), page);
    auto* slotGrid = new QGridLayout(checks);
    buildSlots(slotGrid);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(installation);
    layout->addWidget(checks);
    layout->addStretch(1);
    return page;
}

void frmEvidenz::buildSlots(QGridLayout* grid) {
    // Slots count from 1 in the column names and from 0 in the rows and lists: slot 1 is row 0,
    // BefDat1 and lastDates_[0].
    for (int slot = 1; slot <= kSlots; ++slot) {
        const int row = slot - 1;
        const QString n = QString::number(slot);
        addBox(grid, row, 0, QStringLiteral("Prüfung:"), QStringLiteral("PrfArt") + n, 'A', 20)
            ->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Abgasmessung Heizung")));
        addBox(grid, row, 2, QStringLiteral("Intervall:"), QStringLiteral("IntMon") + n, 'N', 3)
            ->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")));
        DateInput* last = addDate(grid, row, 4, QStringLiteral("L.B-Dat.:"), QStringLiteral("BefDat") + n);
        last->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 30);
        // The finding before the last is bound like any other field but kept hidden; the user sees
        // it only as the tip of the last date.
        auto* previous = new DateInput(this);
        previous->setObjectName(QStringLiteral("dtpBefDatVorl") + n);
        previous->setProperty("tag", bindingTag(QStringLiteral("BefDatVorl") + n, 'D'));
        previous->hide();
        bound_.append(previous);
        // Entered by hand in lower case, since this control does not go through addDate.
        fields_.insert(QStringLiteral("befdatvorl") + n, previous);
        connect(previous, &QLineEdit::textChanged, last, [last](const QString& text) {
            last->setToolTip(text.isEmpty() ? QString() : QStringLiteral("Vorletzter Befund: ") + text);
        });
        last->installEventFilter(this); // its tip shows the finding before, which may wait
        last->setContextMenuPolicy(Qt::CustomContextMenu);
        // The slot is captured by value, because the loop has long ended when the menu opens.
        connect(last, &QWidget::customContextMenuRequested, this, [this, last, slot](const QPoint& at) {
            QMenu menu(this);
            menu.addAction(QStringLiteral("&Eintrag löschen"), this, [this, slot] { EintragLoeschen(slot); });
            menu.exec(last->mapToGlobal(at));
        });
        // Without a tag and not in bound_, so base_ neither fills nor stores this box. Its date
        // reaches the record only through advanceFindingDates.
        auto* next = new DateInput(this);
        next->setObjectName(QStringLiteral("dtpNeuesBefDat") + n);
        next->setMinimumWidth(last->minimumWidth());
        auto* caption = new QLabel(QStringLiteral("neues B-Dat.:"), this);
        caption->setBuddy(next);
        grid->addWidget(caption, row, 6);
        grid->addWidget(next, row, 7);
        // The three lists grow together, so one index means the same slot in each of them.
        lastDates_.append(last);
        previousDates_.append(previous);
        newDates_.append(next);
    }
    grid->setColumnStretch(1, 1);
}

QWidget* frmEvidenz::buildMeasurementPage() {
    auto* page = new QWidget(this);
    auto* frame = new QGroupBox(QStringLiteral("Messdaten"), page);
    auto* grid = new QGridLayout(frame);
    addDate(grid, 0, 0, QStringLiteral("Messung am:"), QStringLiteral("DatumMessung"));
    addBox(grid, 1, 0, QStringLiteral("Messung/Prüfung durch:"), QStringLiteral("PrfFirma"), 'A', 30);
    addBox(grid, 2, 0, QStringLiteral("Abgastemperatur (°C)"), QStringLiteral("Abgastemperatur"), 'N');
    addBox(grid, 3, 0, QStringLiteral("CO2 (%)"), QStringLiteral("CO2"), 'N');
    addBox(grid, 4, 0, QStringLiteral("Unterdruck (Pa)"), QStringLiteral("Unterdruck"), 'N');
    const struct {
        const char* label;
        const char* field;
        const char* button;
        void (frmEvidenz::*compute)();
    } computed[] = {
        {"Verlust (%)", "WirkVerlust", "cmdVerlust", &frmEvidenz::VerlustBerechnen},
        {"Wirkungsgrad (%)", "WirkGrad", "cmdWirkungsgrad", &frmEvidenz::WirkungsgradBerechnen},
        {"CO-Gehalt (ppm)", "COppm", "cmdCOppm", &frmEvidenz::CoPpmBerechnen},
        {"CO-Gehalt (mg/m³)", "CO", "cmdCOmg", &frmEvidenz::CoMgBerechnen},
    };
    // The four computed values take rows 5 to 8, which leaves row 9 for the soot number and row 10
    // for the oil check.
    int row = 5;
    for (const auto& entry : computed) {
        addBox(grid, row, 0, QString::fromUtf8(entry.label), QString::fromUtf8(entry.field), 'N');
        auto* button = new QPushButton(QStringLiteral("berechnen"), this);
        button->setObjectName(QString::fromLatin1(entry.button));
        connect(button, &QPushButton::clicked, this, entry.compute);
        grid->addWidget(button, row++, 2);
    }
    addBox(grid, row++, 0, QStringLiteral("Rußzahl"), QStringLiteral("RZNeu"), 'A', 10);
    addCheck(grid, row, 0, QStringLiteral("Öl"), QStringLiteral("Oel"));
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    layout->addStretch(1);
    return page;
}

// Notes for each bound control the page that contains it. The customer number and the dates of the
// findings before were put into no layout, so they remain children of the window and keep
// kNeverShown.
void frmEvidenz::notePages() {
    for (QWidget* control : std::as_const(bound_)) {
        int shownOn = kNeverShown;
        for (int page = 0; page < tabs_->count(); ++page)
            if (tabs_->widget(page)->isAncestorOf(control))
                shownOn = page;
        pageOf_.insert(control, shownOn);
    }
}

// Compares with the page open at the moment of the call, so the answer for one control changes
// with the tab.
bool frmEvidenz::outOfView(const QWidget* control) const {
    const auto page = pageOf_.constFind(control);
    return page != pageOf_.cend() && *page != tabs_->currentIndex();
}

// Gives null for an unknown column. Although const, it can fill waiting controls, so the returned
// one shows the current entry.
QWidget* frmEvidenz::Field(const QString& column) const {
    base_->ShowWaiting(); // whoever asks for a control reads or sets it
    return fields_.value(column.toLower());
}

QComboBox* frmEvidenz::AnlageListe() const {
    base_->ShowWaiting();
    return anlageListe_;
}

QComboBox* frmEvidenz::BrennstoffListe() const {
    base_->ShowWaiting();
    return brennstoffListe_;
}

bool frmEvidenz::event(QEvent* event) {
    // The opener hands the customer over as properties once the window
    // exists; the first one loads the register, later ones come with
    // RefreshWindow.
    if (event->type() == QEvent::DynamicPropertyChange) {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
        // After the first load a changed customer number only rests in the property until
        // RefreshWindow reads it.
        if (name == "KundenID" && !loaded_)
            load();
        else if (name == "KundeText")
            updateCaption();
    }
    return QDialog::event(event);
}

bool frmEvidenz::eventFilter(QObject* watched, QEvent* event) {
    // The tip of a last date is set by a hidden field that may still be waiting; filling it now
    // puts the right text in place before the tip appears.
    if (event->type() == QEvent::ToolTip)
        base_->ShowWaiting();
    return QDialog::eventFilter(watched, event);
}

void frmEvidenz::load() {
    // Set before anything is loaded, so that a further change of the property cannot start a
    // second load.
    loaded_ = true;
    base_->KundenID(long(property("KundenID").toLongLong()));
    if (base_->Initialize()) {
        showStored();
        setPaging(true);
        return;
    }
    showNew();
    // Follows showNew, which fills the whole form for a new entry and would otherwise overwrite
    // this date.
    deviceTestDate_->setDate(storedDeviceTestDate());
    rememberShownValues(); // the workstation's test date is part of the new entry
    // There is no stored entry to page from yet; a successful save switches paging on.
    setPaging(false);
}

void frmEvidenz::RefreshWindow() {
    // Tells Blaettern and Loeschen, which may be waiting for the opener's answer, that another
    // customer is now shown.
    customerChanged_ = true;
    base_->KundenID(long(property("KundenID").toLongLong()));
    updateCaption();
    if (base_->Initialize())
        showStored();
    else
        showNew();
    // Switched on even for a customer without entries, so that the user can page on past him.
    setPaging(true);
}

void frmEvidenz::updateCaption() {
    const QString customer = property("KundeText").toString().trimmed();
    setWindowTitle(customer.isEmpty() ? QStringLiteral("Prüf-Evidenz")
                                      : QStringLiteral("Prüf-Evidenz - ") + customer);
}

void frmEvidenz::showStored() {
    base_->FillForm();
    neu_ = false;
    // Comes after the fill, so that the stored values and not those of the entry before count as
    // unchanged.
    rememberShownValues();
}

void frmEvidenz::showNew() {
    base_->FillNeu();
    // Follows FillNeu, so that the number stands whatever that call left in the field.
    if (auto* customer = qobject_cast<QLineEdit*>(Field(QStringLiteral("KundenID"))))
        customer->setText(QString::number(base_->KundenID()));
    // These boxes are not bound, so FillNeu does not reach them and a date typed for the entry
    // before would stay.
    for (DateInput* next : newDates_)
        next->setDate(QDate());
    neu_ = true;
    rememberShownValues();
}

// A field out of view cannot have been typed into; its page's values are
// taken when it comes into view, filled.
void frmEvidenz::rememberShownValues() {
    // Dropping the old values first is what lets the next call take new ones, as it skips controls
    // already noted.
    shownValues_.clear();
    rememberPageInView();
}

void frmEvidenz::rememberPageInView() {
    // Takes only controls of the open page that are not noted yet. After typing on the first page,
    // going to the second and back keeps the first values, so the edit is still found.
    for (QWidget* control : std::as_const(bound_))
        if (pageOf_.value(control, kNeverShown) == tabs_->currentIndex() && !shownValues_.contains(control))
            shownValues_.insert(control, UnsavedChanges::FieldValues({control}));
}

// Controls without a noted value are passed over: their page has not been in view since the entry
// was shown.
bool frmEvidenz::Edited() const {
    return std::any_of(bound_.cbegin(), bound_.cend(), [this](QWidget* control) {
        const auto shown = shownValues_.constFind(control);
        return shown != shownValues_.cend() && UnsavedChanges::FieldValues({control}) != *shown;
    });
}

// The Escape button and closing the window both end up here. Speichern is passed along as the way
// to save, and its result tells whether that worked.
void frmEvidenz::reject() {
    if (UnsavedChanges::MayLeave(Edited(), [this] { return Speichern(); }))
        QDialog::reject();
}

void frmEvidenz::setPaging(bool enabled) {
    FunktionVorBlaettern(enabled);
    FunktionZurueckBlaettern(enabled);
}

// Switches the plain and the saving step of one direction together; pressKey then ignores their
// keys too.
void frmEvidenz::FunktionVorBlaettern(bool enable) {
    actions_.value(QStringLiteral("PGDN"))->setEnabled(enable);
    actions_.value(QStringLiteral("SHIFTPGDN"))->setEnabled(enable);
}

void frmEvidenz::FunktionZurueckBlaettern(bool enable) {
    actions_.value(QStringLiteral("PGUP"))->setEnabled(enable);
    actions_.value(QStringLiteral("SHIFTPGUP"))->setEnabled(enable);
}

// Counts listeners on the window's own signal. base_ would be no measure, since the constructor
// always connects its signal to this one. The signature in the text has to match the declared
// signal, or the count is 0.
bool frmEvidenz::pagingFollowed() const {
    return receivers(SIGNAL(KundeChange(int))) > 0;
}

void frmEvidenz::NeuerEintrag() {
    showNew();
    // If this changes the page, the tab handler notes the first page's values, which showNew could
    // not take while that page was out of view.
    tabs_->setCurrentIndex(0);
    if (QWidget* number = Field(QStringLiteral("lfdNr")))
        number->setFocus();
}

// Nothing is advanced or stored while an entry cannot be stored as shown:
// the input stays as it was typed.
bool frmEvidenz::entriesStorable() {
    for (DateInput* next : newDates_) {
        if (next->holdsValue())
            continue;
        Globales::ShowMessage(DateInput::RefusalText(next->text()), MsgStyle::Exclamation, QString());
        // The refused date is on the first page, which has to be in front before its box gets the
        // focus.
        tabs_->setCurrentIndex(0);
        next->setFocus();
        return false;
    }
    // Asked last, once all new dates have passed.
    return base_->FieldsStorable();
}

void frmEvidenz::advanceFindingDates() {
    for (int i = 0; i < kSlots; ++i) {
        const QDate found = newDates_[i]->date();
        if (!found.isValid())
            continue;
        // The last date has to be handed down before the new one replaces it. With 5 May as last
        // and 9 June as new date, 5 May becomes the one before and 9 June the last.
        previousDates_[i]->setDate(lastDates_[i]->date());
        lastDates_[i]->setDate(found);
        // Emptied, so that saving again, also after a failed attempt, does not move the dates a
        // second time.
        newDates_[i]->setDate(QDate());
    }
}

bool frmEvidenz::Speichern() {
    // The page out of view is stored as well, so its fields must hold this entry before they are
    // checked and written.
    base_->ShowWaiting();
    if (!entriesStorable())
        return false;
    advanceFindingDates();
    const bool saved = neu_ ? base_->CreateFromForm() : base_->SaveFromForm();
    // Paging would leave an entry that was not stored.
    setPaging(saved);
    if (saved) {
        // From now on the entry exists, so the next save updates it instead of creating another.
        neu_ = false;
        rememberShownValues();
    }
    return saved;
}

void frmEvidenz::SpeichernNeu() {
    // After a failed save the input stays, so it can be corrected.
    if (Speichern())
        NeuerEintrag();
}

void frmEvidenz::Blaettern(bool forward, bool saveFirst) {
    if (saveFirst && !Speichern())
        return;
    const bool followed = pagingFollowed();
    base_->KundenBlaettern(followed);
    // Cleared right before the step, so that it can only be set by a RefreshWindow during this
    // step.
    customerChanged_ = false;
    if (forward ? base_->Naechster() : base_->Vorheriger()) {
        neu_ = false;
        rememberShownValues();
        // With no opener following, a successful step proves that the opposite direction has
        // entries again, so both are switched on.
        if (!followed)
            setPaging(true);
        return;
    }
    if (customerChanged_)
        return; // the opener moved on and the register shows his customer
    // No entry and no customer beyond: this direction ends here.
    if (forward)
        FunktionVorBlaettern(false);
    else
        FunktionZurueckBlaettern(false);
}

void frmEvidenz::Loeschen() {
    // A new entry is not stored yet: there is nothing to delete.
    if (neu_ || !base_->HasCurrentEntry())
        return;
    if (Globales::ShowMessage(QStringLiteral("Wollen Sie diese Evidenz wirklich löschen?"),
                              MsgStyle::YesNo | MsgStyle::Question, QString()) != MsgResult::Yes)
        return;
    // Asked before deleting, because afterwards the question would be about a different entry.
    const bool wasLast = base_->IsLastEntry();
    if (!base_->Loeschen())
        return;
    if (base_->EntryCount() == 0) {
        NeuerEintrag(); // the customer's register starts again
        return;
    }
    if (wasLast && pagingFollowed()) {
        customerChanged_ = false;
        base_->Naechster(false); // at the end: asks for the next customer
        // RefreshWindow has already filled the form for the next customer, so showStored is not
        // needed.
        if (customerChanged_)
            return;
        FunktionVorBlaettern(false);
    }
    // Reached when an entry from the middle was deleted, when nobody follows the paging or when
    // there is no further customer; the form then shows the entry base_ stands on.
    showStored();
}

void frmEvidenz::EintragLoeschen(int slot) {
    base_->ShowWaiting();
    // Clears only the last date in the form; the finding before stays, and the record changes with
    // the next save. A slot outside the list yields null and is ignored.
    if (DateInput* last = lastDates_.value(slot - 1))
        last->setDate(QDate());
}

void frmEvidenz::compute(const char* target, const char* source,
                         std::optional<QString> (*rule)(const QString& text)) {
    auto* from = qobject_cast<QLineEdit*>(Field(QString::fromLatin1(source)));
    auto* to = qobject_cast<QLineEdit*>(Field(QString::fromLatin1(target)));
    if (!from || !to)
        return;
    // A rule without a result leaves the target as it was, so an unusable source does not wipe an
    // earlier value.
    if (const std::optional<QString> result = rule(from->text()))
        to->setText(*result);
}

// Loss and efficiency each follow from the other by the same rule; only source and target are
// exchanged.
void frmEvidenz::WirkungsgradBerechnen() {
    compute("WirkGrad", "WirkVerlust", &FlueGas::RestOfHundred);
}

void frmEvidenz::VerlustBerechnen() {
    compute("WirkVerlust", "WirkGrad", &FlueGas::RestOfHundred);
}

// Reads the ppm box and writes the mg box. CoPpmBerechnen goes the other way, so using both
// buttons in turn replaces the value first typed.
void frmEvidenz::CoMgBerechnen() {
    compute("CO", "COppm", &FlueGas::PpmZuMg);
}

void frmEvidenz::CoPpmBerechnen() {
    compute("COppm", "CO", &FlueGas::MgZuPpm);
}

void frmEvidenz::done(int result) {
    // The place is saved before the base class hides the window.
    Globales::SaveWindowPos(this);
    // The test date read next is on the first page and may still be waiting if the other page is
    // open.
    base_->ShowWaiting();
    const QDate tested = deviceTestDate_->date();
    // Writes the day number that storedDeviceTestDate reads back. An empty date leaves the stored
    // one untouched.
    if (tested.isValid())
        Registry::setValue(kDeviceTestSection, kDeviceTestKey, QString::number(kDayZero.daysTo(tested)));
    QDialog::done(result);
}
