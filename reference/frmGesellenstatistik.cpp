/*
 * Window for printing two statistics over a range of months, one per journeyman and one per firm.
 * Open builds the window through Create, which yields nothing when there are no journeymen to
 * choose from. Build makes the controls and gives the stored ones a tag; the constructor then
 * fills the journeyman list and loads the last saved settings over the defaults. Drucken turns the
 * controls' current values into a ListPrint job. One event filter on the window and its child
 * widgets handles Esc, the click on the "bis" label and the check of the grouping field.
 */
#include "reference/frmGesellenstatistik.h"

#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/binding/ControlBinding.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "core/ui/ListPrint.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/TypedDateEdit.h"
#include "core/ui/WindowCatalog.h"
#include "core/ui/WindowHelpers.h"
#include "reference/Gesellenstatistik.h"
#include "reference/ReferenceHost.h"
#include "reference/StatistikDataset.h"
#include "reference/clsGS.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("Controls\\Gesellenstatistik");
const QString kWindowName = QStringLiteral("frmGesellenstatistik");

// Lang returns bytes, which are decoded as UTF-8 here so that umlauts and accents in the texts
// survive.
QString lang(const char* german, const char* italian) {
    return QString::fromUtf8(Globales::Lang(german, italian));
}

// Joins three parts with semicolons: the key DatumVon gives
// "RG;Controls\Gesellenstatistik;DatumVon". A semicolon inside a key would add a fourth part.
QString rgTag(const char* key) {
    return QStringLiteral("RG;") + kSection + QLatin1Char(';') + QString::fromUtf8(key);
}

// Starts at today's date. Only year and month are displayed, but the date still carries a day,
// which Drucken leaves out.
QDateEdit* monthPicker(QWidget* parent, const char* key) {
    auto* picker = new TypedDateEdit(Clock::today(), parent);
    picker->setDisplayFormat(QStringLiteral("yyyy/MM"));
    picker->setProperty("tag", rgTag(key));
    return picker;
}

} // namespace

// Returns null when Create refused. The window deletes itself when closed, so a caller must not
// use the pointer after that.
frmGesellenstatistik* frmGesellenstatistik::Open() {
    frmGesellenstatistik* window = Create();
    if (window)
        WindowCatalog::showChild(window);
    return window;
}

frmGesellenstatistik* frmGesellenstatistik::Create() {
    auto* window = new frmGesellenstatistik;
    // The constructor cannot report failure, so the empty list it leaves behind is the sign that
    // there are no journeymen. The half-prepared window was never shown and is deleted directly.
    if (window->geselle_->count() == 0) {
        ReferenceHost::Message(lang("Bevor Sie die Gesellen/Firmenstatistik benützen können, müssen Sie "
                                    "zuerst Gesellen Unter dem "
                                    "Menüpunkt Extras-Stammdaten-Gesellen anlegen.",
                                    "Prima di poter utilizzare la statistica operai/ditte é necessario "
                                    "inserire prima gli operai nel menu "
                                    "Extra-dati principali-operai."),
                               MsgStyle::Information);
        delete window;
        return nullptr;
    }
    return window;
}

frmGesellenstatistik::frmGesellenstatistik() {
    setObjectName(kWindowName);
    setAttribute(Qt::WA_DeleteOnClose);
    // Must come first: everything below works on the controls that Build creates.
    Build();
    clsGS journeymen;
    journeymen.SetContainer(geselle_);
    journeymen.FillContainer();
    // Stops before position, settings and title are set, because Create throws this window away.
    if (geselle_->count() == 0)
        return;
    // The first journeyman is the default; the saved settings are loaded afterwards and may choose
    // another.
    geselle_->setCurrentIndex(0);
    Globales::RestoreWindowPos(this);
    Globales::SetHelpTopic(this, 232);
    geselle_->setEnabled(false);
    Globales::LoadControlsFromRegistry(BoundControls());
    // Set by hand because toggled fires only when the check state changes: loading an unchecked
    // box that is already unchecked sends no signal to the list.
    geselle_->setEnabled(nurEinGeselle_->isChecked());
    setWindowTitle(lang("Gesellenstatistik", "statistiche per operai"));
}

