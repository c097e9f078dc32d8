/*
 * Shows one firing installation with its customer on three tabs, lets the office edit it, and
 * saves, pages, renumbers and prints it. One table of field descriptions drives the window:
 * buildTabs() makes a control per row and tags it with its column, and checks and saves later find
 * the control by that column. Values travel between the controls and base_, which gets the control
 * list in Load(); without base_, Load() fails and the actions do nothing. neu_ separates a new
 * installation from a stored one, and filling_ marks values put in by code so they don't count as
 * typed. Each load, successful save or move resets the baseline for the question about unsaved
 * changes.
 */
#include "installations/frmKDDetail.h"

#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/settings/clsFS.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/ListPrint.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/ToolbarRows.h"
#include "core/ui/UnsavedChanges.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/Format.h"
#include "core/util/Validators.h"
#include "core/util/ValueReading.h"
#include "installations/clsKD.h"
#include "installations/clsKDAA.h"
#include "installations/clsKDBA.h"
#include "installations/clsKDHA.h"
#include "installations/clsKDKA.h"
#include "installations/clsKDORT.h"
#include "installations/clsKDTA.h"
#include "installations/clsKDZH.h"
#include "installations/frmKDNummer.h"
#include "reports/engine/ReportValue.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

namespace {

// The kind decides which control buildTabs() creates and which check LeaveField() runs. Only Whole
// and Decimal are checked there, so a new kind needs a case in the switch or it falls to the plain
// line edit.
enum class DetailKind {
    Text,      // line edit, no check
    Whole,     // line edit, whole number within a range
    Decimal,   // line edit, decimal number within a range
    Number,    // line edit holding a number, no check
    Date,      // date picker
    Lookup,    // list of a lookup table; stores the row's number
    FuelGroup, // "?", "Öl", "Fest", "Gas"
    Unit,      // editable list of units; stores the text
    Hidden,    // the customer's ID, kept out of sight
    Moment,    // the time of the last save, kept out of sight
};

// One row of the field table. An unset min or max leaves that side open. The column name is the
// key for everything else: it becomes the object name, part of the tag, and the argument by which
// Field() finds the control.
struct DetailField {
    int tab;
    const char* frame;
    const char* label;
    DetailKind kind;
    const char* column;
    const char* type; // the binding tag's type code
    bool allowEmpty = true;
    std::optional<double> min = std::nullopt;
    std::optional<double> max = std::nullopt;
    // Position in detailLookups(), needed for the kind Lookup and -1 for the rest. The positions
    // must run from 0 without gap or duplicate, because buildTabs() uses them as indices into a
    // list just as long as the number of lookup fields.
    int lookup = -1; // the lookup table, in the order the window checks them
    // A whole number beyond min and max (both set) is refused with a message
    // naming the field, where other ranged fields take the nearer bound.
    bool refuseOutside = false;
};

// Intervals in months: ten years at most. A longer one is a typing slip,
// and the due-date lists would count it into dates no office enters.
constexpr double kMaxIntervalMonths = 120.0;

// Shared by the field rows and buildTabs(), which looks frames up by tab and title. Both must use
// the same text, or the customer's number would stand in a frame apart from the other identity
// fields.
const char* const kIdentity = "Kunde, laufende Nr. der Anlage";

// Every bound field of the window, in the order of its tabs and frames.
const QList<DetailField>& detailFields() {
    using K = DetailKind;
    // The order is visible: frames fill their tab two to a row in order of first mention, and
    // fields stack in their frame in table order. It also decides which out-of-range field
    // refusedOnSave() names first. The list is static, so pointers into it, as detailFieldOf()
    // returns them, stay valid.
    static const QList<DetailField> fields{
        {0, kIdentity, "laufende Nr.", K::Whole, "KeNr", "N", false, 1.0},
        {0, kIdentity, "Anlagenart", K::Lookup, "Art", "N", true, std::nullopt, std::nullopt, 0},
        {0, kIdentity, "Aufnahmedatum", K::Date, "Datum", "D"},
        {0, kIdentity, "Ö/F/G", K::FuelGroup, "OEFG", "N"},
        {0, kIdentity, "", K::Hidden, "KundenID", "N"},
        {0, "Brenner", "Brennerart", K::Lookup, "BAR", "N", true, std::nullopt, std::nullopt, 1},
        {0, "Brenner", "Fabrikat", K::Text, "BFabr", "A"},
        {0, "Brenner", "Type", K::Text, "BType", "A"},
        {0, "Brenner", "KW", K::Decimal, "BKW", "N2", true, 0.0},
        {0, "Brenner", "Baujahr", K::Whole, "BJ", "N", true, 1900.0, 2080.0},
        {0, "Brenner", "Bereich von", K::Decimal, "BKVo", "N"},
        {0, "Brenner", "bis", K::Decimal, "BKBi", "N"},
        {0, "Kessel", "Kesselart", K::Lookup, "Kar", "N", true, std::nullopt, std::nullopt, 2},
        {0, "Kessel", "Fabrikat", K::Text, "KFabNr", "A"},
        {0, "Kessel", "Type", K::Text, "KType", "A"},
        {0, "Kessel", "KW", K::Decimal, "KKW", "N2"},
        {0, "Kessel", "Baujahr", K::Whole, "KJ", "N", true, 1950.0, 2080.0},
        {0, "Gemeinde, Lagekoord.", "Gemeinde", K::Text, "Gemeinde", "A"},
        {0, "Gemeinde, Lagekoord.", "Lage-Koordinaten", K::Number, "Lag1", "N"},
        {0, "Gemeinde, Lagekoord.", "", K::Number, "Lag2", "N"},
        {0, "Gemeinde, Lagekoord.", "", K::Number, "Lag3", "N"},
        {0, "Intervalle", "Mess-Intervall (Monate)", K::Whole, "IntMess", "N", true, 0.0, kMaxIntervalMonths,
         -1, true},
        {0, "Intervalle", "Prüf-Intervall (Monate)", K::Whole, "Prf", "N", true, 0.0, kMaxIntervalMonths, -1,
         true},
        {0, "Intervalle", "Dichtheitsprüfungs-Intervall (Monate)", K::Whole, "Dicht", "N", true, 0.0,
         kMaxIntervalMonths, -1, true},
        {0, "Letzte Prüfungen", "Prüfdatum", K::Date, "PRDat", "D"},
        {0, "Letzte Prüfungen", "Dichtheitsprüfung Datum", K::Date, "DichtDatum", "D"},
        {0, "", "", K::Moment, "Timestamp", "T"},
        {1, "Rauchfang", "Fang-Nr.", K::Decimal, "Fang", "N"},
        {1, "Rauchfang", "Rauchfanghöhe (in m)", K::Decimal, "RH", "N"},
        {1, "Rauchfang", "Querschnitt", K::Decimal, "Rqu", "A"},
        {1, "Rauchfang", "Einheit", K::Unit, "EinheitRF", "A"},
        {1, "Verbindungsstück", "Länge (in cm)", K::Decimal, "VL", "N"},
        {1, "Verbindungsstück", "Querschnitt", K::Decimal, "VQ", "A"},
        {1, "Verbindungsstück", "Einheit", K::Unit, "EinheitVS", "A"},
        {1, "Tank", "Tankart", K::Lookup, "Tar", "N", true, std::nullopt, std::nullopt, 4},
        {1, "Tank", "Brennstoffart", K::Lookup, "HAR", "N", true, std::nullopt, std::nullopt, 3},
        {1, "Tank", "Aufstellungsort", K::Lookup, "Ort", "N", true, std::nullopt, std::nullopt, 5},
        {1, "Tank", "Fassungsvermögen (in l)", K::Decimal, "TMG", "N"},
        {1, "Tank", "Jahresverbrauch (in l)", K::Decimal, "HVer", "N"},
        {1, "Tank", "Baujahr", K::Whole, "TJ", "N", true, 1950.0, 2080.0},
        {1, "weitere Heizsysteme", "im Haushalt", K::Lookup, "SON", "N", true, std::nullopt, std::nullopt, 6},
        {2, "SOLL - Werte", "Abgastemperatur  (°C)", K::Whole, "KAT", "N", false, 0.0, 999.0},
        {2, "SOLL - Werte", "Verbrennungstemperatur (°C)", K::Whole, "KVT", "N", false, 0.0, 999.0},
        {2, "SOLL - Werte", "CO2 - Gehalt (%)", K::Decimal, "CO2", "N1", false, 0.0, 99.9},
        {2, "SOLL - Werte", "Abgasverlust (%)", K::Decimal, "AV", "N1", false, 0.0, 99.9},
        {2, "SOLL - Werte", "Russ-Zahl", K::Whole, "RZ", "N", false, 0.0, 9.0},
        {2, "SOLL - Werte", "noch ein Sollwert ?", K::Number, "Sollvorgabe1", "N"},
        {2, "SOLL - Werte", "noch ein Sollwert ?", K::Number, "Sollvorgabe2", "N"},
    };
    return fields;
}

// The lookup tables behind the window's lists, in the order they are
// checked, with the message for an empty one.
struct DetailLookup {
    // A factory rather than an object, so that the table object exists only while
    // fillLookupLists() fills its list.
    std::function<std::unique_ptr<InstallationLookup>()> make;
    const char* table;    // as the message names it
    const char* singular; // "eine Anlagenart"
    const char* plural;
};

// The position here is the number in DetailField::lookup. Moving an entry without changing the
// field table would fill a list from the wrong table, for instance tank types into the fuel list
// if entries 3 and 4 were swapped.
const QList<DetailLookup>& detailLookups() {
    static const QList<DetailLookup> lookups{
        {[] { return std::make_unique<clsKDAA>(); }, "Anlagenarten", "Anlagenart", "Anlagenarten"},
        {[] { return std::make_unique<clsKDBA>(); }, "Brennerarten", "Brennerart", "Brennerarten"},
        {[] { return std::make_unique<clsKDKA>(); }, "Kesselbauarten", "Kesselbauart", "Kesselbauarten"},
        {[] { return std::make_unique<clsKDHA>(); }, "Brennstoffarten", "Brennstoffart", "Brennstoffarten"},
        {[] { return std::make_unique<clsKDTA>(); }, "Tankarten", "Tankart", "Tankarten"},
        {[] { return std::make_unique<clsKDORT>(); }, "Aufstellungsort/Situierung", "Situierungsart",
         "Situierungsarten"},
        {[] { return std::make_unique<clsKDZH>(); }, "Zusatzheizungen", "Zusatzheizungsart",
         "Zusatzheizungsarten"},
    };
    return lookups;
}

QString emptyLookupText(const DetailLookup& lookup) {
    // The three texts go into one arg() call, which replaces the markers together, so %1 can stand
    // twice and a percent sign in an inserted name is not taken for another marker.
    return QStringLiteral(
               "Sie haben noch keine Daten in der Tabelle %1. Um die Kesseldaten verwenden zu können, "
               "müssen Sie mindestens eine %2 anlegen. Sie können die %3 unter Kessel-/Messdaten Tabelle "
               "%1 anlegen.")
        .arg(QString::fromUtf8(lookup.table), QString::fromUtf8(lookup.singular),
             QString::fromUtf8(lookup.plural));
}

// Every empty table in one message, so a new firm fills them all in one go.
QString emptyLookupsMessage(const QList<const DetailLookup*>& empty) {
    // Expects at least one entry; fillLookupLists() returns before calling it when no table is
    // empty. A single table gets the sentence with its singular and plural, several get a list of
    // table names.
    QString text;
    if (empty.size() == 1) {
        text = emptyLookupText(*empty.first());
    } else {
        text = QStringLiteral("Sie haben noch keine Daten in diesen Tabellen:\r\n");
        for (const DetailLookup* lookup : empty)
            text += QStringLiteral("  - ") + QString::fromUtf8(lookup->table) + QStringLiteral("\r\n");
        text += QStringLiteral("Um die Kesseldaten verwenden zu können, legen Sie in jeder mindestens einen "
                               "Eintrag unter Kessel-/Messdaten Tabellen an.");
    }
    return text + QStringLiteral("\r\nDieses Fenster wird jetzt geschlossen!");
}

// Marks the item a list holds for a stored number that its table lacks.
constexpr int kUnknownItemRole = Qt::UserRole + 1;

const QString kDetailTable = QStringLiteral("KDKesseldaten");
constexpr int kSalzburgState = 5;

// Reads the third part of the tag that buildTabs() sets: "DB;KDKesseldaten;KeNr;N" gives "KeNr". A
// tag with fewer than three parts gives an empty string, which matches no field.
QString detailColumnOf(const QWidget* control) {
    const QStringList parts = Globales::TagOf(control).split(QLatin1Char(';'));
    return parts.size() > 2 ? parts.at(2) : QString();
}

// Ignores case, as Field() does for the way back from column to control. nullptr means the control
// is not in the table, and LeaveField() then lets the focus go unchecked.
const DetailField* detailFieldOf(const QString& column) {
    for (const DetailField& field : detailFields())
        if (column.compare(QLatin1String(field.column), Qt::CaseInsensitive) == 0)
            return &field;
    return nullptr;
}

// Why a number cannot be kept in a field that refuses values beyond its
// range (a whole number from min to max). nullopt for a number within it,
// for any other field, and for text that is no number, which the number
// check speaks about.
std::optional<QString> boundsRefusal(const DetailField& field, const QString& text) {
    // Leaves early for fields without the flag. The lines below read min and max without testing
    // them, so a row that sets refuseOutside must set both.
    if (!field.refuseOutside)
        return std::nullopt;
    const std::optional<double> number = Globales::ReadNumberText(text);
    // Compares the rounded number: with a maximum of 120, an entry of 120.4 counts as 120 and
    // passes, while 120.5 rounds to 121 and is refused. Text that is no number also returns
    // without a refusal.
    if (!number || (std::round(*number) >= *field.min && std::round(*number) <= *field.max))
        return std::nullopt;
    return QString::fromUtf8(Globales::Lang("Das Feld \"%1\" nimmt ganze Zahlen von %2 bis %3 an.",
                                            "Il campo \"%1\" accetta numeri interi da %2 a %3."))
        .arg(QString::fromUtf8(field.label), Globales::Format(*field.min), Globales::Format(*field.max));
}

// An empty style sheet takes the red away again and gives the box back its inherited look. The
// colour is only a hint to the user; no check reads it.
void paint(QLineEdit* box, bool red) {
    box->setStyleSheet(red ? QStringLiteral("background-color: #FF8080;") : QString());
}

QString saveFailedText() {
    return QString::fromUtf8(Globales::Lang("Speichern NICHT erfolgreich!", "Salvataggio NON riuscito!"));
}

// Messages in both languages exist only for 0 and 1; any other flag shows none.
void saveMessage(const QString& text, int style) {
    if (Globales::AktuelleSprache == 0 || Globales::AktuelleSprache == 1)
        Globales::ShowMessage(text, style, QString());
}

} // namespace

