/*
 * Shows the customer list and carries out what can be done with it: selecting, printing,
 * exporting, deleting and opening the info lines. Buttons, menu entries and keys end in Command,
 * which picks the action by a short key such as "F4MEHR". The clsDS holds the current selection
 * and the current customer, and the grid is filled from it. Actions that walk through the list
 * move that current customer, so they note its key first and set it again afterwards. Designer
 * mode, read from designer_, changes what the next print does and is switched off by it.
 */
#include "customers/frmDS.h"

#include "core/base/AppPath.h"
#include "core/base/ProcessValues.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/frmKriterienauswahl.h"
#include "core/settings/clsFS.h"
#include "core/tools/clsOutlook.h"
#include "core/tools/clsWord.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/ToolbarRows.h"
#include "core/ui/WindowCatalog.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "customers/CustomerExports.h"
#include "customers/CustomerHooks.h"
#include "customers/CustomerListGrid.h"
#include "customers/CustomerListPrints.h"
#include "customers/CustomerTexts.h"
#include "customers/clsDI.h"
#include "customers/clsDS.h"
#include "customers/frmDSLeistungVorgabe.h"
#include "reports/clsLLDesign.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

using CustomerTexts::lang;

namespace {

const QString kListSelectionPrefixDe = QStringLiteral("SELEKTION AKTIV! ");
const QString kListSelectionPrefixIt = QStringLiteral("SELEZIONE! ");

// Language 1 is the Italian one; window title, count and export name follow it.
bool listWindowItalian() {
    return Globales::AktuelleSprache == 1;
}

// A column that is missing a value gives an empty text, so the export can pass it on without a
// check.
QString listFieldText(const clsDS& customers, const char* column) {
    const QVariant value = customers.FeldByName(QString::fromLatin1(column));
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

} // namespace

frmDS::frmDS(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmDS"));
    // Closing deletes the window, so it must be created with new and not be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(lang("Kundenübersicht", "quadro clienti"));
    customers_ = new clsDS(this);
    grid_ = new CustomerListGrid(this);
    buildToolbar();
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("sbDS"));
    countPanel_ = new QLabel(status);
    countPanel_->setObjectName(QStringLiteral("P2"));
    status->addWidget(countPanel_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ToolbarRows(tbDS_, this)); // every button within reach
    layout->addWidget(grid_);
    layout->addWidget(status);
    // The list is filled before the signals are connected; the count for this first fill comes
    // from the direct refreshCount below.
    customers_->Container(grid_);
    customers_->FillContainer();
    connect(customers_, &clsDS::HasChanged, this, &frmDS::refreshCount);
    connect(customers_, &clsDS::SelectionChanged, this, &frmDS::refreshCount);
    // A new customer saved from the editor re-reads the list without a
    // selection change: the count follows the rows read.
    connect(customers_, &clsDS::RecordsetReplaced, this, &frmDS::refreshCount);
    grid_->setFocus();
    designer_ = new DesignerChord(*this);
    try {
        clsFS firm;
        // Read once and handed to the prints of this window; if the settings cannot be read, the
        // member keeps its initial value.
        billingYear_ = firm.Abrechnungsjahr();
        const bool outlook = firm.IsUserCode(61);
        // The button is found by its object name, which is the key given to AddKeyButtons.
        for (QAction* action : tbDS_->actions())
            if (action->objectName() == QLatin1String("SHIFTF10")) {
                action->setVisible(outlook);
                action->setEnabled(outlook);
            }
    } catch (const AppError&) {
        // The window opens without the firm's settings.
    }
    refreshCount();
    Globales::RestoreWindowPos(this);
    const QString findings = Globales::AppFile(QStringLiteral("Befunde.xml"));
    // Without the file findingsForms_ stays empty, and MainInspectionForm then says that the form
    // is not entered. A file with errors is reported, but the window opens all the same.
    if (QFileInfo::exists(findings)) {
        QString error;
        findingsForms_ = CustomerDocuments::ReadFindingsForms(findings, true, &error);
        if (!error.isEmpty())
            clsErrHandler::Report(AppError(31001, error, objectName()));
    }
}

