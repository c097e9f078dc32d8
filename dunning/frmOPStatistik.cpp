/*
 * Lets the office choose a list, a date and customer range and further limits, and prints the
 * open-item statistics from them. Construction has a fixed order: the controls are built, their
 * stored values are loaded over the defaults, the dates are set, and then the fields that fit the
 * chosen list are enabled. Tags on the controls tie them to their stored settings, so loading and
 * saving need no list of fields here. Printing reads the controls afresh into one choice value,
 * from which the print job is made.
 */
#include "dunning/frmOPStatistik.h"

#include "core/base/Clock.h"
#include "core/binding/ControlBinding.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/LeaveCheck.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "core/util/Validators.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kStatSection = QStringLiteral("Controls\\OPStat");

// Joins four parts with semicolons: the key "MahnstBis" with the fallback "99" gives
// "RG;Controls\OPStat;MahnstBis;99". Changing a key cuts the control off from the value users have
// already stored.
QString statTag(const char* key, const char* fallback) {
    return QStringLiteral("RG;") + kStatSection + QLatin1Char(';') + QString::fromLatin1(key) + QLatin1Char(';') +
           QString::fromLatin1(fallback);
}

QLineEdit* statNumberBox(QWidget* parent, const char* name, const char* key, const char* fallback) {
    auto* box = new QLineEdit(QString::fromLatin1(fallback), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setProperty("tag", statTag(key, fallback));
    box->setMaximumWidth(60);
    return box;
}

// Text that is not a whole number, an empty box included, counts as 0 here, since toInt reports no
// error to the caller.
int wholeNumberIn(const QLineEdit* box) {
    return box->text().trimmed().toInt();
}

} // namespace

frmOPStatistik::frmOPStatistik(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmOPStatistik"), QStringLiteral("Offene Posten Statistik"), 0, parent) {
    const WindowLanguage::Speaks german(this, Globales::German); // the window exists in German only
    addToolbar({{"F1", "Hilfe", [] { Globales::ShowHelp(); }},
                {"ESC", "Abbrechen", [this] { close(); }},
                {"F4", "Druck OP-Statistik", [this] { DruckeOPStatistik(); }},
                {"F5", "Erweiterte Selektion", [this] { Kriterien(); }},
                {"F11", "Einstellungen speichern", [this] { EinstellungenSpeichern(); }}});
    setPlainKeys({QStringLiteral("F4"), QStringLiteral("F5"), QStringLiteral("F11")});
    Globales::RestoreWindowPos(this);
    buildControls();
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    // The dates are not kept: the window opens on last year.
    const int lastYear = Clock::today().year() - 1;
    dtDatumVon->setDate(QDate(lastYear, 1, 1));
    dtDatumBis->setDate(QDate(lastYear, 12, 31));
    // Loading the settings may check another option, but clicked is emitted for a click and not
    // for setChecked, so the fields have to be brought in line by hand.
    optionChosen();
    enableDesignerChord();
}

frmOPStatistik::~frmOPStatistik() = default;

