/*
 * Builds the editor for the firm's master record from a table of field descriptions, and loads,
 * checks, saves and prints that record. BuildPages walks the table and lets BuildControl create
 * the widgets, which are tagged with their database column and collected in bound_. Load fills the
 * lists, hands bound_ to the clsFS object and has it fill the form; Speichern lets the same object
 * write the form back. Controls are found by column name through byColumn_, so the names in the
 * table and in the methods must agree. Release ends the connection to the clsFS object, whether
 * the dialog is closed or destroyed.
 */
#include "reference/frmFirmenstamm.h"

#include "core/base/LangText.h"
#include "core/base/ProcessValues.h"
#include "core/binding/ControlBinding.h"
#include "core/settings/clsFS.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/LeaveCheck.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/ListPrint.h"
#include "core/ui/MyRichTextBox.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/UnsavedChanges.h"
#include "core/ui/WindowHelpers.h"
#include "reference/clsBA.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

// The kind selects the widget in BuildControl. BuildPages looks at it again, because Check and
// RichText take a whole form row without a separate label.
enum class FirmFieldKind {
    Text,             // line edit
    Number,           // line edit whose text must be a number
    Check,            // check box with its own caption
    Choice,           // drop-down list with fixed items "text=value|..."
    Language,         // drop-down list filled when the window loads
    ConstructionType, // drop-down list of the construction types
    Date,             // date picker
    Memo,             // multi-line text box
    RichText,         // rich-text control
};

// One bound control of the editor: page (1 to 7), group box (null: the
// page itself), label or caption, kind, FS column and the tag's type letter.
struct FirmField {
    // Counted from 1, while the list of page widgets starts at 0; BuildPages subtracts 1.
    int page;
    const char* group;
    const char* label;
    FirmFieldKind kind;
    const char* column;
    const char* type;
    const char* items = nullptr;  // Choice: "text=value|text=value"
    const char* suffix = nullptr; // a text after the control ("Tage", "%", "/")
    unsigned flags = 0;
};