frmDS::~frmDS() {
    // The grid is detached while both objects still exist; they are children and are deleted one
    // after the other once this body has run.
    customers_->Container(nullptr);
}

// The button names are the keys Command understands, so a new button needs an entry there as well.
// The print and selection menus are attached to the F4 and F5 buttons made here.
void frmDS::buildToolbar() {
    tbDS_ = new QToolBar(this);
    tbDS_->setObjectName(QStringLiteral("tbDS"));
    Globales::AddKeyButtons(tbDS_, this,
                            {{"F1", "Hilfe"},
                             {"ESC", "Abbrechen"},
                             {"F3", "Neu"},
                             {"F4", "Drucken"},
                             {"F5", "Erweiterte Selektion"},
                             {"F6", "Löschen"},
                             {"F8", "Aktuelle Selektion Export"},
                             {"F9", "Info"},
                             {"SHIFTF9", "Umwandeln akontierte Abrechnung <-> detaillierte Abrechnung"},
                             {"SHIFTF10", "Export aktuelle Liste nach Outlook"},
                             {"F11", "Hierarchische Ansicht"}},
                            [this](const QString& key) { Command(key); })
        .value(QStringLiteral("F11"))
        ->setCheckable(true);
    // Has to come before SetButtonMenu, which is given printMenu_.
    buildPrintMenu();
    Globales::SetButtonMenu(tbDS_, tbDS_->findChild<QAction*>("F4"), printMenu_);
    auto* selectionMenu = new QMenu(this);
    selectionMenu->addAction(QStringLiteral("Erweiterte Selektion"), this, [this] { Command("SELE"); })
        ->setObjectName(QStringLiteral("SELE"));
    selectionMenu
        ->addAction(QStringLiteral("Kunde mit Leistung und Vorgabe"), this, [this] { Command("LEIS"); })
        ->setObjectName(QStringLiteral("LEIS"));
    Globales::SetButtonMenu(tbDS_, tbDS_->findChild<QAction*>("F5"), selectionMenu);
}

void frmDS::buildPrintMenu() {
    printMenu_ = new QMenu(this);
    printMenu_->setObjectName(QStringLiteral("F4Menu"));
    // The order is that of the menu. An ampersand marks the shortcut letter, and "&&" shows a real
    // one.
    const struct {
        const char* key; // null: separator
        const char* german;
        const char* italian; // null: German in both
    } entries[] = {
        {"F4EIN", "Liste &einzeilig", "listino rigo singolo"},
        {nullptr, nullptr, nullptr},
        {"F4MEHR", "Liste &mehrzeilig", "listino parecchie righe"},
        {"F4INFO", "Liste mehrzeilig mit &Infozeilen", "listino parecchie righe (informazioni)"},
        {"F4LEIS", "Liste mehrzeilig mit &Leistungen", "listino parecchie righe (prestazioni)"},
        {"F4INLE", "Liste mehrzeilig mit Info &und Leistungen",
         "listino parecchie righe (informazioni && prestazioni)"},
        {"F4LEKE", "Liste mit Leistungen und &Kesseldaten", nullptr},
        {"F4LEAL", "Liste mit Leistungen, Infozeilen und &Kesseldaten", nullptr},
        {nullptr, nullptr, nullptr},
        {"F4ETIK", "&Etiketten", "etichette"},
        {"F4ETKN", "Etiketten mit &Kundennummer", "etichette (codice cliente)"},
        {"F4ETRE", "Etiketten &Rechnungsadressen", "etichette (indirizzo fattura)"},
        {"F4ETKE", "Etiketten für Kessel", nullptr},
        {nullptr, nullptr, nullptr},
        {"F4PAUS", "&Liste Jahrespauschale", "listino importo fisso"},
        {nullptr, nullptr, nullptr},
        {"F4BEREICH", "Kunden&bereich drucken...", "listino cliente da-a..."},
        {"INFO", "Info&zeilen&bereich drucken...", nullptr},
        {nullptr, nullptr, nullptr},
        {"EKK", "Leistungsnachweis Elektronische Kehrkartei...", "record di prestazioni..."},
        {nullptr, nullptr, nullptr},
        {"F4EIG", "Liste &Eigenwahl...", "listino autoselezione..."},
        {"F4EIL", "Liste Eigenwahl mit &Leistungen...", "listino autoselezione (prestazioni)..."},
        {nullptr, nullptr, nullptr},
        {"F4EINF", "&Einfache Kundenliste", nullptr},
        {nullptr, nullptr, nullptr},
        {"F4HAUP", "&Hauptüberprüfung Word-Formular", nullptr},
        {"F4PRPR", "&Prüfprotokoll OÖ (nur Festbrennstoff)", nullptr},
        {"F4PRPF", "&Prüfprotokoll OÖ (nur Flüssige Brennstoffe)", nullptr},
    };
    for (const auto& entry : entries) {
        if (!entry.key) {
            printMenu_->addSeparator();
            continue;
        }
        // Copied out of the table because the action runs long after this local table is gone; the
        // lambda keeps its own copy.
        const QString key = QString::fromLatin1(entry.key);
        const QString caption =
            entry.italian ? lang(entry.german, entry.italian) : QString::fromUtf8(entry.german);
        // The object name lets Command find the entry again and use its caption in a message.
        printMenu_->addAction(caption, this, [this, key] { Command(key); })->setObjectName(key);
    }
}