void frmGesellenstatistik::Build() {
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->addAction(QStringLiteral("Hilfe"), this, [] { Globales::ShowHelp(); })
        ->setObjectName(QStringLiteral("F1"));
    toolbar->addAction(QStringLiteral("Abbrechen"), this, [this] { close(); })
        ->setObjectName(QStringLiteral("ESC"));
    auto* print = new QMenu(this);
    print->addAction(QStringLiteral("&Gesellenstatistik "), this, [this] { Drucken(Art::Gesellen); })
        ->setObjectName(QStringLiteral("GESE"));
    print->addAction(QStringLiteral("&Firmenstatistik"), this, [this] { Drucken(Art::Firma); })
        ->setObjectName(QStringLiteral("FIRM"));
    // A plain click prints the journeyman statistic, the same as the first menu entry; the firm
    // statistic is reached only through the menu.
    QAction* printAction = toolbar->addAction(QStringLiteral("Ausgabe Gesellenstatistik"), this,
                                              [this] { Drucken(Art::Gesellen); });
    printAction->setObjectName(QStringLiteral("F4"));
    Globales::SetButtonMenu(toolbar, printAction, print);
    toolbar->addAction(QStringLiteral("Einstellungen speichern"), this, [this] { EinstellungenSpeichern(); })
        ->setObjectName(QStringLiteral("F11"));
    layout->addWidget(toolbar);

    auto* fields = new QGridLayout;
    von_ = monthPicker(this, "DatumVon");
    von_->setObjectName(QStringLiteral("DTPicker1"));
    bis_ = monthPicker(this, "DatumBis");
    bis_->setObjectName(QStringLiteral("DTPicker2"));
    bisLabel_ = new QLabel(QStringLiteral("bis Jahr/Monat"), this);
    bisLabel_->installEventFilter(this);
    fields->addWidget(new QLabel(QStringLiteral("Von Jahr/Monat"), this), 0, 0);
    fields->addWidget(von_, 0, 1);
    fields->addWidget(bisLabel_, 1, 0);
    fields->addWidget(bis_, 1, 1);
    nurEinGeselle_ = new QCheckBox(QStringLiteral("Statistik nur für einen Gesellen ausgeben"), this);
    nurEinGeselle_->setObjectName(QStringLiteral("chkGeselle"));
    nurEinGeselle_->setProperty("tag", rgTag("NurEinGeselle"));
    geselle_ = new QComboBox(this);
    geselle_->setObjectName(QStringLiteral("cmbGeselle"));
    geselle_->setProperty("tag", rgTag("Geselle"));
    connect(nurEinGeselle_, &QCheckBox::toggled, geselle_, &QWidget::setEnabled);
    fields->addWidget(nurEinGeselle_, 2, 0, 1, 2);
    fields->addWidget(geselle_, 3, 0, 1, 2);
    layout->addLayout(fields);

    auto* grouping = new QGroupBox(QStringLiteral("Gruppierungen/Zwischensummen"), this);
    auto* groupingLayout = new QVBoxLayout(grouping);
    auto* hint = new QLabel(
        QStringLiteral(
            "Geben Sie hier die Leistungsnummern an, vor denen Sie eine Zwischensumme im Ausdruck haben "
            "möchten. "
            "Trennen Sie die Leistungsnummern durch ein Semikolon (;). Beispiel: 1234;3456;3800;3900"),
        grouping);
    hint->setWordWrap(true);
    gruppierung_ = new QLineEdit(grouping);
    gruppierung_->setObjectName(QStringLiteral("txtGruppierung"));
    gruppierung_->setProperty("tag", rgTag("Gruppierung"));
    gruppierung_->installEventFilter(this);
    groupingLayout->addWidget(hint);
    groupingLayout->addWidget(gruppierung_);
    layout->addWidget(grouping);
    layout->addStretch(1);
    status_ = new QStatusBar(this);
    layout->addWidget(status_);
    installEventFilter(this);
    // The search goes through all levels, so it also reaches the field inside the group box and
    // the inner parts of the pickers. The two skipped widgets already have the filter. Widgets
    // created after this loop do not get it, and Esc pressed in them may go unnoticed.
    for (QWidget* child : findChildren<QWidget*>())
        if (child != bisLabel_ && child != gruppierung_)
            child->installEventFilter(this);
    // Qt calls the filter installed last before the earlier ones, so this has to stay after the
    // loop.
    designerChord_ = new DesignerChord(*this); // sees the keys first
}

// Loading and saving share this list. A new setting needs a tag in Build and an entry here, or it
// is neither stored nor restored.
QList<QWidget*> frmGesellenstatistik::BoundControls() const {
    return {von_, bis_, nurEinGeselle_, geselle_, gruppierung_};
}