namespace {

using FK = FirmFieldKind;

namespace FirmFlag {
// Each value is a single bit, so flags can be joined: TenBlanks | SameRow is 12, NoNumberCheck |
// Percent is 17.
enum : unsigned {
    NoNumberCheck = 1, // the number is not checked when the box is left
    NoSelectAll = 2,   // the box keeps the cursor where it was clicked
    TenBlanks = 4,     // preset to ten blanks
    SameRow = 8,       // stands in the row of the control before it
    Percent = 16,      // a percentage: 0 to 100
};
} // namespace FirmFlag

// A group's caption is more than display text: together with the page number it is the key that
// gathers fields into one box, and it becomes the box's object name. Two of them are also compared
// in BuildPages to find the boxes that depend on the federal state.
const char* const kFirmHead = "Firmenkopf ";
const char* const kFirmProof = "Gebühren- Nachweis";
const char* const kFirmFooter = "Fußzeilen";
const char* const kFirmImmediate = "Sofortfaktur";
const char* const kFirmBilling = "Fakturierung/Tarifberechnung";
const char* const kFirmGeneral = "Allgemeines";
const char* const kFirmDunning = "Mahnung";
const char* const kFirmAccounts = "Konten";
const char* const kFirmUpperAustria = "Bundeslandspezifische Einstellungen Oberösterreich";
const char* const kFirmTyrol = "Bundeslandspezifische Einstellungen Tirol";
const char* const kFirmUserCodes = "&User-Codes";
const char* const kFirmInspector = "Daten Prüforgan";
const char* const kFirmFindingsHead = "Kopfzeile Befunde (Firmenstamm_Befundkopf)";
const char* const kFirmFindingsFoot = "Fusszeile Befunde (Firmenstamm_Befundfuss)";
const char* const kFirmCustomers = "Programmverhalten Kunden allgemein";
const char* const kFirmServices = "Standardeinstellungen Leistungsoptionen";
const char* const kFirmAccounting = "Standardeinstellungen Abrechnung";

// The order of the entries is the order on screen: a group box appears where its first field
// stands, and a SameRow field joins the row of the field before it. Column names have to be
// unique, since a second entry would replace the first in byColumn_. Load and the handlers look up
// some columns without testing for null, so removing such an entry means changing them too.
const QList<FirmField>& firmFields() {
    using namespace FirmFlag;
    static const QList<FirmField> fields = {
        {1, kFirmHead, "&1. Zeile", FK::Text, "Firmenkopf1", "A"},
        {1, kFirmHead, "&2. Zeile", FK::Text, "Firmenkopf2", "A"},
        {1, kFirmHead, "&3. Zeile", FK::Text, "Firmenkopf3", "A"},
        {1, kFirmHead, "&4. Zeile", FK::Text, "Firmenkopf4", "A"},
        {1, kFirmHead, "&5. Zeile", FK::Text, "Firmenkopf5", "A"},
        {1, kFirmProof, "&1. Zeile", FK::Text, "Nachweis1", "A"},
        {1, kFirmProof, "&2. Zeile", FK::Text, "Nachweis2", "A"},
        {1, kFirmProof, "&3. Zeile", FK::Text, "Nachweis3", "A"},
        {1, kFirmProof, "&4. Zeile", FK::Text, "Nachweis4", "A"},
        {1, kFirmFooter, "&1. Zeile", FK::Text, "NachweisFuss1", "A"},
        {1, kFirmFooter, "&2. Zeile", FK::Text, "NachweisFuss2", "A"},
        {1, nullptr, "&Unterschrift", FK::Text, "Unterschrift", "A"},
        {1, nullptr, "", FK::Text, "Leistung_Kehrung", "A", nullptr, nullptr, TenBlanks},
        {1, nullptr, "", FK::Text, "Leistung_Sondernummer", "A", nullptr, nullptr, TenBlanks | SameRow},
        {1, nullptr, "Kennbuchstabe Kehrung", FK::Text, "KehrKennung", "A", nullptr, nullptr, NoSelectAll},
        {1, nullptr, "&Kurs", FK::Number, "Euro_Kurs", "N", nullptr, nullptr, NoNumberCheck},
        {1, nullptr, "&Euro ausweisen", FK::Check, "Euro_Ausweisen", "B"},
        {1, nullptr, "Preisliste", FK::Choice, "Code_BruttoNetto", "N", "Brutto=0|Netto=1"},
        {1, nullptr, "Pauschale runden", FK::Choice, "Code_Runden", "N",
         "Aufrunden=0|Abrunden=1|Kaufmännisch runden=2"},
        {1, nullptr, "Angezeigte Währung", FK::Choice, "AngezeigteWaehrung", "N", "ATS=0|EUR=1"},
        {1, nullptr, "&eMail-Adresse", FK::Text, "eMailadresse", "A"},
        {1, nullptr, "Web-Adresse", FK::Text, "wwwAdresse", "A"},
        {1, nullptr, "Kennummer (zB WTG)", FK::Text, "KennNummer", "A"},

        {2, kFirmImmediate, "Kundennummer für &Leerkunde", FK::Text, "SofortfakturDummyKunde", "A", nullptr,
         nullptr, NoSelectAll},
        {2, kFirmImmediate, "Letzte &Artikelrechnungsnr.", FK::Number, "RechnungArtikelNummer", "N"},
        {2, kFirmImmediate, "Eigener &Nummernkreis für Artikelrechnung", FK::Check,
         "RechnungArtikelEigenerNummernkreis", "B"},
        {2, kFirmImmediate, "&Rückstand/Guthaben ausweisen", FK::Check, "ArtRechGutRueckausweisen", "B"},
        {2, kFirmImmediate, "&OP bei Bankeinzugskunden speichern", FK::Check, "ArtRechOPSpeichern", "B"},
        {2, kFirmBilling, "Ortsklasse beim Kunden ignorieren und immer Ortsklasse A-1 verwenden", FK::Check,
         "OrtsklasseIgnorieren", "B"},
        {2, kFirmBilling, "&Faktura End-Beträge runden", FK::Choice, "FakturaRunden", "N",
         "0-Nicht Runden=0|1-Abrunden=1|2-Aufrunden=2|3-Kfm. Runden=3"},
        {2, kFirmBilling, "&Rückstand nicht berücksichtigen", FK::Number, "RueckstandTage", "N", nullptr,
         "Tage"},
        {2, kFirmBilling, "Aktuelle &Journalnummer/Zeile", FK::Number, "JournalSeite", "N", nullptr, "/"},
        {2, kFirmBilling, "", FK::Number, "JournalZeile", "N", nullptr, nullptr, SameRow},
        {2, kFirmBilling, "Mehr&wertsteuer", FK::Number, "Mehrwertsteuer", "N", nullptr, nullptr, Percent},
        {2, kFirmBilling, "Letzte Rfk-&Rechnungsnr.", FK::Number, "RechnungNummer", "N"},
        {2, kFirmBilling, "Detailpositionen", FK::Choice, "Code_Detailpositionen", "N",
         "0-Summe=0|1-Detail=1|2-Summe Diskfakturierung=2|3-Detail Diskfakturierung=3"},
        {2, kFirmBilling, "Bauartentext für Zuschläge", FK::ConstructionType, "ZuschlagBauart", "N!"},
        {2, kFirmBilling, "&Mindest-Objektgebühr", FK::Number, "Mindestobjektgebuehr", "N"},
        {2, kFirmBilling, "Bagatellbetrag Faktura", FK::Number, "BagatellFaktura", "N"},
        {2, kFirmBilling, "&Abrechnungsjahr", FK::Number, "Abrechnungsjahr", "N"},
        {2, kFirmGeneral, "&Postvermerk 1", FK::Text, "Postvermerk1", "A"},
        {2, kFirmGeneral, "P&ostvermerk 2", FK::Text, "Postvermerk2", "A"},
        {2, kFirmGeneral, "&Verwendungszweck", FK::Text, "Verwendungszweck", "A"},
        {2, kFirmGeneral, "&Steuernummer (UID)", FK::Text, "Steuernummer", "A"},
        {2, kFirmDunning, "&Überziehungstage", FK::Number, "Ueberziehungstage", "N"},
        {2, kFirmDunning, "Mahn&intervall", FK::Number, "Mahnintervall", "N"},
        {2, kFirmDunning, "Bagatellb. &Mahnung", FK::Number, "BagatellMahnung", "N"},
        {2, kFirmDunning, "Verzugs&zinsen", FK::Number, "Verzugszinsen", "N", nullptr, nullptr, Percent},
        {2, kFirmDunning, "Mahnspesen 1.-3. Mahnung", FK::Number, "Mahnspesen1", "N"},
        {2, kFirmDunning, "", FK::Number, "Mahnspesen2", "N", nullptr, nullptr, SameRow},
        {2, kFirmDunning, "", FK::Number, "Mahnspesen3", "N", nullptr, nullptr, SameRow},
        {2, kFirmDunning, "Mahnspesen", FK::Choice, "Code_Mahnspesen", "N", "Nicht speichern=0|Speichern=1"},
        {2, kFirmDunning, "Verzugszinsen ab Mahnstufe", FK::Number, "VerzugsZinsenAbMahnstufe", "N"},
        {2, kFirmAccounts, "&Kundenforderungen", FK::Number, "Konto_Kundenforderungen", "N"},
        {2, kFirmAccounts, "Mehrwer&tsteuer", FK::Number, "Konto_Mehrwertsteuer", "N"},
        {2, kFirmAccounts, "Erlöse &Dienstleistungen", FK::Number, "Konto_ErloeseDienstleistungen", "N"},
        {2, kFirmAccounts, "Erlöse Mahn&spesen", FK::Number, "Konto_ErloeseMahnspesen", "N"},
        {2, kFirmAccounts, "Erlöse &Artikel", FK::Number, "Konto_ErloeseArtikel", "N"},
        {2, kFirmAccounts, "&Forderungen Artikel", FK::Number, "Konto_KundenforderungenArtikel", "N"},

        {3, nullptr, "Land", FK::Choice, "Code_Land", "N", "Italien=1|Österreich=0"},
        {3, nullptr, "Formulartyp", FK::Choice, "Code_Formulartyp", "N", "Italien=1|Österreich=0"},
        {3, nullptr, "Sprache", FK::Language, "Code_Sprache", "N!"},
        {3, nullptr, "Bundesland", FK::Choice, "Code_Bundesland", "N",
         "Wien=1|Vorarlberg=2|Niederösterreich=3|Oberösterreich=4|Salzburg=5|Tirol=6|Burgenland=7|"
         "Steiermark=8|Kärnten=9|Südtirol=10|Trentin=11"},
        {3, kFirmUpperAustria, "Ja, mitzählen. (Standard: Nein)", FK::Check, "OOETarifAlleZaehlen", "B"},
        {3, kFirmTyrol, "Teiler auf Faktur ausweisen (z.B. \"1/4 Jahresgebühr\") (Standard: Ja)", FK::Check,
         "TeilerAusweisen", "B"},
        {3, kFirmTyrol, "Hauptüberprüfungsgebühr", FK::Number, "HauptGebuehr", "N", nullptr, "%",
         NoNumberCheck | Percent},

        {4, kFirmUserCodes, "User-Code", FK::Number, "UserCode", "N"},
        {4, kFirmUserCodes, "01", FK::Number, "UserCode01", "N"},
        {4, kFirmUserCodes, "02", FK::Number, "UserCode02", "N"},
        {4, kFirmUserCodes, "03", FK::Number, "UserCode03", "N"},
        {4, kFirmUserCodes, "04", FK::Number, "UserCode04", "N"},
        {4, kFirmUserCodes, "05", FK::Number, "UserCode05", "N"},
        {4, kFirmUserCodes, "06", FK::Number, "UserCode06", "N"},
        {4, kFirmUserCodes, "07", FK::Number, "UserCode07", "N"},
        {4, kFirmUserCodes, "08", FK::Number, "UserCode08", "N"},
        {4, kFirmUserCodes, "09", FK::Number, "UserCode09", "N"},
        {4, kFirmUserCodes, "10", FK::Number, "UserCode10", "N"},

        {5, nullptr, "Mahntext 1. Mahnung Langform", FK::Memo, "Mahntext1Lang", "A"},
        {5, nullptr, "Mahntext 2. Mahnung Langform", FK::Memo, "Mahntext2Lang", "A"},
        {5, nullptr, "Mahntext 3. Mahnung Langform", FK::Memo, "Mahntext3Lang", "A"},
        {5, nullptr, "Mahntext 1. Mahnung Kurzform", FK::Memo, "Mahntext1Kurz", "A"},
        {5, nullptr, "Mahntext 2. Mahnung Kurzform", FK::Memo, "Mahntext2Kurz", "A"},
        {5, nullptr, "Mahntext 3. Mahnung Kurzform", FK::Memo, "Mahntext3Kurz", "A"},
        {5, nullptr, "Zahlungs- erinnerung Langform", FK::Memo, "ZahlungserinnerungLang", "A"},
        {5, nullptr, "Zahlungs- erinnerung Kurzform", FK::Memo, "ZahlungserinnerungKurz", "A"},

        {6, kFirmInspector, "&Name des Prüforgans", FK::Text, "PruefOrgan_Name", "A"},
        {6, kFirmInspector, "&Betriebsbezeichnung", FK::Text, "PruefOrgan_Betrieb", "A"},
        {6, kFirmInspector, "Postleitzahl und &Ort", FK::Text, "PruefOrgan_OrtPLZ", "A"},
        {6, kFirmInspector, "&Straße und Hausnummer", FK::Text, "PruefOrgan_StrasseNr", "A"},
        {6, kFirmInspector, "&Prüfernummer", FK::Text, "PruefOrgan_Pruefnummer", "A"},
        {6, kFirmInspector, "&Datum des letzten Bescheids", FK::Date, "PruefOrgan_BescheidDatum", "D"},
        {6, kFirmFindingsHead, "", FK::RichText, "Befundkopf", "A"},
        {6, kFirmFindingsFoot, "", FK::RichText, "Befundfuss", "A"},

        {7, kFirmCustomers, "&Nachfragen wegen Matchcodeänderung bei Namensänderung des Kunden?", FK::Check,
         "NachfrageMatchcode", "B"},
        {7, kFirmServices, "Angabe des &Datum der Leistung erforderlich?", FK::Check, "IstDatumErforderlich",
         "B"},
        {7, kFirmServices, "&Kehrplan zuschicken?", FK::Check, "KehrplanZuschicken", "B"},
        {7, kFirmServices, "Kehrplan an Rechnungsadresse senden?", FK::Check, "KehrplanREADR", "B"},
        {7, kFirmServices, "Kehrkartei drucken?", FK::Check, "KehrkarteiDrucken", "B"},
        {7, kFirmServices, "Rechnung zusätzlich drucken bei Abbuchungskunde?", FK::Check,
         "RechnungBeiAbbucher", "B"},
        {7, kFirmAccounting, "&Formular Art", FK::Choice, "StandardFormular", "N",
         "0 - Bankeinzug=0|1 - Zahlschein=1|2 - A4-Rechnung=2"},
        {7, kFirmAccounting, "&Ortsklasse", FK::Choice, "StandardOrtsklasse", "N", "1 - A=1|2 - B=2|3 - C=3"},
        {7, kFirmAccounting, "A&brechnungsart", FK::Choice, "StandardAbrechnungsart", "N",
         "0 - Detailliert=0|1 - Akontierung=1|2 - Akont. mit Endabrechnung=2"},
        {7, kFirmAccounting, "Anzahl &Akontos", FK::Choice, "StandardAkontoIntervall", "N",
         "0=0|1=1|2=2|3=3|4=4|6=6|12=12"},
        {7, kFirmAccounting, "Abstand &KNR", FK::Number, "AbstandKNR", "N"},
    };
    return fields;
}

// Page captions: resource numbers for pages 1 to 5.
const char* const kFirmPageCaptions[] = {
    "13001", "13031", "13071", "13081", "13091", "Befundung (&6)", "Voreinstellungen Kunde (&7)"};

// Help topic number that Load assigns to the window.
constexpr int kFirmHelpContext = 212;
constexpr int kFirmInformation = 64;

// The table's texts contain umlauts, so they are decoded as UTF-8; column names are plain ASCII
// and are read as Latin-1 elsewhere.
QString firmUtf8(const char* text) {
    return QString::fromUtf8(text);
}

// Added to the success message when the saved codes differ from those before, see Speichern.
const LangText kUserCodesChanged{
    "Die geänderten User-Codes gelten ab sofort; ein bereits geöffnetes Fenster übernimmt sie, wenn es neu "
    "geöffnet wird.",
    "I codici utente modificati valgono da subito; una finestra già aperta li adotta quando viene riaperta."};

// The user codes as stored in the firm's row.
QStringList storedUserCodes(const clsFS& firm) {
    // Position 0 holds "UserCode" and positions 1 to 10 hold "UserCode01" to "UserCode10", so two
    // lists can be compared entry by entry.
    QStringList codes;
    for (int i = 0; i <= 10; ++i) {
        const QString column = i == 0 ? QStringLiteral("UserCode")
                                      : QStringLiteral("UserCode%1").arg(i, 2, 10, QLatin1Char('0'));
        // A column that is not found still adds an empty text; this keeps the list at eleven
        // entries and the positions fixed.
        const std::optional<Field> code = firm.FeldByName(column);
        codes << (code ? code->Value.toString() : QString());
    }
    return codes;
}

} // namespace