// --- Selections ----------------------------------------------------------------

void frmDS::SelektionSQL(const QString& sql) {
    QString statement = sql;
    // False can mean an empty result or a failed query. The message is for the empty result;
    // SelectionFailed singles out the other case.
    if (!customers_->Selection(statement, QString()) && !customers_->SelectionFailed())
        Globales::ShowMessage(
            QStringLiteral("Diese Selektion lieferte kein Ergebnis. Die vorhergehende Selektion "
                           "ist nun wieder aktiv!"),
            MsgStyle::Information, QString());
    refreshCount();
}

QString frmDS::RecordCountText() const {
    return countPanel_->text();
}

void frmDS::refreshCount() {
    countPanel_->setText(QStringLiteral("   ") + QString::number(customers_->Count()) +
                         lang(" Datensätze ", " dati "));
}

// Hands the grid to clsDS again and refills it, then brings the count in line with the rows.
void frmDS::refill() {
    customers_->Container(grid_);
    customers_->FillContainer();
    refreshCount();
}

// Adds or removes the mark for an active selection in the title. The test for the first word keeps
// the mark from being added twice and leaves an unmarked title alone.
void frmDS::setSelectionPrefix(bool on) {
    const bool italian = listWindowItalian();
    const QString begin = italian ? QStringLiteral("SELEZIONE") : QStringLiteral("SELEKTION");
    const QString prefix = italian ? kListSelectionPrefixIt : kListSelectionPrefixDe;
    QString caption = windowTitle();
    if (on && !caption.startsWith(begin))
        caption = prefix + caption;
    else if (!on && caption.startsWith(begin))
        caption = caption.mid(italian ? 11 : 17);
    setWindowTitle(caption);
}

// Works in two steps: while ClearSelection reports true the window stays open, and the next call
// closes it.
void frmDS::Escape() {
    if (customers_->ClearSelection())
        refreshCount();
    else
        close();
}

void frmDS::SelectByCriteria() {
    frmKriterienauswahl dialog(this);
    // The criteria of the last run go into the dialog and are fetched back afterwards, so it opens
    // as it was left. Their texts are also what printList hands to the prints as criteria;
    // closeEvent clears them.
    dialog.SetColWhere(colWhere_);
    dialog.SetColText(colText_);
    Interaction::current().runModal(dialog);
    colWhere_ = dialog.ColWhere();
    colText_ = dialog.ColText();
    ApplySelection(dialog.Ergebnis(), false);
}

void frmDS::SelectByServices() {
    frmDSLeistungVorgabe dialog(this);
    Interaction::current().runModal(dialog);
    // The flag tells ApplySelection which way an empty result lifts the selection.
    ApplySelection(dialog.Ergebnis(), true);
}

