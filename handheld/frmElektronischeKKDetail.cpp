/*
 * Puts together the window that counts the staged handheld rows, shows them in detail lists,
 * prints them and starts taking them over. The constructor builds the controls first, then fills
 * the counts, restores the stored settings and finally loads the tariff. One index ties each
 * count, its label, its button and its detail query together, and the sort box feeds the detail
 * lists, the prints and the take-over alike. A take-over copies the current choices into an
 * options object, disables the window while it runs and refreshes the counts at the end.
 */
#include "handheld/frmElektronischeKKDetail.h"

#include "core/binding/ControlBinding.h"
#include "core/db/BoundStatement.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/tools/frmDBDirektErgebnis.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "customers/CustomerRange.h"
#include "handheld/SignatureFile.h"
#include "handheld/HandheldPrints.h"
#include "handheld/frmElektronischeKKNachfragen.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Shared by the tags of the option controls and by the customer range row, so the settings of this
// window stay under one key.
const QString kReviewSettings = QStringLiteral("Controls\\EKKDetail");

// Joins the parts with semicolons and adds the fallback only when one is given:
// reviewTag("DruckUnterschrift", "1") gives "RG;Controls\EKKDetail;DruckUnterschrift;1", while
// reviewTag("SortKrit") ends after the key. Key and fallback are read as Latin-1, so they must not
// hold UTF-8 umlauts.
QString reviewTag(const char* key, const char* fallback = nullptr) {
    QString tag = QStringLiteral("RG;") + kReviewSettings + QLatin1Char(';') + QString::fromLatin1(key);
    if (fallback)
        tag += QLatin1Char(';') + QString::fromLatin1(fallback);
    return tag;
}

// One line of the information box. Its position in kInfo is also the index into lblInfo and
// cmdDetail and the case number in DetailQuery, so a reordered or added entry has to be followed
// there.
struct Info {
    const char* caption;
    const char* count;
};

// The seven counts of the staged rows.
const Info kInfo[frmElektronischeKKDetail::kInfos] = {
    {"Anzahl Kunden:", "SELECT COUNT(*) as AnzKunden FROM EKK_KUNDEN"},
    {"Anzahl Leistungen:", "SELECT COUNT(*) as AnzLeist FROM EKK_LEISTUNGEN"},
    {"durchgeführt:", "SELECT COUNT(*) as AnzLeist FROM EKK_LEISTUNGEN WHERE Durchgefuehrt = TRUE;"},
    {"nicht durchgeführt:", "SELECT COUNT(*) as AnzLeist FROM EKK_LEISTUNGEN WHERE Durchgefuehrt = FALSE;"},
    // The number of rows is shown.
    {"Anzahl Gesellen:", "SELECT GeselleID as AnzGES FROM EKK_KUNDEN GROUP BY GeselleID;"},
    {"Anmerkungen:", "SELECT Count(*) as AnzKund FROM EKK_Kunden WHERE len(Anmerkung)>0;"},
    {"Evidenz Leistungen:", "SELECT COUNT(*) as AnzEvidenz FROM EKK_EVIDENZ Where ERLEDIGT=TRUE"},
};

// Index in kInfo of the one query that returns a row per group instead of a single total; it must
// move along if the entries are reordered.
constexpr int kJourneymen = 4;

// Ends with a blank so that a WHERE clause can be appended directly; kServiceOrder begins with one
// for the same reason.
const char* const kServiceColumns =
    "SELECT  Jahr, Monat,Gruppe, LNR, lfdNr, BauartKurz as Bauart, BauartLang as Bauart_Text, PlanDatum, IstDatum, "
    "Durchgefuehrt as Durchgeführt, Preis, Kennung, Menge FROM EKK_Leistungen ";
const char* const kServiceOrder = " ORDER BY JAHR, MONAT, Gruppe, LNR, LfdNr";

// The sort criteria in list order; each item keeps its number.
const char* const kCriteria[] = {"Kunden-Nr.", "Matchcode", "Name", "Postleitzahl", "Straße", "Code 2", "Geselle"};