frmFirmenstamm::frmFirmenstamm(clsFS* base, QWidget* parent) : QDialog(parent), base_(base) {
    setObjectName(QStringLiteral("frmFirmenstamm"));
    // Has to exist before BuildPages, because BuildControl registers the number boxes with it.
    numberCheck_ = new LeaveCheck(this, [this](QLineEdit& box) { return NumberRefused(box); });
    auto* layout = new QVBoxLayout(this);
    BuildToolbar();
    layout->addWidget(toolbar_);
    BuildPages();
    layout->addWidget(tabs_, 1);
    // Load looks up controls and group boxes by name, so the pages must be complete by now.
    Load();
    // A filter on the dialog alone would not see events sent to the controls. The loop comes after
    // Load so that widgets created up to then are included.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    installEventFilter(this);
    // Qt calls the filter installed last first, which is why the chord is created after the loop
    // and not earlier.
    designerChord_ = new DesignerChord(*this); // sees the keys first
}

// Covers a dialog that is destroyed without passing through done(). The clsFS object must still
// exist then; after done() it is no longer touched.
frmFirmenstamm::~frmFirmenstamm() {
    Release();
}

// The buttons for F4 and F11 call the same methods as the keys in eventFilter, so a change to
// either command takes effect for both.
void frmFirmenstamm::BuildToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("tbFirmenstamm"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // "F1" has no action of its own: the F1 key opens the help.
    Globales::AddToolbarButtons(toolbar_, this,
                                {{"F1", "Hilfe", {}, [] {}},
                                 {"F4", "Drucken", {}, [this] { Drucken(); }},
                                 {"F11", "Speichern", {}, [this] { Speichern(); }}});
}

