/*
 * Builds the selection window for the inspection register and starts the jobs that work on a
 * selection: printing the list, exporting measurements to a text file, and sending the selection
 * to the measuring device. The controls and the two criteria collections hold the state; Auswahl()
 * turns both into one Choice, from which the three jobs start. Toolbar buttons and handleKey()
 * lead to the same methods. Stored settings are read in the constructor, once the controls carry
 * their registry tags, and are written back only by EinstellungenSpeichern().
 */
#include "findings/frmEvidenzDruck.h"

#include "accounts/SelectionCustomerRange.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/base/RegionalLocale.h"
#include "core/base/Registry.h"
#include "core/binding/ControlBinding.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/SelectCriteria.h"
#include "core/settings/clsFS.h"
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
#include "core/util/AppError.h"
#include "findings/MeasurementExport.h"
#include "findings/clsEvidenz.h"
#include "installations/DeviceUpload.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kSettings = QStringLiteral("Controls\\Evidenzdruck");
const QString kKindKey = QStringLiteral("NurFolgendeEvidenzen");
constexpr int kPrintHelpContext = 240;

// Writes the tag that ties a control to its stored setting: marker, section, value name and
// fallback, separated by semicolons. For optFaellig this gives
// RG;Controls\Evidenzdruck;Faellig;False. The tag must be in place before the control is handed to
// LoadControlsFromRegistry() or SaveControlsToRegistry().
void bindSetting(QWidget* control, const char* key, const QString& fallback) {
    control->setProperty("tag", QString(QStringLiteral("RG;") + kSettings + QLatin1Char(';') +
                                        QString::fromLatin1(key) + QLatin1Char(';') + fallback));
}

// The fallback inside a tag is text, so the date is written in the short format of the regional
// locale.
QString settingOfDate(const QDate& date) {
    return RegionalLocale::current().toString(date, QLocale::ShortFormat);
}

} // namespace

// The order matters: buildControls() creates the controls that the later calls use, and
// cmbEvidenzen must be filled before the stored kind can be looked up in it.
frmEvidenzDruck::frmEvidenzDruck(QWidget* parent) : QWidget(parent) {
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("frmEvidenzDruck"));
    setWindowTitle(QStringLiteral("Druck der Prüf-Evidenz"));
    buildControls();
    designer_ = new DesignerChord(*this);
    new KeyPreview(*this, [this](QKeyEvent& key) { return handleKey(key); });
    Globales::RestoreWindowPos(this);
    Globales::SetHelpTopic(this, kPrintHelpContext);
    clsEvidenz().FillComboPruefarten(*cmbEvidenzen);
    // The stored settings replace the starting values where they were stored.
    Globales::LoadControlsFromRegistry(registryControls());
    // The kind is stored by its text, not its position, so a reordered list does no harm. The
    // match ignores case. When the text is not found, findText() gives -1 and the combo keeps the
    // entry it had after filling.
    const int stored = cmbEvidenzen->findText(Registry::value(kSettings, kKindKey), Qt::MatchFixedString);
    if (stored >= 0)
        cmbEvidenzen->setCurrentIndex(stored);
    // toggled fires only when the tick changes. If the box is still unticked after loading, no
    // signal comes, and without this line the combo would stay enabled.
    cmbEvidenzen->setEnabled(chkFolgende->isChecked());
}

frmEvidenzDruck::~frmEvidenzDruck() = default;