// ORDER BY per criterion (1 to 7) and mode: staging customers, company
// customers, by journeyman, by journeyman and signature month.
const char* const kSort[7][4] = {
    {"ORDER BY KNR ", "ORDER BY KNR", "ORDER BY GS.Geselle_Nummer, KNR",
     "ORDER BY GS.Geselle_Nummer, EKK_Signatur.jahr, EKK_Signatur.Monat, KNR"},
    {"ORDER BY MATCHCODE, KNR", "ORDER BY MATCHCODE, KNR", "ORDER BY GS.Geselle_Nummer, MATCHCODE, KNR",
     "ORDER BY GS.Geselle_Nummer, EKK_Signatur.jahr, EKK_Signatur.Monat, MATCHCODE, KNR"},
    {"ORDER BY NAME, KNR", "ORDER BY NAME1, KNR", "ORDER BY GS.Geselle_Nummer, NAME, KNR",
     "ORDER BY GS.Geselle_Nummer, EKK_Signatur.jahr, EKK_Signatur.Monat, NAME, KNR"},
    {"ORDER BY PLZ, KNR", "ORDER BY PLZ, KNR", "ORDER BY GS.Geselle_Nummer, PLZ, KNR",
     "ORDER BY GS.Geselle_Nummer, EKK_Signatur.jahr, EKK_Signatur.Monat, PLZ, KNR"},
    {"ORDER BY STRASSE, KNR", "ORDER BY STR, KNR", "ORDER BY GS.Geselle_Nummer, STRASSE, KNR",
     "ORDER BY GS.Geselle_Nummer, EKK_Signatur.jahr, EKK_Signatur.Monat, STRASSE, KNR"},
    {"ORDER BY Code2, KNR", "ORDER BY Code2a, Code2b, Code2c, Code2d, Code2e, KNR",
     "ORDER BY GS.Geselle_Nummer, Code2, KNR",
     "ORDER BY GS.Geselle_Nummer, EKK_Signatur.jahr, EKK_Signatur.Monat, Code2, KNR"},
    {"ORDER BY KNR ", "ORDER BY GS.Geselle_Nummer, KNR", "ORDER BY GS.Geselle_Nummer, KNR", ""},
};

} // namespace