// Runs once over the field table. Page widgets are created first, then group boxes and forms as
// their first field turns up, and finally the notice and the stretches that close the pages.
void frmFirmenstamm::BuildPages() {
    tabs_ = new QTabWidget(this);
    QList<QWidget*> pages;
    for (const char* caption : kFirmPageCaptions) {
        auto* frame = new QWidget;
        // Constructing the layout with the frame as parent installs it there; the code below
        // relies on it when it casts page->layout() to QVBoxLayout.
        new QVBoxLayout(frame);
        pages.append(frame);
        Globales::AddScrollingTab(tabs_, frame, firmUtf8(caption));
    }
    // One form per page and group, under keys such as "2/Mahnung". Fields without a group share
    // the key "1/" on page 1, so they land in one form even when groups stand between them in the
    // table.
    QHash<QString, QFormLayout*> forms;
    // The row that a SameRow field may join; null at the start and after a field that fills a row
    // of its own.
    QHBoxLayout* lastRow = nullptr;
    for (const FirmField& field : firmFields()) {
        QWidget* page = pages.at(field.page - 1);
        const QString formKey =
            QString::number(field.page) + QLatin1Char('/') + firmUtf8(field.group ? field.group : "");
        QFormLayout* form = forms.value(formKey);
        // The first field of a group creates its box and form; later fields find the form in the
        // hash.
        if (!form) {
            form = new QFormLayout;
            if (field.group) {
                auto* group = new QGroupBox(firmUtf8(field.group), page);
                group->setObjectName(firmUtf8(field.group));
                group->setLayout(form);
                page->layout()->addWidget(group);
                // Both state-specific boxes are kept in members because Load and
                // BundeslandGewaehlt hide and show them. Their pointers are used without a null
                // test, so the table must contain both groups.
                if (firmUtf8(field.group) == firmUtf8(kFirmUpperAustria)) {
                    upperAustria_ = group;
                    form->addRow(
                        new QLabel(QStringLiteral("Beim Zählen der jährlichen Leistungen die nicht "
                                                  "durchgeführten Leistungen (\"kleine x\") mitzählen"),
                                   group));
                } else if (firmUtf8(field.group) == firmUtf8(kFirmTyrol)) {
                    tyrol_ = group;
                }
            } else {
                static_cast<QVBoxLayout*>(page->layout())->addLayout(form);
            }
            forms.insert(formKey, form);
        }
        QWidget* control = BuildControl(field, page);
        // Mahnspesen1, 2 and 3 share one row this way: the second and third are appended to the
        // row of the first. The loop goes on at once, so such a field gets neither a label nor a
        // suffix. If no row is open, the field starts its own.
        if ((field.flags & FirmFlag::SameRow) && lastRow) {
            lastRow->addWidget(control);
            continue;
        }
        // A check box shows its caption itself and a rich-text box has none in the table, so they
        // span the form. Clearing lastRow keeps a following SameRow field from jumping up to an
        // older row.
        if (field.kind == FK::Check || field.kind == FK::RichText) {
            form->addRow(control);
            lastRow = nullptr;
            continue;
        }
        auto* row = new QHBoxLayout;
        row->addWidget(control, 1);
        // The suffix stands right behind the control, and a SameRow field comes after it: the "/"
        // ends up between journal page and journal line.
        if (field.suffix)
            row->addWidget(new QLabel(firmUtf8(field.suffix), page));
        lastRow = row;
        // Fields with an empty label have no entry in labels_. The handlers that hide or disable a
        // label therefore need columns with a label text.
        if (*field.label) {
            auto* label = new QLabel(firmUtf8(field.label), page);
            // The buddy makes the "&" letter in the caption move the focus to the control.
            label->setBuddy(control);
            labels_.insert(QString::fromLatin1(field.column).toLower(), label);
            form->addRow(label, row);
        } else {
            form->addRow(row);
        }
    }
    // Belongs to page 4, the user codes. Added after the loop so that it stands below the group
    // box.
    auto* notice = new QLabel(
        QStringLiteral("Bitte nehmen Sie Änderungen auf dieser Seite nur dann vor, wenn Ihnen von Ihrem "
                       "Softwarelieferanten (TESRA DATA) die Anweisung dazu gegeben wurde. Willkürliche "
                       "Änderungen können zu einem Fehlverhalten oder unvorhergesehenem Programmablauf von "
                       "Ruvol 7100 führen!"),
        pages.at(3));
    notice->setWordWrap(true);
    pages.at(3)->layout()->addWidget(notice);
    // The stretch takes up the spare height and keeps the contents at the top. It has to be the
    // last item, after the notice.
    for (QWidget* page : pages)
        static_cast<QVBoxLayout*>(page->layout())->addStretch();
}

