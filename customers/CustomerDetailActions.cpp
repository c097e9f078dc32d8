/*
 * Carries out the commands of the customer editor: child windows, findings, letters, address
 * tools, exports and prints. Install registers Run as the action hook, and Run maps each key to a
 * helper that reads the editor's current boxes and its customer object. Windows and routines go
 * through OpenTarget, which looks them up in the window catalog and passes the customer along as
 * properties, with a pager where the window may move to another customer. The designer chord is
 * shared state: a print that uses it disarms it, and a catalog routine takes it over through
 * DesignerRequested and DesignerUsed.
 */
#include "customers/CustomerDetailActions.h"

#include "core/base/AppPath.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "core/tools/clsOutlook.h"
#include "core/tools/clsWord.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowCatalog.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "customers/CountryCodes.h"
#include "customers/CustomerDetailEditor.h"
#include "customers/CustomerDetailHooks.h"
#include "customers/CustomerDocuments.h"
#include "customers/CustomerFileLinks.h"
#include "customers/CustomerSketchView.h"
#include "customers/CustomerTexts.h"
#include "customers/HandheldServices.h"
#include "customers/clsDI.h"
#include "customers/clsDS.h"
#include "customers/clsDatei.h"
#include "customers/frmDSDetail.h"
#include "reference/clsGS.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLDesign.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QTabWidget>
#include <optional>