// Applies the statement a selection dialog has produced. An empty one lifts the selection and the
// title mark; one that finds customers sets the mark; one that finds none brings a message and
// leaves the title as it is. The list is refilled in each case.
void frmDS::ApplySelection(const QString& ergebnis, bool byServices) {
    Globales::MouseBusy();
    if (ergebnis.trimmed().isEmpty()) {
        if (byServices) {
            customers_->SelectionWhere(QString(), 2);
        } else {
            // An empty statement asks clsDS for the unrestricted list.
            QString all;
            customers_->Selection(all, QString());
        }
        setSelectionPrefix(false);
    } else {
        QString statement = ergebnis;
        if (customers_->Selection(statement, QString())) {
            setSelectionPrefix(true);
        } else if (!customers_->SelectionFailed()) { // a failure was told as it is
            Globales::ShowGermanMessage(QStringLiteral("Die Abfrage lieferte KEIN Ergebnis!!"),
                                        MsgStyle::Information, QString());
        }
    }
    Globales::MouseNormal();
    refill();
}

// --- Exports -------------------------------------------------------------------

void frmDS::TextExport() {
    const QString file = Interaction::current().saveFileName(
        QStringLiteral("Exportdatei festlegen"),
        Globales::AppFile(listWindowItalian() ? QStringLiteral("clienti.txt") : QStringLiteral("Kunden.txt")),
        QStringLiteral("Textdateien (*.txt);;Alle Dateien (*)"));
    // Cancelling the file dialog gives an empty name; leaving here comes before the busy cursor is
    // set.
    if (file.isEmpty())
        return;
    Globales::MouseBusy();
    // Armed designer mode selects the other export format.
    const bool done = designer_->Armed() ? CustomerExports::ExportCorel(*customers_, file)
                                         : CustomerExports::Export(*customers_, file);
    Globales::MouseNormal();
    const QString begin = QStringLiteral("Der Export der Kundendateien nach '") + file;
    if (done)
        Globales::ShowGermanMessage(begin + QStringLiteral("' ist vollständig!"), MsgStyle::Information,
                                    QString());
    else
        Globales::ShowGermanMessage(begin + QStringLiteral("' ist NICHT erfolgreich durchgeführt worden!"),
                                    MsgStyle::Critical, QString());
}

// Hands the listed customers to Outlook one by one. A customer that fails does not stop the
// others, but makes the final message and the result negative.
bool frmDS::ContactExport() {
    bool allDone = true;
    // Noted because the loop moves the current customer; it is set again below unless it was 0,
    // which means there was none.
    const long current = customers_->KundeID();
    customers_->MoveFirst();
    while (!customers_->Eof()) {
        // A new object for each customer, so that no field of the one before can remain in it.
        clsOutlook contact;
        contact.SetAnrede(listFieldText(*customers_, "Titel"));
        contact.SeteMail(listFieldText(*customers_, "eMail"));
        contact.SetKNR(listFieldText(*customers_, "KNR"));
        // Number and name together form the surname: "1001" and "Huber" give "1001 Huber", so the
        // contacts sort by customer number.
        contact.SetNachname(listFieldText(*customers_, "KNR") + QLatin1Char(' ') +
                            listFieldText(*customers_, "Name1"));
        contact.SetOrt(listFieldText(*customers_, "Ort"));
        contact.SetPLZ(listFieldText(*customers_, "PLZ"));
        contact.SetStrasse(listFieldText(*customers_, "STR"));
        contact.SetTelefax(listFieldText(*customers_, "Fax"));
        contact.SetTelefon1(listFieldText(*customers_, "Tel"));
        contact.SetTelefon2(listFieldText(*customers_, "Tel2"));
        contact.SetTelefon3(listFieldText(*customers_, "Tel3"));
        contact.SetVorname(listFieldText(*customers_, "Vorname"));
        if (!contact.OutlookAdresse())
            allDone = false;
        // Naechster answers false when there is no further customer; leaving here keeps the last
        // one from being exported again.
        if (!customers_->Naechster(false))
            break;
    }
    if (current != 0)
        customers_->KundeID(current);
    if (allDone)
        Globales::ShowMessage(
            lang("Der Export nach Outlook war erfolgreich!", "Il trasferimento a Outlook ha avuto successo!"),
            MsgStyle::Information, QString());
    else
        Globales::ShowMessage(lang("Der Export nach Outlook war NICHT erfolgreich!",
                                   "Il trasferimento a Outlook NON ha avuto successo!"),
                              MsgStyle::Exclamation, QString());
    return allDone;
}

