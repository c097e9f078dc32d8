/*
 * Lets the user choose months, a service number range with a grouping, a customer range and
 * further criteria, and prints the statistics for that choice. The constructor builds and tags the
 * controls, loads the stored settings into them in one pass and then overwrites the months with
 * last year. Keys, toolbar and menu lead to the same methods: Drucken collects the controls
 * through Auswahl into a request, builds the SQL statement and the report variables from it and
 * passes both to the checked print. Settings are stored only on request, the window position on
 * closing.
 */
#include "accounts/frmLNRKundenStatistik.h"

#include "accounts/SelectionCriteria.h"
#include "accounts/SelectionCustomerRange.h"
#include "accounts/SelectionPrint.h"
#include "core/base/Clock.h"
#include "core/binding/ControlBinding.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/LeaveCheck.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/TypedDateEdit.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/Validators.h"
#include "reports/clsLLVariablen.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kServiceStatisticsHelpContext = 293;
const QString kServiceStatisticsSection = QStringLiteral("Controls\\LNRKundenStat");

// Joins the parts with semicolons: the key LNRVon with the fallback 0000 gives
// RG;Controls\LNRKundenStat;LNRVon;0000. Without a fallback the last semicolon is dropped as well,
// so the tag for DatumVon ends with its key.
QString serviceStatisticsTag(const char* key, const char* fallback = "") {
    return QStringLiteral("RG;") + kServiceStatisticsSection + QLatin1Char(';') + QLatin1String(key) +
           (*fallback ? QLatin1Char(';') + QString::fromUtf8(fallback) : QString());
}

} // namespace

