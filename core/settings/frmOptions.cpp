/*
 * Builds the options dialog from one table of fields, loads the stored settings into its controls
 * and writes them back on OK or Apply. Each control carries its settings key and default in a tag,
 * so loading, storing and listing walk the same control list without the table. Building must come
 * before loading, and the style lists must be filled before stored values are selected in them.
 * Changes of check boxes redraw two mock-ups, which are derived from the current control states.
 * The server tests use what stands in the fields, stored or not.
 */
#include "core/settings/frmOptions.h"

#include "core/base/AppPath.h"
#include "core/base/LangText.h"
#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/db/CompanyDatabaseCreation.h"
#include "core/db/GlobalesDatenbank.h"
#include "core/db/clsDatabase.h"
#include "core/settings/FtpCheck.h"
#include "core/settings/GridFont.h"
#include "core/settings/MySqlCheck.h"
#include "core/settings/PasswordStore.h"
#include "core/settings/SmtpCheck.h"
#include "core/settings/clsFS.h"
#include "core/settings/clsOption.h"
#include "core/ui/ControlTags.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/Skins.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/Format.h"
#include "core/util/Random.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Decides the widget that BuildField makes. Check values are stored as a state number, while Text
// and List values are both stored as text.
enum class OptionKind { Check, Text, List };
// Selects what the "..." button beside a field does: Font and DtaFile have methods of their own,
// the other kinds go through PickFile, and None gives no button.
enum class OptionPicker { None, Database, WordTemplate, WordFolder, MainInspection, Font, DtaFile };

// One option control: its page (1 to 10), the group it stands in (null: the
// page's frame), its settings key, kind, default as the tag stores it (null:
// none) and caption or label.
struct OptionsDialogField {
    // Counted from 1 and used as frames_.at(page - 1), so it must name an entry of kOptionsPages.
    int page;
    const char* group;
    const char* key;
    OptionKind kind;
    // Null leaves the default out of the tag and "" adds an empty one; splitOptionTag reads both
    // back as an empty default.
    const char* defaultValue;
    const char* label;
    OptionPicker picker = OptionPicker::None;
    // When null, PickFile uses the label as the title of the file dialog.
    const char* pickerTitle = nullptr;
    const char* items = nullptr; // a list's fixed items, separated by "|"
};