// --- Customer actions ------------------------------------------------------------

void frmDS::DeleteCustomer() {
    // Nothing is touched unless the answer is Yes.
    if (Globales::ShowMessage(lang("Wollen Sie den markierten Kunden wirklich endgültig löschen?",
                                   "Vuole veramente cancellare il cliente scelto?"),
                              MsgStyle::YesNo | MsgStyle::Question, QString()) != MsgResult::Yes)
        return;
    // Loeschen checks and deletes, and its result picks the message. For a refusal the reason
    // comes from clsDS; results not named here, success among them, bring no message.
    switch (customers_->Loeschen()) {
    case clsDS::KeinKunde:
        Globales::ShowMessage(
            QStringLiteral("Sie müssen vorher einen Kunden markieren, den Sie löschen möchten!"),
            MsgStyle::Information, QString());
        break;
    case clsDS::SaldoUngleichNull:
        Globales::ShowMessage(
            lang("Der Kunde, den Sie markiert haben, hat einen Saldo ungleich 0! Sie können "
                 "diesen Kunden nicht löschen!",
                 "Il cliente che lei he scelto, ha, un saldo disguale a 0! Non puó cancellare "
                 "questo cliente."),
            MsgStyle::Information, QString());
        break;
    case clsDS::Verweigert:
        Globales::ShowMessage(customers_->LoeschenGrund(), MsgStyle::Information, QString());
        break;
    default:
        break;
    }
    refreshCount();
}

// Opens the editor for the info lines of the row selected in the grid; without a selected row
// nothing happens. The clsDI is kept in info_, and a new call replaces the one before.
void frmDS::ShowInfoLines() {
    const long id = grid_->selectedCustomerId();
    if (id == 0)
        return;
    info_ = std::make_unique<clsDI>();
    info_->Initialize(id);
    // The list must stand on this customer before it is handed over, because the editor takes its
    // title from it and pages on from there. The search begins at the first row.
    customers_->MoveFirst();
    customers_->Find(QStringLiteral("ID = ") + QString::number(id));
    info_->KundenObjekt(customers_);
    // Connected before ShowDetail, so that paging inside the editor already moves this list.
    connect(info_.get(), &clsDI::KundeChange, this, &frmDS::pageInfoCustomer);
    info_->ShowDetail();
}

// Direction 1 goes back, another value goes forward. Moving customers_ is enough, since the editor
// reads the customer from the same object.
void frmDS::pageInfoCustomer(int& richtung) {
    if (richtung == 1)
        customers_->Vorheriger(false);
    else
        customers_->Naechster(false);
}

void frmDS::SwitchBillingMode() {
    if (customers_->KundeUmwandeln())
        Globales::ShowMessage(QStringLiteral("Umstellung erfolgreich durchgeführt!"), MsgStyle::Information,
                              QString());
    else
        Globales::ShowMessage(QStringLiteral("Der markierte Kunde konnte nicht umgestellt werden!"),
                              MsgStyle::Information, QString());
}

// --- Designer mode and prints --------------------------------------------------------

bool frmDS::printList(const QString& formKey, int kind) {
    QStringList criteria;
    for (const auto& entry : colText_.Entries())
        criteria << entry.value.strText;
    // The armed state is read into the context before Disarm below, so designer mode holds for one
    // print.
    const auto context =
        CustomerListPrints::ListContext(*customers_, criteria, designer_->Armed(), billingYear_);
    const bool done =
        CustomerListPrints::PrintList(context, formKey, kind < 0 ? std::nullopt : std::optional(kind));
    designer_->Disarm();
    return done;
}

// The same course as printList, but without criteria, as labels do not state them.
bool frmDS::printLabels(const QString& formKey, bool withNumber) {
    const auto context = CustomerListPrints::ListContext(*customers_, {}, designer_->Armed(), billingYear_);
    const bool done = CustomerListPrints::PrintLabels(context, formKey, withNumber);
    designer_->Disarm();
    return done;
}