namespace CustomerDetailActions {
namespace {

using CustomerTexts::lang;

// Reads what the box shows now, including input that has not been saved. An unknown box name gives
// an empty text, so a misspelt name would go unnoticed.
QString actionBox(const frmDSDetail& editor, const char* name) {
    const QLineEdit* box = editor.box(QString::fromLatin1(name));
    return box ? box->text() : QString();
}

QString actionCombo(const frmDSDetail& editor, const char* name) {
    const QComboBox* combo = editor.combo(QString::fromLatin1(name));
    return combo ? combo->currentText() : QString();
}

// A new customer has no stored ID yet and counts as 0, as does an editor without a customer
// object.
long actionCustomerId(const frmDSDetail& editor) {
    return editor.BaseObject() && !editor.Neu() ? editor.BaseObject()->KundeID() : 0;
}

// The values are assigned by position, so this order must follow the members of AddressBoxes:
// title, first name, name, two further name lines, street, postcode, town.
AddressBoxes actionObjectAddress(const frmDSDetail& editor) {
    return {actionCombo(editor, "cmbTitel"), actionBox(editor, "txtVorname"), actionBox(editor, "txtName"),
            actionBox(editor, "txtName2"),   actionBox(editor, "txtName3"),   actionBox(editor, "txtStrasse"),
            actionBox(editor, "txtPLZ"),     actionBox(editor, "txtOrt")};
}

// What every child window of the customer is given; after paging the
// customer text leaves out the street.
QVariantHash actionCustomerProperties(const frmDSDetail& editor, bool paging = false) {
    // The keys become property names on the opened window, so renaming one here breaks the window
    // that reads it. The mark for customers not to be billed travels in its own property each
    // time; ProcessingText repeats it in its text only after paging.
    const clsDS* customer = editor.BaseObject();
    const bool notBilled = customer && customer->NichtAbrechnen();
    return {{QStringLiteral("KundenID"), QVariant::fromValue(actionCustomerId(editor))},
            {QStringLiteral("KundeText"),
             CustomerText(actionBox(editor, "txtKNR"), customer ? customer->KundeName() : QString(),
                          actionBox(editor, "txtStrasse"), paging)},
            {QStringLiteral("VKZText"),
             ProcessingText(actionBox(editor, "txtFakturaMonat"), actionBox(editor, "txtFakturJahr"),
                            actionBox(editor, "txtTarifMonat"), actionBox(editor, "txtTarifJahr"), paging,
                            notBilled)},
            {QStringLiteral("NichtAbrechnen"), notBilled ? QStringLiteral("NICHT ABRECHNEN!") : QString()}};
}

// --- Child windows of other subsystems -----------------------------------------

struct ChildWindow {
    // The action key as Run receives it, compared exactly.
    const char* key;
    // The name under which OpenTarget searches the window catalog.
    const char* target;
    // Shown to the user only in OpenTarget's message that the function is not available.
    const char* caption;
};

const ChildWindow kChildWindows[] = {
    {"F4", "frmEvidenz", "Evidenz"},
    {"SHIFTF4", "frmAR", "Sofortfaktur"},
    {"F6", "frmOP", "Offene Posten"},
    {"F7", "frmDL_Soll", "Soll-Leistungen"},
    {"SHIFTF7", "frmDL_Ist", "Ist-Leistungen"},
    {"ALTF7", "frmDLSollIstVergleich", "Soll-Ist Vergleich"},
    {"F8", "frmKT", "Konto"},
};

// The editor's designer chord while a routine it started runs.
bool designerHandedOver = false;

// A child window that pages moves the editor along and is handed the
// customer the editor moved to; a window shown on its own may outlive the
// editor.
CustomerPaging::Pager pagerOf(frmDSDetail& editor) {
    // The QPointer turns null when the editor is destroyed, so a window that outlives it gets no
    // customer instead of reaching into freed memory. Direction 1 asks for the previous customer
    // and 0 for the next; any other value moves nothing. An empty result also tells the window
    // that the editor could not move.
    return [guard = QPointer<frmDSDetail>(&editor)](int direction) -> std::optional<QVariantHash> {
        if (!guard)
            return std::nullopt;
        const bool moved =
            direction == 1 ? guard->VorherigerKunde() : direction == 0 && guard->NaechsterKunde();
        if (!moved)
            return std::nullopt;
        return actionCustomerProperties(*guard, true);
    };
}

// Returns true even when the target could not be opened, because the key itself was recognised and
// Run must not go on looking for it.
bool openChildWindow(frmDSDetail& editor, const ChildWindow& child) {
    // A routine takes the customer's ID only: the designer chord goes along
    // beside it, and the editor leaves designer mode once the routine took it.
    const bool armed = editor.designer().Armed();
    designerHandedOver = armed;
    const bool opened = OpenTarget(QString::fromLatin1(child.target), QString::fromUtf8(child.caption),
                                   actionCustomerId(editor), actionCustomerProperties(editor), pagerOf(editor));
    // DesignerUsed clears the flag while the routine runs. Armed before and cleared now means the
    // routine took the chord; armed and still set means nobody used it, and the editor stays in
    // designer mode.
    const bool taken = armed && !designerHandedOver;
    // Without this reset, a DesignerRequested call made later, outside this launch, would still
    // see the request.
    designerHandedOver = false;
    if (taken)
        editor.designer().Disarm();
    // Services change the customer's processing marks and planned dates.
    if (opened &&
        (QLatin1String(child.key) == QLatin1String("F7") ||
         QLatin1String(child.key) == QLatin1String("SHIFTF7")) &&
        editor.BaseObject()) {
        // Loads the form from the customer object again so that the editor does not keep showing
        // marks and dates from before the services were edited.
        editor.BaseObject()->FillForm();
        editor.KundeRefresh(false);
    }
    return true;
}

// --- Info lines -------------------------------------------------------------------

void showInfoLines(frmDSDetail& editor) {
    // The object lives only for this call, and so does its signal connection. KundeChange codes
    // the direction as pagerOf does: 1 is the previous customer, 0 the next. The editor is
    // refreshed once ShowDetail has returned.
    clsDI lines;
    lines.Initialize(actionCustomerId(editor));
    lines.KundenObjekt(editor.BaseObject());
    QObject::connect(&lines, &clsDI::KundeChange, &editor, [&editor](int& direction) {
        if (direction == 1)
            editor.VorherigerKunde();
        else if (direction == 0)
            editor.NaechsterKunde();
    });
    lines.ShowDetail();
    editor.KundeRefresh(false);
}

// --- Findings forms ---------------------------------------------------------------

const char* const kFindingsProperty = "findingsForm";

// The F5 menu from "Befunde.xml" of the program folder, read once per window.
void fillFindingsMenu(frmDSDetail& editor) {
    // Runs as a refresh hook, so it is called again and again for the same editor. The property on
    // the menu records that the work is done.
    QAction* button = editor.button(QStringLiteral("F5"));
    QMenu* menu = button ? button->menu() : nullptr;
    if (!menu || menu->property(kFindingsProperty).toBool())
        return;
    // Set before the file is looked for, so a missing or faulty file is not tried again and
    // reported at each refresh, and entries are not added twice.
    menu->setProperty(kFindingsProperty, true);
    const QString file = Globales::AppFile(QStringLiteral("Befunde.xml"));
    if (!QFileInfo::exists(file))
        return;
    QString error;
    for (const CustomerDocuments::FindingsForm& form :
         CustomerDocuments::ReadFindingsForms(file, false, &error)) {
        QAction* entry = menu->addAction(form.menu);
        // The menu is the only store for the forms. The object name holds the key, and the data
        // list holds print file, print kind and window in that order; findingsFormOf reads them
        // back by index.
        entry->setObjectName(form.key);
        entry->setData(QStringList{form.printFile, form.printKind, form.window});
    }
    // Reported after the loop, so the forms that were returned are in the menu despite the error.
    if (!error.isEmpty())
        clsErrHandler::Report(AppError(31001, error, QStringLiteral("frmDSDetail")));
}

// Rebuilds a form from the menu entry that fillFindingsMenu created. Without a menu or a matching
// entry there is no form; QStringList::value yields an empty text where the list is too short.
std::optional<CustomerDocuments::FindingsForm> findingsFormOf(const frmDSDetail& editor, const QString& key) {
    const QAction* button = editor.button(QStringLiteral("F5"));
    if (!button || !button->menu())
        return std::nullopt;
    for (const QAction* entry : button->menu()->actions())
        if (entry->objectName() == key) {
            const QStringList data = entry->data().toStringList();
            return CustomerDocuments::FindingsForm{key, entry->text(), data.value(0), data.value(1),
                                                   data.value(2)};
        }
    return std::nullopt;
}

// The print kind of the form decides the way: "Word", in any case, fills a document through
// bookmarks, and everything else goes to the list designer.
void mainInspectionForm(frmDSDetail& editor, const CustomerDocuments::FindingsForm& form) {
    const long customerId = actionCustomerId(editor);
    if (form.printKind.compare(QLatin1String("Word"), Qt::CaseInsensitive) != 0) {
        const bool designer = editor.designer().Armed();
        clsLLDesign design;
        // The LEFT JOIN keeps a customer without planned services in the result, so the form still
        // has its address data.
        PrintRequest request{.project = Globales::AppFile(form.printFile),
                             .sql =
                                 QStringLiteral("SELECT DS.*, DLSoll.* FROM DS LEFT JOIN DLSOLL ON DS.ID = "
                                                "DLSoll.Kundennr WHERE DS.ID = ") +
                                 QString::number(customerId),
                             .dataset = QStringLiteral("HUE"),
                             .msDate = true,
                             .year = 2003};
        // With the chord armed, the form opens for design instead of printing. Disarming
        // afterwards makes the next print a normal one.
        if (designer) {
            design.StartDesign(request);
            editor.designer().Disarm();
        } else {
            design.DruckListe(request);
        }
        return;
    }
    const QString templatePath = CustomerDocuments::TemplatePath(form.printFile);
    clsDatabase db;
    const auto bookmarks = CustomerDocuments::MainInspectionBookmarks(db, customerId);
    // No bookmarks means there is nothing to fill in, so the command ends without a document.
    if (bookmarks.isEmpty())
        return;
    CustomerDocuments::WriteDocument(
        templatePath,
        CustomerDocuments::DocumentFileName(templatePath, actionBox(editor, "txtName"),
                                            actionBox(editor, "txtKNR"), QDateTime::currentDateTime()),
        bookmarks);
}

// Two keys have their own route, the export and the blank inspection form; any other key opens the
// findings window and is handed to it as "Befunde".
void BefundAufrufen(frmDSDetail& editor, const QString& key) {
    if (key.isEmpty())
        return;
    if (key == QLatin1String("BEFU_EXPORT")) {
        if (editor.BaseObject())
            CustomerDocuments::MainInspectionExport(*editor.BaseObject());
        return;
    }
    // The result may be empty. The blank form then does nothing, while the findings window still
    // opens, only without the "Fenster" property. The F5 key therefore works even if Befunde.xml
    // is absent.
    const auto form = findingsFormOf(editor, key);
    if (key == QLatin1String("BEFU_HUE_BLANKO")) {
        if (form)
            mainInspectionForm(editor, *form);
        return;
    }
    QVariantHash properties = actionCustomerProperties(editor);
    properties.insert(QStringLiteral("Befunde"), key);
    if (form)
        properties.insert(QStringLiteral("Fenster"), form->window);
    OpenTarget(QStringLiteral("frmBefundung"), QStringLiteral("Befundung"), actionCustomerId(editor),
               properties, pagerOf(editor));
    editor.refreshFiles(); // findings documents are linked as files
}

// --- Letters ------------------------------------------------------------------------

void WordBriefErstellen(frmDSDetail& editor, const QString& templatePath, const QString& nameText) {
    // The existence check uses the resolved path, while the message names the path as it was
    // given. Nothing is written if the template is missing.
    if (!QFileInfo::exists(clsWord::ResolveTemplate(templatePath))) {
        Globales::ShowMessage(QStringLiteral("Die Datei '") + templatePath +
                                  QStringLiteral("' konnte nicht gefunden werden!"),
                              MsgStyle::Information, QString());
        return;
    }
    const long customerId = actionCustomerId(editor);
    clsDatabase db;
    // The planned dates come first, and the address and contact bookmarks are added to the same
    // list below.
    CustomerDocuments::Bookmarks bookmarks = CustomerDocuments::PlannedDates(db, customerId);
    // Appends the blank only to a text that has content, so an empty first name gives "Huber" and
    // not " Huber".
    const auto withBlank = [](const QString& text) {
        return text.isEmpty() ? text : text + QLatin1Char(' ');
    };
    // The invoice address is used only while the tab with index 2 is in front and an invoice name
    // has been entered. With an empty name the letter falls back to the object address.
    const bool invoice = editor.SSTabDS->currentIndex() == 2 && !actionBox(editor, "txtRechName").isEmpty();
    const AddressBoxes address =
        invoice ? AddressBoxes{actionCombo(editor, "cmbRechTitel"), actionBox(editor, "txtRechVorname"),
                               actionBox(editor, "txtRechName"),    actionBox(editor, "txtRechName2"),
                               actionBox(editor, "txtRechName3"),   actionBox(editor, "txtRechStrasse"),
                               actionBox(editor, "txtRechPLZ"),     actionBox(editor, "txtRechOrt")}
                : actionObjectAddress(editor);
    // The letter salutation is left empty for an invoice address because txtBriefanrede is built
    // from the object's title and name. Number, telephone, fax and e-mail come from the customer
    // in both cases.
    bookmarks << std::pair{QStringLiteral("Anrede"), address.titel}
              << std::pair{QStringLiteral("Name"), withBlank(address.vorname) + address.name}
              << std::pair{QStringLiteral("Name2"), address.name2}
              << std::pair{QStringLiteral("Name3"), address.name3}
              << std::pair{QStringLiteral("Strasse"), address.strasse}
              << std::pair{QStringLiteral("PLZOrt"), withBlank(address.plz) + address.ort}
              << std::pair{QStringLiteral("BriefAnrede"),
                           invoice ? QString() : actionBox(editor, "txtBriefanrede")}
              << std::pair{QStringLiteral("KNR"), actionBox(editor, "txtKNR")}
              << std::pair{QStringLiteral("Tel1"), actionBox(editor, "txtTelefon1")}
              << std::pair{QStringLiteral("Tel2"), actionBox(editor, "txtTelefon2")}
              << std::pair{QStringLiteral("Fax"), actionBox(editor, "txtTelefax")}
              << std::pair{QStringLiteral("eMail"), actionBox(editor, "txtEMail")};
    // nameText becomes part of the file name: "Brief" for the standard letter, otherwise the base
    // name of the chosen template.
    const QString document = CustomerDocuments::DocumentFileName(
        templatePath, nameText, actionBox(editor, "txtKNR"), QDateTime::currentDateTime());
    if (!CustomerDocuments::WriteDocument(templatePath, document, bookmarks))
        return;
    if (Globales::AskYesNoGerman(QString::fromUtf8(
            "Wollen Sie dieses Dokument zu den verbundenen Dateien hinzufügen?")) != MsgResult::Yes)
        return;
    // The letter is written as .docx beside the name asked for.
    const QFileInfo asked(document);
    // completeBaseName removes only the last suffix, so "Brief.2.doc" turns into "Brief.2.docx" in
    // the same folder. If the name asked for exists after all, it is kept.
    const QString written =
        asked.exists() ? document : asked.dir().filePath(asked.completeBaseName() + QStringLiteral(".docx"));
    // The file list is read again only if DateiHinzufuegen returned something other than 0.
    if (editor.files() && CustomerFileLinks::DateiHinzufuegen(*editor.files(), customerId, written) != 0)
        editor.refreshFiles();
}

// The start folder for both file dialogs in letterCommand; it is empty while nothing has been set.
QString ownTemplateFolder() {
    return clsOption().TextBoxRegistryValue(QStringLiteral("WordEigeneVerzeichnis"), QString());
}

// Expects one of the three four-letter heads in capitals, as runMenuEntry and the F10 key pass
// them; anything else is ignored.
void letterCommand(frmDSDetail& editor, const QString& menuKey) {
    if (menuKey == QLatin1String("STAN")) {
        QString templatePath =
            clsOption().TextBoxRegistryValue(QStringLiteral("WordBriefTemplate"), QString());
        // Without a configured template, the one in the program folder serves as default.
        if (templatePath.isEmpty())
            templatePath = Globales::AppFile(QStringLiteral("Brief.dot"));
        WordBriefErstellen(editor, templatePath, QStringLiteral("Brief"));
    } else if (menuKey == QLatin1String("EIGE")) {
        // A cancelled dialog returns an empty path and ends the command. The base name of the
        // chosen template also names the letter.
        const QString chosen = Interaction::current().openFileName(
            QString::fromUtf8("Word-Vorlage auswählen"), ownTemplateFolder(),
            QStringLiteral("Word-Vorlage (*.dot *.dotx *.docx)"));
        if (!chosen.isEmpty())
            WordBriefErstellen(editor, chosen, QFileInfo(chosen).completeBaseName());
    } else if (menuKey == QLatin1String("ANDE")) {
        // The chosen file is only opened. No customer data is filled in, and the file is not added
        // to the customer's links.
        const QString chosen = Interaction::current().openFileName(
            QString::fromUtf8("Vorlage auswählen"), ownTemplateFolder(),
            QStringLiteral("Excel-Vorlagedatei (*.xlt);;Alle Dateien (*)"));
        if (!chosen.isEmpty())
            Interaction::current().openDocument(chosen);
    }
}

// --- Address tools ------------------------------------------------------------------

void copyAddress(const frmDSDetail& editor) {
    // The message shows the text even where no clipboard is available, so the user still sees the
    // address.
    const QString text = ClipboardAddress(actionObjectAddress(editor));
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
    Globales::ShowMessage(text, MsgStyle::Information, QString());
}

// If the inner editor is absent, the country is 0, which MapAddress treats as Austria. No pager is
// passed, so the map window cannot move the editor to another customer.
void showMap(const frmDSDetail& editor) {
    const int country = editor.editor() ? editor.editor()->firm().land : 0;
    const QString address = MapAddress(actionBox(editor, "txtStrasse"), actionBox(editor, "txtPLZ"),
                                       actionBox(editor, "txtOrt"), country);
    OpenTarget(QStringLiteral("frmMap"), QStringLiteral("Karte"), actionCustomerId(editor),
               {{QStringLiteral("Adressinfo"), address}});
}

// mailto: and http: go to the desktop's opener of links.
void openLink(const QString& link, const char* german, const char* italian) {
    // The link is passed as a single argument of its own. The message appears only when the
    // program could not be started; what the desktop then does with the link is not seen here.
    if (!Interaction::current().startProgram(QStringLiteral("xdg-open"), {link}, false))
        Globales::ShowMessage(lang(german, italian), MsgStyle::Critical, QString());
}

// Copies the boxes into a contact object field by field and then transfers it with OutlookAdresse,
// so a setter placed after that call would have no effect on the export.
void exportToOutlook(const frmDSDetail& editor) {
    const AddressBoxes address = actionObjectAddress(editor);
    clsOutlook contact;
    contact.SetAnrede(address.titel);
    contact.SeteMail(actionBox(editor, "txtEMail"));
    contact.SetKNR(actionBox(editor, "txtKNR"));
    // The customer number goes in front of the last name, as in "1234 Huber".
    contact.SetNachname(actionBox(editor, "txtKNR") + QLatin1Char(' ') + address.name);
    contact.SetOrt(address.ort);
    contact.SetPLZ(address.plz);
    contact.SetStrasse(address.strasse);
    contact.SetTelefax(actionBox(editor, "txtTelefax"));
    contact.SetTelefon1(actionBox(editor, "txtTelefon1"));
    contact.SetTelefon2(actionBox(editor, "txtTelefon2"));
    contact.SetTelefon3(actionBox(editor, "txtTelefon3"));
    contact.SetVorname(address.vorname);
    if (contact.OutlookAdresse())
        Globales::ShowMessage(
            lang("Der Export nach Outlook war erfolgreich!", "Il trasferimento a Outlook ha avuto successo!"),
            MsgStyle::Information, QString());
    else
        Globales::ShowMessage(lang("Der Export nach Outlook war NICHT erfolgreich!",
                                   "Il trasferimento a Outlook NON ha avuto successo!"),
                              Globales::AktuelleSprache == 0 ? MsgStyle::Exclamation : MsgStyle::Information,
                              QString());
}

// --- Documents ---------------------------------------------------------------------

void kesaExport(frmDSDetail& editor) {
    // An empty result means that no export file was made, and the customer's file list stays as it
    // is.
    if (!editor.BaseObject())
        return;
    const QString result = CustomerDocuments::KesaExport(*editor.BaseObject(), QDate::currentDate());
    if (result.isEmpty())
        return;
    // The link can only be added while the editor has a file list; the refresh afterwards makes
    // the new entry visible.
    if (editor.files())
        editor.files()->Add(actionCustomerId(editor), CustomerFileLinks::FileNameOf(result), result);
    editor.refreshFiles();
}

// kind chooses between envelope and label, and block is the number that Run takes from the end of
// the key and that selects the address in AddressOf.
void addressPrint(const frmDSDetail& editor, const QString& kind, int block) {
    if (!editor.BaseObject())
        return;
    const bool designer = editor.designer().Armed();
    // Without a registered form the designer stays armed for the next print.
    if (CustomerDocuments::AddressPrint(kind, CustomerDocuments::AddressOf(*editor.BaseObject(), block),
                                        designer) &&
        designer)
        editor.designer().Disarm();
}

// The form key is used for the lookup, the preview setting, the project name and the message, so
// it must match the name under which the form is registered.
void notesPrint(const frmDSDetail& editor) {
    const QString key = QStringLiteral("EKK Anmerkung Kunde");
    try {
        clsFormulare forms;
        if (!forms.Item(key)) {
            Globales::ShowMessage(
                lang("Es wurde kein Formular für den Druck '%1' gefunden. Bitte Überprüfen Sie Ihre "
                     "Einstellungen in "
                     "'Extras' - 'Formulare' oder führen Sie gegebenenfalls den Menüpunkt 'Extras' - "
                     "'Formulare "
                     "initialisieren' aus!",
                     "Non é stato trovato alcun tipo di modulo per la stampa di '%1'. Controllare per favore "
                     "disposizoni in 'Extra'- 'moduli'oppure eventualmente eseguire il punto del menu ' "
                     "Extra'- "
                     "'inizializzare moduli'!")
                    .arg(key),
                MsgStyle::Information, QString());
            return;
        }
        clsLLDesign design;
        // Preview and options dialog have to be set before the print or design call below.
        design.SetPreview(forms.FormularVorschau(key));
        design.SetOptionenDialog(true);
        // The INNER JOIN returns one row per signature in order of time. A customer without
        // signatures yields no rows, unlike the LEFT JOIN of the inspection form.
        PrintRequest request{
            .project = forms.FormularName(key),
            .sql = QStringLiteral("SELECT DS.*, Signatur.* FROM DS INNER JOIN Signatur ON DS.ID = "
                                  "Signatur.KundenID WHERE DS.ID = ") +
                   QString::number(actionCustomerId(editor)) +
                   QStringLiteral(" ORDER by Signatur.Timestamp;"),
            .dataset = QStringLiteral("EKK"),
            .msDate = true,
            .year = 2003};
        if (editor.designer().Armed()) {
            design.StartDesign(request);
            editor.designer().Disarm();
        } else {
            design.DruckListe(request);
        }
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

// Looks the routine up itself so that the question about overwriting is asked only if there is
// something to run. Otherwise OpenTarget opens a window of that name or tells the user that the
// function is not available.
void recalculateTimeNeed(frmDSDetail& editor) {
    const QString target = QStringLiteral("BerechneZeitBedarf");
    const WindowCatalog::Target* found = WindowCatalog::find(target);
    if (!found || !found->routine) {
        OpenTarget(target, QStringLiteral("Zeitbedarf berechnen"), actionCustomerId(editor));
        return;
    }
    if (Globales::AskYesNoGerman(QString::fromUtf8(
            "Sollen die aktuellen Werte mit den berechneten Werten überschrieben werden?")) != MsgResult::Yes)
        return;
    Globales::MouseBusy();
    found->routine(static_cast<int>(actionCustomerId(editor)));
    Globales::MouseNormal();
    Globales::ShowMessage(QStringLiteral("Die Zeitbedarfs-Werte wurden neu berechnet!"),
                          MsgStyle::Information, QString());
    if (editor.BaseObject()) {
        // Requery has to come before FillForm: the routine works on the stored data, and the
        // customer object would otherwise fill the boxes with the values it held before.
        editor.BaseObject()->Requery();
        editor.BaseObject()->FillForm();
    }
}

// Takes the entries of the letter and findings menus, recognised by their first four letters:
// "BEFU_EXPORT" has the head "BEFU". Findings get the full key, which BefundAufrufen compares
// case-sensitively; letters need only the head.
bool runMenuEntry(frmDSDetail& editor, const QString& key) {
    const QString head = key.left(4).toUpper();
    if (head == QLatin1String("STAN") || head == QLatin1String("EIGE") || head == QLatin1String("ANDE")) {
        letterCommand(editor, head);
        return true;
    }
    if (head == QLatin1String("BEFU")) {
        BefundAufrufen(editor, key);
        return true;
    }
    return false;
}

} // namespace

// True only while openChildWindow is running a target with the editor's chord armed. A catalog
// routine asks here because it is called with nothing but the customer's ID.
bool DesignerRequested() {
    return designerHandedOver;
}

// To be called by the routine once it has taken the request; openChildWindow reads the cleared
// flag as the sign to disarm the editor.
void DesignerUsed() {
    designerHandedOver = false;
}

// A catalog entry with a routine takes precedence over one with a window, and without either the
// user gets a message. The result is true when something was run or shown.
bool OpenTarget(const QString& target, const QString& caption, long customerId,
                const QVariantHash& properties, const CustomerPaging::Pager& pager) {
    const WindowCatalog::Target* found = WindowCatalog::find(target);
    if (found && found->routine) {
        // A routine receives the ID alone; properties and pager are not used on this path.
        found->routine(static_cast<int>(customerId));
        return true;
    }
    if (found && found->window) {
        QWidget* window = found->window();
        // A window factory that returns null ends the call with false and without a message.
        if (!window)
            return false;
        // Set for callers whose properties lack the ID; a "KundenID" among the properties
        // overwrites it in the loop below. All values are in place before the window is shown.
        window->setProperty("KundenID", QVariant::fromValue(customerId));
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            window->setProperty(it.key().toLatin1().constData(), it.value());
        // Must happen before the window is shown, since runModal does not return until the dialog
        // is closed and paging would come too late.
        CustomerPaging::Follow(window, pager);
        // A dialog runs modally and is deleted here afterwards. Any other window is handed to
        // showChild and stays open after this function returns.
        if (auto* dialog = qobject_cast<QDialog*>(window)) {
            Interaction::current().runModal(*dialog);
            delete dialog;
        } else {
            WindowCatalog::showChild(window);
        }
        return true;
    }
    // The ampersand marks a keyboard shortcut in captions and is removed for the message.
    Globales::ShowMessage(lang("Die Funktion \"%1\" ist in dieser Version noch nicht verfügbar.",
                               "La funzione \"%1\" non è ancora disponibile in questa versione.")
                              .arg(QString(caption).remove(QLatin1Char('&'))),
                          MsgStyle::Information, QString());
    return false;
}

// "Aktuelle Leistungen": the customer's services on the journeymen's
// handhelds, read from their databases.
void showHandheldServices(frmDSDetail& editor) {
    // Collects the journeymen's numbers, the second part of each entry, and asks for the services
    // stored under them for this customer.
    QList<int> numbers;
    clsGS journeymen;
    for (const auto& entry : journeymen.EnumGesellenNummern())
        numbers.append(entry.second);
    const QString text = HandheldServices::CurrentServicesText(actionCustomerId(editor), numbers);
    Globales::ShowMessage(text.isEmpty()
                              ? CustomerTexts::lang("Auf den Geräten der Gesellen sind keine Leistungen "
                                                    "dieses Kunden gespeichert.",
                                                    "Sui dispositivi degli operai non sono memorizzate "
                                                    "prestazioni di questo cliente.")
                              : text,
                          MsgStyle::Information, QString());
}

// Returns true when the key belongs to one of the commands here, whether or not the command
// succeeded, and false so that the caller can treat it as not handled. Without a customer object
// nothing is handled, which is why several helpers use the object without a further check.
bool Run(frmDSDetail& editor, const QString& key) {
    if (!editor.BaseObject())
        return false;
    // The table is searched first, so a key listed there never reaches the comparisons below.
    for (const ChildWindow& child : kChildWindows)
        if (key == QLatin1String(child.key))
            return openChildWindow(editor, child);
    if (key == QLatin1String("F9")) {
        showInfoLines(editor);
        return true;
    }
    if (key == QLatin1String("F5")) {
        // Pressing F5 itself opens one fixed findings form; the entries of its menu arrive with
        // their own keys and are handled by runMenuEntry.
        BefundAufrufen(editor, QStringLiteral("BEFU_BAUBEF"));
        return true;
    }
    if (key == QLatin1String("F10")) {
        letterCommand(editor, QStringLiteral("STAN"));
        return true;
    }
    if (key == QLatin1String("SHIFTF3")) {
        kesaExport(editor);
        return true;
    }
    if (key == QLatin1String("SHIFTF10")) {
        exportToOutlook(editor);
        return true;
    }
    if (key == QLatin1String("BRIEFANREDE")) {
        // Overwrites the salutation box with a text built from the title and name now on screen,
        // discarding what the user had typed there.
        editor.box(QStringLiteral("txtBriefanrede"))
            ->setText(LetterSalutation(actionCombo(editor, "cmbTitel"), actionBox(editor, "txtName")));
        return true;
    }
    if (key == QLatin1String("ADRESSEKOPIEREN")) {
        copyAddress(editor);
        return true;
    }
    if (key == QLatin1String("KARTE")) {
        showMap(editor);
        return true;
    }
    if (key == QLatin1String("EMAIL")) {
        openLink(QStringLiteral("mailto:") + actionBox(editor, "txtEMail"),
                 "Fehler beim Starten der E-Mail-Applikation", "Errore in avvio di applicazione E-mail");
        return true;
    }
    if (key == QLatin1String("WWW")) {
        openLink(QStringLiteral("http://") + actionBox(editor, "txtWWWAdresse"),
                 "Fehler beim Starten der Internet-Applikation", "Errore in avvio di applicazione internet");
        return true;
    }
    if (key == QLatin1String("ZEITBEDARF")) {
        recalculateTimeNeed(editor);
        return true;
    }
    // The last character of the key is the address block: "KUVERT2" prints an envelope for block
    // 2. A key without a digit at the end gives 0, because toInt returns 0 on failure.
    if (key.startsWith(QLatin1String("KUVERT")) || key.startsWith(QLatin1String("ETIKETT"))) {
        const bool envelope = key.startsWith(QLatin1String("KUVERT"));
        addressPrint(editor, envelope ? QStringLiteral("KUVERT") : QStringLiteral("ETIKETT"),
                     key.right(1).toInt());
        return true;
    }
    if (key == QLatin1String("ANMERKUNGENDRUCKEN")) {
        notesPrint(editor);
        return true;
    }
    if (key == QLatin1String("LEISTUNGSNACHWEIS")) {
        QVariantHash properties = actionCustomerProperties(editor);
        // The print window receives the selection as an SQL condition, for example " DS.ID = 17",
        // which limits the print to this customer. No pager is passed here.
        properties.insert(QStringLiteral("Kundenselektion"),
                          QString(QStringLiteral(" DS.ID = ") + QString::number(actionCustomerId(editor))));
        OpenTarget(QStringLiteral("frmElektronischeKKDruckModal"), QStringLiteral("Leistungsnachweis"),
                   actionCustomerId(editor), properties);
        return true;
    }
    if (key == QLatin1String("AKTUELLELEISTUNGEN")) {
        showHandheldServices(editor);
        return true;
    }
    if (key == QLatin1String("SKIZZEBEARBEITEN")) {
        CustomerDocuments::EditSketch(actionBox(editor, "txtKNR"));
        return true;
    }
    if (key == QLatin1String("SKIZZEDRUCKEN")) {
        QPrinter printer;
        editor.sketchView->Print(printer);
        return true;
    }
    // What is left can only be a menu entry; an unknown key comes back as false.
    return runMenuEntry(editor, key);
}

// Has to run before the editor's keys can reach Run, and before a refresh can fill the findings
// menu.
void Install() {
    CustomerDetailHooks::AddActionHook(&Run);
    CustomerDetailHooks::AddRefreshHook(&fillFindingsMenu);
}

// The title is compared in capitals, so "Frau" and "FRAU" both give "Sehr geehrte Frau Huber!". A
// title without its own opening is inserted as typed: "Firma" gives "Sehr geehrte(r) Firma
// Huber!".
QString LetterSalutation(const QString& title, const QString& name) {
    const QString upper = title.toUpper();
    QString opening;
    if (upper == QLatin1String("HERR"))
        opening = QStringLiteral("Sehr geehrter Herr ");
    else if (upper == QLatin1String("DR."))
        opening = QStringLiteral("Sehr geehrter Herr Dr. ");
    else if (upper == QLatin1String("MAG."))
        opening = QStringLiteral("Sehr geehrter Herr Mag. ");
    else if (upper == QLatin1String("FRAU"))
        opening = QStringLiteral("Sehr geehrte Frau ");
    else if (upper == QLatin1String("FAMILIE") || upper == QLatin1String("FAM") ||
             upper == QLatin1String("FAM."))
        opening = QStringLiteral("Sehr geehrte Familie ");
    else
        opening = QStringLiteral("Sehr geehrte(r) ") + title + QLatin1Char(' ');
    return opening + name + QLatin1Char('!');
}

// Builds one line per part with Windows line ends. Title, further name lines and street are left
// out when empty, so there are no gaps; the name line and the line with postcode and town are
// written in every case.
QString ClipboardAddress(const AddressBoxes& a) {
    const QString end = QStringLiteral("\r\n");
    QString text;
    if (!a.titel.isEmpty())
        text += a.titel + end;
    text += (a.vorname.isEmpty() ? QString() : a.vorname + QLatin1Char(' ')) + a.name + end;
    for (const QString& line : {a.name2, a.name3, a.strasse})
        if (!line.isEmpty())
            text += line + end;
    return text + a.plz + QLatin1Char(' ') + a.ort + end;
}

// A prefix overrides the firm's country: "I-39100" gives the postcode "39100" and the country
// "Italien", even for an Austrian firm. Without a dash, firm country 1 means Italy and any other
// value Austria, both in English. An unknown prefix leaves the country empty.
QString MapAddress(const QString& street, const QString& postcode, const QString& town, int firmCountry) {
    QString country = firmCountry == 1 ? QStringLiteral("Italy") : QStringLiteral("Austria");
    QString code = postcode;
    const qsizetype dash = postcode.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        country = Globales::CountryFromVehicleCode(postcode.left(dash).toUpper());
        code = postcode.mid(dash + 1);
    }
    return street + QLatin1Char(',') + code + QLatin1Char(' ') + town + QStringLiteral(", ") + country;
}

// Gives "1234 Huber, Hauptplatz 5" when a window is opened and "1234 Huber" after paging.
QString CustomerText(const QString& knr, const QString& name, const QString& street, bool paging) {
    const QString text = knr + QLatin1Char(' ') + name;
    return paging ? text : text + QStringLiteral(", ") + street;
}

// Billing month and year stand before the dash, tariff month and year after it: "  VKZ: (F/T)
// 5/2024 - 4/2024". The warning is added only after paging; on opening, the caller passes it in a
// property of its own.
QString ProcessingText(const QString& faktMonat, const QString& faktJahr, const QString& tarifMonat,
                       const QString& tarifJahr, bool paging, bool notBilled) {
    QString text = QStringLiteral("  VKZ: (F/T) ") + faktMonat + QLatin1Char('/') + faktJahr +
                   QStringLiteral(" - ") + tarifMonat + QLatin1Char('/') + tarifJahr;
    if (paging && notBilled)
        text += QStringLiteral("    NICHT ABRECHNEN!");
    return text;
}

} // namespace CustomerDetailActions