// Creates the widget for one table entry and registers the part that carries the value. The widget
// returned is the one to place in the layout; for rich text the two are different objects.
QWidget* frmFirmenstamm::BuildControl(const FirmField& field, QWidget* parent) {
    QWidget* control = nullptr;
    QWidget* tagged = nullptr;
    switch (field.kind) {
    case FK::Text:
    case FK::Number: {
        auto* box = new QLineEdit(parent);
        if (field.flags & FirmFlag::TenBlanks)
            box->setText(QString(10, QLatin1Char(' ')));
        if (field.kind == FK::Number) {
            box->setAlignment(Qt::AlignRight);
            if (field.flags & FirmFlag::Percent)
                Globales::SetFieldRange(box, 0.0, 100.0);
            // Fields marked NoNumberCheck, such as Euro_Kurs, are still number boxes with right
            // alignment; they are just not tested on leaving.
            if (!(field.flags & FirmFlag::NoNumberCheck))
                numberCheck_->watch(box);
        }
        // eventFilter selects the text of the boxes in this list when they get the focus.
        if (!(field.flags & FirmFlag::NoSelectAll))
            selectOnFocus_.append(box);
        control = box;
        break;
    }
    case FK::Check:
        control = new QCheckBox(firmUtf8(field.label), parent);
        break;
    case FK::Choice: {
        auto* list = new QComboBox(parent);
        for (const QString& item : firmUtf8(field.items).split(QLatin1Char('|'))) {
            // Splits at the last "=", so a text may contain one itself. "2-Aufrunden=2" gives the
            // text "2-Aufrunden" and the data 2; the data is the number, the text is for display.
            const int equals = item.lastIndexOf(QLatin1Char('='));
            list->addItem(item.left(equals), item.mid(equals + 1).toInt());
        }
        // Qt selects the first item when an empty list is filled. Resetting to -1 keeps that from
        // looking like a stored value.
        list->setCurrentIndex(-1);
        control = list;
        break;
    }
    case FK::Language:
    case FK::ConstructionType:
        // Stays empty here; Load adds the items before the form is filled.
        control = new QComboBox(parent);
        break;
    case FK::Date:
        control = new DateInput(parent); // a record without a date shows none
        break;
    case FK::Memo:
        control = new QPlainTextEdit(parent);
        control->setMinimumHeight(48);
        break;
    case FK::RichText: {
        // The inner text control takes the column name and tag, while the surrounding widget goes
        // into the layout.
        auto* box = new MyRichTextBox(parent);
        tagged = box->rtBox();
        control = box;
        break;
    }
    }
    if (!tagged)
        tagged = control;
    const QString column = QString::fromLatin1(field.column);
    // Name and tag tie the control to its column: Firmenkopf1 gets the tag "DB;FS;Firmenkopf1;A".
    // bound_ later goes to the clsFS object as a whole.
    tagged->setObjectName(column);
    tagged->setProperty("tag",
                        QString(QStringLiteral("DB;FS;") + column + QLatin1Char(';') + firmUtf8(field.type)));
    bound_.append(tagged);
    // Stored in lower case, and Control lowers its argument too, so lookups ignore the case of
    // column names.
    byColumn_.insert(column.toLower(), tagged);
    return control;
}

