/*
 * Builds the window that picks installations due for a check and prints them in one run, either
 * one report per installation or a single list. buildControls lays out the fields and gives the
 * remembered ones a registry address; the constructor then loads saved values over the defaults.
 * When the F4 menu starts a print, Auswahl copies the fields and the criteria collections into one
 * Choice, and SerieDrucken hands that same Choice to the query for due rows and to the printing.
 * Field values go back to the registry on F11, the window position on closing.
 */
#include "findings/frmBefundDruck.h"

#include "accounts/SelectionCustomerRange.h"
#include "core/base/Clock.h"
#include "core/base/RegionalLocale.h"
#include "core/binding/ControlBinding.h"
#include "core/db/clsDatabase.h"
#include "core/lookup/SelectCriteria.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/LeaveCheck.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/ToolbarRows.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/Validators.h"
#include "findings/clsBefundung.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kBatchSettings = QStringLiteral("Controls\\BefundDruck");

// Writes the address into the control's "tag" property as four parts split by semicolons: RG,
// path, key and fallback. For the default interval that gives
// RG;Controls\BefundDruck;Intervall;24. A key or fallback must not contain a semicolon itself, or
// there would be more than four parts.
void bindBatchSetting(QWidget* control, const char* key, const QString& fallback) {
    control->setProperty("tag", QString(QStringLiteral("RG;") + kBatchSettings + QLatin1Char(';') +
                                        QString::fromLatin1(key) + QLatin1Char(';') + fallback));
}

} // namespace

frmBefundDruck::frmBefundDruck(QWidget* parent) : QWidget(parent) {
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("frmBefundDruck"));
    setWindowTitle(QStringLiteral("Befunde drucken in Serie"));
    buildControls();
    designer_ = new DesignerChord(*this);
    new KeyPreview(*this, [this](QKeyEvent& key) { return handleKey(key); });
    Globales::RestoreWindowPos(this);
    // Runs after buildControls because the controls and their addresses have to exist, and loaded
    // values are to replace the defaults set there. A combo box left without a selected item is
    // put on a valid one below.
    Globales::LoadControlsFromRegistry(registryControls());
    for (QComboBox* combo : {cmbIntervall, cmbDruckvorlage})
        if (combo->currentIndex() < 0)
            combo->setCurrentIndex(0);
    // Index 1 is one copy, because the list starts at 0 copies; index 0, as used for the other two
    // boxes, would choose no copies.
    if (cmbAnzahlKopien->currentIndex() < 0)
        cmbAnzahlKopien->setCurrentIndex(1);
}

frmBefundDruck::~frmBefundDruck() = default;