void frmEvidenzDruck::buildControls() {
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbDS"));
    actions_ = Globales::AddToolbarButtons(
        toolbar, this,
        {KeyButton("F1", "Hilfe", [] { Globales::ShowHelp(); }),
         KeyButton("ESC", "Abbrechen", [this] { close(); }),
         KeyButton("F4", "Drucken", [this] { EvidenzListeDrucken(); }),
         KeyButton("F5", "Erweiterte Selektion", [this] { Kriterien(); }),
         KeyButton("F8", "Export Messdaten", [this] { MessdatenExportieren(); }),
         KeyButton("F9", "Datenexport -> Messgerät (ZIV)", [this] { AnMessgeraetUebertragen(); }),
         KeyButton("F11", "Einstellungen speichern", [this] { EinstellungenSpeichern(); })});

    range = new SelectionCustomerRange(this);
    range->BindToRegistry(kSettings, QStringLiteral("KundeVon"), QStringLiteral("KundeBis"));
    range->SelectAllOnFocus();

    const QDate today = Clock::today();
    // The starting range runs from 1 January of this year to a week from today. On 28 December
    // 2025 that is 1 January 2025 to 4 January 2026, so the end may lie in the next year.
    const QDate yearStart(today.year(), 1, 1);
    const QDate weekAhead = today.addDays(7);
    dtpVon = new DateInput(this);
    dtpVon->setObjectName(QStringLiteral("DTPicker1_0"));
    dtpBis = new DateInput(this);
    dtpBis->setObjectName(QStringLiteral("DTPicker1_1"));
    // Auswahl() hands both dates on as the bounds of the range, so neither may be left empty.
    for (DateInput* date : {dtpVon, dtpBis})
        date->setAllowEmpty(false);
    dtpVon->setDate(yearStart);
    dtpBis->setDate(weekAhead);
    bindSetting(dtpVon, "DatumVon", settingOfDate(yearStart));
    bindSetting(dtpBis, "DatumBis", settingOfDate(weekAhead));

    optDurchgefuehrt = new QRadioButton(QStringLiteral("&Durchgeführte Kontrollen"), this);
    optDurchgefuehrt->setObjectName(QStringLiteral("Option1_0"));
    optFaellig = new QRadioButton(QStringLiteral("&Fällige Kontrollen"), this);
    optFaellig->setObjectName(QStringLiteral("Option1_1"));
    // Both radio buttons have the same parent, so Qt keeps only one of them checked. The fallbacks
    // True and False below repeat this starting choice.
    optDurchgefuehrt->setChecked(true);
    bindSetting(optDurchgefuehrt, "Durchgefuehrt", QStringLiteral("True"));
    bindSetting(optFaellig, "Faellig", QStringLiteral("False"));

    chkFolgende = new QCheckBox(QStringLiteral("Nur folgende Evidenzen:"), this);
    chkFolgende->setObjectName(QStringLiteral("chkFolgende"));
    bindSetting(chkFolgende, "FolgendeEvidenzen", QStringLiteral("0"));
    cmbEvidenzen = new QComboBox(this);
    cmbEvidenzen->setObjectName(QStringLiteral("cmbEvidenzen"));
    connect(chkFolgende, &QCheckBox::toggled, cmbEvidenzen, &QWidget::setEnabled);

    lstKrit = new QListWidget(this);
    lstKrit->setObjectName(QStringLiteral("lstKrit"));
    connect(lstKrit, &QListWidget::itemDoubleClicked, this, [this] { Kriterien(); });

    auto* grid = new QGridLayout;
    auto* customers = new QLabel(QStringLiteral("&Kundennummer von"), this);
    customers->setBuddy(range->txtKNRVon);
    grid->addWidget(customers, 0, 0);
    grid->addWidget(range->txtKNRVon, 0, 1);
    grid->addWidget(range->lblBis, 0, 2);
    grid->addWidget(range->txtKNRBis, 0, 3);
    // Both labels carry the same action: the end date takes the value of the start date, which
    // narrows the range to a single day. Neither label changes dtpVon.
    auto* dates = Globales::NewLinkLabel(QStringLiteral("Kontroll&datum von"), dtpVon, this,
                                         [this] { dtpBis->setDate(dtpVon->date()); });
    auto* datesTo = Globales::NewLinkLabel(QStringLiteral("&bis"), dtpBis, this,
                                           [this] { dtpBis->setDate(dtpVon->date()); });
    grid->addWidget(dates, 1, 0);
    grid->addWidget(dtpVon, 1, 1);
    grid->addWidget(datesTo, 1, 2);
    grid->addWidget(dtpBis, 1, 3);
    grid->addWidget(optDurchgefuehrt, 2, 1);
    grid->addWidget(optFaellig, 2, 3);
    grid->addWidget(chkFolgende, 3, 1);
    grid->addWidget(cmbEvidenzen, 3, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* criteria = new QGroupBox(QStringLiteral("Kriterien"), this);
    (new QVBoxLayout(criteria))->addWidget(lstKrit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new ToolbarRows(toolbar, this));
    layout->addLayout(grid);
    layout->addWidget(criteria, 1);
}

// Loading and saving share this list, so both treat the same controls. cmbEvidenzen is not in it,
// since its text is read and written separately under kKindKey.
QList<QWidget*> frmEvidenzDruck::registryControls() const {
    return {range->txtKNRVon, range->txtKNRBis, dtpVon, dtpBis, optDurchgefuehrt, optFaellig, chkFolgende};
}

// Reads the controls afresh on each call, so a job works with the choice as it stands when the job
// starts.
RegisterListPrint::Choice frmEvidenzDruck::Auswahl() const {
    RegisterListPrint::Choice choice;
    choice.from = dtpVon->date();
    choice.to = dtpBis->date();
    choice.due = optFaellig->isChecked();
    // Without the tick onlyKind keeps its default, whatever the disabled combo shows.
    if (chkFolgende->isChecked())
        choice.onlyKind = cmbEvidenzen->currentText();
    choice.knrVon = range->txtKNRVon->text();
    choice.knrBis = range->txtKNRBis->text();
    choice.criteria = colWhere_.Values();
    // The wording of the criteria comes from colText_, not from the rows of lstKrit, so the two
    // collections decide what a job selects.
    for (const auto& entry : colText_.Entries())
        choice.criteriaTexts << entry.value.strText;
    return choice;
}

bool frmEvidenzDruck::EvidenzListeDrucken() {
    // The state is read once, before printing, so the same value decides both how Print() runs and
    // whether the chord is disarmed. Disarming follows whether Print() returns true or false, so
    // an armed chord counts for one print.
    const bool designer = designer_->Armed();
    const bool printed = RegisterListPrint::Print(Auswahl(), designer);
    if (designer)
        designer_->Disarm();
    return printed;
}

void frmEvidenzDruck::Kriterien() {
    Globales::SelectCriteria(colWhere_, colText_, lstKrit);
}

// Nothing is written until the count is above zero, the user has agreed and a path is chosen. The
// count and the exported data use the same dates and customer condition. An empty result covers
// each early stop and a reported AppError; otherwise the path of the written file comes back.
QString frmEvidenzDruck::MessdatenExportieren() {
    const RegisterListPrint::Choice choice = Auswahl();
    const QString customers = RegisterListPrint::CustomerCondition(choice);
    try {
        // The setting may be missing; Write() then gets an empty string in its place.
        const std::optional<Field> kennNummer = clsFS().FeldByName(QStringLiteral("KennNummer"));
        clsDatabase db;
        // The lambda limits the life of this recordset pointer, which is gone before the questions
        // below wait for the user. A result without rows counts as 0.
        const int count = [&] {
            RecordsetPtr counted =
                db.GetConnection().Execute(MeasurementExport::CountStatement(choice.from, choice.to, customers));
            return counted->Eof() ? 0 : counted->Value(0).toInt();
        }();
        if (count == 0) {
            Globales::ShowMessage(QStringLiteral("Ihre Auswahl ergibt keine Datensätze zum Exportieren!"),
                                  MsgStyle::Information, QString());
            return {};
        }
        if (Globales::AskYesNo(QStringLiteral("Ihre Auswahl ergibt ") + QString::number(count) +
                               QStringLiteral(" Datensätze zum Exportieren! Wollen Sie den Export "
                                              "durchführen?")) != MsgResult::Yes)
            return {};
        // The file dialog asks before an existing file is replaced.
        const QString path = Interaction::current().saveFileName(
            QString(), MeasurementExport::ProposedPath(choice.from), QStringLiteral("Textdateien (*.txt)"));
        if (path.isEmpty())
            return {};
        Globales::MouseBusy();
        // The pointer goes back to normal before the error travels on, so the outer handler does
        // not show its report under a busy pointer.
        try {
            MeasurementExport::Write(db.GetConnection(),
                                     MeasurementExport::Statement(choice.from, choice.to, customers),
                                     kennNummer ? kennNummer->Value.toString() : QString(), path);
        } catch (const AppError&) {
            Globales::MouseNormal();
            throw;
        }
        Globales::MouseNormal();
        // The document is opened only after a Yes, because && stops at the first false operand. A
        // failed start brings a message, but the path is still returned, since the file has been
        // written.
        if (Globales::AskYesNo(
                QStringLiteral("Die Daten wurden erfolgreich exportiert. Wollen Sie die Datei nun "
                               "ansehen?")) == MsgResult::Yes &&
            !Interaction::current().openDocument(path)) {
            // Given in both languages: it follows the firm, its button too.
            Globales::ShowMessage(LangText{"Fehler beim Starten der Text-Applikation",
                                           "Errore in avvio di applicazione testo", LangText::Firm},
                                  MsgStyle::Critical, QString());
        }
        return path;
    } catch (const AppError& error) {
        clsErrHandler::Report(error); // nothing was written, or the file was left as it was
        return {};
    }
}

// The selection is made from the same controls as the printed list, and the result of the upload
// is passed back unchanged.
bool frmEvidenzDruck::AnMessgeraetUebertragen() {
    return DeviceUpload::UploadRegister(RegisterListPrint::Selection(Auswahl()));
}

// The kind is saved even while chkFolgende is unticked. The criteria are not among the saved
// values.
void frmEvidenzDruck::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(registryControls());
    Registry::setValue(kSettings, kKindKey, cmbEvidenzen->currentText());
}

// The window's keys come before its controls': F4 prints also while the
// criteria list has the focus.
bool frmEvidenzDruck::handleKey(QKeyEvent& key) {
    // Key presses that are not plain are left alone by returning false. The result tells whether
    // the key was used, not whether the job succeeded: F4 gives true even when
    // EvidenzListeDrucken() returns false.
    if (DesignerChord::KeysOf(key) != DesignerChord::Keys::Plain)
        return false;
    switch (key.key()) {
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_F4:
        EvidenzListeDrucken();
        return true;
    case Qt::Key_F5:
        Kriterien();
        return true;
    case Qt::Key_F8:
        MessdatenExportieren();
        return true;
    case Qt::Key_F9:
        AnMessgeraetUebertragen();
        return true;
    case Qt::Key_F11:
        EinstellungenSpeichern();
        return true;
    default:
        return false;
    }
}

// Closing stores only the window position; a changed selection is lost unless it was saved with
// F11.
void frmEvidenzDruck::closeEvent(QCloseEvent* event) {
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}