namespace {

using OptK = OptionKind;
using OptP = OptionPicker;

const QString kOptionsTitle = QStringLiteral("Ruvol 7100");
constexpr int kOptionsHelpContext = 111;
constexpr int kOptionsInformation = 64;
// Printed and not printed texts of the payment-slip mock-up.
const QString kOptionsPrinted = QStringLiteral("color: #000000;");
const QString kOptionsNotPrinted = QStringLiteral("color: #C0C0C0;"); // 12632256

const char* const kOptionsPage1 = nullptr;
const char* const kOptionsStart = "Programmstart";
const char* const kOptionsBehaviour = "Programmverhalten";
const char* const kOptionsWord = "Word-Einstellungen";
const char* const kOptionsGridFont = "Schriftart in den Übersichtstabellen";
const char* const kOptionsAppStyle = "Applikationsstil Ruvol7100";
const char* const kOptionsOtherStyles = "Andere Stil-Definitionen";
const char* const kOptionsBankContact = "Bankkontakt";
// BuildPages finds the group's form again through this caption, to add the row for the kind of
// message identifier.
const char* const kOptionsDtaId = "DTA-Kennung";
const char* const kOptionsDtaFile = "DTA-Datei";
const char* const kOptionsDtaOptions = "Optionen";
// BuildServerTests recognises the MySQL group by this title; the other group on that page gets the
// FTP button.
const char* const kOptionsMySql = "mySQL-Server (Terminplanung)";
const char* const kOptionsFtp = "FTP-Server (PDF-Rechnungen)";

// Built once and kept for the rest of the run, which the picker buttons rely on: their handlers
// hold references to its entries. The order of the entries sets the order of the rows and of the
// control list. Keys must differ by more than letter case, because the lookup uses them in lower
// case.
const QList<OptionsDialogField>& optionFields() {
    static const QList<OptionsDialogField> fields = {
        {1, kOptionsPage1, "DBProvider", OptK::Text, nullptr, "DB-Provider"},
        {1, kOptionsPage1, "DBDatenquelle", OptK::Text, nullptr, "Datenquelle", OptP::Database,
         "Datenquelle"},
        {1, kOptionsPage1, "DBErweitert", OptK::Text, nullptr, "Erweiterte Einstellungen"},

        {2, kOptionsStart, "ErinnernTermine", OptK::Check, "True", "&An Termine erinnern (Infozeilen)"},
        {2, kOptionsStart, "ErinnernFakturen", OptK::Check, "True",
         "An nicht ausgegebene &Fakturen erinnern"},
        {2, kOptionsStart, "ErinnernBuchungsstapel", OptK::Check, "True",
         "Auf Buchungen im Buchungsstapel aufmerksam machen"},
        {2, kOptionsBehaviour, "KTOPFakturierung", OptK::Check, "True",
         "&Differenzen KT-OP Ausgleich vor Fakturierung automatisch durchführen?"},
        {2, kOptionsBehaviour, "KTOPMahnlauf", OptK::Check, "True",
         "&Differenzen KT-OP Ausgleich vor Mahnlauf automatisch durchführen?"},
        {2, kOptionsWord, "WordBriefTemplate", OptK::Text, nullptr, "Name der Vorlagendatei für Kundenbriefe",
         OptP::WordTemplate, "Vorlage für Briefe auswählen"},
        {2, kOptionsWord, "WordOelMessTemplate", OptK::Text, nullptr, "Öl-Messbefund", OptP::WordTemplate,
         "Vorlage für Öl-Messbefunde auswählen"},
        {2, kOptionsWord, "WordGasMessTemplate", OptK::Text, nullptr, "Gas-Messbefund", OptP::WordTemplate,
         "Vorlage für Gas-Messbefunde auswählen"},
        {2, kOptionsWord, "WordFestMessTemplate", OptK::Text, nullptr, "Fest-Messbefund", OptP::WordTemplate,
         "Vorlage für Fest-Messbefunde auswählen"},
        {2, kOptionsWord, "WordPruefbuchTemplate", OptK::Text, nullptr, "Prüfbuch", OptP::WordTemplate,
         "Vorlage für Prüfbuch auswählen"},
        {2, kOptionsWord, "WordEigeneVerzeichnis", OptK::Text, nullptr, "Verzeichnis für eigene Vorlagen",
         OptP::WordFolder, "Eine Vorlage aus 'Eigene Vorlagen' auswählen"},
        {2, kOptionsWord, "PfadHauptueberpruefung", OptK::Text, nullptr,
         "Pfadeinstellung für \"IT Solutions AIN\" - Hauptüberprüfungssoftware", OptP::MainInspection,
         "Hauptüberprüfungsprogramm"},

        {3, kOptionsGridFont, "GridSchriftart", OptK::Text, nullptr, "Schriftart:", OptP::Font},
        {3, kOptionsAppStyle, "ApplikationSkin", OptK::List, "Kein Style", "Stil:"},
        {3, kOptionsAppStyle, "ApplikationColorScheme", OptK::List, "Keine Angabe", "Farbschema:"},
        {3, kOptionsAppStyle, "ApplikationFontSize", OptK::List, "Keine Angabe", "Schriftgrösse:"},
        {3, kOptionsOtherStyles, "IconStil", OptK::List, "Office 2007", "Symbolleisten-Stil:"},
        {3, kOptionsOtherStyles, "GrosseIcons", OptK::Check, "True", "Große Icons"},
        {3, kOptionsOtherStyles, "PanelStil", OptK::List, "Office 2007 Panel", "Panel-Stil:"},

        {5, nullptr, "DruckAnschriftKuvert", OptK::Check, "1", "Druck Anschrift für Kuvert"},
        {5, nullptr, "DruckAbsender", OptK::Check, "1", "Druck Absender"},
        {5, nullptr, "3teiligerZahlschein", OptK::Check, "0", "3-teiliger Zahlschein"},
        {5, nullptr, "Druckform2teiligerZS", OptK::Check, "0", "wie 2-teiliger bedrucken"},
        {5, nullptr, "LesezoneBedrucken", OptK::Check, "1", "Lesezone bedrucken"},
        {5, nullptr, "LesezoneGanzBedrucken", OptK::Check, "1", "Lesezone ganz bedrucken"},
        {5, nullptr, "LesezoneCode40drucken", OptK::Check, "1", "Code 40+/42+ drucken"},
        {5, nullptr, "DruckBranche", OptK::Check, "1", "Empfänger-Branche andrucken"},
        {5, nullptr, "LesezoneTiefDrucken", OptK::Check, "1", "Lesezone tief drucken"},
        {5, nullptr, "BetragEntwerten", OptK::Check, "1", "Betrag mit Entwertung"},
        {5, nullptr, "BetragLinksDrucken", OptK::Check, "1", "Betrag links drucken"},
        {5, nullptr, "ZSAbsender", OptK::Check, "1", "Absender auf Zahlschein"},
        {5, nullptr, "ZSPostvermerk", OptK::Check, "1", "Postvermerk"},
        {5, nullptr, "ZSEmpfängerLinks", OptK::Check, "1", "Empfänger Links"},
        {5, nullptr, "ZSEmpfängerMitte", OptK::Check, "1", "Empfänger Mitte"},
        {5, nullptr, "ZSEmpfängerRechts", OptK::Check, "1", "Empfänger Rechts"},
        {5, nullptr, "ZSBankverbindungLinks", OptK::Check, "1", "Bankverbindung Links"},
        {5, nullptr, "ZSBankverbindungMitte", OptK::Check, "1", "Bankverbindung Mitte"},
        {5, nullptr, "ZSBankverbindungRechts", OptK::Check, "1", "Bankverbindung Rechts"},
        {5, nullptr, "BankfeldDrucken", OptK::Check, "0", "Bankfeld bedrucken"},
        {5, nullptr, "LeistungenDetailliert", OptK::Check, "1", "Leistungszeile detailliert"},
        {5, nullptr, "GutschriftTruncation", OptK::Check, "0", "Gutschrift Truncation (42+)"},
        {5, nullptr, "ZSEUROuntenATSoben", OptK::Check, "1",
         "ÜBERGANGSZAHLSCHEIN (Euro im Betragsfeld, ATS im Rechnungsteil)"},

        {6, nullptr, "LeistungenDetailliertA4", OptK::Check, "1", "Leistungszeile detailliert"},
        {6, nullptr, "TextSkonto", OptK::Text, "Skonto", "Text für \"Skonto\""},
        {6, nullptr, "TextNachlass", OptK::Text, "Nachlaß", "Text für \"Nachlaß\""},
        {6, nullptr, "Kopfdruck", OptK::Check, "1", "Firmenkopf drucken"},
        {6, nullptr, "Infozeilen", OptK::Check, "False", "Infozeilen drucken (nur Rechnung A4) "},
        {6, nullptr, "InfoVon", OptK::Text, "0", "von"},
        {6, nullptr, "InfoBis", OptK::Text, "0", "bis"},

        {7, kOptionsBankContact, "DTABankKontaktAbteilung", OptK::Text, "Keine", "Abteilung"},
        {7, kOptionsBankContact, "DTABankKontaktName", OptK::Text, "RFK", "Name"},
        {7, kOptionsBankContact, "DTABankKontaktTelefon", OptK::Text, "", "Telefon"},
        {7, kOptionsBankContact, "DTABuchungsreferenz", OptK::Text, "RFK-Rechnung", "Buchungsreferenz"},
        {7, kOptionsBankContact, "DTAKennungAbsender", OptK::Text, "RFK", "Absenderkennung"},
        {7, kOptionsBankContact, "DTABankKennung", OptK::Text, "KENNUNG", "Bank-Kennung"},
        {7, kOptionsDtaId, "DTAAuftraggeber", OptK::Text, "RFK", "Auftraggeber"},
        {7, kOptionsDtaId, "DTAMessageSender", OptK::Text, nullptr, "Nachrichtenkennung"},
        {7, kOptionsDtaId, "SEQTyp", OptK::Text, "83", "Buchungsart (82 od. 83)"},
        {7, kOptionsDtaFile, "DTADateiPfad", OptK::Text, nullptr, "Pfad", OptP::DtaFile},
        {7, kOptionsDtaFile, "DTADateiName", OptK::Text, "DTAus.txt", "Dateiname"},
        {7, kOptionsDtaFile, "DTALaufwerk", OptK::Text, "A", "Laufwerk für Bankdiskette:"},
        {7, kOptionsDtaOptions, "GuthRueckBeruecksichtigen", OptK::Check, "0",
         "Rückstände und Guthaben bei Abbuchungsaufträgen berücksichtigen?"},

        {8, nullptr, "MessGeraet", OptK::List, nullptr, "Messgerät", OptP::None, nullptr, "ZIV98|MRU"},
        {8, nullptr, "MessFirma", OptK::Text, "Prüfer", "Messfirma/Prüfer"},
        {8, nullptr, "MessSchnittCOM", OptK::List, nullptr, "Serielle Schnittstelle", OptP::None, nullptr,
         "COM1|COM2|COM3|COM4|COM5|COM6|COM7|COM8"},

        {9, nullptr, "optionSMTP", OptK::Check, "0", "SMTP Server für e-Mail-Versand verwenden"},
        {9, nullptr, "SMTPServerAdress", OptK::Text, "127.0.0.1", "SMTP-Server Adresse (IP oder Servername)"},
        {9, nullptr, "SMTPServerPort", OptK::Text, "25", "SMTP-Server Port (Standard: 25)"},
        {9, nullptr, "SMTPServerTimeout", OptK::Text, "60000", "SMTP-Server Timeout (ms)"},
        {9, nullptr, "SMTPSenderAddress", OptK::Text, nullptr,
         "Absender Adresse (z.B. office@rauchfangkehrer.at)"},
        {9, nullptr, "SMTPSenderName", OptK::Text, nullptr, "Absender Name (z.B. Rauchfangkehrer Huber)"},
        {9, nullptr, "SMTPSenderReply", OptK::Text, nullptr,
         "Antwortadresse (z.B. office@rauchfangkehrer.at)"},
        {9, nullptr, "SMTPServerAnmeldungNotwendig", OptK::Check, "1", "Anmeldung am SMTP-Server notwendig"},
        {9, nullptr, "SMTPServerUser", OptK::Text, nullptr, "Username"},
        {9, nullptr, "SMTPServerPassword", OptK::Text, nullptr, "Passwort"},

        {10, kOptionsMySql, "mySQLServer", OptK::Text, "Localhost", "&Server mySQL"},
        {10, kOptionsMySql, "mySQLUser", OptK::Text, "User", "&User mySQL"},
        {10, kOptionsMySql, "mySQLPasswort", OptK::Text, nullptr, "&Passwort mySQL"},
        {10, kOptionsMySql, "mySQLDatenbank", OptK::Text, nullptr, "&Datenbank"},
        {10, kOptionsMySql, "mySQLPort", OptK::Text, "3306", "&Port (3306)"},
        {10, kOptionsMySql, "mySQLTabelleTermine", OptK::Text, "tblTermine", "&Tabellen-Name für Termine"},
        {10, kOptionsMySql, "mySQLZertifikat", OptK::Text, nullptr,
         "Zertifikat der Zertifizierungsstelle des Servers (Datei oder Ordner, leer: System-Zertifikate)"},
        {10, kOptionsMySql, "mySQLNurTLS", OptK::Check, "0",
         "Nur verschlüsselt verbinden (TLS) und den Server prüfen"},
        {10, kOptionsFtp, "FTPServer", OptK::Text, "Localhost", "&FTP-Server"},
        {10, kOptionsFtp, "FTPUser", OptK::Text, "anonymous", "FTP Us&er"},
        {10, kOptionsFtp, "FTPPasswort", OptK::Text, nullptr, "FTP Pass&wort"},
        {10, kOptionsFtp, "FTPPort", OptK::Text, "21", "&Port (21)"},
        {10, kOptionsFtp, "PfadKundenRechnungen", OptK::Text, "/pfad/unterverzeichnis",
         "&Absoluter Pfad für Kunden- Rechnungen"},
        {10, kOptionsFtp, "FTPZertifikat", OptK::Text, nullptr,
         "Zertifikat des FTP-Servers (Datei, leer: System-Zertifikate)"},
        {10, kOptionsFtp, "FTPUnverschluesselt", OptK::Check, "0",
         "FTP ohne Verschlüsselung erlauben (Passwort unverschlüsselt!)"},
    };
    return fields;
}

struct OptionsPage {
    const char* tabCaption; // a resource number for pages 1 to 8
    const char* frameCaption;
};

// The position is the page number: the first entry is page 1. Other methods address pages by fixed
// index, such as frames_.at(8) for the mail page, so inserting a page in the middle means changing
// those indexes and the page numbers in the field table.
const OptionsPage kOptionsPages[] = {
    {"13501", "Datenbankeinstellungen"},
    {"13521", "Programmeinstellungen"},
    {"13541", "Sonstiges"},
    {"13551", "Infofenster"},
    {"13561", "Zahlschein"},
    {"13591", "Rechnung/Mahnung A4"},
    {"13611", "DTA-Einstellungen"},
    {"13631", "Messgeräte-Einstellung"},
    {"SMTP-Mail", "SMTP-Mail Einstellungen"},
    {"Web-Server Einstellungen", "Server Einstellungen"},
};

// These names are both the text shown in the list and the keys of the stored answers. A renamed
// entry no longer finds its stored answer and appears checked.
const char* const kInfoWindowNames[] = {"Formularzuordnung", "Kontendruck", "Kundendetails",
                                        "Offene Posten/Mahnliste drucken", "Sofortfakturen drucken"};

// Toolbar and panel styles with the numbers the main window knows them by.
const std::pair<const char*, int> kToolbarStyles[] = {
    {"Windows XP", 3}, {"Office 2000", 0}, {"Office 2003", 2}, {"Office 2007", 5},
    {"Office XP", 1},  {"Ribbon", 6},      {"Whidbey", 4}};
const std::pair<const char*, int> kPanelStyles[] = {
    {"Standard Panel", 0},        {"Office 2000 Panel", 1}, {"Office 2003 Panel", 2},
    {"Office 2007 Panel", 10},    {"Windows XP Panel", 3},  {"Office 2003 Schnellstart", 7},
    {"Windows Explorer Panel", 8}};

// Must stay equal to the default of "ApplikationSkin" in the field table, because the stored or
// default text is matched exactly against the list items.
const QString kOptionsNoStyle = QStringLiteral("Kein Style");
// Must likewise equal the default of the colour scheme and font size fields, or neither list would
// show a selection at first use.
const QString kOptionsNotGiven = QStringLiteral("Keine Angabe");

// The table's texts are UTF-8 and some keys hold umlauts, such as "ZSEmpfängerLinks". Converting
// keys and captions here alone keeps the spelling of a key the same wherever it is looked up.
QString optionsUtf8(const char* text) {
    return QString::fromUtf8(text);
}

// The key "mySQLPort" with default "3306" gives "RG;mySQLPort;3306"; "DBProvider" has no default
// and gives "RG;DBProvider".
QString optionsTagOf(const OptionsDialogField& field) {
    QString tag = QStringLiteral("RG;") + optionsUtf8(field.key);
    if (field.defaultValue)
        tag += QLatin1Char(';') + optionsUtf8(field.defaultValue);
    return tag;
}

// The key and the default of an "RG" tag: the default is the text after
// the second ";", empty when there is none.
std::pair<QString, QString> splitOptionTag(const QString& tag) {
    // Joining the rest again keeps a default that itself contains ";": from
    // "RG;Key;Tahoma;8;Normal" the default is "Tahoma;8;Normal". A tag without a second part gives
    // an empty key, since value() returns an empty text beyond the end.
    const QStringList parts = tag.split(QLatin1Char(';'));
    return {parts.value(1), parts.mid(2).join(QLatin1Char(';'))};
}

// A check box's tag default read as a Boolean: "1" and "True" check it.
int optionsCheckDefault(const QString& text) {
    // Returns 0 for whatever is not one of the checked spellings, including an empty default. That
    // 0 must be passed on explicitly, because CheckBoxRegistryValue falls back to 1 when it gets
    // no default.
    const QString value = text.trimmed();
    return value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1") ||
                   value == QLatin1String("-1")
               ? 1
               : 0;
}

// 7 becomes "07". The same two-digit form ends the settings keys of the database paths, so the
// grid and clsOption address the same values.
QString optionsTwoDigits(int number) {
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString optionsRandomAmount() {
    // The whole number is drawn in hundredths, so amounts lie between -999.99 and 9999.99 and the
    // sample shows negative values and thousands separators too.
    const double amount = Random::Random(-99999, 999999) / 100.0;
    return Globales::Format(amount, QStringLiteral("#,##0.00;-#,##0.00;0;0"));
}

// Blanks around the number are ignored: " 25 " gives 25, while an empty text or "abc" gives the
// fallback.
int optionsWholeNumber(const QString& text, int fallback) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

// The order matters: BuildPages creates the window's layout, to which BuildButtons adds its row,
// and Load fills the controls that both have made, using option_.
frmOptions::frmOptions(QWidget* parent) : QDialog(parent), option_(std::make_unique<clsOption>()) {
    setObjectName(QStringLiteral("frmOptions"));
    BuildPages();
    BuildButtons();
    Load();
}

// Destroying the unique_ptr to clsOption needs the complete type, which is included here.
frmOptions::~frmOptions() = default;

// ---------------------------------------------------------------- building

void frmOptions::BuildPages() {
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);
    for (const OptionsPage& page : kOptionsPages) {
        auto* frame = new QGroupBox(optionsUtf8(page.frameCaption));
        // The layout installs itself on the frame. The builders below reach it through
        // frame->layout() and rely on it being a QVBoxLayout.
        new QVBoxLayout(frame);
        frames_.append(frame);
        Globales::AddScrollingTab(tabs_, frame, optionsUtf8(page.tabCaption));
    }
    QHash<QString, QFormLayout*> groups;
    for (const OptionsDialogField& field : optionFields()) {
        QGroupBox* frame = frames_.at(field.page - 1);
        // The page number is part of the key, so equal captions on two pages would still get
        // separate forms. The first group of page 2 has the key "2/Programmstart"; fields without
        // a group share one form per page, for example "5/".
        const QString groupKey =
            QString::number(field.page) + QLatin1Char('/') + optionsUtf8(field.group ? field.group : "");
        QFormLayout* form = groups.value(groupKey);
        if (!form) {
            QWidget* holder = frame;
            if (field.group) {
                auto* group = new QGroupBox(optionsUtf8(field.group), frame);
                frame->layout()->addWidget(group);
                holder = group;
                form = new QFormLayout(group);
            } else {
                // Fields without a group get a form nested directly in the page's layout. The cast
                // is needed because addLayout belongs to the box layout and not to QLayout.
                form = new QFormLayout;
                static_cast<QVBoxLayout*>(frame->layout())->addLayout(form);
            }
            Q_UNUSED(holder);
            groups.insert(groupKey, form);
        }
        QWidget* control = BuildField(field, frame);
        if (optionsUtf8(field.key) == u"DBProvider") {
            // The provider names the old database driver; the setting is kept
            // as it stands but means nothing to a user of this program.
            control->hide();
            // Only the row is left out. BuildField has already put the control into the control
            // list, so it is still loaded, stored and listed.
            continue;
        }
        // A check box shows its own caption and therefore takes the whole row without a label.
        if (field.kind == OptK::Check) {
            form->addRow(control);
            continue;
        }
        QWidget* input = control;
        // The field and its button share a holder widget, because a form row has room for one
        // input. The buddy and the key lookup still point at the field itself.
        if (field.picker != OptP::None) {
            input = new QWidget(frame);
            auto* row = new QHBoxLayout(input);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(control);
            auto* button = new QToolButton(input);
            button->setText(QStringLiteral("..."));
            button->setObjectName(optionsUtf8(field.key) + QStringLiteral("Auswahl"));
            row->addWidget(button);
            // The handler outlives this loop. Capturing the entry by reference works because the
            // entry lives in the static table.
            connect(button, &QToolButton::clicked, this, [this, &field] {
                if (field.picker == OptP::Font)
                    SchriftartWaehlen();
                else if (field.picker == OptP::DtaFile)
                    PickDtaFile();
                else
                    PickFile(field);
            });
        }
        auto* label = new QLabel(optionsUtf8(field.label), frame);
        // The buddy makes an "&" shortcut in the label move the focus to the field.
        label->setBuddy(control);
        form->addRow(label, input);
        // Label and box are kept together, so that UpdatePagePreview can grey out both when no
        // information lines are printed.
        if (optionsUtf8(field.key) == u"InfoVon" || optionsUtf8(field.key) == u"InfoBis")
            infoRangeWidgets_ << label << control;
    }
    // Page 7: a field that names the kind of the message identifier; not stored.
    auto* dtaIdType = new QLineEdit(QStringLiteral("Firmenbuchnummer"), frames_.at(6));
    dtaIdType->setObjectName(QStringLiteral("txtNachrichtenkennungTyp"));
    // The group exists at this point because the field table has entries for it; without them
    // value() would give null here.
    groups.value(QStringLiteral("7/") + optionsUtf8(kOptionsDtaId))
        ->addRow(QStringLiteral("Nachrichtenkennung Typ"), dtaIdType);

    // The extra parts are added after the fields, so they stand below them. BuildServerTests also
    // needs the two groups of page 10 to exist already.
    BuildDatabaseGrid(frames_.at(0));
    BuildSampleGrid(frames_.at(2));
    BuildInfoWindows(frames_.at(3));
    BuildSlipMockup(frames_.at(4));
    BuildPagePreview(frames_.at(5));
    BuildServerTests();
    // Connected only after the tabs are in place, because adding the first tab already changes the
    // current index and would call PageChanged during building.
    connect(tabs_, &QTabWidget::currentChanged, this, &frmOptions::PageChanged);

    // Connected once all fields and both mock-ups exist, since one change makes the handler read
    // several boxes and repaint several labels. Loading stored values already triggers these
    // handlers.
    for (const OptionsDialogField& field : optionFields()) {
        if (field.page == 5)
            connect(check(optionsUtf8(field.key)), &QCheckBox::toggled, this, [this] { UpdateSlipMockup(); });
    }
    for (const char* key : {"Kopfdruck", "Infozeilen"})
        connect(check(optionsUtf8(key)), &QCheckBox::toggled, this, [this] { UpdatePagePreview(); });
    for (const char* key : {"InfoVon", "InfoBis"})
        connect(edit(optionsUtf8(key)), &QLineEdit::textChanged, this, [this] { UpdatePagePreview(); });
}

// Creates the control and registers it twice: in optionControls_, whose order loading, storing and
// listing follow, and in byKey_ for access by key. The value itself is filled in later by
// LoadOptionControls.
QWidget* frmOptions::BuildField(const OptionsDialogField& field, QWidget* page) {
    QWidget* control = nullptr;
    const QString key = optionsUtf8(field.key);
    switch (field.kind) {
    case OptK::Check: {
        auto* box = new QCheckBox(optionsUtf8(field.label), page);
        control = box;
        break;
    }
    case OptK::Text: {
        auto* box = new QLineEdit(page);
        // Masks the input of password fields. The same test decides in loading and storing that
        // the value goes through the password functions instead of the ordinary settings.
        if (Globales::IsPasswordKey(key))
            box->setEchoMode(QLineEdit::Password);
        control = box;
        break;
    }
    case OptK::List: {
        auto* box = new QComboBox(page);
        box->setEditable(false);
        if (field.items)
            box->addItems(optionsUtf8(field.items).split(QLatin1Char('|')));
        control = box;
        break;
    }
    }
    control->setObjectName(key);
    // The tag is the only link from the control back to its key and default; LoadOptionControls
    // and Store split it again.
    control->setProperty("tag", optionsTagOf(field));
    optionControls_.append(control);
    // Stored in lower case because Control() lowers the key it is asked for, which makes the
    // lookup independent of letter case.
    byKey_.insert(key.toLower(), control);
    return control;
}

void frmOptions::BuildDatabaseGrid(QWidget* frame) {
    databaseGrid_ = new QTableWidget(0, 2, frame);
    databaseGrid_->setObjectName(QStringLiteral("grdDatenbanken"));
    databaseGrid_->setHorizontalHeaderLabels(
        {QString::fromUtf8(Globales::Lang("Firma/Geselle", "numero ditta")),
         QString::fromUtf8(Globales::Lang("Datenbankpfad", "percorso della base di dati"))});
    databaseGrid_->verticalHeader()->hide();
    databaseGrid_->horizontalHeader()->setStretchLastSection(true);
    // Cells cannot be typed into. The first column serves as the key when the grid is stored, and
    // paths change only through the file dialog opened by a double click.
    databaseGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    databaseGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(databaseGrid_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { DatenbankZeileWaehlen(row); });
    frame->layout()->addWidget(databaseGrid_);
    auto* notice = new QLabel(
        QStringLiteral(
            "Klicken Sie doppelt in die Zeile, in der Sie den Datenbankpfad ändern wollen. Die Zahl in "
            "der ersten Spalte ist die Firmennummer. Die Firma können Sie im Menü \"Verwaltung\" - "
            "\"Firma wechseln\" wechseln."),
        frame);
    notice->setWordWrap(true);
    frame->layout()->addWidget(notice);
}

void frmOptions::BuildSampleGrid(QWidget* frame) {
    auto* caption = new QLabel(QStringLiteral("Muster:"), frame);
    frame->layout()->addWidget(caption);
    // The size is fixed: FillSampleGrid addresses rows 0 to 7 and eight columns directly.
    sampleGrid_ = new QTableWidget(8, 8, frame);
    sampleGrid_->setObjectName(QStringLiteral("grdMuster"));
    sampleGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frame->layout()->addWidget(sampleGrid_);
}

void frmOptions::BuildInfoWindows(QWidget* frame) {
    auto* notice = new QLabel(
        QStringLiteral(
            "Kreuzen Sie hier alle Fenster an, für die Sie das Infofenster beim ersten Öffnen nach dem "
            "Programmstart anzeigen wollen. Die Fenster, bei denen Sie das Infofenster nicht mehr "
            "eingeblendet haben möchten, haken Sie aus."),
        frame);
    notice->setWordWrap(true);
    frame->layout()->addWidget(notice);
    // Stays empty here; Load adds one item per window name with its check mark, and Store reads
    // text and mark back.
    infoWindows_ = new QListWidget(frame);
    infoWindows_->setObjectName(QStringLiteral("lstInfofenster"));
    frame->layout()->addWidget(infoWindows_);
}

void frmOptions::BuildSlipMockup(QWidget* frame) {
    auto* slip = new QFrame(frame);
    slip->setObjectName(QStringLiteral("fraZahlscheinMuster"));
    slip->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(slip);
    // Each label is registered under its part name, which eventFilter and UpdateSlipMockup use to
    // find it. The event filter is what makes the plain label react to the mouse.
    auto part = [this, slip](const QString& name, const QString& text) {
        auto* label = new QLabel(text, slip);
        label->setObjectName(QStringLiteral("lblZS") + name);
        label->installEventFilter(this);
        slipParts_.insert(name, label);
        return label;
    };
    auto* amounts = new QHBoxLayout;
    // Created without text: UpdateSlipMockup writes the amount, and likewise the text of "Code",
    // according to the check boxes.
    amounts->addWidget(part(QStringLiteral("Betrag"), QString()));
    amounts->addWidget(part(QStringLiteral("Konto1"), QStringLiteral("12345678901")));
    amounts->addWidget(part(QStringLiteral("Konto2"), QStringLiteral("12345678901")));
    layout->addLayout(amounts);
    layout->addWidget(part(QStringLiteral("Empfaenger"), QStringLiteral("Rauchfangkehrermeister")));
    layout->addWidget(part(QStringLiteral("Bankfeld"), QStringLiteral("Bankfeld")));
    // An empty strip above the code line. UpdateSlipMockup gives it a height to push the code line
    // down and sets it back to 0 otherwise.
    codeLineSpacer_ = new QWidget(slip);
    codeLineSpacer_->setFixedHeight(0);
    layout->addWidget(codeLineSpacer_);
    auto* codeLine = new QHBoxLayout;
    codeLine->addWidget(part(QStringLiteral("Codezeile"), QStringLiteral("<000000123450>")));
    codeLine->addWidget(part(QStringLiteral("Lesezone"), QStringLiteral("123456789012345+ 12345678901>")));
    codeLine->addWidget(part(QStringLiteral("Code"), QString()));
    layout->addLayout(codeLine);
    frame->layout()->addWidget(slip);
}

void frmOptions::BuildPagePreview(QWidget* frame) {
    auto* page = new QFrame(frame);
    page->setObjectName(QStringLiteral("fraSeitenMuster"));
    page->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(page);
    letterHead_ = new QLabel(QStringLiteral("Rauchfangkehrermeister\nMusterstraße 1\n1010 Wien"), page);
    infoLinePreview_ = new QLabel(page);
    layout->addWidget(letterHead_);
    // The stretch keeps the information line at the bottom of the page, also while the letter head
    // is hidden.
    layout->addStretch();
    layout->addWidget(infoLinePreview_);
    frame->layout()->addWidget(page);
}

void frmOptions::BuildServerTests() {
    // Takes the method to run as a member pointer and collects the button in testButtons_, so that
    // SmtpTesten can switch off the buttons of all servers together.
    auto addButton = [this](QWidget* holder, const QString& caption, const QString& name,
                            void (frmOptions::*run)()) {
        auto* button = new QPushButton(caption, holder);
        button->setObjectName(name);
        holder->layout()->addWidget(button);
        connect(button, &QPushButton::clicked, this, run);
        testButtons_.append(button);
    };
    QGroupBox* mail = frames_.at(8);
    addButton(mail, QStringLiteral("Einstellungen testen..."), QStringLiteral("cmdSMTPTest"),
              &frmOptions::SmtpTesten);
    smtpOutput_ = new QPlainTextEdit(mail);
    smtpOutput_->setObjectName(QStringLiteral("txtSMTPAusgabe"));
    smtpOutput_->setReadOnly(true);
    // Hidden until the first mail test, which shows and clears it.
    smtpOutput_->hide();
    mail->layout()->addWidget(smtpOutput_);

    const QString notice =
        QStringLiteral("Die Einstellungen für den Web-Server bzw. FTP-Server erfragen Sie bei dem "
                       "Betreuer/Entwickler Ihres Webauftritts.");
    // The group boxes inside this frame are the ones BuildPages made from the field table, each
    // with a QFormLayout, which the cast below relies on.
    for (QGroupBox* group : frames_.at(9)->findChildren<QGroupBox*>()) {
        auto* label = new QLabel(notice, group);
        label->setWordWrap(true);
        static_cast<QFormLayout*>(group->layout())->addRow(label);
        if (group->title() == optionsUtf8(kOptionsMySql)) {
            addButton(group, QStringLiteral("mySQL-Server Einstellungen testen"),
                      QStringLiteral("cmdMySQLTest"), &frmOptions::MySqlTesten);
            addButton(group, QStringLiteral("mySQL-Server Tabelle löschen"), QStringLiteral("cmdMySQLDrop"),
                      &frmOptions::MySqlTabelleLoeschen);
        } else {
            addButton(group, QStringLiteral("FTP-Server Einstellungen testen"), QStringLiteral("cmdFTPTest"),
                      &frmOptions::FtpTesten);
        }
    }
}

void frmOptions::BuildButtons() {
    auto* buttons = new QDialogButtonBox(this);
    auto add = [this, buttons](const QString& caption, const QString& name, void (frmOptions::*action)()) {
        // With the action role the button box neither accepts nor rejects the dialog by itself;
        // what happens is decided by the connected method alone.
        QPushButton* button = buttons->addButton(caption, QDialogButtonBox::ActionRole);
        button->setObjectName(name);
        // Without this, Qt could make one of these buttons the default, and Enter in a text field
        // would press it.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
    };
    add(QStringLiteral("&OK"), QStringLiteral("cmdOK"), &frmOptions::OK);
    add(QStringLiteral("&Übernehmen"), QStringLiteral("cmdUebernehmen"), &frmOptions::Uebernehmen);
    add(QStringLiteral("&Abbrechen"), QStringLiteral("cmdAbbrechen"), &frmOptions::Abbrechen);
    add(QStringLiteral("&Liste"), QStringLiteral("cmdListe"), &frmOptions::Liste);
    layout()->addWidget(buttons);
}

// ---------------------------------------------------------------- loading

void frmOptions::Load() {
    Globales::SetHelpTopic(this, kOptionsHelpContext);
    FillSampleGrid();
    // Comes before LoadOptionControls, because a stored style can only be selected when its name
    // is already in the list.
    FillStyleLists();
    LoadOptionControls();
    // Comes after loading, because it fills only the boxes that are still empty.
    FillEmptyDefaults();
    // Called explicitly although the boxes are connected: a box whose loaded state equals its
    // initial state sends no signal, so the mock-ups might otherwise never be drawn.
    UpdatePagePreview();
    UpdateSlipMockup();
    Globales::LocalizeControls(Globales::ControlsOf(this));
    // as large as the pages and tab captions need, within the screen
    Globales::ResizeToUnscrolled(this);
    Globales::CenterOnScreen(this);
    if (Globales::AktuelleSprache == 1) {
        setWindowTitle(QStringLiteral("presentazione motivi"));
        // Language 1 hides pages 5 and 7. Hidden tabs keep their index, so page numbers stay
        // valid, and their fields are still loaded and stored.
        tabs_->setTabVisible(4, false);
        tabs_->setTabVisible(6, false);
    } else {
        setWindowTitle(QStringLiteral("Grundeinstellungen"));
    }
    // Keeps the stored font apart from the field: the database grid stays in this font while the
    // sample grid follows the choice made in the dialog.
    gridFont_ =
        option_->TextBoxRegistryValue(QStringLiteral("GridSchriftart"), QStringLiteral("Tahoma;8;Normal"));
    for (const char* name : kInfoWindowNames) {
        auto* item = new QListWidgetItem(optionsUtf8(name), infoWindows_);
        // ShowNextTime takes a changeable reference and may write to it, so it needs a variable of
        // its own here.
        QString key = optionsUtf8(name);
        item->setCheckState(option_->ShowNextTime(key) ? Qt::Checked : Qt::Unchecked);
    }
    FillDatabaseGrid();
    ApplyGridFont();
    ShowPage(1);
    // Starts at 1 because the first page is the one shown. From here on PageChanged keeps just the
    // current page enabled.
    for (int i = 1; i < frames_.size(); ++i)
        frames_.at(i)->setEnabled(false);
    // Until this is set, SkinVariantChosen does nothing, so filling the dialog cannot change the
    // look of the program.
    loaded_ = true;
}

void frmOptions::LoadOptionControls() {
    for (QWidget* control : optionControls_) {
        const auto [key, fallback] = splitOptionTag(Globales::TagOf(control));
        if (auto* box = qobject_cast<QLineEdit*>(control)) {
            // Passwords come from StoredPassword and have no default; other text fields take the
            // tag's default when nothing is stored.
            box->setText(Globales::IsPasswordKey(key) ? Globales::StoredPassword(key)
                                                      : option_->TextBoxRegistryValue(key, fallback));
        } else if (auto* list = qobject_cast<QComboBox*>(control)) {
            const QString value = option_->TextBoxRegistryValue(key, fallback);
            if (list->isEditable())
                list->setEditText(value);
            else
                list->setCurrentIndex(list->findText(value, Qt::MatchExactly));
        } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
            // State 2 gives the grey mark, 1 the check mark, and any other number an empty box.
            // Without a stored value "ErinnernTermine" starts checked from its "True" and
            // "Infozeilen" unchecked from its "False".
            const int state = option_->CheckBoxRegistryValue(key, optionsCheckDefault(fallback));
            check->setCheckState(state == 2   ? Qt::PartiallyChecked
                                 : state == 1 ? Qt::Checked
                                              : Qt::Unchecked);
        }
    }
}

