/*
 * Lets the user choose a list of due or missing measurements and inspections, then prints it or
 * sends it to a measuring device. The controls are built first, then filled from the registry
 * through their tags, and the period is set around today. Auswahl gathers the controls into one
 * Choice, from which both the print and the upload statement are made, so the two work from the
 * same selection. A missing statement means that the kilowatt limits are not numbers, and each
 * path reports that before it gives up.
 */
#include "installations/frmKDEvidenz.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/binding/ControlBinding.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/lookup/SelectCriteria.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/ToolbarRows.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "core/ui/clsErrHandler.h"
#include "customers/CustomerListPrints.h"
#include "installations/DeviceSettings.h"
#include "installations/DeviceUpload.h"
#include "reports/clsLLVariablen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>

namespace {

// Serves both as the key of the form to print and as the name shown when no form is stored for it.
const QString kDueListForm = QStringLiteral("KDMD Evidenzliste");
const QString kDueListSection = QStringLiteral("Controls\\MessPruefEvidenz");
constexpr int kDueListHelpTopic = 311;

// Each item carries its own number as data, and the code reads this number instead of the
// position. "Dichtheitsprüfung" stands third in its list, for example, but carries 4, so items can
// be reordered without changing what a choice means.
QComboBox* dueListCombo(QWidget* parent, const QList<std::pair<const char*, int>>& items) {
    auto* combo = new QComboBox(parent);
    for (const auto& [text, number] : items)
        combo->addItem(QString::fromUtf8(text), number);
    combo->setCurrentIndex(0);
    return combo;
}

// The tag joins its parts with semicolons: "RG", the section, the key and, if given, the fallback.
// The list kind gets "RG;Controls\MessPruefEvidenz;Listenart;0"; without a fallback the last part
// is left out altogether, as in "RG;Controls\MessPruefEvidenz;DatumVon".
void bindDueListSetting(QWidget* control, const char* key, const QString& fallback = QString()) {
    QString tag = QStringLiteral("RG;") + kDueListSection + QLatin1Char(';') + QString::fromLatin1(key);
    if (!fallback.isEmpty())
        tag += QLatin1Char(';') + fallback;
    control->setProperty("tag", tag);
}

} // namespace

frmKDEvidenz::frmKDEvidenz(QWidget* parent) : QDialog(parent) {
    // The window exists in German only, its messages and their buttons too.
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("frmKDEvidenz"));
    setWindowTitle(QString::fromUtf8("Mess-/Prüfevidenz drucken"));
    buildControls();
    designer_ = new DesignerChord(*this);
    // The preview gets keys ahead of the focused control; previewKey's return value tells whether
    // the window used the key.
    new KeyPreview(*this, [this](QKeyEvent& key) { return previewKey(key); });
    Globales::RestoreWindowPos(this);
    Globales::SetHelpTopic(this, kDueListHelpTopic);
    // This needs the tags set in buildControls and must come before the dates are set below, or
    // stored dates would replace the period around today.
    Globales::LoadControlsFromRegistry(registryControls());
    // the period always starts one month around today, whatever was stored
    const QDate today = Clock::today();
    dtpVon->setDate(InstallationDueLists::NextDue(today, -1));
    dtpBis->setDate(InstallationDueLists::NextDue(today, 1));
    // The list kind loaded above does not emit activated, which only a user's choice does, so the
    // dependent controls are brought into line here by hand.
    ListenartGewaehlt();
}

