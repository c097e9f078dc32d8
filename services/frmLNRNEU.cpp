/*
 * Offers an entry window that creates one service for a range of customers and hands the work to
 * ServiceMassCreation. The constructor builds the boxes and fills the combos from the database; on
 * the first show, Bereit closes the window again if there are no construction types or no
 * price-list entries. Enter first runs LeistungsnummerPruefen, which writes the price-list ID into
 * txtPLID, and only then request(), which reads that box along with all the others. The resulting
 * request is shared by the planned and the performed run, each of which is started by its own
 * check box.
 */
#include "services/frmLNRNEU.h"

#include "core/base/Clock.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/ValueReading.h"
#include "pricelist/clsPL.h"
#include "reference/clsDLM.h"
#include "services/ProgressWithCancel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The box only gets a preset text and no validator, so anything can be typed into it. The checks
// on the typed text happen later, in request().
QLineEdit* numberBox(QWidget* parent, const char* name, const QString& text) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// A whole number of a box within its bounds; nullopt for anything else.
std::optional<int> wholeNumber(const QLineEdit* box, int low, int high) {
    const auto value = Globales::ReadNumberText(box->text().trimmed());
    // The bounds are tested before the conversion to int, so a huge number is refused here and
    // cannot overflow the cast. With bounds 1 to 99, 12 passes, while 2.5 fails because its floor
    // is 2, and 100 fails on the upper bound.
    if (!value || std::floor(*value) != *value || *value < low || *value > high)
        return std::nullopt;
    return int(*value);
}