// Unlike the defaults in the tags, these also replace a value that was stored as an empty text, so
// a path that was cleared and saved shows its default at the next opening. Several depend on the
// program or home folder and cannot stand in the constant table. They reach the settings only
// through Store.
void frmOptions::FillEmptyDefaults() {
    const std::pair<const char*, QString> defaults[] = {
        {"InfoVon", QStringLiteral("0")},
        {"InfoBis", QStringLiteral("0")},
        {"DBProvider", QStringLiteral("Microsoft.Jet.OLEDB.4.0")},
        {"DBDatenquelle", Globales::AppFile(QStringLiteral("Rv710001.db"))},
        {"DTADateiPfad", QDir::toNativeSeparators(QDir::homePath() + QLatin1Char('/'))},
        {"WordBriefTemplate", Globales::AppFile(QStringLiteral("Brief.docx"))},
        {"WordOelMessTemplate", Globales::AppFile(QStringLiteral("Messbericht_Öl.docx"))},
        {"WordGasMessTemplate", Globales::AppFile(QStringLiteral("Messbericht_Gas.docx"))},
        {"WordFestMessTemplate", Globales::AppFile(QStringLiteral("Messbericht_Fest.docx"))},
        {"WordPruefbuchTemplate", Globales::AppFile(QStringLiteral("Pruefbuch.docx"))},
        {"GridSchriftart", QStringLiteral("Tahoma;8;Normal")},
    };
    for (const auto& [key, value] : defaults)
        if (QLineEdit* box = edit(optionsUtf8(key)); box && box->text().isEmpty())
            box->setText(value);
    // The boxes that depend on another.
    check(QStringLiteral("Druckform2teiligerZS"))
        ->setEnabled(check(QStringLiteral("3teiligerZahlschein"))->isChecked());
}

