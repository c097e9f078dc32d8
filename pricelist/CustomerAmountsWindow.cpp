/*
 * Dialog that recalculates either planned service prices or yearly flat rates for a range of
 * customers, the Kind given at construction deciding which. The constructor reads the firm's
 * currency and euro factor and builds the inputs: number range, selection criteria, kind of change
 * and rounding. Starten then turns these inputs into a single SQL statement through Recalculation
 * and executes it. The criteria live in colWhere_ and colText_, which the selection dialog fills
 * and Starten reads.
 */
#include "pricelist/CustomerAmountsWindow.h"

#include "core/db/clsDatabase.h"
#include "core/lookup/SearchColumnMenu.h"
#include "core/lookup/SelectCriteria.h"
#include "core/settings/clsFS.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "pricelist/PriceChangeChoice.h"
#include "pricelist/Recalculation.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// What differs between the two kinds on the surface: object name, title, help topic and success
// message.
struct KindTexts {
    const char* name;
    const char* caption;
    int helpTopic;
    const char* success;
};

// The tables are function statics, so the returned reference stays valid for as long as the
// program runs. Everything other than PlannedPrices gets the flat-rate texts.
const KindTexts& textsOf(CustomerAmountsWindow::Kind kind) {
    static const KindTexts planned{"frmSollPreiseNeuBerechnen", "Soll-Leistungs-Preise umrechnen", 276,
                                   "Die Soll-Leistungspreise wurden erfolgreich geändert!"};
    static const KindTexts flat{"frmPauschalNeuBerechnen", "Pauschalbeträge umrechnen", 273,
                                "Die Jahrespauschalen wurden erfolgreich geändert!"};
    return kind == CustomerAmountsWindow::Kind::PlannedPrices ? planned : flat;
}

// The position is the meaning: entry i labels optRunden_[i], and the same i goes to
// Recalculation::RoundingStep. Reordering the captions alone would make the window round
// differently from what it says.
const char* const kRoundingCaptions[] = {
    "auf 2 Stellen genau (xx,xx)",
    "letzte Stelle auf 5 (xx,x5)",
    "Nachkomma auf 10  (xx,10; xx,20; ...)",
    "Nachkomma auf 50  (xx,50; xx,00)",
    "Letzte Vorkomma-Stelle  (x1,00; x2,00; ...)",
    "Letzte Vorkomma-Stelle auf 5  (x5,00; x0,00)",
    "Vorletzte Vorkomma-Stelle  (10,00)",
};

} // namespace