// The query has to deliver an ID column, because the ID becomes the item data that MusterWaehlen
// and request() read back. An AppError is reported here and does not leave the function, so the
// constructor goes on with the rows added so far, possibly none.
void fillCombo(QComboBox* combo, const QString& sql, const std::function<QString(Recordset&)>& text) {
    try {
        clsDatabase db;
        for (RecordsetPtr rs = db.GetConnection().Execute(sql); !rs->Eof(); rs->MoveNext())
            combo->addItem(text(*rs), rs->Value(QStringLiteral("ID")));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

} // namespace

frmLNRNEU::frmLNRNEU(QWidget* parent)
    : ServiceToolWindow(QStringLiteral("frmLNRNEU"), QStringLiteral("Leistungen erzeugen"), 281, parent) {
    addToolbar({{"ENTER", "Leistungen erzeugen", [this] { LeistungenErzeugen(); }},
                {"F5", "Erweiterte Selektion", [this] { Kriterien(); }},
                {"ESC", "Abbrechen", [this] { close(); }}});
    setPlainKeys({QStringLiteral("F5")});
    const QString year = QString::number(Clock::today().year());

    auto* customers = new QGroupBox(QStringLiteral("Kunden"), this);
    auto* customerForm = new QFormLayout(customers);
    customerForm->addRow(QStringLiteral("Kundennummer &von"), customerRangeRow());
    auto* criteria = new QGroupBox(QStringLiteral("Kriterien"), this);
    (new QVBoxLayout(criteria))->addWidget(criteriaList());

    auto* what = new QGridLayout;
    chkSollLeistung = new QCheckBox(QStringLiteral("SOLL-Leistungen erzeugen Startjahr"), this);
    txtJahrSoll = numberBox(this, "txtJahrSoll", year);
    txtIntervall = numberBox(this, "txtIntervall", QStringLiteral("1"));
    chkIstLeistung = new QCheckBox(QStringLiteral("IST-Leistungen erzeugen für das Jahr"), this);
    txtJahrIst = numberBox(this, "txtJahrIst", year);
    what->addWidget(chkSollLeistung, 0, 0);
    what->addWidget(txtJahrSoll, 0, 1);
    what->addWidget(new QLabel(QStringLiteral("Intervall"), this), 0, 2);
    what->addWidget(txtIntervall, 0, 3);
    what->addWidget(chkIstLeistung, 1, 0);
    what->addWidget(txtJahrIst, 1, 1);

    auto* service = new QFormLayout;
    cmbLNR = new QComboBox(this);
    cmbLNR->setObjectName(QStringLiteral("cmbLNR"));
    cmbLNR->setEditable(true);
    // The number has to stand first in the entry text: LeistungsnummerPruefen and request() cut
    // the first four characters out of it, so "1010 Text" yields "1010".
    fillCombo(cmbLNR, QStringLiteral("SELECT ID, LNR, Bezeichnung FROM PL ORDER BY LNR"),
              [](Recordset& rs) {
                  return QStringList{rs.Value("LNR").toString(), rs.Value("Bezeichnung").toString()}.join(' ');
              });
    // Adding the first item to an empty combo selects it. This takes the selection back, so that
    // no service is preset and the user has to choose one; cmbBauart, in contrast, keeps its first
    // entry selected.
    cmbLNR->setCurrentIndex(-1);
    // editingFinished comes on Return and when the field loses the focus, so the ID, the group and
    // the status line are brought up to date before the user reaches the next box.
    connect(cmbLNR->lineEdit(), &QLineEdit::editingFinished, this, [this] { LeistungsnummerPruefen(); });
    txtPLID = numberBox(this, "txtPLID", QStringLiteral("0"));
    // The ID is written by LeistungsnummerPruefen alone; typing here could make it disagree with
    // the service number.
    txtPLID->setReadOnly(true);
    auto* cmdPL = new QPushButton(QStringLiteral("..."), this);
    connect(cmdPL, &QPushButton::clicked, this, [] {
        clsPL prices;
        prices.ShowDetail();
    });
    auto* lnrRow = new QHBoxLayout;
    lnrRow->addWidget(cmbLNR, 1);
    lnrRow->addWidget(txtPLID);
    lnrRow->addWidget(cmdPL);
    service->addRow(QStringLiteral("Leistungsnummer (LNR)"), lnrRow);
    txtLfNr = numberBox(this, "txtLfNr", QStringLiteral("0"));
    service->addRow(QStringLiteral("Laufende Nummer"), txtLfNr);
    cmbGruppe = new QComboBox(this);
    // The entries run from 0 to 9 without gaps, so the index equals the group number.
    // LeistungsnummerPruefen relies on this when it selects a group by index.
    for (int g = 0; g <= 9; ++g)
        cmbGruppe->addItem(QString::number(g));
    cmbGruppe->setCurrentIndex(1);
    service->addRow(QStringLiteral("Gruppe"), cmbGruppe);
    cmbBauart = new QComboBox(this);
    fillCombo(cmbBauart, QStringLiteral("SELECT ID, BANummer, BAText FROM BA ORDER BY BANummer"),
              [](Recordset& rs) {
                  return QStringList{rs.Value("BANummer").toString(), rs.Value("BAText").toString()}.join(' ');
              });
    service->addRow(QStringLiteral("Bauart"), cmbBauart);

    auto* months = new QGroupBox(QStringLiteral("Leistungsmonat(e)"), this);
    auto* monthGrid = new QGridLayout(months);
    for (int m = 0; m < 12; ++m) {
        txtMonat[m] = new QLineEdit(this);
        txtMonat[m]->setObjectName(QStringLiteral("txtMonat_%1").arg(m));
        // One character per month: a single keystroke fills the box, and the handler below can
        // then move on to the next one.
        txtMonat[m]->setMaxLength(1);
        txtMonat[m]->setMaximumWidth(28);
        // Pads the month to two digits, so m = 0 gives "01" and m = 11 gives "12".
        monthGrid->addWidget(new QLabel(QStringLiteral("%1").arg(m + 1, 2, 10, QLatin1Char('0')), this), 0, m);
        monthGrid->addWidget(txtMonat[m], 1, m);
        if (m > 0) {
            // The link is made from the previous box once its successor exists, so the twelfth box
            // has no jump. textEdited reports only typing and not setText, which lets
            // MusterWaehlen fill all boxes without moving the focus. Clearing a box leaves the
            // focus where it is.
            QLineEdit* next = txtMonat[m];
            connect(txtMonat[m - 1], &QLineEdit::textEdited, next, [next](const QString& text) {
                if (!text.isEmpty())
                    next->setFocus();
            });
        }
    }
    cmbMuster = new QComboBox(this);
    fillCombo(cmbMuster, QStringLiteral("SELECT ID, DLMNummer, DLMMustername FROM DLM ORDER BY DLMNummer"),
              [](Recordset& rs) { return rs.Value("DLMMustername").toString(); });
    cmbMuster->setCurrentIndex(-1);
    // activated comes only from a choice by the user, so resetting the index above does not load a
    // pattern. It also comes when the same entry is chosen again, which restores month boxes
    // edited in the meantime.
    connect(cmbMuster, &QComboBox::activated, this, [this](int index) { MusterWaehlen(index); });
    monthGrid->addWidget(cmbMuster, 2, 0, 1, 12);

    auto* amounts = new QGroupBox(QStringLiteral("Anzahl / Zuschlag% / Einzelpreis"), this);
    auto* amountRow = new QHBoxLayout(amounts);
    txtAnzahl = numberBox(this, "txtAnzahl", QStringLiteral("1"));
    txtZuschlag = numberBox(this, "txtZuschlag", QStringLiteral("0,0"));
    txtPreis = numberBox(this, "txtPreis", QStringLiteral("0,00"));
    amountRow->addWidget(txtAnzahl);
    amountRow->addWidget(txtZuschlag);
    amountRow->addWidget(txtPreis);
    chkTarifberechnet = new QCheckBox(QStringLiteral("Tarifberechnet?"), this);
    StatusBar = new QLabel(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));

    auto* top = new QHBoxLayout;
    top->addWidget(customers);
    top->addWidget(criteria);
    mainLayout()->addLayout(top);
    mainLayout()->addLayout(what);
    mainLayout()->addLayout(service);
    mainLayout()->addWidget(months);
    mainLayout()->addWidget(amounts);
    mainLayout()->addWidget(chkTarifberechnet);
    mainLayout()->addWidget(StatusBar);
    Globales::RestoreWindowPos(this);
}