// Builds the empty window only. The toolbar and tabs come first because the layout and the helpers
// below take toolbar_ and tabs_. Data arrives with Load(), once base_ is set.
frmKDDetail::frmKDDetail(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmKDDetail"));
    setWindowTitle(QStringLiteral("Kesselstammdaten Detailansicht"));
    buildToolbar();
    buildTabs();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ToolbarRows(toolbar_, this)); // every button within reach
    layout->addWidget(tabs_, 1);
    designerChord_ = new DesignerChord(*this);
    Globales::SetHelpTopic(this, 192);
    Globales::SelectAllOnFocus(this);
    Globales::EnterAsTab(tabs_);
}

frmKDDetail::~frmKDDetail() = default;

// The first text of each entry is the key under which other methods fetch the button from
// actions_. Looking up a key that isn't there yields a null pointer, which those methods call
// without a test, so a key renamed here must be renamed there too.
void frmKDDetail::buildToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("tbKDDetail"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // F1 and ESC carry no shortcut here. Esc still closes the window, since QDialog turns that key
    // into reject(), the same call the button makes.
    const QList<ToolbarButton> buttons{
        {"F1", "Hilfe", {}, [] { Globales::ShowHelp(); }},
        {"F4", "Drucken", Qt::Key_F4, [this] { Drucken(QStringLiteral("Kesselliste einzeilig")); }},
        {"F8", "Nummer ändern", Qt::Key_F8, [this] { NummerAendern(); }},
        {"F9", "Prüfdatum", Qt::Key_F9, [this] { PruefdatumUebernehmen(); }},
        {"F11", "Speichern", Qt::Key_F11, [this] { Speichern(); }},
        {"SHIFTPGUP", "Speichern + Zurück", QKeySequence(Qt::SHIFT | Qt::Key_PageUp),
         [this] { Blaettern(false, true); }},
        {"PGUP", "Zurück", Qt::Key_PageUp, [this] { Blaettern(false, false); }},
        {"PGDN", "Vor", Qt::Key_PageDown, [this] { Blaettern(true, false); }},
        {"SHIFTPGDN", "Speichern + Vor", QKeySequence(Qt::SHIFT | Qt::Key_PageDown),
         [this] { Blaettern(true, true); }},
        {"ESC", "Schließen", {}, [this] { reject(); }},
    };
    actions_ = Globales::AddToolbarButtons(toolbar_, this, buttons);
    auto* printMenu = new QMenu(this);
    printMenu
        ->addAction(QStringLiteral("Kesselliste einzeilig"), this,
                    [this] { Drucken(QStringLiteral("Kesselliste einzeilig")); })
        ->setObjectName(QStringLiteral("F4EIN"));
    printMenu
        ->addAction(QStringLiteral("Kesselliste mehrzeilig"), this,
                    [this] { Drucken(QStringLiteral("Kesselliste mehrzeilig")); })
        ->setObjectName(QStringLiteral("F4MEHR"));
    // The button offers both list forms through its menu, while the action behind F4 prints the
    // single-line list directly.
    Globales::SetButtonMenu(toolbar_, actions_.value(QStringLiteral("F4")), printMenu);
}