void frmOptions::FillStyleLists() {
    // The style numbers travel as item data in both lists, while Store saves the visible name.
    QComboBox* toolbar = combo(QStringLiteral("IconStil"));
    for (const auto& [name, number] : kToolbarStyles)
        toolbar->addItem(optionsUtf8(name), number);
    QComboBox* panel = combo(QStringLiteral("PanelStil"));
    for (const auto& [name, number] : kPanelStyles)
        panel->addItem(optionsUtf8(name), number);
    QComboBox* skin = combo(QStringLiteral("ApplikationSkin"));
    skin->addItems(Skins::available());
    skin->addItem(kOptionsNoStyle);
    // A style of the platform has one variant: no colour scheme, no font size.
    for (const char* key : {"ApplikationColorScheme", "ApplikationFontSize"})
        combo(optionsUtf8(key))->addItem(kOptionsNotGiven);
    // The activated signal comes only from a choice by the user. Selecting the stored style in
    // LoadOptionControls therefore does not reset the two variant lists.
    connect(skin, &QComboBox::activated, this, [this] { SkinChosen(); });
    for (const char* key : {"ApplikationColorScheme", "ApplikationFontSize"})
        connect(combo(optionsUtf8(key)), &QComboBox::activated, this, [this] { SkinVariantChosen(); });
}