void frmLNRNEU::showEvent(QShowEvent* event) {
    ServiceToolWindow::showEvent(event);
    // A window is shown again after being hidden or minimized, but the check for missing master
    // data is meant for the first time only.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // Checked once the window stands in its place: the message would
    // otherwise come up while it is still being shown.
    QTimer::singleShot(0, this, [this] {
        if (Bereit())
            return;
        // Inside an MDI area the parent is the frame around this window. The frame has to be
        // closed, as closing only the content would not be the same as closing the subwindow.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->close();
        else
            close();
    });
}

// Looks at the combos as the constructor filled them, without a new query, so entries added later
// count only in a newly opened window. If both lists are empty, only the message about
// construction types appears.
bool frmLNRNEU::Bereit() {
    if (cmbBauart->count() == 0) {
        Globales::ShowMessage(QStringLiteral("Sie haben keine Bauarten angelegt. Sie können daher keine Leistungen "
                                             "erzeugen. Bitte legen Sie zuerst Bauartentexte an (unter "
                                             "Extras-Stammdaten-Bauarten)!"),
                              MsgStyle::Critical, QString());
        return false;
    }
    if (cmbLNR->count() == 0) {
        // The second hint names the price list, where the entries are made.
        Globales::ShowMessage(QStringLiteral("Sie haben keine Leistungen in der Preisliste angelegt. Sie können daher "
                                             "keine Leistungen erzeugen. Bitte legen Sie zuerst Bauartentexte an "
                                             "(unter Stammdaten-Preisliste)!"),
                              MsgStyle::Critical, QString());
        return false;
    }
    return true;
}

// Needs at least four characters and looks up the first four, so a typed "1010" and a chosen "1010
// Text" lead to the same entry. An ID of 0 means that no entry was found; it is still written to
// txtPLID, so the ID of an earlier number does not stay there. A text that is too short returns
// before txtPLID is touched, and the caller must then stop on the false result.
bool frmLNRNEU::LeistungsnummerPruefen() {
    const QString text = cmbLNR->currentText().trimmed();
    if (text.size() <= 3) {
        StatusBar->setText(QStringLiteral("Bitte geben Sie hier die 4-stellige Leistungsnummer ein oder wählen Sie "
                                          "einen Eintrag aus der Liste!"));
        return false;
    }
    try {
        clsPL prices;
        const qint64 id = prices.LeistungsnummerToID(text.left(4));
        txtPLID->setText(QString::number(id));
        if (id == 0) {
            StatusBar->setText(QStringLiteral("Diese Leistungsnummer kann nicht zugeordnet werden!"));
            return false;
        }
        // The clamp keeps the index inside the ten entries: a group of 12 selects 9, and a
        // negative one selects 0. Without it, an index out of range would leave the combo without
        // a selection.
        if (prices.GotoID(id))
            cmbGruppe->setCurrentIndex(std::clamp(prices.Gruppe(), 0, 9));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return false;
    }
    StatusBar->clear();
    return true;
}

void frmLNRNEU::MusterWaehlen(int index) {
    if (index < 0)
        return;
    clsDLM patterns;
    const qint64 id = cmbMuster->itemData(index).toLongLong();
    // Boxes count from 0 and pattern months from 1, so box 0 receives month 1 and box 11 month 12.
    // All twelve boxes are overwritten, including codes typed before.
    for (int m = 0; m < 12; ++m)
        txtMonat[m]->setText(patterns.Muster(m + 1, id).toString());
    cmbMuster->setFocus();
}