// Turns the field table into controls. Each control goes into bound_, the list base_ works with,
// and lookup lists also go into lookups_. The pages must exist before the first frame, since
// frameLayout() indexes them by tab.
void frmKDDetail::buildTabs() {
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    const char* const captions[] = {"Kesseldaten(&1)", "Fang/Tank (&2)", "SOLL-Werte (&3)"};
    QList<QGridLayout*> pages;
    for (const char* caption : captions) {
        auto* page = new QWidget(tabs_);
        auto* grid = new QGridLayout(page);
        tabs_->addTab(page, QString::fromUtf8(caption));
        pages.append(grid);
    }
    // the customer's number, with its picker, and address stand first
    QHash<QString, QGridLayout*> frames;
    // Returns the frame's grid, creating the frame on first use. The tab number is part of the
    // key, so equal titles on two tabs stay two frames.
    const auto frameLayout = [&](int tab, const char* title) -> QGridLayout* {
        const QString key = QString::number(tab) + QString::fromUtf8(title);
        if (QGridLayout* known = frames.value(key))
            return known;
        auto* frame = new QGroupBox(QString::fromUtf8(title), tabs_->widget(tab));
        auto* grid = new QGridLayout(frame);
        QGridLayout* page = pages.at(tab);
        // The number of frames already on the page gives the cell, two per row: the first frame
        // goes to row 0, column 0, the second to row 0, column 1, and the fifth, with index 4, to
        // row 2, column 0.
        const int index = page->count();
        page->addWidget(frame, index / 2, index % 2);
        frames.insert(key, grid);
        return grid;
    };
    // Fetched before the loop, so this frame is the first on its tab and the customer's rows 0 and
    // 1 are taken before the table's fields follow below them.
    QGridLayout* identity = frameLayout(0, kIdentity);
    customerNumber_ = new QLineEdit(tabs_);
    customerNumber_->setObjectName(QStringLiteral("txtKNR"));
    picker_ = new QToolButton(customerNumber_);
    picker_->setObjectName(QStringLiteral("cmdKNR"));
    picker_->setText(QStringLiteral("..."));
    Globales::PlaceButtonInTextBox(picker_, customerNumber_);
    // The menu's result goes straight to CustomerPicked(), which ignores an empty number and any
    // pick made while a stored installation is shown.
    connect(picker_, &QToolButton::clicked, this,
            [this] { CustomerPicked(Globales::ShowSearchColumnMenu()); });
    address_ = new QLabel(QStringLiteral("Kundenadresse ...."), tabs_);
    address_->setObjectName(QStringLiteral("lblAdresse"));
    auto* customerLabel = new QLabel(QStringLiteral("&Kund.Nr."), tabs_);
    customerLabel->setBuddy(customerNumber_); // Alt+K reaches the box; the "&" is not shown
    identity->addWidget(customerLabel, 0, 0);
    identity->addWidget(customerNumber_, 0, 1);
    identity->addWidget(address_, 1, 0, 1, 2);
    // The customer number is not a bound field and does not pass through the loop, so it needs its
    // own event filter to be checked on leaving.
    customerNumber_->installEventFilter(this);

    for (const DetailField& field : detailFields()) {
        QWidget* control = nullptr;
        switch (field.kind) {
        case DetailKind::Date: {
            auto* picker = new DateInput(tabs_);
            control = picker;
            if (QLatin1String(field.column) == QLatin1String("PRDat"))
                connect(picker, &DateInput::dateChanged, this, [this](const QDate& date) {
                    // Remembers only a valid date set while filling_ is off. Without that test,
                    // paging would replace the date kept for F9 by the one of each installation
                    // shown.
                    if (!filling_ && date.isValid())
                        rememberedInspection_ = date;
                });
            break;
        }
        case DetailKind::Moment: {
            auto* moment = new DateInput(tabs_, DateInput::Content::DateAndTime);
            moment->setVisible(false);
            control = moment;
            break;
        }
        case DetailKind::Lookup:
        case DetailKind::FuelGroup: {
            auto* list = new QComboBox(tabs_);
            // Collected in field order for now; the end of this method sorts them by lookup index.
            // The fuel group has no table behind it and gets its four fixed entries with their
            // codes, so "Öl" carries 1 and "Gas" 3.
            if (field.kind == DetailKind::Lookup)
                lookups_.append(list);
            else
                for (const auto& [text, code] : {std::pair{"?", 0}, {"Öl", 1}, {"Fest", 2}, {"Gas", 3}})
                    list->addItem(QString::fromUtf8(text), code);
            control = list;
            break;
        }
        case DetailKind::Unit: {
            auto* list = new QComboBox(tabs_);
            // Editable, so a unit that isn't among the suggestions can still be shown and typed.
            list->setEditable(true);
            list->addItems({QStringLiteral("cm"), QStringLiteral("mm"), QStringLiteral("cm2"),
                            QStringLiteral("mm2"), QStringLiteral("m2"), QStringLiteral("cm²")});
            control = list;
            break;
        }
        // Whole, Decimal, Number, Text and Hidden end here. All but Text are right-aligned, and
        // each box gets the event filter that leads to LeaveField().
        default: {
            auto* box = new QLineEdit(tabs_);
            if (field.kind != DetailKind::Text)
                box->setAlignment(Qt::AlignRight);
            if (field.kind == DetailKind::Hidden)
                box->setVisible(false);
            box->installEventFilter(this);
            control = box;
            break;
        }
        }
        control->setObjectName(QStringLiteral("fld") + QString::fromLatin1(field.column));
        // The tag ties the control to its table column. detailColumnOf() relies on the column
        // being the third part, so the order of the parts must stay.
        control->setProperty("tag",
                             QStringLiteral("DB;KDKesseldaten;%1;%2")
                                 .arg(QString::fromLatin1(field.column), QString::fromLatin1(field.type)));
        bound_.append(control);
        // Fields kept out of sight get a parent but no label or grid cell. They are already in
        // bound_, so they are handed to base_ like the visible ones.
        if (field.kind == DetailKind::Hidden || field.kind == DetailKind::Moment) {
            control->setParent(tabs_->widget(0));
            continue;
        }
        QGridLayout* grid = frameLayout(field.tab, field.frame);
        // An empty QGridLayout already reports one row, so the first field of a new frame lands in
        // row 1. In the identity frame rows 0 and 1 are taken, and the fields start in row 2.
        const int row = grid->rowCount();
        auto* label = new QLabel(QString::fromUtf8(field.label), tabs_);
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row, 1);
    }
    // The stretch goes to the empty row below the last frame, which takes up spare height and
    // keeps the frames together at the top.
    for (QGridLayout* page : pages)
        page->setRowStretch(page->rowCount(), 1);
    // the lists by their lookup table, in the order they are checked
    QList<QComboBox*> ordered(lookups_.size());
    // lookups_ holds the lists in field order, where the tank types (4) come before the fuels (3).
    // Walking the table again pairs each list with its index: the fourth list goes to place 4, the
    // fifth to place 3. After this, lookups_.at(i) belongs to detailLookups().at(i).
    int next = 0;
    for (const DetailField& field : detailFields())
        if (field.kind == DetailKind::Lookup)
            ordered[field.lookup] = lookups_.at(next++);
    lookups_ = ordered;
}