CustomerAmountsWindow::CustomerAmountsWindow(Kind kind, QWidget* parent) : QDialog(parent), kind_(kind) {
    const KindTexts& texts = textsOf(kind);
    setObjectName(QString::fromLatin1(texts.name));
    setWindowTitle(QString::fromUtf8(texts.caption));
    Globales::SetHelpTopic(this, texts.helpTopic);
    // Fallbacks for when the firm's settings cannot be read: the error is reported and the window
    // still opens, in EUR with factor 1.
    double euroFactor = 1;
    QString currency = QStringLiteral("EUR");
    try {
        clsFS firm;
        euroFactor = firm.EuroFaktor();
        currency = firm.AngezeigteWaehrung();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbUmrechnen"));
    const int topic = texts.helpTopic;
    Globales::AddToolbarButtons(toolbar, this,
                                {KeyButton("F1", "Hilfe", [topic] { Globales::ShowHelpTopic(topic); }),
                                 KeyButton("ENTER", "Umrechnen starten", [this] { Starten(); }),
                                 KeyButton("F5", "Selektion", [this] { Kriterien(); }),
                                 KeyButton("ESC", "Abbrechen", [this] { reject(); })});
    // The bracketed texts stand for an open range. Starten passes the field contents on unchanged,
    // so the statement builders receive these very words if the user leaves them in place.
    txtKNRVon = new QLineEdit(QStringLiteral("[Erster]"), this);
    txtKNRVon->setObjectName(QStringLiteral("txtKNRVon"));
    txtKNRBis = new QLineEdit(QStringLiteral("[Letzter]"), this);
    txtKNRBis->setObjectName(QStringLiteral("txtKNRBis"));
    for (QLineEdit* knr : {txtKNRVon, txtKNRBis})
        Globales::AddCustomerNumberPicker(knr);
    // The word between the two fields is a link only so that a click on it can copy the start of
    // the range to its end.
    auto* bis = new QLabel(QStringLiteral("<a href=\"#\">bis</a>"), this);
    connect(bis, &QLabel::linkActivated, this, [this] { CopyRangeStart(); });
    auto* criteria = new QGroupBox(QStringLiteral("Kriterien"), this);
    lstKrit = new QListWidget(criteria);
    lstKrit->setObjectName(QStringLiteral("lstKrit"));
    (new QVBoxLayout(criteria))->addWidget(lstKrit);
    connect(lstKrit, &QListWidget::itemDoubleClicked, this, [this] { Kriterien(); });
    // Created only after the firm's settings were read, because currency and factor are handed
    // over in the constructor.
    change_ = new PriceChangeChoice(currency, euroFactor, this);
    auto* rounding = new QGroupBox(QStringLiteral("Runden"), this);
    auto* roundingLayout = new QVBoxLayout(rounding);
    // The count must agree with kRoundingCaptions and with the loop in chosenStep.
    for (int i = 0; i < 7; ++i) {
        optRunden_[size_t(i)] = new QRadioButton(QString::fromUtf8(kRoundingCaptions[i]), rounding);
        optRunden_[size_t(i)]->setObjectName(QStringLiteral("optRunden_%1").arg(i));
        roundingLayout->addWidget(optRunden_[size_t(i)]);
    }
    // One option is checked from the start, so a rounding step is always defined; index 0 is the
    // finest, two decimals.
    optRunden_[0]->setChecked(true);

    auto* range = new QHBoxLayout;
    range->addWidget(txtKNRVon);
    range->addWidget(bis);
    range->addWidget(txtKNRBis);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Kundennummer von"), range);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(criteria, 1);
    left->addWidget(change_);
    columns->addLayout(left, 1);
    columns->addWidget(rounding);
    // Only this layout is given the window as its parent. The range, form, left and columns
    // layouts are created without one and are taken over when they are added to another layout.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(columns);
    Globales::RestoreWindowPos(this);
}

void CustomerAmountsWindow::CopyRangeStart() {
    Globales::CopyRangeStart(txtKNRVon, txtKNRBis);
}

// Both the F5 paths and a double click in the list end here. The conditions and their display
// texts are kept in separate collections that the selection dialog updates together with the list.
void CustomerAmountsWindow::Kriterien() {
    Globales::SelectCriteria(colWhere_, colText_, lstKrit);
}

// Takes the first checked button, whose index is the rounding choice. The last return only covers
// the case that none is checked and then uses the coarsest step.
int CustomerAmountsWindow::chosenStep() const {
    for (int i = 0; i < 7; ++i)
        if (optRunden_[size_t(i)]->isChecked())
            return Recalculation::RoundingStep(i);
    return Recalculation::RoundingStep(6);
}

// Returns true only when the statement was executed. The window stays open in either case, so the
// user can correct the input or start another run.
bool CustomerAmountsWindow::Starten() {
    const std::optional<Recalculation::Choice> choice = change_->Chosen();
    // No valid change was entered. This is reported as a type mismatch before the database is
    // touched.
    if (!choice) {
        clsErrHandler::Report(AppError(13, QStringLiteral("Typen unverträglich"), objectName()));
        return false;
    }
    const QStringList criteria = colWhere_.Values();
    // Both builders take the same arguments; only the kind decides which amounts are changed.
    const QString sql = kind_ == Kind::PlannedPrices
                            ? Recalculation::PlannedPricesStatement(*choice, chosenStep(), txtKNRVon->text(),
                                                                    txtKNRBis->text(), criteria)
                            : Recalculation::FlatRatesStatement(*choice, chosenStep(), txtKNRVon->text(),
                                                                txtKNRBis->text(), criteria);
    Globales::MouseBusy();
    try {
        clsDatabase db;
        db.GetConnection().Execute(sql);
    } catch (const AppError& error) {
        // The busy cursor is reset on both paths before a message appears, otherwise it would stay
        // while the user has to answer.
        Globales::MouseNormal();
        clsErrHandler::Report(error);
        return false;
    }
    Globales::MouseNormal();
    Globales::ShowMessage(QString::fromUtf8(textsOf(kind_).success), MsgStyle::Information,
                          QStringLiteral("Ruvol 7100"));
    return true;
}

// Handles plain F5 only; with a modifier, and for all other keys, QDialog decides, which keeps
// Escape closing the window.
void CustomerAmountsWindow::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F5) {
        Kriterien();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Accepting and rejecting a QDialog both pass through done, so the position is saved however the
// window is closed. It is saved before the base call because that hides the window.
void CustomerAmountsWindow::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