// Gives null for an unknown column. For rich text it gives the inner control, not the widget in
// the layout.
QWidget* frmFirmenstamm::Control(const QString& column) const {
    return byColumn_.value(column.toLower());
}

// ---------------------------------------------------------------- loading

void frmFirmenstamm::Load() {
    // Hidden before the window is sized, so that the size does not allow for boxes that most
    // federal states do not show. BundeslandGewaehlt brings back the matching one.
    upperAustria_->hide();
    tyrol_->hide();
    Globales::SetHelpTopic(this, kFirmHelpContext);
    // Must come before the sizing below: some tab captions are resource numbers such as "13001"
    // until they are localized, and their width would be wrong.
    Globales::LocalizeControls(Globales::ControlsOf(this));
    Globales::TabAccessKeysWin(this);
    // sized with the tab captions it shows
    Globales::ResizeToUnscrolled(this);
    Globales::RestoreWindowPos(this);
    tabs_->setCurrentIndex(0);

    // The items have to be there before FillForm, or a stored value would have nothing to select.
    // The data 1 stands for Italian, the same value that AktuelleSprache is compared with below.
    auto* language = qobject_cast<QComboBox*>(Control(QStringLiteral("Code_Sprache")));
    language->addItem(QStringLiteral("Italiano"), 1);
    language->addItem(QStringLiteral("Deutsch (Ö)"), 0);
    language->setCurrentIndex(-1);

    auto* constructionTypes = qobject_cast<QComboBox*>(Control(QStringLiteral("ZuschlagBauart")));
    {
        // The clsBA object is needed just to fill the list. The container is detached before the
        // object goes out of scope, so it does not keep the combo box of this window.
        auto types = std::make_shared<clsBA>();
        types->SetContainer(constructionTypes);
        types->FillContainer();
        types->SetContainer(nullptr);
    }
    if (constructionTypes->count() > 0)
        constructionTypes->setCurrentIndex(0);

    auto* state = qobject_cast<QComboBox*>(Control(QStringLiteral("Code_Bundesland")));
    // The lambda drops the new index; the handler reads the current data itself and can thus also
    // be called directly.
    connect(state, &QComboBox::currentIndexChanged, this, [this] { BundeslandGewaehlt(); });
    auto* ownRange = qobject_cast<QCheckBox*>(Control(QStringLiteral("RechnungArtikelEigenerNummernkreis")));
    connect(ownRange, &QCheckBox::toggled, this, [this] { NummernkreisGeaendert(); });

    // The controls have to be handed over before FillForm can fill them. Without a clsFS object
    // the form stays at its presets.
    if (base_) {
        base_->FormControls(bound_);
        base_->FillForm();
    }
    // Called directly as well, because the signals are sent only on a change: if the loaded value
    // equals the preset, no handler has run yet.
    BundeslandGewaehlt();
    NummernkreisGeaendert();
    // Taken after the filling and the handlers, so that loading the record does not count as a
    // change by the user.
    unsaved_.Remember();
    setWindowTitle(Globales::AktuelleSprache == 1 ? QStringLiteral("dati ditta")
                                                  : QStringLiteral("Firmenstamm"));
    Control(QStringLiteral("Firmenkopf1"))->setFocus(); // the letter head's first line
}