// Returns nullptr when no control has the column. Several callers use the result for KundenID and
// KeNr without a test, so both must remain line edits in the field table.
QWidget* frmKDDetail::Field(const QString& column) const {
    for (QWidget* control : bound_)
        if (detailColumnOf(control).compare(column, Qt::CaseInsensitive) == 0)
            return control;
    return nullptr;
}

// --- Loading ------------------------------------------------------------------

bool frmKDDetail::fillLookupLists() {
    // Goes through all the tables before reporting, so that one message can name every empty one.
    // The collected pointers stay valid because detailLookups() returns a static list.
    QList<const DetailLookup*> empty;
    for (int i = 0; i < lookups_.size(); ++i) {
        const DetailLookup& lookup = detailLookups().at(i);
        std::unique_ptr<InstallationLookup> table = lookup.make();
        QComboBox* list = lookups_.at(i);
        list->clear();
        table->SetContainer(list);
        table->FillContainer();
        // Detaches the list before the table object is destroyed at the end of this pass; the
        // filled entries stay in the combo box.
        table->SetContainer(nullptr);
        if (list->count() == 0)
            empty << &lookup;
        else
            list->setCurrentIndex(0);
    }
    if (empty.isEmpty())
        return true;
    Globales::ShowGermanMessage(emptyLookupsMessage(empty), MsgStyle::Critical, QString());
    return false;
}