// Opens a window that another part of the program has entered in the catalogue under this name. A
// routine goes first and gets neither caption nor properties; otherwise a window is made and
// shown. A name that is not entered leads to a message.
void frmDS::openTarget(const QString& name, const QString& caption, const QVariantHash& properties) {
    const WindowCatalog::Target* target = WindowCatalog::find(name);
    if (target && target->routine) {
        target->routine(0);
        return;
    }
    if (target && target->window) {
        QWidget* window = target->window();
        // Set before the window is shown, so that it can use the values from the start. The
        // condition also covers a null window.
        for (auto it = properties.cbegin(); window && it != properties.cend(); ++it)
            window->setProperty(it.key().toLatin1().constData(), it.value());
        // A dialog runs modally and is deleted here; another window stays open after the return
        // and is passed to showChild.
        if (auto* dialog = qobject_cast<QDialog*>(window)) {
            Interaction::current().runModal(*dialog);
            delete dialog;
        } else if (window) {
            WindowCatalog::showChild(window);
        }
        return;
    }
    Globales::ShowMessage(
        QString::fromUtf8(Globales::Lang("Die Funktion \"%1\" ist in dieser Version noch nicht verfügbar.",
                                         "La funzione \"%1\" non è ancora disponibile in questa versione."))
            .arg(QString(caption).remove(QLatin1Char('&'))),
        MsgStyle::Information, QString());
}

namespace {

// The customers of the list from the first, the current one kept.
QList<long> listedCustomerIds(clsDS& customers) {
    QList<long> ids;
    try {
        // The walk ends past the last customer, so the one current before is noted and set again;
        // 0 means there was none.
        const long current = customers.KundeID();
        for (customers.MoveFirst(); !customers.Eof(); customers.MoveNext())
            ids.append(customers.KundeID());
        if (current != 0)
            customers.KundeID(current);
    } catch (const AppError& error) {
        // After an error the customers gathered up to then are still returned.
        clsErrHandler::Report(error);
    }
    return ids;
}

} // namespace