void frmFirmenstamm::BundeslandGewaehlt() {
    const QVariant chosen =
        qobject_cast<QComboBox*>(Control(QStringLiteral("Code_Bundesland")))->currentData();
    // No selection counts as state 0, which matches none of the cases below, so both boxes and the
    // minimum fee are hidden.
    const int state = chosen.isValid() ? chosen.toInt() : 0;
    upperAustria_->setVisible(state == 4);
    tyrol_->setVisible(state == 6);
    // By the item list 4 is Oberösterreich and 5 Salzburg, while 6, used above, is Tirol. The fee
    // field is on page 2, so choosing a state on page 3 also changes a page that is not in view.
    const bool minimumFee = state == 4 || state == 5;
    Control(QStringLiteral("Mindestobjektgebuehr"))->setVisible(minimumFee);
    LabelOf(QStringLiteral("Mindestobjektgebuehr"))->setVisible(minimumFee);
}

void frmFirmenstamm::NummernkreisGeaendert() {
    // The last invoice number for articles can be edited only with a separate number range.
    // Disabling leaves the number in the box, so ticking the option again brings it back
    // unchanged.
    const bool own =
        qobject_cast<QCheckBox*>(Control(QStringLiteral("RechnungArtikelEigenerNummernkreis")))->isChecked();
    Control(QStringLiteral("RechnungArtikelNummer"))->setEnabled(own);
    LabelOf(QStringLiteral("RechnungArtikelNummer"))->setEnabled(own);
}