// The lists in the order of the lookup table indices of the field table.
bool frmKDDetail::Load() {
    // The caller must have set base_, and neu_ for a new installation, beforehand. False means
    // there is nothing to show: either base_ is missing or a lookup table is empty, which the user
    // has then been told.
    if (!base_)
        return false;
    Globales::RestoreWindowPos(this);
    if (!fillLookupLists())
        return false;
    if (auto* fuelGroup = qobject_cast<QComboBox*>(Field(QStringLiteral("OEFG"))))
        fuelGroup->setCurrentIndex(0);
    for (const char* unit : {"EinheitRF", "EinheitVS"})
        if (auto* list = qobject_cast<QComboBox*>(Field(QString::fromLatin1(unit))))
            list->setEditText(QStringLiteral("cm"));
    // Hands the controls over before FillNeu() or FillForm() runs. The defaults above are set
    // earlier still, so that values from base_ can replace them.
    base_->FormControls(bound_);
    if (neu_) {
        // filling_ keeps an inspection date preset for the new installation from being remembered
        // for F9, and stops the leave checks meanwhile.
        filling_ = true;
        base_->FillNeu();
        filling_ = false;
        const QVariant kundenId = base_->FeldByName(QStringLiteral("KundenID"));
        qobject_cast<QLineEdit*>(Field(QStringLiteral("KundenID")))->setText(kundenId.toString());
        customerNumber_->setText(base_->FeldByName(QStringLiteral("KNR")).toString());
        address_->setText(base_->KundeNameAdresse());
        // Customer and installation number can be chosen only while the installation is new.
        // Paging is switched off because there is no stored row to move from; Blaettern() also
        // returns at once while neu_ is set.
        customerNumber_->setReadOnly(false);
        qobject_cast<QLineEdit*>(Field(QStringLiteral("KeNr")))->setReadOnly(false);
        picker_->setEnabled(true);
        actions_.value(QStringLiteral("PGUP"))->setEnabled(false);
        actions_.value(QStringLiteral("PGDN"))->setEnabled(false);
    } else {
        setEditMode();
        fillFromBase();
    }
    tabs_->setCurrentIndex(0);
    // Comes last, after the fields have been filled, so that the values just loaded don't count as
    // edits when the window is closed.
    rememberShownValues();
    return true;
}

void frmKDDetail::rememberShownValues() {
    unsaved_.Remember();
}

bool frmKDDetail::Edited() const {
    return base_ && unsaved_.Changed();
}