void frmOptions::FillDatabaseGrid() {
    databaseGrid_->setRowCount(0);
    // The text of the first column is more than a caption: StoreDatabaseGrid rebuilds the settings
    // key from it.
    auto addRow = [this](const QString& first, const QString& path) {
        const int row = databaseGrid_->rowCount();
        databaseGrid_->insertRow(row);
        databaseGrid_->setItem(row, 0, new QTableWidgetItem(first));
        databaseGrid_->setItem(row, 1, new QTableWidgetItem(QDir::toNativeSeparators(path)));
    };
    // A company gets a row only when its database file exists. Journeymen are listed even without
    // a file, so that a path can be set for them. Company 1 appears as "01", journeyman 3 as
    // "GES03".
    for (int company = 0; company <= 99; ++company) {
        const QString path = clsDatabase::CompanyDatabasePath(company);
        if (QFileInfo::exists(path))
            addRow(optionsTwoDigits(company), path);
    }
    for (int journeyman : clsOption::EnumJourneymanNumbers())
        addRow(QStringLiteral("GES") + optionsTwoDigits(journeyman),
               option_->TextBoxRegistryValue(QStringLiteral("DBGesellen") + optionsTwoDigits(journeyman),
                                             Globales::JourneymanDatabaseDefaultPath(journeyman)));
}