// A number box is checked when it is left, by the rules of the save: what
// the save would refuse is refused here already, in the same words and
// naming the field, and the box keeps the focus (LeaveCheck). An empty box
// is no refusal: the column then holds no value.
bool frmFirmenstamm::NumberRefused(QLineEdit& box) {
    LineEditBox shown(box);
    // Tests this one box against table FS with the function the comment above refers to. The
    // outcome both colours the box and tells LeaveCheck whether to keep the focus.
    const bool refused = !Globales::FieldsCanBeStored({&box}, QStringLiteral("FS"), nullptr);
    // White is set explicitly on success; otherwise the red of an earlier refusal would remain.
    shown.setBackColor(refused ? ValidatedBox::LightRed : ValidatedBox::White);
    return refused;
}

// ---------------------------------------------------------------- actions

bool frmFirmenstamm::Speichern() {
    // Read before the save, since the save replaces the stored codes and the comparison below
    // needs the old ones.
    const QStringList codesBefore = base_ ? storedUserCodes(*base_) : QStringList();
    // Without a clsFS object nothing is written and the failure message appears.
    const bool saved = base_ && base_->SaveFromForm();
    // A failed save keeps the old reference state, so the entries still count as unsaved and
    // closing goes on asking.
    if (saved)
        unsaved_.Remember();
    QString text =
        saved ? QString::fromUtf8(Globales::Lang("Speichern des Firmenstamms war erfolgreich!",
                                                 "Il salvataggio del quadro delle ditte ha avuto successo!"))
              : QString::fromUtf8(Globales::Lang("Speichern des Firmenstamms war NICHT erfolgreich!",
                                                 "NON é stato possibile salvare il quadro delle ditte!"));
    // The menus follow the codes once this window closes; a window that is
    // open already reads them when it is opened again.
    if (saved && storedUserCodes(*base_) != codesBefore)
        text += QLatin1Char('\n') + kUserCodesChanged.text();
    Globales::ShowMessage(text, kFirmInformation, QStringLiteral("Ruvol 7100"));
    return saved;
}

// After Release base_ is null and the form no longer counts as changed.
bool frmFirmenstamm::Geaendert() const {
    return base_ && unsaved_.Changed();
}

// Esc and the window's close button both arrive here in a QDialog. If MayLeave declines, the base
// method is not called and the dialog stays open; otherwise it goes on to done().
void frmFirmenstamm::reject() {
    if (unsaved_.MayLeave(Geaendert()))
        QDialog::reject();
}

// Release comes first so that the window position is saved before QDialog::done hides the window.
void frmFirmenstamm::done(int result) {
    Release();
    QDialog::done(result);
}

// The job carries an SQL statement rather than the controls' contents, so entries not yet saved
// are not handed to the printout.
void frmFirmenstamm::Drucken() {
    ListPrint::Job job;
    job.formKey = QStringLiteral("Firmenstamm");
    job.sql = QStringLiteral("SELECT * FROM FS");
    job.dataset = QStringLiteral("Firmenstamm");
    // With the chord armed the same command opens the job with the design flag. It is disarmed
    // after the call, so the next print is an ordinary one.
    job.design = designerChord_->Armed();
    ListPrint::Print(job);
    designerChord_->Disarm();
}

bool frmFirmenstamm::IsDesignerArmed() const {
    return designerChord_->Armed();
}

void frmFirmenstamm::Release() {
    // Closing runs this from done() and later again from the destructor; the flag makes the second
    // call do nothing.
    if (released_)
        return;
    released_ = true;
    // Takes the control list away from the clsFS object, which may outlive the window and would
    // otherwise be left with pointers to deleted widgets.
    if (base_)
        base_->FormControls({});
    base_ = nullptr;
    Globales::SaveWindowPos(this);
}

// Serves the dialog and its child widgets. It selects the text of a box that gains the focus and
// handles the function keys wherever the focus is.
bool frmFirmenstamm::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Returning false afterwards lets the box process its focus event as usual.
    if (event->type() == QEvent::FocusIn && box && selectOnFocus_.contains(box)) {
        // Selected once the focus has settled, and only where it stayed: a
        // box that refused its value takes the focus back at once, and a
        // selection here would look as if the keys went to this box.
        QTimer::singleShot(0, box, [box] {
            // The box is also the timer's context object, so the call is dropped if the box is
            // destroyed before it runs.
            if (box->hasFocus())
                Globales::SelectAllText(box);
        });
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Key combinations that DesignerChord does not classify as plain pass through untouched, so
    // they neither print nor save.
    if (DesignerChord::KeysOf(*key) != DesignerChord::Keys::Plain)
        return false;
    switch (key->key()) {
    // Returning true stops the key here. Otherwise a combo box with the focus would also open its
    // list on F4, and a key the control ignores would travel on to its parents, whose filter would
    // run the command again.
    case Qt::Key_F4:
        Drucken();
        return true;
    case Qt::Key_F11:
        Speichern();
        return true;
    default:
        return false;
    }
}
