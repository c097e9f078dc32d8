/*
 * Windows that print the sweep-plan lists, by date, by customer number, by street, or by place and
 * street. Each constructor adds the toolbar, the input fields and the criteria frame and calls
 * restoreSettings last, so that registry values overwrite the defaults. A print reads the fields
 * at that moment, gets its statement from PlanPrintStatements and passes it to printList, which
 * prints it or opens the designer. The date fields are null until dateRows has run.
 */
#include "tours/SweepPlanLists.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/binding/ControlBinding.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/WindowHelpers.h"
#include "services/ServicePrint.h"
#include "tours/PlanPrintStatements.h"

#include <QAction>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Form keys shared between windows: the lists by date and by customer number print through the
// first, both street lists through the second. A change to a key therefore affects two windows.
const QString kDateList = QStringLiteral("Kehrliste Datum");
const QString kStreetList = QStringLiteral("Kehrliste Strasse");

// A flat push button that looks like a caption. It is used because a QLabel has no clicked signal,
// and its mnemonic triggers the click as well.
QPushButton* labelButton(QWidget* window, const QString& text, const char* name) {
    auto* label = new QPushButton(text, window);
    label->setObjectName(QString::fromLatin1(name));
    label->setFlat(true);
    label->setFocusPolicy(Qt::NoFocus); // no Tab stop that shows no focus; key and click still act
    return label;
}

} // namespace

void SweepPlanWindow::addListToolbar(std::function<void()> print, std::function<void()> save) {
    QList<Command> commands{{"F1", "Hilfe", [] { Globales::ShowHelp(); }, "Aiuto"},
                            {"ESC", "Abbrechen", [this] { close(); }, "Annulla"},
                            {"F4", "Drucken", std::move(print), "Stampa"},
                            {"F5", "Erweiterte Selektion", [this] { Kriterien(); }}};
    // F1 and ESC are not in this list although both are on the toolbar. F11 joins it only together
    // with its command, so a window without a save function does not react to the key.
    QStringList keys{QStringLiteral("F4"), QStringLiteral("F5")};
    // An empty std::function tests false, which is how a window without saved settings leaves F11
    // out. The test has to come before the move, which leaves save in an unspecified state.
    if (save) {
        commands.append({"F11", "Einstellungen speichern", std::move(save)});
        keys << QStringLiteral("F11");
    }
    addToolbar(commands);
    setPlainKeys(keys);
}

bool SweepPlanWindow::printList(const QString& formKey, const QString& sql, const QString& dataset,
                                bool msDate) {
    // The armed state is read once, so the print and the disarming below act on the same answer.
    // Disarming happens even when nothing was printed, which limits the chord to a single call.
    const bool design = designer()->Armed();
    const bool printed = ServicePrint::Print(
        {.formKey = formKey,
         .sql = sql,
         .dataset = dataset,
         .msDate = msDate,
         .design = design,
         .missingMessage =
             QStringLiteral("Es wurde kein Formular für den Druck '") + formKey +
             QStringLiteral("' gefunden. Bitte Überprüfen Sie Ihre Einstellungen in 'Extras' - "
                            "'Formulare' oder führen Sie gegebenenfalls den Menüpunkt 'Extras' - "
                            "'Formulare initialisieren' aus!"),
         .missingStyle = 64});
    if (design)
        designer()->Disarm();
    return printed;
}

// Creates both date fields and returns their rows as a layout without a parent; the caller must
// add it to the window's layout, which then owns it. Both dates start at today. Exactly one
// caption is the copying button: the first with copyOnFirstLabel, otherwise the second. The copy
// goes from start to end date in either case.
QLayout* SweepPlanWindow::dateRows(bool copyOnFirstLabel) {
    dtpVonDatum = dateField("dtpVonDatum");
    dtpBisDatum = dateField("dtpBisDatum");
    dtpVonDatum->setDate(Clock::today());
    dtpBisDatum->setDate(Clock::today());
    // One caption copies the start date into the end date when clicked; the
    // other is a plain label whose key goes to its field.
    const auto caption = [this](const QString& text, const char* name, QWidget* field,
                                bool copies) -> QWidget* {
        if (copies) {
            QPushButton* button = labelButton(this, text, name);
            // The lambda reads the fields when the click comes, so it copies the date shown then
            // and not the one set at construction.
            connect(button, &QPushButton::clicked, this,
                    [this] { dtpBisDatum->setDate(dtpVonDatum->date()); });
            return button;
        }
        auto* label = new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(name));
        // Through the buddy, the caption's mnemonic moves the focus to the field. On the copying
        // button the same kind of mnemonic copies the date instead.
        label->setBuddy(field);
        return label;
    };
    QWidget* from =
        caption(LangText{"&Von Datum", "&Da data"}.text(), "lblVonDatum", dtpVonDatum, copyOnFirstLabel);
    QWidget* to =
        caption(LangText{"&Bis Datum", "&A data"}.text(), "lblBisDatum", dtpBisDatum, !copyOnFirstLabel);
    auto* form = new QFormLayout;
    form->addRow(from, dtpVonDatum);
    form->addRow(to, dtpBisDatum);
    return form;
}