void frmOptions::FillSampleGrid() {
    // Rows 0 and 2 show text and the others random amounts, aligned right, so a font can be judged
    // for both. The table takes ownership of the items.
    for (int column = 0; column < 8; ++column) {
        sampleGrid_->setItem(0, column, new QTableWidgetItem(QStringLiteral("Testeintrag")));
        sampleGrid_->setItem(2, column, new QTableWidgetItem(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")));
        for (int row : {1, 3, 4, 5, 6, 7}) {
            auto* item = new QTableWidgetItem(optionsRandomAmount());
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            sampleGrid_->setItem(row, column, item);
        }
    }
}

void frmOptions::ApplyGridFont() {
    // The sample grid follows the text now in the field, the database grid the font that was
    // stored when the dialog opened. After a new choice only the sample changes.
    const QFont font = GridFont::FromSetting(text(QStringLiteral("GridSchriftart")));
    sampleGrid_->setFont(font);
    databaseGrid_->setFont(GridFont::FromSetting(gridFont_));
}

// ---------------------------------------------------------------- pages

void frmOptions::ShowPage(int page) {
    // Pages count from 1 as in the field table, tabs from 0.
    tabs_->setCurrentIndex(page - 1);
}

void frmOptions::PageChanged(int index) {
    // The old page is disabled before the new one is enabled, so the page ends up enabled even if
    // both are the same. The bounds are tested because Qt reports index -1 when there is no
    // current tab.
    if (currentPage_ >= 0 && currentPage_ < frames_.size())
        frames_.at(currentPage_)->setEnabled(false);
    if (index >= 0 && index < frames_.size())
        frames_.at(index)->setEnabled(true);
    currentPage_ = index;
}

QWidget* frmOptions::Control(const QString& key) const {
    // An unknown key gives null, and so do the typed getters below, also when the control is of
    // another kind. Callers that use the result at once depend on the key being in the field table
    // with the right kind.
    return byKey_.value(key.toLower());
}
QCheckBox* frmOptions::check(const QString& key) const {
    return qobject_cast<QCheckBox*>(Control(key));
}
QLineEdit* frmOptions::edit(const QString& key) const {
    return qobject_cast<QLineEdit*>(Control(key));
}
QComboBox* frmOptions::combo(const QString& key) const {
    return qobject_cast<QComboBox*>(Control(key));
}
QString frmOptions::text(const QString& key) const {
    // Serves text fields and lists alike; a check box or an unknown key gives an empty text.
    if (QLineEdit* box = edit(key))
        return box->text();
    if (QComboBox* list = combo(key))
        return list->currentText();
    return QString();
}

// ---------------------------------------------------------------- pickers

void frmOptions::PickFile(const OptionsDialogField& field) {
    QLineEdit* box = edit(optionsUtf8(field.key));
    QString filter;
    // The file dialog starts from the present content of the field.
    QString folder = box->text();
    switch (field.picker) {
    case OptP::Database:
        filter = QStringLiteral("Datenbank (*.db)");
        break;
    case OptP::WordTemplate:
        filter = QStringLiteral("Word Vorlagen (*.docx *.dotx *.dot)");
        break;
    // Here a folder is wanted, but the user picks any template in it. The trailing slash makes the
    // dialog start inside the folder instead of taking its last part for a file name.
    case OptP::WordFolder: {
        filter = QStringLiteral("Word Vorlagen (*.docx *.dotx *.dot)");
        folder = QDir::fromNativeSeparators(box->text());
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        break;
    }
    case OptP::MainInspection:
        filter = QStringLiteral("MS-Access-Datei (*.mde)");
        break;
    // Fonts and the DTA file have pickers of their own, and fields without a picker have no
    // button.
    default:
        return;
    }
    const QString chosen = Interaction::current().openFileName(
        field.pickerTitle ? optionsUtf8(field.pickerTitle) : optionsUtf8(field.label), folder, filter);
    if (chosen.isEmpty())
        return; // cancelled: the field stays as it was
    // Only the folder of the chosen file is kept, with a trailing separator: choosing "Brief.docx"
    // in "C:\Vorlagen" gives "C:\Vorlagen\".
    if (field.picker == OptP::WordFolder)
        box->setText(QDir::toNativeSeparators(QFileInfo(chosen).absolutePath() + QLatin1Char('/')));
    else
        box->setText(QDir::toNativeSeparators(chosen));
}

void frmOptions::PickDtaFile() {
    // Uses a save dialog, so the file does not have to exist yet.
    const QString chosen = Interaction::current().saveFileName(QStringLiteral("DTA-Datei"),
                                                               Globales::AppFile(QStringLiteral("DTA.TXT")),
                                                               QStringLiteral("Textdateien (*.txt)"));
    if (chosen.isEmpty())
        return;
    const QString path = QDir::toNativeSeparators(chosen);
    // Splits behind the last separator: "C:\Bank\DTA.TXT" becomes "C:\Bank\" and "DTA.TXT".
    // Without a separator the position is -1, which leaves the folder empty and puts the whole
    // text into the name.
    const int cut = path.lastIndexOf(QDir::separator());
    edit(QStringLiteral("DTADateiPfad"))->setText(path.left(cut + 1));
    edit(QStringLiteral("DTADateiName"))->setText(path.mid(cut + 1));
}

void frmOptions::SchriftartWaehlen() {
    QFontDialog dialog(GridFont::FromSetting(text(QStringLiteral("GridSchriftart"))), this);
    // Nothing changes unless the font dialog is accepted. The choice then goes into the field and
    // the sample grid and is saved only by Store.
    if (Interaction::current().runModal(dialog) != QDialog::Accepted)
        return;
    edit(QStringLiteral("GridSchriftart"))->setText(GridFont::Setting(dialog.currentFont()));
    ApplyGridFont();
}

void frmOptions::DatenbankZeileWaehlen(int row) {
    // A cell without an item gives null, and there is then no path to change.
    QTableWidgetItem* path = databaseGrid_->item(row, 1);
    if (!path)
        return;
    const QString chosen = Interaction::current().openFileName(QStringLiteral("Datenquelle"), path->text(),
                                                               QStringLiteral("Datenbank (*.db)"));
    // Changes the cell only; the setting is written by StoreDatabaseGrid. A cancelled dialog
    // returns an empty text and leaves the path as it was.
    if (!chosen.isEmpty())
        path->setText(QDir::toNativeSeparators(chosen));
}

// ---------------------------------------------------------------- styles

void frmOptions::SkinChosen() {
    // Variants belong to one style, so a new style puts both lists back to their single entry.
    // Doing this in code sends no activated signal, which is why the style is then applied by a
    // direct call.
    for (const char* key : {"ApplikationColorScheme", "ApplikationFontSize"}) {
        QComboBox* list = combo(optionsUtf8(key));
        list->clear();
        list->addItem(kOptionsNotGiven);
        list->setCurrentIndex(0);
    }
    SkinVariantChosen();
}

void frmOptions::SkinVariantChosen() {
    // Beyond this point the choice takes effect at once in the running program, while its name is
    // saved only by Store.
    if (!loaded_)
        return;
    // A style of the platform has no colour schemes or font sizes of its
    // own; "Kein Style" keeps the look as it is.
    Skins::Load(text(QStringLiteral("ApplikationSkin")), QString(), QString());
}

// ---------------------------------------------------------------- mock-ups

bool frmOptions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        // While the reading zone is not printed, its two detail parts get no key below and ignore
        // the click, just as their check boxes are disabled.
        const bool readingZone = check(QStringLiteral("LesezoneBedrucken"))->isChecked();
        // Pairs each part of the slip with the box it switches. Both account numbers share one
        // box, so a click on either greys or blackens both.
        const std::pair<const char*, const char*> clickable[] = {
            {"Betrag", "BetragEntwerten"},
            {"Konto1", "ZSBankverbindungRechts"},
            {"Konto2", "ZSBankverbindungRechts"},
            {"Empfaenger", "ZSEmpfängerRechts"},
            {"Codezeile", "LesezoneBedrucken"},
            {"Lesezone", readingZone ? "LesezoneGanzBedrucken" : nullptr},
            {"Code", readingZone ? "LesezoneCode40drucken" : nullptr}};
        for (const auto& [part, key] : clickable) {
            if (watched == slipParts_.value(optionsUtf8(part)) && key) {
                // Clicking the box instead of changing the label keeps the setting and the picture
                // together: the toggled signal leads to UpdateSlipMockup. Returning true ends the
                // handling of the mouse press.
                check(optionsUtf8(key))->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Derives the whole picture from the boxes at each call and keeps no state of its own, so the
// order in which boxes change does not matter.
void frmOptions::UpdateSlipMockup() {
    auto on = [this](const char* key) { return check(optionsUtf8(key))->isChecked(); };
    auto paint = [this](const char* part, bool printed) {
        slipParts_.value(optionsUtf8(part))->setStyleSheet(printed ? kOptionsPrinted : kOptionsNotPrinted);
    };
    // The master switch for the reading zone. The three dependent boxes are disabled without it
    // but keep their check marks, so the painting below has to test both: with
    // "LesezoneGanzBedrucken" checked and the zone off, the "Lesezone" part is still grey.
    const bool readingZone = on("LesezoneBedrucken");
    for (const char* key : {"LesezoneGanzBedrucken", "LesezoneCode40drucken", "LesezoneTiefDrucken"})
        check(optionsUtf8(key))->setEnabled(readingZone);
    check(QStringLiteral("Druckform2teiligerZS"))->setEnabled(on("3teiligerZahlschein"));
    paint("Codezeile", readingZone);
    paint("Lesezone", readingZone && on("LesezoneGanzBedrucken"));
    paint("Code", readingZone && on("LesezoneCode40drucken"));
    paint("Empfaenger", on("ZSEmpfängerRechts"));
    paint("Konto1", on("ZSBankverbindungRechts"));
    paint("Konto2", on("ZSBankverbindungRechts"));
    paint("Bankfeld", on("BankfeldDrucken"));
    // The amount is always shown as printed; its box only switches between the spaced and the
    // plain form of the text.
    paint("Betrag", true);
    slipParts_.value(QStringLiteral("Betrag"))
        ->setText(on("BetragEntwerten") ? QStringLiteral("* * * 1  2  3  4  5  0")
                                        : QStringLiteral("***1234,50"));
    slipParts_.value(QStringLiteral("Code"))
        ->setText(on("GutschriftTruncation") ? QStringLiteral("42+") : QStringLiteral("40+"));
    // 90 twips lower when the reading zone is printed low.
    codeLineSpacer_->setFixedHeight(on("LesezoneTiefDrucken") ? qRound(90 / Globales::TwipsPerPixel()) : 0);
}

void frmOptions::UpdatePagePreview() {
    letterHead_->setVisible(check(QStringLiteral("Kopfdruck"))->isChecked());
    const bool infoLines = check(QStringLiteral("Infozeilen"))->isChecked();
    infoLinePreview_->setVisible(infoLines);
    // The text is set even while the line is hidden, so it is right as soon as the line is shown.
    infoLinePreview_->setText(QStringLiteral("Infozeilen von Nr. ") + text(QStringLiteral("InfoVon")) +
                              QStringLiteral(" bis ") + text(QStringLiteral("InfoBis")));
    for (QWidget* widget : std::as_const(infoRangeWidgets_))
        widget->setEnabled(infoLines);
}

// ---------------------------------------------------------------- storing

void frmOptions::Store() {
    // Goes over the controls of all pages, not only the visible one. The widget type decides how
    // the value is written, mirroring LoadOptionControls.
    for (QWidget* control : std::as_const(optionControls_)) {
        const QString key = splitOptionTag(Globales::TagOf(control)).first;
        if (auto* box = qobject_cast<QLineEdit*>(control)) {
            // Passwords must take this way, because loading reads them back with StoredPassword.
            if (Globales::IsPasswordKey(key))
                Globales::StorePassword(key, box->text());
            else
                option_->LetTextBoxRegistryValue(box->text(), key);
        } else if (auto* list = qobject_cast<QComboBox*>(control)) {
            option_->LetTextBoxRegistryValue(list->currentText(), key);
        } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
            // The reverse of the mapping used for loading: checked is 1, grey is 2 and unchecked
            // is 0.
            const int value = box->checkState() == Qt::Checked            ? 1
                              : box->checkState() == Qt::PartiallyChecked ? 2
                                                                          : 0;
            option_->LetCheckBoxRegistryValue(value, key);
        }
    }
    for (int i = 0; i < infoWindows_->count(); ++i)
        option_->LetShowNextTime(infoWindows_->item(i)->text(),
                                 infoWindows_->item(i)->checkState() == Qt::Checked);
    StoreDatabaseGrid();
    Globales::WriteLog(QStringLiteral("\nGrundeinstellungen geändert!"), 4);
    RefreshMainCaption();
}

void frmOptions::StoreDatabaseGrid() {
    for (int row = 0; row < databaseGrid_->rowCount(); ++row) {
        const QString first = databaseGrid_->item(row, 0)->text();
        const QString path = databaseGrid_->item(row, 1)->text();
        // Tells the two kinds of rows apart by their first cell: "GES03" is saved as
        // "DBGesellen03" and "01" as "DBDatenquelle01". Every row is written, also an unchanged
        // one, so a journeyman's default path becomes a stored path with the first saving.
        if (first.toUpper().startsWith(QLatin1String("GES")))
            option_->LetTextBoxRegistryValue(path, QStringLiteral("DBGesellen") + first.mid(3));
        else
            option_->LetTextBoxRegistryValue(path, QStringLiteral("DBDatenquelle") +
                                                       optionsTwoDigits(first.toInt()));
    }
}

void frmOptions::RefreshMainCaption() {
    // Stays empty when the database cannot be used or the column is missing; the window title then
    // shows only the company number.
    QString firmName;
    // A company database the start could not use is not opened again here:
    // each opening would be refused once more, with its own messages.
    const QString path = clsDatabase::CompanyDatabasePath(Globales::AktuelleFirmennummer);
    // Creating clsFS reads from the company database, so the file is first checked for an earlier
    // refusal and for being a company database at all.
    if (Globales::RefusedUseText(path).isEmpty() &&
        CompanyDatabaseCreation::inspect(path) == CompanyDatabaseCreation::FileState::CompanyDatabase) {
        // Releasing the firm settings refreshes the firm's language as well.
        const clsFS firm;
        if (const std::optional<Field> head = firm.FeldByName(QStringLiteral("Firmenkopf1")))
            firmName = head->Value.toString();
    }
    // Looks for the main window by type and object name among the open windows, so the dialog
    // needs no pointer to it. If there is none, nothing happens.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(window) && window->objectName() == u"frmMain")
            window->setWindowTitle(QStringLiteral("Ruvol7100 - ") + firmName + QStringLiteral(" [") +
                                   optionsTwoDigits(Globales::AktuelleFirmennummer) + QStringLiteral("]"));
    }
}

void frmOptions::OK() {
    // The settings are written before the dialog closes with the accepted result.
    Store();
    accept();
}

void frmOptions::Uebernehmen() {
    // Saves and leaves the dialog open for further changes.
    Store();
}

void frmOptions::Abbrechen() {
    // Closes without saving. What an earlier Uebernehmen has written stays.
    reject();
}

QString frmOptions::ListText() const {
    QString list = QStringLiteral("Folgende Grundeinstellungen sind im Moment aktiv: \n\n");
    // Lists what the controls show now, including changes not yet stored, in the order of the
    // field table. The port field, for example, gives "[Text]", the key "mySQLPort" and its value
    // "3306", separated by tabs.
    for (QWidget* control : optionControls_) {
        const QString key = splitOptionTag(Globales::TagOf(control)).first;
        if (auto* box = qobject_cast<QLineEdit*>(control)) {
            // A password is never shown, only whether one is set.
            const QString value = Globales::IsPasswordKey(key) && !box->text().isEmpty()
                                      ? QStringLiteral("********")
                                      : box->text();
            list += QStringLiteral("[Text]\t") + key + QStringLiteral(" = \t") + value + QLatin1Char('\n');
        } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
            const int value = check->checkState() == Qt::Checked            ? 1
                              : check->checkState() == Qt::PartiallyChecked ? 2
                                                                            : 0;
            list += QStringLiteral("[Check]\t") + key + QStringLiteral(" = \t") + QString::number(value) +
                    QLatin1Char('\n');
        } else {
            list += QLatin1Char('\n');
        }
    }
    return list;
}

void frmOptions::Liste() {
    Globales::ShowMessage(ListText(), kOptionsInformation, kOptionsTitle);
}

// ---------------------------------------------------------------- server tests

void frmOptions::SmtpTesten() {
    smtpOutput_->show();
    smtpOutput_->clear();
    SmtpCheck::Settings settings;
    settings.server = text(QStringLiteral("SMTPServerAdress"));
    // A port or timeout that is not a whole number is passed on as 0.
    settings.port = optionsWholeNumber(text(QStringLiteral("SMTPServerPort")), 0);
    settings.timeoutMs = optionsWholeNumber(text(QStringLiteral("SMTPServerTimeout")), 0);
    settings.senderAddress = text(QStringLiteral("SMTPSenderAddress"));
    settings.login = check(QStringLiteral("SMTPServerAnmeldungNotwendig"))->isChecked();
    settings.user = text(QStringLiteral("SMTPServerUser"));
    settings.password = text(QStringLiteral("SMTPServerPassword"));
    settings.caFile = smtpCaFile_;
    // The buttons of all server tests stay off while the mail test runs, so no second test can be
    // started from here before this one has returned.
    for (QPushButton* button : std::as_const(testButtons_))
        button->setEnabled(false);
    const SmtpCheck::Result result = SmtpCheck::Run(settings, [this](const QString& reply) {
        // The user may have clicked into the output, so the cursor goes to the end before each
        // reply. insertPlainText adds no line break, which lets the replies appear exactly as they
        // arrive.
        smtpOutput_->moveCursor(QTextCursor::End);
        smtpOutput_->insertPlainText(reply);
    });
    for (QPushButton* button : std::as_const(testButtons_))
        button->setEnabled(true);
    // The detail starts on a line of its own, because appendPlainText begins a new paragraph.
    if (!result.detail.isEmpty())
        smtpOutput_->appendPlainText(result.detail);
    Globales::ShowMessage(result.message, kOptionsInformation, kOptionsTitle);
}

// Used by both the test and the deletion of the table, so the two act on the same server, database
// and table. It reads the fields as they stand now, without storing them.
MySqlCheck::Settings frmOptions::mySqlSettings() const {
    const auto field = [this](const char* key) { return text(optionsUtf8(key)); };
    MySqlCheck::Settings settings;
    settings.server = field("mySQLServer");
    settings.user = field("mySQLUser");
    settings.password = field("mySQLPasswort");
    settings.database = field("mySQLDatenbank");
    settings.port = optionsWholeNumber(field("mySQLPort"), 0);
    settings.table = field("mySQLTabelleTermine");
    // Trimmed so that a field holding only blanks counts as empty, which stands for the system
    // certificates according to its label.
    settings.zertifikat = field("mySQLZertifikat").trimmed();
    settings.nurTls = check(QStringLiteral("mySQLNurTLS"))->isChecked();
    return settings;
}

void frmOptions::MySqlTesten() {
    Globales::MouseBusy();
    const QString message =
        MySqlCheck::Test(mySqlSettings());
    // The busy pointer is taken back before the message opens, so the user does not answer it
    // under a waiting pointer.
    Globales::MouseNormal();
    Globales::ShowMessage(message, kOptionsInformation, kOptionsTitle);
}

void frmOptions::MySqlTabelleLoeschen() {
    Globales::MouseBusy();
    const QString message =
        MySqlCheck::DropTable(mySqlSettings());
    Globales::MouseNormal();
    // An empty message means there is nothing to tell, and no box opens.
    if (!message.isEmpty())
        Globales::ShowMessage(message, kOptionsInformation, kOptionsTitle);
}

void frmOptions::FtpTesten() {
    FtpCheck::Settings settings;
    settings.server = text(QStringLiteral("FTPServer"));
    settings.user = text(QStringLiteral("FTPUser"));
    settings.password = text(QStringLiteral("FTPPasswort"));
    settings.port = optionsWholeNumber(text(QStringLiteral("FTPPort")), 0);
    settings.path = text(QStringLiteral("PfadKundenRechnungen"));
    settings.caFile = text(QStringLiteral("FTPZertifikat")).trimmed();
    // The box starts unchecked by its default "0", so a plain connection is allowed only after the
    // user has chosen it.
    settings.allowPlain = check(QStringLiteral("FTPUnverschluesselt"))->isChecked();
    // The check can return several messages; each is shown in a box of its own, in the order
    // given.
    for (const QString& message : FtpCheck::Run(settings).messages)
        Globales::ShowMessage(message, kOptionsInformation, kOptionsTitle);
}