// Esc, the close button and the window's own close box arrive here. When MayLeave() says no the
// window stays open; otherwise QDialog::reject() goes on to done().
void frmKDDetail::reject() {
    if (unsaved_.MayLeave(Edited()))
        QDialog::reject();
}

// The customer and number of a stored installation are locked here; NummerAendern() is the way to
// change the number. The box's setText() still works while it is read-only.
void frmKDDetail::setEditMode() {
    customerNumber_->setReadOnly(true);
    qobject_cast<QLineEdit*>(Field(QStringLiteral("KeNr")))->setReadOnly(true);
    picker_->setEnabled(false);
    actions_.value(QStringLiteral("PGUP"))->setEnabled(true);
    actions_.value(QStringLiteral("PGDN"))->setEnabled(true);
}

// Shows the base object's current installation; the date pickers start
// empty so that a missing date never shows the previous installation's.
void frmKDDetail::fillFromBase() {
    filling_ = true;
    for (QWidget* control : bound_)
        if (auto* picker = qobject_cast<DateInput*>(control))
            picker->setDate(QDate());
    base_->FillForm();
    showUnknownLookups();
    filling_ = false;
    // Must follow FillForm(), because the caption reads the installation number from its box and
    // not from base_.
    showCustomer();
}

// A stored number that its lookup table lacks is shown as unknown and kept
// on save, never replaced by another entry of the list.
void frmKDDetail::showUnknownLookups() {
    for (const DetailField& field : detailFields()) {
        if (field.kind != DetailKind::Lookup)
            continue;
        QComboBox* list = lookups_.at(field.lookup);
        // Removes the unknown entry left by the installation shown before, so such entries don't
        // pile up. Counting down keeps the remaining indices right after a removal.
        for (int i = list->count() - 1; i >= 0; --i)
            if (list->itemData(i, kUnknownItemRole).toBool())
                list->removeItem(i);
        const std::optional<double> stored =
            Globales::ReadNumber(base_->FeldByName(QString::fromLatin1(field.column)));
        // No stored number leaves the list without a selection, so it doesn't look as if the first
        // entry had been chosen.
        if (!stored) {
            list->setCurrentIndex(-1);
            continue;
        }
        const int found = list->findData(qint64(*stored));
        if (found >= 0) {
            list->setCurrentIndex(found);
            continue;
        }
        // The added entry carries the stored number as its data, like a regular one. A stored 17
        // that the table lacks appears as "[unbekannt: 17]", and the role set below marks it for
        // removal at the next fill.
        list->addItem(QStringLiteral("[unbekannt: %1]").arg(qint64(*stored)), qint64(*stored));
        list->setItemData(list->count() - 1, true, kUnknownItemRole);
        list->setCurrentIndex(list->count() - 1);
    }
}

void frmKDDetail::showCustomer() {
    const QString knr = base_->FeldByName(QStringLiteral("KNR")).toString();
    customerNumber_->setText(knr);
    address_->setText(base_->KundeNameAdresse());
    setCaption(knr, base_->FeldByName(QStringLiteral("NAME1")).toString());
}

void frmKDDetail::setCaption(const QString& knr, const QString& name) {
    const auto* number = qobject_cast<QLineEdit*>(Field(QStringLiteral("KeNr")));
    QString caption = QStringLiteral("Kesseldaten Detail von Kunde: ") + knr + QLatin1Char(' ') + name +
                      QStringLiteral(" Kessel: ") + number->text();
    if (designerChord_->Armed())
        caption = QStringLiteral("FORMULARDESIGNER! ") + caption;
    setWindowTitle(caption);
}

// --- Leaving fields -------------------------------------------------------------

bool frmKDDetail::LeaveCustomerNumber() {
    if (!neu_ || customerNumber_->isReadOnly())
        return false;
    const long kundenId = base_->ExistiertKNR(customerNumber_->text().trimmed());
    if (kundenId == 0) {
        paint(customerNumber_, true);
        Globales::ShowMessage(
            QStringLiteral("Es ist kein Kunde mit dieser Kundennummer vorhanden. Sie müssen eine "
                           "gültige Kundennummer eingeben !"),
            MsgStyle::Critical, QString());
        return true;
    }
    paint(customerNumber_, false);
    // The row is linked to its customer by this hidden ID, not by the number typed. Speichern()
    // checks the ID again for a new installation.
    qobject_cast<QLineEdit*>(Field(QStringLiteral("KundenID")))->setText(QString::number(kundenId));
    // Proposes the next installation number: a customer whose highest is 3 gets 4. With 0, no
    // installation yet, the box keeps what it holds.
    const long highest = base_->ExistiertKessel(QString::number(kundenId));
    if (highest > 0)
        qobject_cast<QLineEdit*>(Field(QStringLiteral("KeNr")))->setText(QString::number(highest + 1));
    QString knr, name, addressLine;
    if (base_->KundeDaten(kundenId, knr, name, addressLine)) {
        address_->setText(addressLine);
        setCaption(knr, name);
    }
    return false;
}

void frmKDDetail::CustomerPicked(const QString& knr) {
    if (knr.isEmpty() || !neu_)
        return;
    customerNumber_->setText(knr);
    const long kundenId = base_->ExistiertKNR(knr);
    qobject_cast<QLineEdit*>(Field(QStringLiteral("KundenID")))->setText(QString::number(kundenId));
    QString number, name, addressLine;
    if (base_->KundeDaten(kundenId, number, name, addressLine)) {
        address_->setText(addressLine);
        setCaption(number, name);
    }
}