// The order of the steps matters: the F4 menu needs the toolbar, and restoring settings needs the
// finished controls with their tags.
frmElektronischeKKDetail::frmElektronischeKKDetail(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmElektronischeKKDetail"),
                        QStringLiteral("Elektronische Kehrkartei - Eingang bearbeiten "), 285, parent) {
    const WindowLanguage::Speaks german(this, Globales::German);
    addToolbar({{"F1", "Hilfe", [] { Globales::ShowHelpTopic(285); }},
                {"ESC", "Abbrechen", [this] { close(); }},
                {"ENTER", "Übernahme starten", [this] { UebernahmeStarten(); }},
                {"F4", "Drucken", [this] { Globales::OpenButtonMenu(button(QStringLiteral("F4"))); }},
                {"F8", "Signaturen exportieren", [] { SignatureFile::SignaturenExportieren(); }},
                {"F9", "Signaturen importieren", [] { SignatureFile::SignaturenImportieren(); }},
                {"F11", "Einstellungen speichern",
                 [this] { Globales::SaveControlsToRegistry(Globales::ControlsOf(this)); }}});
    setPlainKeys({QStringLiteral("F1"), QStringLiteral("F4"), QStringLiteral("F8"), QStringLiteral("F9"),
                  QStringLiteral("F11")});
    mnuDrucken = new QMenu(this);
    const std::pair<const char*, const char*> lists[] = {
        {"UNTER", "Unterschriftenliste"}, {"ANMER", "Liste der Anmerkungen"}, {"LEIST", "Leistungsübersicht"},
        {"GEAND", "Geänderte Leistungen"}, {"BARZA", "&Barzahlerliste"},      {"F4KOMPLETT", "&Komplette Liste"}};
    // Each menu entry captures its own copy of the key, because the lambda runs long after this
    // loop has ended. The check boxes are read when the entry is triggered, so the print follows
    // the choices of that moment. The sort clause is passed as a function, which leaves the choice
    // of mode to the print.
    for (const auto& [key, text] : lists) {
        const QString menuKey = QString::fromLatin1(key);
        QAction* entry = mnuDrucken->addAction(QString::fromUtf8(text), this, [this, menuKey] {
            HandheldPrints::PrintReviewList(menuKey, {chkOptionen[0]->isChecked(), chkOptionen[1]->isChecked(),
                                                      chkOptionen[2]->isChecked(),
                                                      [this](const QString& mode) { return SortierKlausel(mode); },
                                                      designer()});
        });
        entry->setObjectName(QString::fromLatin1(key));
    }
    Globales::SetButtonMenu(findChild<QToolBar*>(), button(QStringLiteral("F4")), mnuDrucken);

    auto* columns = new QHBoxLayout;
    columns->addWidget(buildInformation(), 1);
    columns->addWidget(buildOptions(), 1);
    mainLayout()->addLayout(columns);

    Globales::RestoreWindowPos(this);
    InfoAktualisieren();
    Globales::LoadControlsFromRegistry(Globales::ControlsOf(this));
    // Without a selected criterion SortierKlausel returns an empty clause, so the first entry, the
    // customer number, is chosen when the restored settings leave nothing selected.
    if (cmbSort1->currentIndex() < 0)
        cmbSort1->setCurrentIndex(0);
    // Set by hand because toggled fires only on a change: if the restored state is the checked
    // state given in buildOptions, no signal comes and the radio buttons would stay enabled.
    for (QRadioButton* option : optSollIst)
        option->setEnabled(!chkLeistChanged->isChecked());
    // An AppError while reading the tariff is reported and does not stop the window from opening;
    // tariff_ then keeps the value it had before. UebernahmeStarten hands this copy on, so later
    // changes to the firm's settings do not reach an open window.
    try {
        clsFS firm;
        tariff_ = FirmTariff{.BruttoTarif = firm.BruttoTarif(), .Mehrwertsteuer = firm.Mehrwertsteuer()};
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    enableDesignerChord();
}

frmElektronischeKKDetail::~frmElektronischeKKDetail() = default;

// Lays out one row per kInfo entry: caption, count and a button that opens the matching detail
// list. The labels stay empty here; InfoAktualisieren fills them and decides which buttons are
// enabled.
QWidget* frmElektronischeKKDetail::buildInformation() {
    auto* frame = new QGroupBox(QStringLiteral("Information"), this);
    auto* grid = new QGridLayout(frame);
    for (int i = 0; i < kInfos; ++i) {
        auto* caption = new QLabel(QString::fromUtf8(kInfo[i].caption), frame);
        caption->setObjectName(QStringLiteral("Label3_%1").arg(i));
        lblInfo[i] = new QLabel(frame);
        lblInfo[i]->setObjectName(QStringLiteral("lblInfo%1").arg(i));
        lblInfo[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cmdDetail[i] = new QPushButton(QStringLiteral("..."), frame);
        cmdDetail[i]->setObjectName(QStringLiteral("cmdDetail%1").arg(i));
        // The index is captured by value, so each button keeps its own row number after the loop
        // variable has moved on.
        connect(cmdDetail[i], &QPushButton::clicked, this, [this, i] { Detail(i); });
        grid->addWidget(caption, i, 0);
        grid->addWidget(lblInfo[i], i, 1);
        grid->addWidget(cmdDetail[i], i, 2);
    }
    return frame;
}

QWidget* frmElektronischeKKDetail::buildOptions() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* print = new QGroupBox(QStringLiteral("Druckoptionen"), page);
    auto* printLayout = new QVBoxLayout(print);
    const std::pair<const char*, const char*> printOptions[3] = {{"Mit Unterschrift drucken", "DruckUnterschrift"},
                                                                 {"Durchgeführte Leistungen drucken", "DruckDurchgefuehrt"},
                                                                 {"Nicht durchgeführte Leistungen drucken",
                                                                  "DruckNichtDurchgef"}};
    for (int i = 0; i < 3; ++i) {
        chkOptionen[i] = new QCheckBox(QString::fromUtf8(printOptions[i].first), print);
        chkOptionen[i]->setObjectName(QStringLiteral("chkOptionen%1").arg(i));
        chkOptionen[i]->setProperty("tag", reviewTag(printOptions[i].second, "1"));
        // The boxes are checked before their signals are connected below, so this default does not
        // trigger printOptionCleared.
        chkOptionen[i]->setChecked(true);
        printLayout->addWidget(chkOptionen[i]);
    }
    // Only the performed and not performed boxes depend on each other; the signature box at index
    // 0 can be cleared freely. Checking a box needs no reaction, which also ends the chain when
    // printOptionCleared checks the other one.
    for (int i : {1, 2})
        connect(chkOptionen[i], &QCheckBox::toggled, this, [this, i](bool on) {
            if (!on)
                printOptionCleared(i);
        });
    layout->addWidget(print);

    auto* sort = new QGroupBox(QStringLiteral("Sortierung"), page);
    auto* sortLayout = new QHBoxLayout(sort);
    cmbSort1 = new QComboBox(sort);
    cmbSort1->setObjectName(QStringLiteral("cmbSort1"));
    // The item data is the criterion number from 1 to 7, one above the list index: "Name" sits at
    // index 2 and carries 3. SortierKlausel relies on this data, so kCriteria and the rows of
    // kSort must keep the same order.
    for (int i = 0; i < 7; ++i)
        cmbSort1->addItem(QString::fromUtf8(kCriteria[i]), i + 1);
    cmbSort1->setProperty("tag", reviewTag("SortKrit"));
    sortLayout->addWidget(new QLabel(QStringLiteral("Sortierkriterium:"), sort));
    sortLayout->addWidget(cmbSort1, 1);
    layout->addWidget(sort);

    auto* work = new QGroupBox(QStringLiteral("Bearbeitungsoptionen"), page);
    auto* workLayout = new QVBoxLayout(work);
    const std::tuple<const char*, const char*, const char*> options[3] = {
        {"Änderungen nur in SOLL-Leistungen übernehmen", "OPTSoll", nullptr},
        {"Änderungen nur in IST-Leistungen übernehmen", "optIST", "-1"},
        {"Änderungen  in SOLL- und IST-Leistungen übernehmen", "OPTSOLLIST", nullptr}};
    // Runs backwards so that the combined choice stands at the top, while the array index keeps
    // its meaning for OptionAnswer: 0 planned, 1 performed, 2 both.
    for (int i = 2; i >= 0; --i) {
        const auto& [caption, key, fallback] = options[i];
        optSollIst[i] = new QRadioButton(QString::fromUtf8(caption), work);
        optSollIst[i]->setObjectName(QStringLiteral("optSollIst%1").arg(i));
        optSollIst[i]->setProperty("tag", reviewTag(key, fallback));
        workLayout->addWidget(optSollIst[i]);
    }
    // The buttons share one parent, so checking one clears the others; performed only is the
    // default, as it is in OptionAnswer.
    optSollIst[1]->setChecked(true);
    auto* range = customerRangeRow(kReviewSettings, QStringLiteral("KundeVon"), QStringLiteral("KundeBis"));
    auto* from = new QLabel(QStringLiteral("Kundennummer &von"), work);
    from->setBuddy(txtKNRVon);
    range->insertWidget(0, from);
    workLayout->addLayout(range);
    chkLeistChanged =
        new QCheckBox(QStringLiteral("Nur Kunden mit Leistungen ohne Änderungen automatisch übernehmen"), work);
    chkLeistChanged->setObjectName(QStringLiteral("chkLeistChanged"));
    chkLeistChanged->setProperty("tag", reviewTag("chkUebernehmen", "1"));
    chkLeistChanged->setChecked(true);
    // The options answer only the services not asked; they keep their
    // choice while disabled.
    connect(chkLeistChanged, &QCheckBox::toggled, this, [this](bool on) {
        for (QRadioButton* option : optSollIst)
            option->setEnabled(!on);
    });
    workLayout->addWidget(chkLeistChanged);
    layout->addWidget(work);
    layout->addStretch();
    return page;
}

// Clearing box 1 checks box 2 and the other way round. If the other box is already checked,
// setChecked changes nothing and no signal follows.
void frmElektronischeKKDetail::printOptionCleared(int cleared) {
    // At least one of performed and not performed services is printed.
    chkOptionen[cleared == 1 ? 2 : 1]->setChecked(true);
}

void frmElektronischeKKDetail::notYetAvailable() {
    Globales::ShowMessage(QStringLiteral("Diese Funktion ist noch nicht verfügbar."), MsgStyle::Information,
                          windowTitle());
}

// Reads all the counts into texts first and writes the labels afterwards, so the display is also
// brought up to date when a query fails. Runs once while the window is built and again after each
// take-over.
void frmElektronischeKKDetail::InfoAktualisieren() {
    QString texts[kInfos];
    // The preset zero is what a row shows if an error ends the loop early. If the query at index 3
    // fails, rows 0 to 2 keep their fresh counts and rows 3 to 6 show 0 with their buttons
    // disabled.
    for (QString& text : texts)
        text = QStringLiteral("0");
    try {
        clsDatabase db;
        Connection& connection = db.GetConnection();
        for (int i = 0; i < kInfos; ++i) {
            BoundStatement count(connection, QString::fromUtf8(kInfo[i].count));
            count.query();
            qint64 value = 0;
            // This query groups by GeselleID, so its rows are counted: staged customers of three
            // different journeymen give three rows and the text "3". The other queries deliver
            // their total in the first column of a single row.
            if (i == kJourneymen) {
                while (count.next())
                    ++value;
            } else if (count.next()) {
                value = count.integer(0);
                count.finish();
            }
            texts[i] = QString::number(value);
        }
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    for (int i = 0; i < kInfos; ++i) {
        lblInfo[i]->setText(texts[i]);
        // A count of zero disables the button, so an empty detail list is not offered.
        cmdDetail[i]->setEnabled(texts[i] != QLatin1String("0"));
    }
}

// Builds the SQL behind the button with the same index in kInfo. The customer lists (0, 5 and 6)
// follow the chosen sort criterion; the service lists use their fixed order and the journeymen are
// sorted by number. An index outside 0 to 6 gives an empty string.
QString frmElektronischeKKDetail::DetailQuery(int i) const {
    // The empty mode picks the staging column of kSort, whose clauses name no GS column. That
    // matters for case 0, which reads EKK_Kunden without joining GS.
    const QString sort = SortierKlausel(QString());
    switch (i) {
    case 0:
        return QStringLiteral("SELECT KNR, Name, Strasse, Anmerkung, Uebernommen as [Übernommen am] FROM EKK_Kunden ") +
               sort;
    case 1:
        return QString::fromUtf8(kServiceColumns) + QString::fromUtf8(kServiceOrder);
    case 2:
        return QString::fromUtf8(kServiceColumns) + QStringLiteral("WHERE Durchgefuehrt=TRUE") +
               QString::fromUtf8(kServiceOrder);
    case 3:
        return QString::fromUtf8(kServiceColumns) + QStringLiteral("WHERE NOT Durchgefuehrt=TRUE") +
               QString::fromUtf8(kServiceOrder);
    case 4:
        // The join yields a row per staged customer; the grouping folds these, so a journeyman
        // with five customers is listed once.
        return QStringLiteral("SELECT GS.Geselle_Nummer as Nummer, GS.Geselle_Rufname as Rufname, GS.Geselle_Name as "
                              "Name FROM GS INNER JOIN EKK_KUNDEN ON GS.ID = EKK_KUNDEN.GeselleID GROUP BY "
                              "GS.Geselle_Nummer, GS.Geselle_Rufname, GS.Geselle_Name ORDER BY GS.Geselle_Nummer;");
    case 5:
        return QStringLiteral("SELECT KNR, Name, Strasse, Anmerkung, GS.Geselle_Name as [Geselle Name] FROM EKK_Kunden "
                              "INNER JOIN GS ON GS.ID = EKK_Kunden.GeselleID WHERE len(Anmerkung) > 0 ") +
               sort;
    case 6:
        return QStringLiteral("SELECT KNR, Name, Strasse, Anlage, lfdNr as [Anlage Nummer], Evidenztext, FaelligDatum "
                              "as [Fällig am], ErledigtDatum as [Erledigt am] FROM EKK_Kunden INNER JOIN EKK_Evidenz ON "
                              "EKK_Kunden.ID = EKK_Evidenz.KundenID WHERE EKK_Evidenz.Erledigt=true ") +
               sort;
    default:
        return QString();
    }
}

// Runs the query under the busy cursor, then shows the rows in a modal window; without a recordset
// it returns quietly. db is declared before the result window and therefore outlives it, so it
// still exists while the rows are on display.
void frmElektronischeKKDetail::Detail(int i) {
    Globales::MouseBusy();
    clsDatabase db;
    RecordsetPtr rows = db.ADORecordset(DetailQuery(i));
    Globales::MouseNormal();
    if (!rows)
        return;
    frmDBDirektErgebnis result(this);
    // Hands the recordset over to the result window; rows must not be used after this.
    result.SetErgebnisRecordset(std::move(rows));
    Interaction::current().runModal(result);
}

// Passes the two range boxes on as typed; the result becomes the rangeCondition of a take-over.
QString frmElektronischeKKDetail::KNRBereichBedingung() const {
    return CustomerRange::Comparison(txtKNRVon->text(), txtKNRBis->text(), QStringLiteral("KNR"));
}

// Looks up the clause by criterion (row) and mode (column). Mode "GS" is column 2, so criterion 3
// reads kSort[2][2] and gives "ORDER BY GS.Geselle_Nummer, NAME, KNR". An unknown mode makes
// indexOf return -1, and that or a criterion outside 1 to 7 gives an empty string instead of
// reading past the table.
QString frmElektronischeKKDetail::SortierKlausel(const QString& mode, int criterion) {
    static const QStringList modes{QString(), QStringLiteral("DS"), QStringLiteral("GS"), QStringLiteral("GS_SIG")};
    const int column = mode.isEmpty() ? 0 : int(modes.indexOf(mode));
    if (column < 0 || criterion < 1 || criterion > 7)
        return QString();
    return QString::fromUtf8(kSort[criterion - 1][column]);
}

// Uses the number stored with the selected item, not its list index, and returns an empty string
// when nothing is selected.
QString frmElektronischeKKDetail::SortierKlausel(const QString& mode) const {
    if (cmbSort1->currentIndex() < 0)
        return QString();
    return SortierKlausel(mode, cmbSort1->currentData().toInt());
}

// Translates the radio buttons into the answer for services that are not asked about. A disabled
// button still counts if it is checked, and performed only is also the result when none is
// checked.
int frmElektronischeKKDetail::OptionAnswer() const {
    if (optSollIst[0]->isChecked())
        return TakeOverAnswer::PlannedOnly;
    if (optSollIst[2]->isChecked())
        return TakeOverAnswer::Both;
    return TakeOverAnswer::PerformedOnly;
}

// Takes the staged rows over with the choices as they stand at the start and returns the outcome
// of the run. The caller may pass its own question; an empty one is replaced by the dialog of
// frmElektronischeKKNachfragen.
TakeOverOutcome frmElektronischeKKDetail::UebernahmeStarten(TakeOverQuestion question) {
    // A second call while a run is still going on, for example from a key press handled during a
    // question, returns a default outcome and starts nothing.
    if (running_)
        return {};
    running_ = true;
    TakeOverOptions options{.rangeCondition = KNRBereichBedingung(),
                            .sortClause = SortierKlausel(QString()),
                            .askChanged = chkLeistChanged->isChecked(),
                            .answer = OptionAnswer(),
                            .tariff = tariff_};
    if (!question)
        question = &frmElektronischeKKNachfragen::Fragen;
    // Blocks input to the whole window during the run, so the choices already copied into options
    // cannot drift from what is shown.
    setEnabled(false);
    const TakeOverOutcome outcome = TakeOverRun(options, question).UebernahmeStarten();
    setEnabled(true);
    running_ = false;
    // The run may have changed the staging tables, so the counts and the detail buttons are read
    // again before the caller gets the outcome.
    InfoAktualisieren();
    return outcome;
}