// Works in a fixed order: controls and their tags, then the stored values, then the objects that
// watch input. A control added after the loading step would miss its stored value.
frmLNRKundenStatistik::frmLNRKundenStatistik(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmLNRKundenStatistik"));
    setWindowTitle(QStringLiteral("LNR-Kunden-Statistik"));

    auto* period = new QGroupBox(QStringLiteral("Zeitraum"), this);
    dtpVon = new TypedDateEdit(period);
    dtpVon->setObjectName(QStringLiteral("dtpVon"));
    dtpVon->setProperty("tag", serviceStatisticsTag("DatumVon"));
    dtpBis = new TypedDateEdit(period);
    dtpBis->setObjectName(QStringLiteral("dtpBis"));
    dtpBis->setProperty("tag", serviceStatisticsTag("DatumBis"));
    auto* periodGrid = new QGridLayout(period);
    periodGrid->addWidget(new QLabel(QStringLiteral("Von Jahr/Monat"), period), 0, 0);
    periodGrid->addWidget(dtpVon, 0, 1);
    periodGrid->addWidget(new QLabel(QStringLiteral("Bis Jahr/Monat"), period), 1, 0);
    periodGrid->addWidget(dtpBis, 1, 1);
    // Only year and month are displayed, but the fields still hold a full date. The hidden day has
    // no effect on the statistics, as Auswahl reads just year and month.
    for (QDateEdit* date : {dtpVon, dtpBis}) {
        date->setDisplayFormat(QStringLiteral("yyyy/MM"));
        date->setCalendarPopup(true);
    }

    auto* services = new QGroupBox(QStringLiteral("Leistungsnummernbereich"), this);
    auto* serviceGrid = new QGridLayout(services);
    const char* const groupings[] = {"Gruppieren 1. Stelle (1xxx) ", "Gruppieren 2 Stellen (11xx) ",
                                     "Gruppieren 3 Stellen (111x) ", "Nicht Gruppieren (1111) "};
    // Restored from the last to the first, as the window lists them.
    for (int option = 3; option >= 0; --option) {
        Option1[option] = new QRadioButton(QString::fromUtf8(groupings[option]), services);
        Option1[option]->setObjectName(QStringLiteral("Option1_%1").arg(option));
        // The temporary byte array behind constData lives until the end of this statement, which
        // is enough because the tag function copies the key into a new string. Option 0 alone
        // carries the fallback True; the tags of the other three end with their key, such as
        // optGrupp2.
        Option1[option]->setProperty(
            "tag", serviceStatisticsTag(QStringLiteral("optGrupp%1").arg(option).toLatin1().constData(),
                                        option == 0 ? "True" : ""));
    }
    // The rows follow the index, so the options read from one digit down to ungrouped although
    // they were created in the opposite order.
    for (int option = 0; option < 4; ++option)
        serviceGrid->addWidget(Option1[option], option, 0, 1, 4);
    txtLNRVon = new QLineEdit(QStringLiteral("0000"), services);
    txtLNRVon->setObjectName(QStringLiteral("txtLNRVon"));
    txtLNRVon->setProperty("tag", serviceStatisticsTag("LNRVon", "0000"));
    txtLNRBis = new QLineEdit(QStringLiteral("9999"), services);
    txtLNRBis->setObjectName(QStringLiteral("txtLNRBis"));
    txtLNRBis->setProperty("tag", serviceStatisticsTag("LNRBis", "9999"));
    serviceGrid->addWidget(new QLabel(QStringLiteral("Leistungsnr. von"), services), 4, 0);
    serviceGrid->addWidget(txtLNRVon, 4, 1);
    serviceGrid->addWidget(new QLabel(QStringLiteral("bis"), services), 4, 2);
    serviceGrid->addWidget(txtLNRBis, 4, 3);

    auto* customers = new QGroupBox(QStringLiteral("Kundenbereich"), this);
    chkGruppieren = new QCheckBox(QStringLiteral("Gruppieren"), customers);
    chkGruppieren->setObjectName(QStringLiteral("chkGruppieren"));
    chkGruppieren->setProperty("tag", serviceStatisticsTag("chkGruppieren"));
    kunden = new SelectionCustomerRange(customers);
    // The customer range shares the section of the tags, which keeps all settings of the window in
    // one place.
    kunden->BindToRegistry(kServiceStatisticsSection, QStringLiteral("KundeVon"), QStringLiteral("KundeBis"));
    auto* customerGrid = new QGridLayout(customers);
    customerGrid->addWidget(chkGruppieren, 0, 0, 1, 4);
    auto* customerLabel = new QLabel(QStringLiteral("Kundennummer &von"), customers);
    customerLabel->setBuddy(kunden->txtKNRVon);
    customerGrid->addWidget(customerLabel, 1, 0);
    customerGrid->addWidget(kunden->txtKNRVon, 1, 1);
    customerGrid->addWidget(kunden->lblBis, 1, 2);
    customerGrid->addWidget(kunden->txtKNRBis, 1, 3);

    auto* criteria = new QGroupBox(QStringLiteral("Kriterien"), this);
    lstKrit = new QListWidget(criteria);
    lstKrit->setObjectName(QStringLiteral("lstKrit"));
    (new QVBoxLayout(criteria))->addWidget(lstKrit);
    // Works on the list box, so lstKrit has to exist before this line.
    criteria_ = std::make_unique<SelectionCriteria>(lstKrit);
    connect(lstKrit, &QListWidget::itemDoubleClicked, this, [this] { Kriterien(); });

    auto* frames = new QGridLayout;
    frames->addWidget(period, 0, 0);
    frames->addWidget(services, 1, 0);
    frames->addWidget(customers, 0, 1);
    frames->addWidget(criteria, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildToolbar());
    layout->addLayout(frames);

    Globales::RestoreWindowPos(this);
    // Has to run before the dates are set below, otherwise a stored month would replace last year.
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    Globales::SetHelpTopic(this, kServiceStatisticsHelpContext);
    // Every opening shows all of last year, whatever was stored.
    const int lastYear = Clock::today().year() - 1;
    // A window opened in 2024 starts with 2023/01 to 2023/12.
    dtpVon->setDate(QDate(lastYear, 1, 1));
    dtpBis->setDate(QDate(lastYear, 12, 31));
    // Both service number boxes share one check, and they are watched only after their stored text
    // has been loaded.
    leaveCheck_ = new LeaveCheck(this, [this](QLineEdit& box) { return leaving(box); });
    leaveCheck_->watch(txtLNRVon);
    leaveCheck_->watch(txtLNRBis);
    designer_ = new DesignerChord(*this);
    keys_ = new KeyPreview(*this, [this](QKeyEvent& key) { return handleKey(key); });
}

// Defined here and not in the header because the unique_ptr needs the complete SelectionCriteria
// to delete it, and the header only declares that class.
frmLNRKundenStatistik::~frmLNRKundenStatistik() = default;