// Checks in steps: a number at all, then a whole number of at least 1, then, for a new
// installation only, that the customer doesn't have it yet. A read-only box is skipped, so paging
// through stored rows never asks.
bool frmKDDetail::LeaveKeNr() {
    auto* box = qobject_cast<QLineEdit*>(Field(QStringLiteral("KeNr")));
    if (box->isReadOnly())
        return false;
    if (!Globales::ReadNumberText(box->text())) {
        Globales::ShowMessage(QStringLiteral("Sie müssen eine Zahl eingeben !"), MsgStyle::Critical,
                              QString());
        return true;
    }
    LineEditBox checked(*box);
    if (Globales::ValidateIntegerField(checked,
                                       {.allowEmpty = false, .min = 1.0, .max = std::nullopt, .pattern = {}}))
        return true;
    if (!neu_)
        return false;
    const long kundenId =
        long(Globales::ReadNumberText(qobject_cast<QLineEdit*>(Field(QStringLiteral("KundenID")))->text())
                 .value_or(0));
    const long keNr = long(Globales::ReadNumberText(box->text()).value_or(0));
    if (!base_->KeNrVergeben(kundenId, keNr)) {
        paint(box, false);
        return false;
    }
    paint(box, true);
    // For this state a number already in use brings a message but the focus may leave; elsewhere
    // the user is held in the box until the number is free. The box is red in both cases.
    if (clsFS().Bundesland() == kSalzburgState) {
        Globales::ShowMessage(
            QStringLiteral("Es gibt bereits einen Kessel mit dieser Nummer.\r\nSie sollten eine "
                           "andere Kesselnummer eingeben! "),
            MsgStyle::Critical, QString());
        return false;
    }
    Globales::ShowMessage(
        QStringLiteral("Es gibt bereits einen Kessel mit dieser Nummer für diesen Kunden.\r\nSie "
                       "müssen eine andere Kesselnummer eingeben ! "),
        MsgStyle::Critical, QString());
    return true;
}

bool frmKDDetail::LeaveField(QLineEdit* box) {
    const QString column = detailColumnOf(box);
    if (column.compare(QLatin1String("KeNr"), Qt::CaseInsensitive) == 0)
        return LeaveKeNr();
    const DetailField* field = detailFieldOf(column);
    if (!field || (field->kind != DetailKind::Whole && field->kind != DetailKind::Decimal))
        return false;
    // Must run before the range check below, which would take the nearer bound: 130 months is
    // refused with a message and stays in the box to be corrected, instead of turning into 120.
    if (const std::optional<QString> refusal = boundsRefusal(*field, box->text())) {
        paint(box, true);
        box->selectAll();
        Globales::ShowMessage(*refusal, MsgStyle::Exclamation, QString());
        return true;
    }
    paint(box, false);
    LineEditBox checked(*box);
    const Globales::NumberRange range{
        .allowEmpty = field->allowEmpty, .min = field->min, .max = field->max, .pattern = {}};
    return field->kind == DetailKind::Whole ? Globales::ValidateIntegerField(checked, range)
                                            : Globales::ValidateDecimalField(checked, range);
}

bool frmKDDetail::eventFilter(QObject* watched, QEvent* event) {
    // filling_ skips changes made by code. validating_ prevents a second check when the message
    // shown by the first one moves the focus again.
    if (event->type() != QEvent::FocusOut || filling_ || validating_)
        return QDialog::eventFilter(watched, event);
    // a message box or a pop-up taking the focus does not leave the field
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return QDialog::eventFilter(watched, event);
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || !isVisible())
        return QDialog::eventFilter(watched, event);
    validating_ = true;
    const bool keep = box == customerNumber_ ? LeaveCustomerNumber() : LeaveField(box);
    validating_ = false;
    // The focus is still on its way to the next control at this point, so it is fetched back only
    // after the event has run its course. Naming the box as context drops the call if the box is
    // destroyed first.
    if (keep)
        QTimer::singleShot(0, box, [box] { box->setFocus(); });
    return QDialog::eventFilter(watched, event);
}

// --- Actions -------------------------------------------------------------------

bool frmKDDetail::kundenIdIsKnown() const {
    QString knr, name, addressLine;
    const std::optional<double> id =
        Globales::ReadNumberText(qobject_cast<QLineEdit*>(Field(QStringLiteral("KundenID")))->text());
    return id && base_->KundeDaten(long(*id), knr, name, addressLine);
}

// A field that refuses numbers beyond its range stores none, even when it
// was never left: the save names the field and shows it. (The fields that
// take the nearer bound when left keep their 0 of a new installation.)
bool frmKDDetail::refusedOnSave() {
    for (const DetailField& field : detailFields()) {
        auto* box = qobject_cast<QLineEdit*>(Field(QString::fromLatin1(field.column)));
        const std::optional<QString> refusal = box ? boundsRefusal(field, box->text()) : std::nullopt;
        if (!refusal)
            continue;
        saveMessage(saveFailedText() + QStringLiteral("\r\n\r\n") + *refusal, MsgStyle::Critical);
        // Brings the field's tab to the front first; a box on a hidden page could not take the
        // focus where the user sees it.
        tabs_->setCurrentIndex(field.tab);
        paint(box, true);
        box->setFocus();
        box->selectAll();
        return true;
    }
    return false;
}

bool frmKDDetail::Speichern(bool successMessage) {
    // The range check comes before anything is changed, so a refused save leaves even the time
    // stamp as it was.
    if (!base_ || refusedOnSave())
        return false;
    // Written into the hidden control before the row is stored, so that the time of the save is
    // part of the same form data.
    if (auto* moment = qobject_cast<DateInput*>(Field(QStringLiteral("Timestamp"))))
        moment->setDateTime(Clock::now());
    bool saved = false;
    if (neu_) {
        if (!kundenIdIsKnown()) {
            paint(customerNumber_, true);
            Globales::ShowMessage(
                QStringLiteral("Es ist kein Kunde mit dieser Kundennummer vorhanden. Sie müssen "
                               "eine gültige Kundennummer eingeben !"),
                MsgStyle::Critical, QString());
            return false;
        }
        saved = base_->CreateFromForm();
        if (saved) {
            if (successMessage)
                setEditMode();
            else {
                actions_.value(QStringLiteral("PGUP"))->setEnabled(true);
                actions_.value(QStringLiteral("PGDN"))->setEnabled(true);
            }
            // From here on the installation counts as stored: the next save takes the
            // SaveFromForm() path and paging is allowed. The form is then refilled from base_ to
            // show what it now holds.
            neu_ = false;
            fillFromBase();
        }
    } else {
        saved = base_->SaveFromForm();
    }
    if (!saved) {
        saveMessage(saveFailedText(), MsgStyle::Critical);
        return false;
    }
    // Only a successful save resets the baseline; after a failed one the edits still count as
    // unsaved. successMessage silences the good news alone, a failure is reported either way.
    rememberShownValues();
    if (successMessage)
        saveMessage(QString::fromUtf8(Globales::Lang("Speichern erfolgreich!", "Salvataggio riuscito!")),
                    MsgStyle::Information);
    return true;
}