void frmOPStatistik::buildControls() {
    auto* selection = new QGroupBox(QStringLiteral("Auswahl"), this);
    auto* form = new QFormLayout(selection);
    dtDatumVon = dateField("dtDatumVon");
    dtDatumBis = dateField("dtDatumBis");
    auto* dates = new QHBoxLayout;
    dates->addWidget(dtDatumVon);
    dates->addWidget(new QLabel(QStringLiteral("bis"), selection));
    dates->addWidget(dtDatumBis);
    form->addRow(QStringLiteral("&Buchungs&datum"), dates);
    form->addRow(QStringLiteral("Kundennummer"),
                 customerRangeRow(kStatSection, QStringLiteral("KNRVon"), QStringLiteral("KNRBis")));

    txtMahnstufeVon = statNumberBox(selection, "txtMahnstufeVon", "MahnstVon", "0");
    txtMahnstufeBis = statNumberBox(selection, "txtMahnstufeBis", "MahnstBis", "99");
    txtDifferenztage = statNumberBox(selection, "txtDifferenztage", "Differenztage", "7");
    auto* levelLabel = new QLabel(QStringLiteral("Mahnstufe "), selection);
    auto* fromLabel = new QLabel(QStringLiteral("von"), selection);
    auto* toLabel = new QLabel(QStringLiteral("bis"), selection);
    auto* daysLabel = new QLabel(QStringLiteral("Differenz-Tage Minimum"), selection);
    auto* levels = new QHBoxLayout;
    levels->addWidget(levelLabel);
    levels->addWidget(fromLabel);
    levels->addWidget(txtMahnstufeVon);
    levels->addWidget(toLabel);
    levels->addWidget(txtMahnstufeBis);
    levels->addStretch(1);
    form->addRow(levels);
    auto* days = new QHBoxLayout;
    days->addWidget(daysLabel);
    days->addWidget(txtDifferenztage);
    days->addStretch(1);
    form->addRow(days);
    // The labels are in the list too, so that they grey out together with their boxes. The list
    // does not own the widgets; their parent does.
    dayControls_ = {levelLabel, fromLabel, txtMahnstufeVon, toLabel, txtMahnstufeBis, daysLabel, txtDifferenztage};

    // One check serves the three boxes and tells them apart by address: the day difference may run
    // from 0 to 999, the two levels from 0 to 99. An empty box is refused.
    auto* leave = new LeaveCheck(this, [this](QLineEdit& box) {
        LineEditBox checked(box);
        const double max = &box == txtDifferenztage ? 999.0 : 99.0;
        return Globales::ValidateIntegerField(
            checked, {.allowEmpty = false, .min = 0.0, .max = max, .pattern = QStringLiteral("0")});
    });
    for (QLineEdit* box : {txtMahnstufeVon, txtMahnstufeBis, txtDifferenztage})
        leave->watch(box);

    auto* options = new QGroupBox(QStringLiteral("Optionen"), this);
    auto* optionLayout = new QVBoxLayout(options);
    const char* const captions[] = {"Mahnstufenliste", "Historische OPs mit Mahnstufe",
                                    "Historische OPs mit Tagedifferenz"};
    for (int i = 0; i < 3; ++i) {
        optListenart[i] = new QRadioButton(QString::fromUtf8(captions[i]), options);
        optListenart[i]->setObjectName(QStringLiteral("optListenart%1").arg(i));
        // The temporary byte array lives until the end of this statement, and statTag copies the
        // key into a string before that. The first option alone has "True" as its default,
        // matching the setChecked below.
        optListenart[i]->setProperty(
            "tag", statTag(QStringLiteral("optListenart%1").arg(i).toLatin1().constData(), i == 0 ? "True" : "False"));
        connect(optListenart[i], &QRadioButton::clicked, this, [this] { optionChosen(); });
        optionLayout->addWidget(optListenart[i]);
    }
    optListenart[0]->setChecked(true);

    auto* criteria = new QGroupBox(QStringLiteral("Kriterien"), this);
    (new QVBoxLayout(criteria))->addWidget(criteriaList());

    auto* top = new QHBoxLayout;
    top->addWidget(selection, 2);
    top->addWidget(options, 1);
    mainLayout()->addLayout(top);
    mainLayout()->addWidget(criteria, 1);
}

// The index doubles as the option number in the print choice, so the order of the captions must
// stay as it is. With no button checked, the first list is taken.
int frmOPStatistik::option() const {
    for (int i = 0; i < 3; ++i)
        if (optListenart[i]->isChecked())
            return i;
    return 0;
}

// The level range and the day difference count for the late-payment list
// alone.
void frmOPStatistik::optionChosen() {
    const bool days = option() == 2;
    for (QWidget* control : dayControls_)
        control->setEnabled(days);
}

// Disabled boxes are read as well: the level range and day difference are handed over for the
// other two lists too, along with the option that tells which list is wanted.
OpenItemStatistics::Choice frmOPStatistik::Auswahl() const {
    return {.option = option(),
            .datumVon = dtDatumVon->date(),
            .datumBis = dtDatumBis->date(),
            .knrVon = txtKNRVon->text(),
            .knrBis = txtKNRBis->text(),
            .mahnstufeVon = wholeNumberIn(txtMahnstufeVon),
            .mahnstufeBis = wholeNumberIn(txtMahnstufeBis),
            .differenztage = wholeNumberIn(txtDifferenztage),
            .criteria = KriterienBedingungen(),
            .criteriaTexts = KriterienTexte()};
}

void frmOPStatistik::DruckeOPStatistik() {
    const bool design = designer()->Armed();
    // The print runs in both modes, being the left side of the condition. The designer stays armed
    // when a design run returns false, so the next F4 opens it again.
    if (ListPrint::Print(OpenItemStatistics::Job(Auswahl(), design)) && design)
        designer()->Disarm();
}

void frmOPStatistik::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(Globales::ControlsOf(this));
}