QWidget* frmLNRKundenStatistik::buildToolbar() {
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    buttons_ = Globales::AddToolbarButtons(
        toolbar, this,
        {KeyButton("F1", "Hilfe", [] { Globales::ShowHelpTopic(kServiceStatisticsHelpContext); }),
         KeyButton("ESC", "Abbrechen", [this] { close(); }),
         KeyButton("F4", "Ausgabe Statistik (LNR-KNR)", [this] { Drucken(QStringLiteral("KNRLNR")); }),
         KeyButton("F5", "Selektion", [this] { Kriterien(); }),
         KeyButton("F11", "Einstellungen speichern", [this] { EinstellungenSpeichern(); })});
    // The F4 button itself prints KNRLNR; the menu adds the choice between both evaluations. The
    // object names repeat the evaluation keys.
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("&LNR-KNR Statistik"), this, [this] { Drucken(QStringLiteral("LNRKNR")); })
        ->setObjectName(QStringLiteral("LNRKNR"));
    menu->addAction(QStringLiteral("&KNR-LNR Statistik"), this, [this] { Drucken(QStringLiteral("KNRLNR")); })
        ->setObjectName(QStringLiteral("KNRLNR"));
    Globales::SetButtonMenu(toolbar, buttons_.value(QStringLiteral("F4")), menu);
    return toolbar;
}

// Returns true for a key it has acted on. Combinations that DesignerChord does not class as plain
// are declined first, so they start none of these actions. F4 prints KNRLNR just as the button
// does.
bool frmLNRKundenStatistik::handleKey(QKeyEvent& key) {
    if (DesignerChord::KeysOf(key) != DesignerChord::Keys::Plain)
        return false;
    switch (key.key()) {
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_F4:
        Drucken(QStringLiteral("KNRLNR"));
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

// Service numbers are whole numbers from 0 to 9999 shown with four digits;
// anything else keeps the focus in the box.
bool frmLNRKundenStatistik::leaving(QLineEdit& box) {
    LineEditBox checked(box);
    // An empty box is not accepted either, so a limit cannot be left out by clearing it.
    return Globales::ValidateIntegerField(
        checked, {.allowEmpty = false, .min = 0.0, .max = 9999.0, .pattern = QStringLiteral("0000")});
}

void frmLNRKundenStatistik::Kriterien() {
    criteria_->Select();
}

// Only reads the controls and changes nothing, so it can be called at any time to see what a print
// would use. The evaluation key in art is passed on unchecked.
ServiceCustomerStatistics::Request frmLNRKundenStatistik::Auswahl(const QString& art) const {
    ServiceCustomerStatistics::Request request;
    request.period = {dtpVon->date().year(), dtpVon->date().month(), dtpBis->date().year(),
                      dtpBis->date().month()};
    // Starts from 4, no grouping, and lets options 0 to 2 replace it with 1 to 3, the number of
    // leading digits to group by. The second option, index 1, gives 2. Option1[3] needs no test,
    // and with no option checked the result is 4 as well.
    request.grouping = 4;
    for (int option = 0; option < 3; ++option)
        if (Option1[option]->isChecked())
            request.grouping = option + 1;
    request.lnrFrom = txtLNRVon->text();
    request.lnrTo = txtLNRBis->text();
    request.knrFrom = kunden->txtKNRVon->text();
    request.knrTo = kunden->txtKNRBis->text();
    request.allCustomers = chkGruppieren->isChecked();
    request.criteria = criteria_->ColWhere().Values();
    request.key = art;
    return request;
}

// Statement and variables come from the same request, so the printed selection matches the queried
// one even if a control changes meanwhile. The criteria add their own variables before the print,
// and a result of 0 from it counts as success.
bool frmLNRKundenStatistik::Drucken(const QString& art) {
    const ServiceCustomerStatistics::Request request = Auswahl(art);
    const ServiceCustomerStatistics::Statement statement = ServiceCustomerStatistics::Build(request);
    clsLLVariablen variables;
    ServiceCustomerStatistics::AddVariables(variables, request);
    criteria_->AddVariables(variables);
    return SelectionPrint::PrintChecked(statement.formKey, statement.sql, QStringLiteral("LNRKNRStatistik"),
                                        variables, designer_) == 0;
}

// Writes the current controls, months included, yet the constructor replaces the months at the
// next opening.
void frmLNRKundenStatistik::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
}

// The leave check is stopped first so that a box losing the focus while the window closes is no
// longer checked. Changed settings are not saved here; that takes F11.
void frmLNRKundenStatistik::closeEvent(QCloseEvent* event) {
    leaveCheck_->stop();
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}