// Moves to the next or previous installation. With saveFirst a failed save stops the move, so the
// user stays with the entries that could not be stored.
void frmKDDetail::Blaettern(bool forward, bool saveFirst) {
    if (!base_ || neu_)
        return;
    if (saveFirst && !Speichern())
        return;
    filling_ = true;
    for (QWidget* control : bound_)
        if (auto* picker = qobject_cast<DateInput*>(control))
            picker->setDate(QDate());
    const bool moved = forward ? base_->Naechster() : base_->Vorheriger();
    showUnknownLookups();
    filling_ = false;
    const QString ahead = forward ? QStringLiteral("PGDN") : QStringLiteral("PGUP");
    const QString aheadSaving = forward ? QStringLiteral("SHIFTPGDN") : QStringLiteral("SHIFTPGUP");
    // The buttons in the direction taken stay on only if there was a row to move to. Paging
    // forward at the last installation turns PGDN and SHIFTPGDN off, and the two backward buttons
    // are switched on below.
    actions_.value(ahead)->setEnabled(moved);
    actions_.value(aheadSaving)->setEnabled(moved);
    if (moved) {
        showCustomer();
        rememberShownValues(); // at an end the fields keep what was typed
    }
    actions_.value(forward ? QStringLiteral("PGUP") : QStringLiteral("PGDN"))->setEnabled(true);
    actions_.value(forward ? QStringLiteral("SHIFTPGUP") : QStringLiteral("SHIFTPGDN"))->setEnabled(true);
    // Lets the window repaint before returning. A waiting key press can start this method again
    // from inside the call, so it must stay the last step, after the fields and buttons are
    // settled.
    QCoreApplication::processEvents();
}

void frmKDDetail::NummerAendern() {
    if (!base_ || neu_)
        return;
    auto* box = qobject_cast<QLineEdit*>(Field(QStringLiteral("KeNr")));
    const QString before = box->text();
    frmKDNummer dialog(this);
    // Offers the current number for editing; text that can't be read as a number becomes 0.
    dialog.Kesselnummer(long(Globales::ReadNumberText(before).value_or(0)));
    if (Interaction::current().runModal(dialog) != QDialog::Accepted)
        return;
    Globales::MouseBusy();
    // SaveFromForm() reads the controls, so the new number must be in the box before the call.
    // That is also why a failure has to put the old one back.
    box->setText(QString::number(dialog.Kesselnummer()));
    const bool saved = base_->SaveFromForm();
    Globales::MouseNormal();
    if (!saved) {
        box->setText(before); // the number stays what is stored
        saveMessage(saveFailedText(), MsgStyle::Critical);
        return;
    }
    rememberShownValues(); // the whole row was stored with the number
    showCustomer();
}

void frmKDDetail::PruefdatumUebernehmen() {
    if (!base_)
        return;
    // The date comes from the last valid inspection date entered in this window. Having typed it
    // once, the user can page on and press F9 at each further installation to set and save it
    // there.
    if (!rememberedInspection_.isValid()) {
        Globales::ShowMessage(
            QStringLiteral(
                "Sie haben noch kein Prüfdatum gesetzt. Sie müssen zuerst bei einem Kunden ein Prüfdatum "
                "eingeben/ändern, erst dann können Sie dieses Datum mit \"F9\" auch anderen Kunden "
                "zuweisen. Nach \"F9\" werden die Änderungen in den Kesseldatmmdaten automatisch "
                "gespeichert!"),
            MsgStyle::Information, QString());
        return;
    }
    if (auto* picker = qobject_cast<DateInput*>(Field(QStringLiteral("PRDat"))))
        picker->setDate(rememberedInspection_);
    // Saves without the success message, so that giving the same date to many installations in a
    // row isn't interrupted; errors are still shown.
    Speichern(false);
}

void frmKDDetail::Drucken(const QString& formKey) {
    if (!base_)
        return;
    // Prints what the detail query of base_ selects. If that is empty, the base query with its
    // closing semicolon takes its place.
    QString sql = base_->ReturnDetailSQL();
    if (sql.isEmpty())
        sql = clsKD::BaseSql() + QLatin1Char(';');
    ListPrint::Job job;
    job.formKey = formKey;
    job.sql = sql;
    job.dataset = QStringLiteral("Kessel");
    // switches of the report: no info lines, no services
    for (const char* name : {"Infozeilen", "Leistungen"})
        job.variables.append({.name = QString::fromLatin1(name),
                              .value = QStringLiteral("F"),
                              .numeric = false,
                              .valueType = ReportEngine::ValueType::Boolean});
    // An armed designer applies to one print only: the flag goes into the job, and the designer is
    // disarmed after the call, so the next print runs normally.
    job.design = designerChord_->Armed();
    ListPrint::Print(job);
    designerChord_->Disarm();
}

// Closing saves nothing; it keeps the window's place and lets the base
// object go.
void frmKDDetail::done(int result) {
    Globales::SaveWindowPos(this);
    // The controls belong to this window and go with it, so base_ must not keep the list. Load()
    // hands over a new one the next time.
    if (base_)
        base_->FormControls({});
    QDialog::done(result);
}