void frmBefundDruck::buildControls() {
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbBefunde"));
    actions_ = Globales::AddToolbarButtons(
        toolbar, this,
        {KeyButton("F1", "Hilfe", [] { Globales::ShowHelp(); }),
         KeyButton("ESC", "Abbrechen", [this] { close(); }),
         KeyButton("F4", "Drucken", [] {}), // its menu prints
         KeyButton("F5", "Erweiterte Selektion", [this] { Kriterien(); }),
         KeyButton("F11", "Einstellungen speichern", [this] { EinstellungenSpeichern(); })});
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuDrucken"));
    menu->addAction(QString::fromUtf8("&Prüfprotokoll Oberösterreich"), this, [this] { SerieDrucken(true); })
        ->setObjectName(QStringLiteral("F4OOEPR"));
    menu->addAction(QStringLiteral("&Befundliste drucken"), this, [this] { SerieDrucken(false); })
        ->setObjectName(QStringLiteral("F4LISTE"));
    Globales::SetButtonMenu(toolbar, actions_.value(QStringLiteral("F4")), menu);

    range = new SelectionCustomerRange(this);
    range->BindToRegistry(kBatchSettings, QStringLiteral("KundeVon"), QStringLiteral("KundeBis"));
    range->SelectAllOnFocus();

    const char* const selections[] = {"Überprüfung fällig von", "Messung fällig von", "Dichtheitsprüfung fällig von",
                                      "Ohne Datumsüberprüfung (alle Anlagen)"};
    const char* const selectionKeys[] = {"Ueberpruefung", "Messung", "Dichtheitspruefung", "KeinDatum"};
    // Three pairs, as the fourth choice has no dates. The selections, these keys and the intervals
    // must keep the same order, because one index i addresses them all and Auswahl turns it into
    // the kind.
    const char* const dateKeys[][2] = {
        {"UeberpruefungVon", "UeberpruefungBis"}, {"MessungVon", "MessungBis"}, {"DichtVon", "DichtBis"}};
    const char* const intervals[] = {"&Überprüfungsintervall", "&Messintervall", "&Dichtheitsprüfungsintervall"};
    const QDate today = Clock::today();
    // The default range is the current month. On 15 February 2024, start is 1 February, one month
    // on is 1 March and one day back gives 29 February; in December the step crosses into January
    // and comes back to the 31st.
    const QDate start(today.year(), today.month(), 1);
    const QDate end = start.addMonths(1).addDays(-1);
    auto* selection = new QGroupBox(QStringLiteral("Selektion"), this);
    auto* selectionGrid = new QGridLayout(selection);
    auto* intervalBox = new QGroupBox(QStringLiteral("Intervall"), this);
    auto* intervalGrid = new QGridLayout(intervalBox);
    for (int i = 0; i < 4; ++i) {
        optSelektion[i] = new QRadioButton(QString::fromUtf8(selections[i]), selection);
        optSelektion[i]->setObjectName(QStringLiteral("optSelektion_%1").arg(i));
        // The last choice has the fallback True and the others False, so the fallbacks switch on
        // one button, the same one that is checked after the loop.
        bindBatchSetting(optSelektion[i], selectionKeys[i], i == 3 ? QStringLiteral("True") : QStringLiteral("False"));
        selectionGrid->addWidget(optSelektion[i], i, 0);
        // The date and interval arrays have three elements, so index 3 must leave before they are
        // touched.
        if (i == 3)
            break;
        dtpVon[i] = new DateInput(selection);
        dtpBis[i] = new DateInput(selection);
        dtpVon[i]->setObjectName(QStringLiteral("dtpVon_%1").arg(i));
        dtpBis[i]->setObjectName(QStringLiteral("dtpBis_%1").arg(i));
        for (DateInput* date : {dtpVon[i], dtpBis[i]})
            date->setAllowEmpty(false);
        dtpVon[i]->setDate(start);
        dtpBis[i]->setDate(end);
        bindBatchSetting(dtpVon[i], dateKeys[i][0], RegionalLocale::current().toString(start, QLocale::ShortFormat));
        bindBatchSetting(dtpBis[i], dateKeys[i][1], RegionalLocale::current().toString(end, QLocale::ShortFormat));
        selectionGrid->addWidget(dtpVon[i], i, 1);
        selectionGrid->addWidget(new QLabel(QStringLiteral("bis"), selection), i, 2);
        selectionGrid->addWidget(dtpBis[i], i, 3);
        optIntervall[i] = new QRadioButton(QString::fromUtf8(intervals[i]), intervalBox);
        optIntervall[i]->setObjectName(QStringLiteral("optIntervall_%1").arg(i));
        intervalGrid->addWidget(optIntervall[i], 0, i);
        // Choosing a kind chooses its interval too.
        connect(optSelektion[i], &QRadioButton::clicked, optIntervall[i], [this, i] {
            // clicked is emitted for a user's click and not for setChecked, so the coupling acts
            // at the moment of choosing; the user can still pick another interval afterwards.
            optIntervall[i]->setChecked(true);
        });
    }
    optSelektion[3]->setChecked(true);
    cmbIntervall = new QComboBox(intervalBox);
    cmbIntervall->setObjectName(QStringLiteral("cmbIntervall"));
    // The item data is the number of years that Auswahl passes on, with 0 for any interval. Index
    // and data agree: index 3 holds 3 and reads "36 Monate - 3 Jahre".
    cmbIntervall->addItem(QStringLiteral("[Egal]"), 0);
    for (int years = 1; years <= 10; ++years)
        cmbIntervall->addItem(QStringLiteral("%1 Monate - %2 %3")
                                  .arg(years * 12)
                                  .arg(years)
                                  .arg(years == 1 ? QStringLiteral("Jahr") : QStringLiteral("Jahre")),
                              years);
    bindBatchSetting(cmbIntervall, "IntervallSelektion", QStringLiteral("0"));
    intervalGrid->addWidget(cmbIntervall, 1, 0, 1, 3);

    chkBenutzt = new QCheckBox(QStringLiteral("Nur benutzte Anlagen ausgeben?"), this);
    chkBenutzt->setObjectName(QStringLiteral("chkBenutzt"));
    bindBatchSetting(chkBenutzt, "AnlageInBetrieb", QStringLiteral("1"));
    chkRelevant = new QCheckBox(QString::fromUtf8("Bei Listendruck nur relevante Zeilen ausgeben? (Überprüfung, Messung bzw. "
                                     "Dichtheitsprobe)"),
                                this);
    chkRelevant->setObjectName(QStringLiteral("chkRelevant"));
    bindBatchSetting(chkRelevant, "RelevanteZeilen", QStringLiteral("1"));
    chkFaelligVorsetzen = new QCheckBox(QString::fromUtf8("Fälligkeit laut Intervall neu setzen?"), this);
    chkFaelligVorsetzen->setObjectName(QStringLiteral("chkFaelligVorsetzen"));
    bindBatchSetting(chkFaelligVorsetzen, "Faelligkeit", QStringLiteral("1"));
    txtIntervall = new QLineEdit(QStringLiteral("24"), this);
    txtIntervall->setObjectName(QStringLiteral("txtIntervall"));
    bindBatchSetting(txtIntervall, "Intervall", QStringLiteral("24"));
    // Checks the text when the field is left: a whole number from 0 to 9999, not empty. Auswahl
    // reads it with toInt, which gives 0 for text that is no number, so bad input would otherwise
    // pass as 0.
    auto* check = new LeaveCheck(this, [](QLineEdit& box) {
        LineEditBox checked(box);
        return Globales::ValidateIntegerField(
            checked, {.allowEmpty = false, .min = 0.0, .max = 9999.0, .pattern = QStringLiteral("00")});
    });
    check->watch(txtIntervall);
    cmbDruckvorlage = new QComboBox(this);
    cmbDruckvorlage->setObjectName(QStringLiteral("cmbDruckvorlage"));
    // Auswahl goes by the position, not the data: index 0 or no selection means the long form, so
    // the long entry has to stay first.
    cmbDruckvorlage->addItem(QString::fromUtf8("Prüfbericht OÖ Lang"), 0);
    cmbDruckvorlage->addItem(QString::fromUtf8("Prüfbericht OÖ Kurz"), 1);
    bindBatchSetting(cmbDruckvorlage, "Druckvorlage", QStringLiteral("0"));
    cmbAnzahlKopien = new QComboBox(this);
    cmbAnzahlKopien->setObjectName(QStringLiteral("cmbAnzahlKopien"));
    for (int copies = 0; copies <= 10; ++copies)
        cmbAnzahlKopien->addItem(QString::number(copies), copies);
    bindBatchSetting(cmbAnzahlKopien, "AnzahlExemplare", QStringLiteral("1"));
    chkSortieren = new QCheckBox(QStringLiteral("Ausdrucke sortieren?"), this);
    chkSortieren->setObjectName(QStringLiteral("chkSortieren"));
    bindBatchSetting(chkSortieren, "Sortieren", QStringLiteral("0"));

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
    grid->addWidget(selection, 1, 0, 1, 4);
    grid->addWidget(intervalBox, 2, 0, 1, 4);
    grid->addWidget(chkBenutzt, 3, 0, 1, 4);
    grid->addWidget(chkRelevant, 4, 0, 1, 4);
    grid->addWidget(chkFaelligVorsetzen, 5, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Intervall annehmen wenn gespeichertes Intervall=0"), this), 6, 0, 1, 2);
    grid->addWidget(txtIntervall, 6, 2);
    grid->addWidget(new QLabel(QStringLiteral("Druckvorlage:"), this), 7, 0);
    grid->addWidget(cmbDruckvorlage, 7, 1);
    auto* copiesLabel = new QLabel(QStringLiteral("&Exemplare Anzahl:"), this);
    copiesLabel->setBuddy(cmbAnzahlKopien);
    grid->addWidget(copiesLabel, 7, 2);
    grid->addWidget(cmbAnzahlKopien, 7, 3);
    grid->addWidget(chkSortieren, 8, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* criteria = new QGroupBox(QStringLiteral("Kriterien"), this);
    (new QVBoxLayout(criteria))->addWidget(lstKrit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new ToolbarRows(toolbar, this));
    layout->addLayout(grid);
    layout->addWidget(criteria, 1);
}

// One list serves loading and saving, so what F11 stores is what the next window reads. A new
// remembered control needs its registry address in buildControls and an entry here.
QList<QWidget*> frmBefundDruck::registryControls() const {
    QList<QWidget*> controls{range->txtKNRVon, range->txtKNRBis};
    for (QRadioButton* option : optSelektion)
        controls << option;
    for (int i = 0; i < 3; ++i)
        controls << dtpVon[i] << dtpBis[i];
    controls << cmbIntervall << chkBenutzt << chkRelevant << chkFaelligVorsetzen << txtIntervall << cmbDruckvorlage
             << cmbAnzahlKopien << chkSortieren;
    return controls;
}

// Takes a snapshot of the fields. It starts with the choice without dates and replaces it if one
// of the first three buttons is on; the buttons share a parent, so Qt keeps at most one checked.
// The date ranges of all three kinds are copied, whichever is chosen.
DueFindingsPrint::Choice frmBefundDruck::Auswahl() const {
    DueFindingsPrint::Choice choice;
    choice.kind = DueFindingsPrint::OhneDatum;
    for (int i = 0; i < 3; ++i) {
        // The cast needs the first three Kind values to be 0, 1 and 2 in the order of the buttons:
        // with "Messung fällig von" checked, i is 1.
        if (optSelektion[i]->isChecked())
            choice.kind = DueFindingsPrint::Kind(i);
        choice.von[i] = dtpVon[i]->date();
        choice.bis[i] = dtpBis[i]->date();
        if (optIntervall[i]->isChecked())
            choice.intervalKind = i;
    }
    choice.knrVon = range->txtKNRVon->text();
    choice.knrBis = range->txtKNRBis->text();
    choice.nurBenutzt = chkBenutzt->isChecked();
    choice.criteria = colWhere_.Values();
    for (const auto& entry : colText_.Entries())
        choice.criteriaTexts << entry.value.strText;
    choice.intervalYears = cmbIntervall->currentData().toInt();
    choice.nurRelevant = chkRelevant->isChecked();
    choice.vorsetzen = chkFaelligVorsetzen->isChecked();
    choice.standardIntervall = txtIntervall->text().toInt();
    choice.langform = cmbDruckvorlage->currentIndex() <= 0;
    choice.kopien = cmbAnzahlKopien->currentData().toInt();
    choice.sortieren = chkSortieren->isChecked();
    return choice;
}

// Runs in the order query, question, print. With no due rows it tells the user and stops. For the
// list the result comes from PrintList; for the reports it is true only if the number made equals
// the number of rows, so 11 out of 12 gives false although 11 were made.
bool frmBefundDruck::SerieDrucken(bool serie) {
    const DueFindingsPrint::Choice choice = Auswahl();
    try {
        clsDatabase db;
        const QList<DueFindingsPrint::DueRow> rows = DueFindingsPrint::DueRows(db.GetConnection(), choice);
        if (rows.isEmpty()) {
            Globales::ShowMessage(QString::fromUtf8("Die aktuelle Selektion ergibt keine fälligen Feuerstätten. Bitte ändern Sie "
                                       "die Datumsgrenzen und überprüfen Sie die Datumseingaben in den Befunddaten!"),
                                  MsgStyle::Information, QString());
            return false;
        }
        if (!serie) {
            // Read before printing and cleared after it, so arming the designer counts for a
            // single list print.
            const bool designer = designer_->Armed();
            const bool printed = DueFindingsPrint::PrintList(choice, designer);
            if (designer)
                designer_->Disarm();
            return printed;
        }
        if (Globales::AskYesNo(QString::fromUtf8("Die aktuelle Abfrage ergibt %1 Feuerstätten. Sollen die Prüfprotokolle für "
                                    "diese Feuerstätten ausgedruckt werden?")
                                   .arg(rows.size())) != MsgResult::Yes)
            return false;
        clsBefundung reports;
        Globales::MouseBusy();
        const int made =
            DueFindingsPrint::PrintAgreedReports(db.GetConnection(), choice, rows, reports, true);
        Globales::MouseNormal();
        return made == rows.size();
    } catch (const AppError& error) {
        // An error skips the rest of the try block, so the pointer is restored here too. This also
        // runs when the query failed before the pointer was made busy.
        Globales::MouseNormal();
        clsErrHandler::Report(error);
        return false;
    }
}

// F5, the toolbar button and a double click on the criteria list end up here. A print takes its
// criteria from the two collections, not from the list widget.
void frmBefundDruck::Kriterien() {
    Globales::SelectCriteria(colWhere_, colText_, lstKrit);
}

// Saving the fields is an explicit step; closing the window stores its position but not the
// fields.
void frmBefundDruck::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(registryControls());
}

bool frmBefundDruck::handleKey(QKeyEvent& key) {
    if (DesignerChord::KeysOf(key) != DesignerChord::Keys::Plain)
        return false;
    switch (key.key()) {
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_F1:
        Globales::ShowHelp();
        return true;
    case Qt::Key_F4:
        // The drop-down: the button itself prints nothing.
        Globales::OpenButtonMenu(actions_.value(QStringLiteral("F4")));
        return true;
    case Qt::Key_F5:
        Kriterien();
        return true;
    case Qt::Key_F11:
        EinstellungenSpeichern();
        return true;
    default:
        return false;
    }
}

// Esc, the toolbar button and the title bar all close through here, so the position is saved
// whichever is used.
void frmBefundDruck::closeEvent(QCloseEvent* event) {
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}