void SweepPlanWindow::addCriteriaFrame() {
    auto* criteria = new QGroupBox(LangText{"Kriterien", "Criteri"}.text(), this);
    (new QVBoxLayout(criteria))->addWidget(criteriaList());
    mainLayout()->addWidget(criteria);
}

// Must run after the fields, their tags and their defaults are in place, as values are loaded into
// the controls the window has at this point. Without withRegistry only the window position is
// restored and the constructor's defaults stand.
void SweepPlanWindow::restoreSettings(bool withRegistry) {
    Globales::RestoreWindowPos(this);
    if (withRegistry)
        Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    enableDesignerChord();
}

frmKehrplanDatum::frmKehrplanDatum(QWidget* parent)
    : SweepPlanWindow(QStringLiteral("frmKehrplanDatum"),
                      LangText{"Kehrplanliste nach Datum", "piano di pulitura secondo data"}.text(), 258,
                      parent) {
    addListToolbar([this] { DruckeKehrplanliste(); });
    // The menu hangs on the F4 toolbar button, so the toolbar has to be built first; if there is
    // no such button the menu is left out. The F4 command itself prints the list, while the notice
    // is reached through the menu.
    if (button(QStringLiteral("F4"))) {
        auto* menu = new QMenu(this);
        QAction* list = menu->addAction(LangText{"Kehrplanliste drucken", "Stampa piano di pulitura"}.text());
        list->setObjectName(QStringLiteral("F4PLAN"));
        QAction* notice =
            menu->addAction(LangText{"Kehraushang drucken", "Stampa avviso di pulitura"}.text());
        notice->setObjectName(QStringLiteral("F4AUSH"));
        connect(list, &QAction::triggered, this, [this] { DruckeKehrplanliste(); });
        connect(notice, &QAction::triggered, this, [this] { DruckeKehraushang(); });
        setButtonMenu(QStringLiteral("F4"), menu);
    }
    mainLayout()->addLayout(dateRows(false));
    optKNR = new QRadioButton(QStringLiteral("Nach Datum und Uhrzeit, dann nach Kundennummer"), this);
    optOrtStr = new QRadioButton(QStringLiteral("Nach Datum und Uhrzeit, dann nach Ort und Strasse"), this);
    optKNR->setObjectName(QStringLiteral("optKNR"));
    optOrtStr->setObjectName(QStringLiteral("optOrtStr"));
    // Radio buttons with the same parent exclude each other, so one of the two is checked from
    // here on. That is why the prints ask only optOrtStr: false means the order by customer
    // number.
    optKNR->setChecked(true);
    mainLayout()->addWidget(optKNR);
    mainLayout()->addWidget(optOrtStr);
    addCriteriaFrame();
    // This window has no F11 and sets no registry tags on its fields, so it opens with today's
    // dates and the customer-number order each time.
    restoreSettings(false);
}

bool frmKehrplanDatum::DruckeKehrplanliste() {
    return printList(kDateList,
                     PlanPrintStatements::SweepListByDate(KriterienBedingungen(), dtpVonDatum->date(),
                                                          dtpBisDatum->date(), optOrtStr->isChecked()),
                     QStringLiteral("KehrlisteDatum"), true);
}

bool frmKehrplanDatum::DruckeKehraushang() {
    // The notice has a form key of its own but uses the same dataset name as the list, and it
    // takes the same dates, criteria and order from the window.
    return printList(QStringLiteral("Kehrliste Aushang Datum"),
                     PlanPrintStatements::SweepNoticeByDate(KriterienBedingungen(), dtpVonDatum->date(),
                                                            dtpBisDatum->date(), optOrtStr->isChecked()),
                     QStringLiteral("KehrlisteDatum"), true);
}