// Reads all number boxes first and then checks them in a fixed order; the first bad one gets the
// focus and its hint, and the result is nullopt. LeistungsnummerPruefen must have succeeded
// before, since neither the service number nor txtPLID is checked again here.
std::optional<ServiceMassCreation::Request> frmLNRNEU::request() {
    const auto refuse = [this](QLineEdit* box, const QString& hint) {
        StatusBar->setText(hint);
        box->setFocus();
        return std::nullopt;
    };
    const auto startYear = wholeNumber(txtJahrSoll, 1900, 9999);
    const auto interval = wholeNumber(txtIntervall, 1, 99);
    const auto year = wholeNumber(txtJahrIst, 1900, 9999);
    const auto lfdNr = wholeNumber(txtLfNr, 0, 32767);
    const auto quantity = Globales::ReadNumberText(txtAnzahl->text().trimmed());
    const auto percent = Globales::ReadNumberText(txtZuschlag->text().trimmed());
    const auto price = Globales::ReadNumberText(txtPreis->text().trimmed());
    // Year and interval matter only for the kind of service that is ticked. A faulty value that
    // belongs to an unticked kind does not hold up the other one.
    if (chkSollLeistung->isChecked() && !startYear)
        return refuse(txtJahrSoll, QStringLiteral("Bitte geben Sie ein Jahr zwischen 1900 und 9999 ein!"));
    if (chkSollLeistung->isChecked() && !interval)
        return refuse(txtIntervall, QStringLiteral("Bitte geben Sie ein Intervall zwischen 1 und 99 ein!"));
    if (chkIstLeistung->isChecked() && !year)
        return refuse(txtJahrIst, QStringLiteral("Bitte geben Sie ein Jahr zwischen 1900 und 9999 ein!"));
    if (!lfdNr)
        return refuse(txtLfNr, QStringLiteral("Bitte geben Sie eine ganze Zahl ein!"));
    if (!quantity || !percent || !price)
        return refuse(!quantity ? txtAnzahl : !percent ? txtZuschlag : txtPreis,
                      QStringLiteral("Bitte geben Sie eine Zahl ein!"));
    ServiceMassCreation::Request r;
    r.knrFrom = txtKNRVon->text();
    r.knrTo = txtKNRBis->text();
    r.criteria = KriterienBedingungen();
    r.lnr = cmbLNR->currentText().trimmed().left(4);
    r.plId = txtPLID->text().toLongLong();
    r.lfdNr = *lfdNr;
    r.gruppe = cmbGruppe->currentIndex() >= 0 ? std::optional<int>(cmbGruppe->currentText().toInt()) : std::nullopt;
    // The chosen construction type's ID, whichever entry it is.
    r.bauart = cmbBauart->currentIndex() >= 0 ? cmbBauart->currentData().toLongLong() : 0;
    // An empty box, or one that holds only a blank, gives an empty code for that month.
    for (int m = 0; m < 12; ++m)
        r.months[m] = txtMonat[m]->text().trimmed().left(1);
    r.quantity = *quantity;
    r.surchargePercent = *percent;
    r.unitPrice = *price;
    // The substitute values here and for interval and year reach the request only when the kind
    // they belong to is unticked; for a ticked kind, a missing value was refused above.
    r.startYear = startYear.value_or(0);
    r.interval = interval.value_or(1);
    r.year = year.value_or(0);
    r.tariffCalculated = chkTarifberechnet->isChecked();
    return r;
}

// The return value tells whether the input was accepted, not whether services were created: it is
// also true after a failed or cancelled run, and when neither check box is ticked.
bool frmLNRNEU::LeistungenErzeugen() {
    if (!LeistungsnummerPruefen()) {
        cmbLNR->setFocus();
        return false;
    }
    const auto r = request();
    if (!r)
        return false;
    // A failed run gets no message here. A cancelled one still states its count, for example "Es
    // wurden 12 Soll-Leistungen angelegt! (abgebrochen)".
    const auto report = [](const ServiceMassCreation::Result& result, const char* kind) {
        if (result.failed)
            return;
        Globales::ShowMessage(QStringLiteral("Es wurden ") + QString::number(result.rows) + QLatin1Char(' ') +
                                  QString::fromLatin1(kind) + QStringLiteral(" angelegt!") +
                                  (result.cancelled ? QStringLiteral(" (abgebrochen)") : QString()),
                              MsgStyle::Information, QString());
    };
    if (chkSollLeistung->isChecked()) {
        // Lives in the block of this run, so it is destroyed before the performed run opens a
        // progress display of its own.
        ProgressWithCancel progress(this, QStringLiteral("Soll-Leistungen werden erzeugt ..."));
        const auto result = ServiceMassCreation::CreatePlanned(
            *r, [&progress](int done, int total) { return progress.step(done, total); });
        report(result, "Soll-Leistungen");
        // A failure or a cancel ends the whole action, so the performed services are not started
        // after it.
        if (result.failed || result.cancelled)
            return true;
    }
    if (chkIstLeistung->isChecked()) {
        ProgressWithCancel progress(this, QStringLiteral("Ist-Leistungen werden erzeugt ..."));
        report(ServiceMassCreation::CreatePerformed(
                   *r, [&progress](int done, int total) { return progress.step(done, total); }),
               "Ist-Leistungen");
    }
    return true;
}