QString frmGesellenstatistik::StatusText() const {
    return status_->currentMessage();
}

// An empty error text means the input is valid, and then colour and message of an earlier failure
// are removed. Otherwise the message stays in the status bar, the field turns red and its text is
// selected, so that typing replaces it.
bool frmGesellenstatistik::GruppierungPruefen() {
    const QString error = Gesellenstatistik::GruppierungFehler(gruppierung_->text());
    if (error.isEmpty()) {
        gruppierung_->setStyleSheet(QString());
        status_->clearMessage();
        return true;
    }
    status_->showMessage(error);
    gruppierung_->setStyleSheet(QStringLiteral("QLineEdit { background: #FF8080; }"));
    gruppierung_->selectAll();
    return false;
}

bool frmGesellenstatistik::Drucken(Art art) {
    const bool gesellen = art == Art::Gesellen;
    // The order is year and month from, then year and month to: 2023/11 to 2024/02 becomes 2023,
    // 11, 2024, 2.
    Gesellenstatistik::Zeitraum zeitraum{von_->date().year(), von_->date().month(), bis_->date().year(),
                                         bis_->date().month()};
    // Stays unset for the firm statistic, without the check mark or with nothing selected. The
    // value is the data stored with the list entry, not its visible text.
    std::optional<qint64> einer;
    if (gesellen && nurEinGeselle_->isChecked() && geselle_->currentIndex() >= 0)
        einer = geselle_->currentData().toLongLong();
    ListPrint::Job job;
    job.formKey = gesellen ? QStringLiteral("Gesellenstatistik") : QStringLiteral("Firmenstatistik");
    job.sql =
        gesellen ? Gesellenstatistik::GesellenSql(zeitraum, einer) : Gesellenstatistik::FirmenSql(zeitraum);
    job.dataset = QStringLiteral("Statistik");
    job.noFormMessage =
        lang("Es wurde noch kein Formular für den Drucktyp '", "Non é stato inserito ancora alcun "
                                                               "modulo per il tipo di stampa '") +
        job.formKey + lang("' angelegt!", "' !");
    job.noFormStyle = MsgStyle::Exclamation;
    // Read before printing and disarmed afterwards whether or not the print succeeded, so the key
    // chord counts for one print only.
    job.design = designerChord_->Armed();
    job.variables = {{QStringLiteral("JahrVon"), zeitraum.jahrVon, true},
                     {QStringLiteral("JahrBis"), zeitraum.jahrBis, true},
                     {QStringLiteral("MonatVon"), zeitraum.monatVon, true},
                     {QStringLiteral("MonatBis"), zeitraum.monatBis, true},
                     {QStringLiteral("Art"),
                      gesellen ? lang("Gesellenstatistik", "Statistiche per operai")
                               : lang("Firmenstatistik", "Statistiche per ditta"),
                      false}};
    // "1234;3456" gives two entries. An empty field gives a list with one empty string, not an
    // empty list.
    job.parameter1 = gruppierung_->text().split(QLatin1Char(';'));
    StatistikDataset::Register();
    const bool printed = ListPrint::Print(job);
    designerChord_->Disarm();
    return printed;
}

// Runs only on request from the toolbar; closing the window stores its position but not the field
// values.
void frmGesellenstatistik::EinstellungenSpeichern() {
    Globales::SaveControlsToRegistry(BoundControls());
}

void frmGesellenstatistik::closeEvent(QCloseEvent* event) {
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}

bool frmGesellenstatistik::eventFilter(QObject* watched, QEvent* event) {
    // A click on the "bis" label copies the start into the end, so a single month needs to be
    // entered only once.
    if (watched == bisLabel_ && event->type() == QEvent::MouseButtonPress) {
        bis_->setDate(von_->date());
        return true;
    }
    // The check runs only when the grouping field loses the focus. The focus is fetched back
    // through a zero timer, once the current change of focus is finished; returning false lets the
    // field still process its own event.
    if (watched == gruppierung_ && event->type() == QEvent::FocusOut && !GruppierungPruefen()) {
        QTimer::singleShot(0, gruppierung_, [this] { gruppierung_->setFocus(); });
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only Esc without modifier keys closes. Returning true ends the key press here, so it does
    // not travel on to the parent widgets and close a second time.
    if (DesignerChord::KeysOf(*key) == DesignerChord::Keys::Plain && key->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}