frmKehrplanKNR::frmKehrplanKNR(QWidget* parent)
    : SweepPlanWindow(QStringLiteral("frmKehrplanKNR"),
                      LangText{"Kehrplanliste nach Kundennummer", "piano di pulitura secondo data"}.text(),
                      258, parent) {
    addListToolbar([this] { DruckeKehrplanliste(); }, [this] { EinstellungenSpeichern(); });
    const QString section = QStringLiteral("Controls\\KPLKNR");
    auto* form = new QFormLayout;
    form->addRow(LangText{"Von &Kundennummer", "Da &numero cliente"}.text(),
                 customerRangeRow(section, QStringLiteral("KundeVon"), QStringLiteral("KundeBis")));
    mainLayout()->addLayout(form);
    mainLayout()->addLayout(dateRows(true));
    // The tags bind the dates to the registry. They can only be set after dateRows has created the
    // fields, and must be set before restoreSettings, or the saved dates would not replace
    // today's.
    dtpVonDatum->setProperty("tag", QStringLiteral("RG;%1;DatumVon;").arg(section));
    dtpBisDatum->setProperty("tag", QStringLiteral("RG;%1;DatumBis;").arg(section));
    addCriteriaFrame();
    restoreSettings(true);
}

bool frmKehrplanKNR::DruckeKehrplanliste() {
    return printList(kDateList,
                     PlanPrintStatements::SweepListByCustomer(KriterienBedingungen(), txtKNRVon->text(),
                                                              txtKNRBis->text(), dtpVonDatum->date(),
                                                              dtpBisDatum->date()),
                     QStringLiteral("KehrlisteDatum"), true);
}

void frmKehrplanKNR::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
}

// Passes its own section to the shared constructor. The window by place and street passes another
// one, so each keeps its own street limits.
frmKehrplanStrasse::frmKehrplanStrasse(QWidget* parent)
    : frmKehrplanStrasse("frmKehrplanStrasse",
                         {"Kehrplanliste nach Strasse", "piano di pulitura secondo via"},
                         QStringLiteral("Controls\\KPLStrasse"), parent) {}

frmKehrplanStrasse::frmKehrplanStrasse(const char* name, LangText caption, const QString& section,
                                       QWidget* parent)
    : SweepPlanWindow(QString::fromLatin1(name), caption.text(), 259, parent) {
    // The print command calls a virtual method when it is triggered, long after construction, so a
    // derived window's override runs. A direct call inside this constructor would reach the
    // version of this class.
    addListToolbar([this] { DruckeKehrplanliste(); },
                   [this] { Globales::SaveControlsToRegistry(Globales::ControlsOf(this)); });
    // Capturing section by reference is sound only because the helper is used within this
    // constructor; it must not be kept for later. The two-argument arg fills both places in one
    // pass, so a percent sign in the section is not taken for a placeholder.
    const auto box = [this, &section](const char* name, const char* key) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setProperty("tag", QStringLiteral("RG;%1;%2;").arg(section, QString::fromLatin1(key)));
        return edit;
    };
    txtStrVon = box("txtStrVon", "VonStrasse");
    txtStrBis = box("txtStrBis", "BisStrasse");
    auto* form = new QFormLayout;
    form->addRow(LangText{"&Von Strasse", "&Da via"}.text(), txtStrVon);
    form->addRow(LangText{"&Bis Strasse", "&A via"}.text(), txtStrBis);
    mainLayout()->addLayout(form);
    addCriteriaFrame();
    restoreSettings(true);
}

bool frmKehrplanStrasse::DruckeKehrplanliste() {
    return printList(
        kStreetList,
        PlanPrintStatements::SweepListByStreet(KriterienBedingungen(), txtStrVon->text(), txtStrBis->text()),
        QStringLiteral("KehrlisteStrasse"), false);
}

frmKehrplanOrtStrasse::frmKehrplanOrtStrasse(QWidget* parent)
    : frmKehrplanStrasse("frmKehrplanOrtStrasse",
                         {"Kehrplanliste nach Ort und Strasse", "piano di pulitura secondo via"},
                         QStringLiteral("Controls\\KPLOrtStr"), parent) {}

// Overrides the print of the street window, whose toolbar command therefore prints this statement.
// Fields, form key and dataset name stay the same.
bool frmKehrplanOrtStrasse::DruckeKehrplanliste() {
    return printList(kStreetList,
                     PlanPrintStatements::SweepListByPlaceAndStreet(KriterienBedingungen(), txtStrVon->text(),
                                                                    txtStrBis->text()),
                     QStringLiteral("KehrlisteStrasse"), true);
}