void frmKDEvidenz::buildControls() {
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    Globales::AddToolbarButtons(
        toolbar, this,
        {KeyButton("F1", "Hilfe", [] { Globales::ShowHelp(); }),
         KeyButton("F4", "Drucken", [this] { Drucken(); }),
         KeyButton("F5", "Selektion", [this] { Kriterien(); }),
         KeyButton("F9", "Export -> Messgerät", [this] { AnMessgeraetUebertragen(); }),
         KeyButton("F11", "Einstellungen speichern", [this] { EinstellungenSpeichern(); }),
         KeyButton("ESC", "Abbrechen", [this] { reject(); })});

    cmbListenart = dueListCombo(this, {{"Messung", 0},
                                       {"Prüfung", 1},
                                       {"Dichtheitsprüfung", 4},
                                       {"Noch nie gemessen", 2},
                                       {"Nicht geprüft", 3},
                                       {"Nicht dichtheitsgeprüft", 5}});
    cmbListenform = dueListCombo(this, {{"Vollständig", 0}, {"Einzeilig", 1}});
    cmbBefund = dueListCombo(this, {{"Entsprochen", 0}, {"Nicht entsprochen", 1}, {"Beide", 2}});
    cmbBrennerKessel = dueListCombo(this, {{"Brenner", 0}, {"Kessel", 1}});
    // The limits stay text up to the statement, which yields nothing if they are not numbers. The
    // callers turn that into a message.
    txtKWVon = new QLineEdit(QStringLiteral("0"), this);
    txtKWBis = new QLineEdit(QStringLiteral("9999"), this);
    dtpVon = new DateInput(this);
    dtpBis = new DateInput(this);
    // Neither date may be left empty, since Auswahl passes both on without checking them.
    for (DateInput* date : {dtpVon, dtpBis})
        date->setAllowEmpty(false);
    txtKNRVon = new QLineEdit(QStringLiteral("[Erster]"), this);
    txtKNRBis = new QLineEdit(QStringLiteral("[Letzter]"), this);
    for (QLineEdit* knr : {txtKNRVon, txtKNRBis})
        Globales::AddCustomerNumberPicker(knr);
    // This box has no tag and is missing from registryControls, so it starts unchecked in each new
    // window.
    chkUeber = new QCheckBox(QString::fromUtf8("&Überfällige ausgeben?"), this);
    connect(cmbListenart, &QComboBox::activated, this, [this] { ListenartGewaehlt(); });

    // The fallbacks repeat the values the controls are built with, such as 0 and 9999 for the
    // kilowatts. Change both together. The two dates have no fallback because the constructor sets
    // them anyway.
    bindDueListSetting(cmbListenart, "Listenart", QStringLiteral("0"));
    bindDueListSetting(cmbListenform, "Listenform", QStringLiteral("0"));
    bindDueListSetting(cmbBefund, "Befund", QStringLiteral("0"));
    bindDueListSetting(cmbBrennerKessel, "BrennerKessel", QStringLiteral("0"));
    bindDueListSetting(txtKWVon, "KWVon", QStringLiteral("0"));
    bindDueListSetting(txtKWBis, "KWBis", QStringLiteral("9999"));
    bindDueListSetting(txtKNRVon, "KundeVon", QStringLiteral("[Erster]"));
    bindDueListSetting(txtKNRBis, "KundeBis", QStringLiteral("[Letzter]"));
    bindDueListSetting(dtpVon, "DatumVon");
    bindDueListSetting(dtpBis, "DatumBis");

    // Puts two boxes in one row, with the clickable "bis" between them where one is given. The row
    // has no parent here; the form layout takes it over in addRow.
    const auto pair = [](QWidget* first, QWidget* second, QWidget* middle = nullptr) {
        auto* row = new QHBoxLayout;
        row->addWidget(first);
        if (middle)
            row->addWidget(middle);
        row->addWidget(second);
        return row;
    };
    auto* knrCopy = new QLabel(QStringLiteral("<a href=\"#\">bis</a>"), this);
    connect(knrCopy, &QLabel::linkActivated, this,
            [this] { Globales::CopyRangeStart(txtKNRVon, txtKNRBis); });
    auto* dateCopy = new QLabel(QStringLiteral("<a href=\"#\">bis</a>"), this);
    // Copies the start date to the end date, which narrows the period to a single day.
    connect(dateCopy, &QLabel::linkActivated, this, [this] { dtpBis->setDate(dtpVon->date()); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Listen&art"), cmbListenart);
    form->addRow(QStringLiteral("Form der &Liste"), cmbListenform);
    form->addRow(QStringLiteral("Bef&und"), cmbBefund);
    form->addRow(QStringLiteral("&Brenner oder Kessel"), cmbBrennerKessel);
    form->addRow(QStringLiteral("Kilo&watt"), pair(txtKWVon, txtKWBis));
    form->addRow(QStringLiteral("&Datum "), pair(dtpVon, dtpBis, dateCopy));
    form->addRow(QStringLiteral("&Kundennummer"), pair(txtKNRVon, txtKNRBis, knrCopy));
    form->addRow(QString(), chkUeber);
    auto* criteria = new QGroupBox(QStringLiteral("Kriterien"), this);
    lstKrit = new QListWidget(criteria);
    (new QVBoxLayout(criteria))->addWidget(lstKrit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new ToolbarRows(toolbar, this)); // no button behind an overflow arrow
    layout->addLayout(form);
    layout->addWidget(criteria);
}

QList<QWidget*> frmKDEvidenz::registryControls() const {
    // Loading and saving share this list, so a new setting needs an entry here as well as a tag
    // from bindDueListSetting.
    return {cmbListenart, cmbListenform, cmbBefund, cmbBrennerKessel, txtKWVon,
            txtKWBis,     txtKNRVon,     txtKNRBis, dtpVon,           dtpBis};
}

// Switches the controls that depend on the list kind. The result filter is open for measurements
// only, the period and the overdue box for the three kinds that work with dates. The lists of what
// was not yet done leave them all disabled. A disabled control keeps its value, and Auswahl still
// reads it, so the kind has to be looked at along with these values.
void frmKDEvidenz::ListenartGewaehlt() {
    const int kind = cmbListenart->currentData().toInt();
    cmbBefund->setEnabled(kind == InstallationDueLists::Messung);
    const bool dated = kind == InstallationDueLists::Messung || kind == InstallationDueLists::Pruefung ||
                       kind == InstallationDueLists::Dichtheit;
    // The casts give the list one element type, since the boxes belong to different classes.
    for (QWidget* control :
         {static_cast<QWidget*>(dtpVon), static_cast<QWidget*>(dtpBis), static_cast<QWidget*>(chkUeber)})
        control->setEnabled(dated);
}

// Takes a snapshot of the controls without checking or changing them. Printing and uploading each
// work on their own snapshot, so one call sees consistent values throughout.
InstallationDueLists::Choice frmKDEvidenz::Auswahl() const {
    InstallationDueLists::Choice choice;
    choice.kind = cmbListenart->currentData().toInt();
    // The combo's numbers become flags: 1 stands for "Einzeilig" here and for "Kessel" two lines
    // on, 0 for the other item. The result filter has three values and therefore stays a number.
    choice.einzeilig = cmbListenform->currentData().toInt() == 1;
    choice.befund = cmbBefund->currentData().toInt();
    choice.kessel = cmbBrennerKessel->currentData().toInt() == 1;
    choice.kwVon = txtKWVon->text();
    choice.kwBis = txtKWBis->text();
    choice.von = dtpVon->date();
    choice.bis = dtpBis->date();
    choice.knrVon = txtKNRVon->text();
    choice.knrBis = txtKNRBis->text();
    choice.ueberfaellige = chkUeber->isChecked();
    // The criteria travel twice: as conditions for the statement and as texts that describe them.
    // Both collections are filled by the same criteria dialog.
    choice.criteria = colWhere_.Values();
    for (const auto& entry : colText_.Entries())
        choice.criteriaTexts << entry.value.strText;
    return choice;
}

bool frmKDEvidenz::Drucken() {
    const InstallationDueLists::Choice choice = Auswahl();
    // The statement is made first, so wrong kilowatt limits end the call before variables or a
    // form are touched.
    const std::optional<QString> sql = InstallationDueLists::PrintStatement(choice);
    if (!sql) {
        Globales::ShowMessage(LangText{"Die Kilowatt-Grenzen müssen Zahlen sein!",
                                       "I limiti dei chilowatt devono essere numeri!"}
                                  .text(),
                              MsgStyle::Information, QString());
        return false;
    }
    clsLLVariablen variables;
    InstallationDueLists::AddVariables(variables, choice);
    CustomerListPrints::FormPrint print;
    print.formKey = kDueListForm;
    print.sql = *sql;
    print.dataset = QStringLiteral("Kessel");
    // The print holds only a pointer to the local variables, which is valid because PrintForm runs
    // before this method returns.
    print.variables = &variables;
    print.designer = designer_->Armed();
    print.missingMessage = QString::fromUtf8("Für den Druck des Formulars '") + kDueListForm +
                           QString::fromUtf8("' ist noch kein Formular hinterlegt!");
    const bool done = CustomerListPrints::PrintForm(print);
    // print.designer still holds the state from before the print. An armed chord is released even
    // when PrintForm reports failure, so the next call prints normally unless it is armed again.
    if (print.designer)
        designer_->Disarm();
    return done;
}

void frmKDEvidenz::Kriterien() {
    Globales::SelectCriteria(colWhere_, colText_, lstKrit);
}

// Gives the statement for an upload, or nothing after reporting why. The list kind is checked
// before the limits, so a kind without upload gets that message even if the limits are wrong too.
// Callers need not report anything themselves.
std::optional<QString> frmKDEvidenz::uploadSelection() const {
    const InstallationDueLists::Choice choice = Auswahl();
    if (!InstallationDueLists::HasUpload(choice.kind)) {
        clsErrHandler::Report(clsErrObject{
            5,
            LangText{"Für diese Listenart gibt es keine Übertragung an das Messgerät.",
                     "Per questo tipo di lista non è prevista la trasmissione allo strumento di misura."}
                .text(),
            QStringLiteral("frmKDEvidenz.Upload"), 0});
        return std::nullopt;
    }
    std::optional<QString> sql = InstallationDueLists::UploadStatement(choice);
    if (!sql)
        clsErrHandler::Report(clsErrObject{13,
                                           LangText{"Die Kilowatt-Grenzen müssen Zahlen sein!",
                                                    "I limiti dei chilowatt devono essere numeri!"}
                                               .text(),
                                           QStringLiteral("frmKDEvidenz.Upload"), 0});
    return sql;
}

bool frmKDEvidenz::AnZIVUebertragen() {
    const std::optional<QString> sql = uploadSelection();
    // Without a statement the upload is not started, and the result is false.
    return sql && DeviceUpload::UploadZIV(*sql, DeviceUpload::Source::Installations);
}

bool frmKDEvidenz::AnMessgeraetUebertragen() {
    // The device setting picks the transfer. With "ZIV98" or "MRU" the same selection goes to the
    // matching upload; with another value the method returns false before the controls are read.
    const QString device = DeviceSettings::MessGeraet();
    if (device == QLatin1String("ZIV98"))
        return AnZIVUebertragen();
    if (device != QLatin1String("MRU"))
        return false;
    const std::optional<QString> sql = uploadSelection();
    return sql && DeviceUpload::UploadMRU(*sql, DeviceUpload::Source::Installations);
}

void frmKDEvidenz::EinstellungenSpeichern() {
    // Writes the tagged controls only when the user asks for it; closing the window saves its
    // position but not these values.
    Globales::SaveControlsToRegistry(registryControls());
}

// The window's keys come before its controls': F4 prints also while a list
// has the focus, which would open on F4.
bool frmKDEvidenz::previewKey(QKeyEvent& event) {
    // Other key combinations stay with the focused control, so they keep their usual effect there.
    if (DesignerChord::KeysOf(event) != DesignerChord::Keys::Plain)
        return false;
    switch (event.key()) {
    case Qt::Key_F4:
        Drucken();
        // True means that the key is used up, not that something was printed; a failed print must
        // not pass F4 on to a list, which would then open.
        return true;
    case Qt::Key_F5:
        Kriterien();
        return true;
    case Qt::Key_F9:
        AnZIVUebertragen();
        return true;
    case Qt::Key_F11:
        EinstellungenSpeichern();
        return true;
    default:
        // Keys without a case here, Esc among them, take their normal way through the focused
        // control and the dialog.
        return false;
    }
}

void frmKDEvidenz::done(int result) {
    // Esc, the toolbar's "Abbrechen" and closing the visible window all pass through here, so the
    // position is saved before the dialog ends.
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