// Takes the key of a button, menu entry or keystroke, in upper or lower case. Fixed commands are
// tested first, then the tables of lists, labels and separate windows; the order matters for the
// inspection reports, which can be met twice. A key that matches nothing has no effect.
void frmDS::Command(const QString& rawKey) {
    const QString key = rawKey.toUpper();
    if (key == QLatin1String("F1"))
        return;
    if (key == QLatin1String("ESC"))
        return Escape();
    if (key == QLatin1String("F3"))
        return customers_->ShowNeu();
    // The button itself and the first menu entry print the same list.
    if (key == QLatin1String("F4") || key == QLatin1String("F4EIN"))
        return void(printList(QStringLiteral("Kundenliste einzeilig"), -1));
    if (key == QLatin1String("F5") || key == QLatin1String("SELE"))
        return SelectByCriteria();
    if (key == QLatin1String("LEIS"))
        return SelectByServices();
    if (key == QLatin1String("F6"))
        return DeleteCustomer();
    if (key == QLatin1String("F8"))
        return TextExport();
    if (key == QLatin1String("F9"))
        return ShowInfoLines();
    if (key == QLatin1String("SHIFTF9"))
        return SwitchBillingMode();
    if (key == QLatin1String("SHIFTF10"))
        return void(ContactExport());
    if (key == QLatin1String("F11"))
        return;
    if (key == QLatin1String("F4HAUP"))
        return MainInspectionForm();
    if (key == QLatin1String("F4EINF")) {
        CustomerListPrints::PrintSimpleList(
            CustomerListPrints::ListContext(*customers_, {}, designer_->Armed(), billingYear_));
        designer_->Disarm();
        return;
    }

    // Several entries share a form and differ in the kind: "F4INFO" prints "Kundenliste
    // mehrzeilig" with kind 1, "F4INLE" the same form with kind 3. The value -1 reaches the print
    // as no kind.
    const struct {
        const char* key;
        const char* form;
        int kind; // -1: none
    } lists[] = {
        {"F4MEHR", "Kundenliste mehrzeilig", 0},       {"F4INFO", "Kundenliste mehrzeilig", 1},
        {"F4LEIS", "Kundenliste mehrzeilig", 2},       {"F4INLE", "Kundenliste mehrzeilig", 3},
        {"F4LEKE", "Kundenliste mit Kesseldaten", 4},  {"F4LEAL", "Kundenliste mit Kesseldaten", 5},
        {"F4PAUS", "Kundenliste Jahrespauschale", -1}, {"F4EIG", "Kundenliste Eigenwahl", -1},
        {"F4EIL", "Kundenliste Eigenwahl", 1},
    };
    for (const auto& list : lists)
        if (key == QLatin1String(list.key))
            return void(printList(QString::fromLatin1(list.form), list.kind));
    // "F4ETIK" and "F4ETKN" use the same form; the flag decides whether the customer number is
    // printed.
    const struct {
        const char* key;
        const char* form;
        bool withNumber;
    } labels[] = {
        {"F4ETIK", "Kunden Etiketten", false},
        {"F4ETKN", "Kunden Etiketten", true},
        {"F4ETRE", "Kunden Etiketten Rechnung", true},
        {"F4ETKE", "Kunden Etiketten Kessel", true},
    };
    for (const auto& label : labels)
        if (key == QLatin1String(label.key))
            return void(printLabels(QString::fromLatin1(label.form), label.withNumber));

    // The inspection reports of the listed customers, made by the findings.
    if ((key == QLatin1String("F4PRPR") || key == QLatin1String("F4PRPF")) &&
        CustomerHooks::InspectionReportsAvailable())
        return void(CustomerHooks::PrintInspectionReports(
            listedCustomerIds(*customers_),
            key == QLatin1String("F4PRPR") ? QStringLiteral("FEST") : QStringLiteral("FLUESSIG")));

    // Windows of their own, opened by name when their subsystem registered them.
    QAction* entry = printMenu_->findChild<QAction*>(key);
    // The menu caption is what openTarget shows if the window is not available; a key without a
    // menu entry stands for itself.
    const QString caption = entry ? entry->text() : key;
    // F4PRPR and F4PRPF get here only when the inspection reports above are not available, and are
    // then looked up by name like the others.
    const struct {
        const char* key;
        const char* target;
    } windows[] = {
        {"F4BEREICH", "frmDSDrucken"},        {"INFO", "frmInfoDrucken"},
        {"EKK", "frmElektronischeKKDruck"},   {"F4PRPR", "PruefprotokollFest"},
        {"F4PRPF", "PruefprotokollFluessig"},
    };
    // The proof of service prints the customers of the list's selection.
    const QVariantHash properties{{QStringLiteral("Kundenselektion"), customers_->LetzteBedingung()}};
    for (const auto& window : windows)
        if (key == QLatin1String(window.key))
            return openTarget(QString::fromLatin1(window.target), caption,
                              key == QLatin1String("EKK") ? properties : QVariantHash());
}

