/*
 * Lets the user choose a period and prints how often each catalogue defect was recorded within it.
 * The constructor builds two date boxes, hands them to a SelectionPeriod whose options work on
 * them, and then restores the window position and the stored values. Toolbar buttons and keys lead
 * to the same methods. Printing checks the dates, builds the SQL and passes both to ListPrint as
 * one job, while the designer chord decides between printing and designing. Loading and saving
 * share the list of controls from BoundControls.
 */
#include "findings/frmMaengelstatistik.h"

#include "accounts/SelectionPeriod.h"
#include "core/binding/ControlBinding.h"
#include "core/db/SqlLiterals.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/ListPrint.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "core/util/PeriodPresets.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("Controls\\Maengelstatistik");

} // namespace

frmMaengelstatistik::frmMaengelstatistik() {
    // A named local lasts until the constructor returns and so covers all the controls created
    // below; an unnamed temporary would be gone at the end of its own statement.
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("frmMaengelstatistik"));
    // Closing deletes the window, so it has to live on the heap, and a caller's pointer to it is
    // no longer valid after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Mängelstatistik"));
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbMaengelstatistik"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Globales::AddToolbarButtons(toolbar, this,
                                {{"F1", "Hilfe", {}, [] {}},
                                 {"ESC", "Abbrechen", {}, [this] { close(); }},
                                 {"F4", "Drucken", {}, [this] { StatistikDrucken(); }},
                                 {"F11", "Einstellungen speichern", {}, [this] { EinstellungenSpeichern(); }}});
    layout->addWidget(toolbar);

    auto* frame = new QGroupBox(QStringLiteral("Zeitraum"), this);
    auto* grid = new QGridLayout(frame);
    von_ = new DateInput(frame);
    von_->setObjectName(QStringLiteral("dtDatumVon"));
    // The tag joins a prefix, the registry section and a value name with semicolons. The two dates
    // differ only in the last part, which keeps their stored values apart.
    von_->setProperty("tag", QString(QStringLiteral("RG;") + kSection + QStringLiteral(";DatumVon")));
    bis_ = new DateInput(frame);
    bis_->setObjectName(QStringLiteral("dtDatumBis"));
    bis_->setProperty("tag", QString(QStringLiteral("RG;") + kSection + QStringLiteral(";DatumBis")));
    zeitraum_ = new SelectionPeriod(frame, von_, bis_, SelectionPeriod::Captions::Statistics,
                                    {PeriodPresets::YearBeforeLast, PeriodPresets::LastYear,
                                     PeriodPresets::PreviousQuarter, PeriodPresets::LastMonth,
                                     PeriodPresets::OwnPeriod, PeriodPresets::ThisYear});
    // Each option remembers itself under its own key ("Aktuelles Jahr" too).
    zeitraum_->BindToRegistry(kSection, [](int index) { return QStringLiteral("optZeitraum%1_1").arg(index); });
    int row = 0;
    // The row counter runs on past the options, so the date rows follow directly however many
    // there are: six options fill rows 0 to 5 and the dates take 6 and 7.
    for (QRadioButton* option : zeitraum_->options())
        grid->addWidget(option, row++, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Mängel ab Datum:"), frame), row, 0);
    grid->addWidget(von_, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Mängel bis Datum:"), frame), row, 0);
    grid->addWidget(bis_, row, 1);
    layout->addWidget(frame);
    layout->addStretch(1);

    new KeyPreview(*this, [this](QKeyEvent& key) {
        // A key event that DesignerChord does not class as Plain is passed over before the key
        // itself is looked at.
        if (DesignerChord::KeysOf(key) != DesignerChord::Keys::Plain)
            return false;
        switch (key.key()) {
        case Qt::Key_Escape:
            close();
            return true;
        case Qt::Key_F4:
            StatistikDrucken();
            return true;
        case Qt::Key_F11:
            EinstellungenSpeichern();
            return true;
        default:
            return false;
        }
    });
    designerChord_ = new DesignerChord(*this);
    Globales::RestoreWindowPos(this);
    // Has to come after the controls are built, because BoundControls reads the options and both
    // date boxes.
    Globales::LoadControlsFromRegistry(BoundControls());
}

frmMaengelstatistik::~frmMaengelstatistik() = default;

// A control appended here is both loaded by the constructor and stored by F11.
QList<QWidget*> frmMaengelstatistik::BoundControls() const {
    QList<QWidget*> controls;
    for (QRadioButton* option : zeitraum_->options())
        controls.append(option);
    controls << von_ << bis_;
    return controls;
}

// The inner joins drop customer defects that have no group or no catalogue entry of the same
// number in that group. Groups come in number order, and within one number the most frequent
// defect comes first.
QString frmMaengelstatistik::StatistikSql(const QDateTime& von, const QDateTime& bis) {
    return QStringLiteral(
               "SELECT MangelGruppe.gruppenummer, Count(MangelKunde.ID) AS AnzahlvonID, MangelGruppe.gruppename, "
               "MangelStamm.nummer, MangelStamm.statnummer, MangelStamm.beschreibung FROM (MangelGruppe INNER JOIN "
               "MangelKunde ON MangelGruppe.ID = MangelKunde.gruppe) INNER JOIN MangelStamm ON (MangelStamm.nummer "
               "= MangelKunde.nummer) AND (MangelGruppe.ID = MangelStamm.gruppe) WHERE (((MangelKunde.statistik)="
               "True) AND ((MangelKunde.AufgenommenAm) Between ") +
           Globales::SQLDateTime(von) + QStringLiteral(" And ") + Globales::SQLDateTime(bis) +
           QStringLiteral(
               ")) GROUP BY MangelGruppe.gruppenummer, MangelGruppe.gruppename, MangelStamm.nummer, "
               "MangelStamm.statnummer, MangelStamm.beschreibung ORDER BY MangelGruppe.gruppenummer, "
               "Count(MangelKunde.ID) DESC;");
}

bool frmMaengelstatistik::StatistikDrucken() {
    const QDate von = von_->date();
    const QDate bis = bis_->date();
    // One single day, with both dates equal, is accepted; a missing date or an end before the
    // beginning is refused.
    if (!von.isValid() || !bis.isValid() || bis < von) {
        Globales::ShowMessage(QStringLiteral("Bitte geben Sie einen Zeitraum an, dessen Beginn nicht nach seinem "
                                             "Ende liegt."),
                              MsgStyle::Information, QStringLiteral("Ruvol 7100"));
        // The chord is disarmed on the refusal too, or it would still be armed at the next F4.
        designerChord_->Disarm();
        return false;
    }
    ListPrint::Job job;
    job.formKey = QStringLiteral("Mängelstatistik");
    job.sql = StatistikSql(von.startOfDay(), bis.startOfDay());
    job.dataset = QStringLiteral("Maengel");
    job.noFormMessage = QStringLiteral("Für das Formular 'Mängelstatistik' wurde noch keine Druckvorlage hinterlegt!");
    // Read before Disarm is called below, which ends the armed state.
    job.design = designerChord_->Armed();
    // The report gets the dates as finished text, so 31 January 2024 arrives as 31.01.2024.
    job.variables = {{QStringLiteral("DatumVon"), von.toString(QStringLiteral("dd.MM.yyyy")), false},
                     {QStringLiteral("DatumBis"), bis.toString(QStringLiteral("dd.MM.yyyy")), false}};
    const bool printed = ListPrint::Print(job);
    designerChord_->Disarm();
    return printed;
}

void frmMaengelstatistik::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(BoundControls());
}

// The position is stored first, while the window still stands; once the close is accepted, the
// window deletes itself.
void frmMaengelstatistik::closeEvent(QCloseEvent* event) {
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}