// Makes the main inspection form in one of two ways, chosen by the print kind in Befunde.xml. With
// "Word" the listed customers that have data get a document of their own; with another kind the
// report is printed or designed for the current customer alone.
void frmDS::MainInspectionForm() {
    // Points into findingsForms_, which is not changed here. The search runs to the end, so the
    // last of several entries with this key is used.
    const CustomerDocuments::FindingsForm* form = nullptr;
    for (const auto& entry : findingsForms_)
        if (entry.key == QLatin1String("BEFU_HUE_BLANKO"))
            form = &entry;
    if (!form) {
        Globales::ShowMessage(QStringLiteral("In der Datei 'Befunde.xml' ist kein Formular 'BEFU_HUE_BLANKO' "
                                             "eingetragen!"),
                              MsgStyle::Information, QString());
        return;
    }
    if (form->printKind.compare(QLatin1String("Word"), Qt::CaseInsensitive) != 0) {
        clsLLDesign design;
        // The left join keeps the customer in the report even without a row in DLSoll.
        PrintRequest request{.project = Globales::AppFile(form->printFile),
                             .sql =
                                 QStringLiteral("SELECT DS.*, DLSoll.* FROM DS LEFT JOIN DLSOLL ON DS.ID = "
                                                "DLSoll.Kundennr WHERE DS.ID = ") +
                                 QString::number(customers_->KundeID()),
                             .dataset = QStringLiteral("HUE"),
                             .msDate = true,
                             .year = 2003};
        // Armed designer mode opens the layout for editing in place of printing, and is used up by
        // it.
        if (designer_->Armed()) {
            design.StartDesign(request);
            designer_->Disarm();
        } else {
            design.DruckListe(request);
        }
        return;
    }
    const QString templatePath = CustomerDocuments::TemplatePath(form->printFile);
    // Tested before the loop, so a missing template gives one message and not one for each
    // customer.
    if (!QFileInfo::exists(clsWord::ResolveTemplate(templatePath))) {
        Globales::ShowMessage(QStringLiteral("Die Datei '") + templatePath +
                                  QStringLiteral("' konnte nicht gefunden werden!"),
                              MsgStyle::Information, QString());
        return;
    }
    try {
        clsDatabase db;
        // The loop moves the current customer; the noted one is set again after it.
        const long current = customers_->KundeID();
        for (customers_->MoveFirst(); !customers_->Eof(); customers_->MoveNext()) {
            const auto bookmarks = CustomerDocuments::MainInspectionBookmarks(db, customers_->KundeID());
            // A customer without bookmarks has nothing to fill in and gets no document.
            if (bookmarks.isEmpty())
                continue;
            const QString name = customers_->FeldByName(QStringLiteral("Name1")).toString();
            // Template, customer name, number and current time go into the file name, which keeps
            // the documents of different customers apart.
            CustomerDocuments::WriteDocument(
                templatePath,
                CustomerDocuments::DocumentFileName(templatePath, name, customers_->KNR(),
                                                    QDateTime::currentDateTime()),
                bookmarks);
        }
        if (current != 0)
            customers_->KundeID(current);
    } catch (const AppError& error) {
        // An error ends the run; documents written before it remain.
        clsErrHandler::Report(error);
    }
}

// --- Keys and closing ------------------------------------------------------------------

bool frmDS::DesignerMode() const {
    return designer_->Armed();
}

// Turns keystrokes into the keys of Command. Combinations with Shift or Ctrl and Alt are tested
// first, as the table further down is for keys without them.
void frmDS::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier,
               alt = mods & Qt::AltModifier;
    if (ctrl && alt && event->key() == Qt::Key_B) {
        Command(QStringLiteral("F4BEREICH"));
        return;
    }
    const int k = event->key();
    if (shift && k == Qt::Key_F9)
        return Command(QStringLiteral("SHIFTF9"));
    if (shift && k == Qt::Key_F10)
        return Command(QStringLiteral("SHIFTF10"));
    // Keys from the keypad carry a flag of their own and are accepted too. With another modifier,
    // as in Ctrl+F6, the key goes to the base class, so it cannot start a deletion by accident.
    if (mods == Qt::NoModifier || mods == Qt::KeypadModifier) {
        const struct {
            int key;
            const char* command;
        } keys[] = {{Qt::Key_Escape, "ESC"}, {Qt::Key_F3, "F3"}, {Qt::Key_F4, "F4"}, {Qt::Key_F5, "F5"},
                    {Qt::Key_F6, "F6"},      {Qt::Key_F8, "F8"}, {Qt::Key_F9, "F9"}, {Qt::Key_F11, "F11"}};
        for (const auto& entry : keys)
            if (k == entry.key)
                return Command(QString::fromLatin1(entry.command));
    }
    QWidget::keyPressEvent(event);
}

void frmDS::closeEvent(QCloseEvent* event) {
    // Position and column widths are saved while the window and its grid still exist;
    // WA_DeleteOnClose removes them after the close.
    Globales::SaveWindowPos(this);
    Globales::SaveFlexGridColumnWidths(grid_);
    // The info lines hold a pointer to customers_; it is taken back before they are released, so
    // that it does not outlast the list.
    if (info_)
        info_->KundenObjekt(nullptr);
    info_.reset();
    colWhere_.Clear();
    colText_.Clear();
    QWidget::closeEvent(event);
}
