/*
 * Asks what to do with the difference when a booked amount does not match the marked open items,
 * and hands back the number of the chosen answer. Ask creates the dialog, sets currency and
 * remainder, runs it modally and reads the choice. The sign of the remainder decides the rest:
 * both setters go through update, which shows one of the two radio groups and rewrites the
 * question, and Ok reads only the group for that sign. An answer's number is its index in kChoices
 * and in choices_ alike, so the table order is part of the result.
 */
#include "accounts/frmBuchungsNachfrage.h"

#include "core/base/LangText.h"
#include "core/expression/clsStringFunktionen.h"
#include "core/ui/Interaction.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kInquiryHelpContext = 181;
// Each group has room for four choices; the ones without a caption stay hidden.
constexpr int kRoomPerGroup = 4;

const LangText kChoices[] = {
    {"Betrag als Mahnspesen verbuchen", "registrarlo come spese di sollecito"},
    {"Betrag als neuen Offenen Posten (Guthaben) anlegen", "registrarlo come nuova partita aperta (accredito)"},
    {"Betrag als Nachlass verbuchen", "registrarlo come ribasso"},
    {"Betrag als Skonto verbuchen", "registrarlo come sconto"},
    {"Betrag beim jüngsten Offenen Posten offen lassen", "lasciare aperto l' importo nell' ultima partita aperta"},
};
// Answers 0 and 1 belong to an amount too high, 2 to 4 to one too low. A row added or moved in
// kChoices shifts this border and the numbers that callers get from Ask.
constexpr int kFirstTooLittle = 2;

const LangText kTooMuch{
    "Sie haben einen höheren Betrag eingegeben als für den/die markierten offenen Posten benötigt. Sie haben [*] "
    "[0.00] zu viel eingegeben. Was wollen Sie mit diesem Betrag machen?",
    "Ha inserito un importo piú alto di quello che Le serve per le partite aperte. Ha inserito [*] [0.00] di "
    "troppo. Cosa vuole fare con questo importo?"};
const LangText kTooLittle{
    "Sie haben einen niedrigeren Betrag eingegeben als für den/die markierten offenen Posten benötigt. Sie haben "
    "[*] [0.00] zu wenig eingegeben. Was wollen Sie mit diesem Betrag machen?",
    "Ha inserito un importo piú basso di quello che Le serve per le partite aperte. Ha inserito [*] [0.00] di "
    "meno. Cosa vuole fare con questo importo?"};

// Buttons are made for all four slots, but only numbers up to last get a caption and enter
// choices. With first 2 and last 4, slot 3 would be number 5, past the end of kChoices, so it is
// hidden without reading the table.
QGroupBox* group(QWidget* parent, QList<QRadioButton*>& choices, int first, int last) {
    auto* box = new QGroupBox(parent);
    auto* layout = new QVBoxLayout(box);
    for (int slot = 0; slot < kRoomPerGroup; ++slot) {
        const int number = first + slot;
        auto* button = new QRadioButton(box);
        layout->addWidget(button);
        if (number <= last) {
            button->setText(kChoices[number].text());
            button->setObjectName(QStringLiteral("optChoice%1").arg(number));
            choices.append(button);
        } else {
            button->hide();
        }
    }
    // Works only when choices already held exactly first entries on entry, so the constructor must
    // build the groups in ascending order. The preset also means each group has an answer if the
    // user just presses OK.
    choices.at(first)->setChecked(true);
    return box;
}

} // namespace

frmBuchungsNachfrage::frmBuchungsNachfrage(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmBuchungsNachfrage"));
    setWindowTitle(LangText{"Automatisches Buchen", "registrazione automatica"}.text());
    Globales::SetHelpTopic(this, kInquiryHelpContext);
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    tooMuch_ = group(this, choices_, 0, kFirstTooLittle - 1);
    tooLittle_ = group(this, choices_, kFirstTooLittle, int(std::size(kChoices)) - 1);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &frmBuchungsNachfrage::Ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(tooMuch_);
    layout->addWidget(tooLittle_);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // This is the class's own update, not the repaint of QWidget. With the remainder still zero it
    // starts on the too-little group.
    update();
}

void frmBuchungsNachfrage::Differenz(Cents remainder) {
    differenz_ = remainder;
    update();
}

void frmBuchungsNachfrage::Waehrung(int waehrung) {
    waehrung_ = waehrung;
    update();
}

QString frmBuchungsNachfrage::Text() const {
    return text_->text();
}

void frmBuchungsNachfrage::update() {
    // Zero counts as too little. Ok repeats this test, so both must change together or the answer
    // would be read from the hidden group.
    const bool tooMuch = differenz_ > Cents();
    tooMuch_->setVisible(tooMuch);
    tooLittle_->setVisible(!tooMuch);
    const QString currency = waehrung_ == 0 ? QStringLiteral(" ATS") : QStringLiteral(" EUR");
    try {
        // The sentence already says too much or too little, so the sign is dropped: a remainder of
        // -12.50 goes in as 12.5. If formatting throws, the label keeps its earlier text.
        text_->setText(clsStringFunktionen().sprintf((tooMuch ? kTooMuch : kTooLittle).text(),
                                                     {currency, differenz_.abs().toDouble()}));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}

void frmBuchungsNachfrage::Ok() {
    const int first = differenz_ > Cents() ? 0 : kFirstTooLittle;
    const int last = differenz_ > Cents() ? kFirstTooLittle - 1 : int(choices_.size()) - 1;
    // Both groups hold a checked button at the same time, so the scan must stay within the visible
    // one. For a remainder of -5.00 it runs from 2 to 4, and a check on button 3 gives 3.
    auswahl_ = first;
    for (int number = first; number <= last; ++number)
        if (choices_.at(number)->isChecked())
            auswahl_ = number;
    accept();
}

std::optional<int> frmBuchungsNachfrage::Ask(Cents remainder, int waehrung) {
    frmBuchungsNachfrage dialog;
    dialog.Waehrung(waehrung);
    dialog.Differenz(remainder);
    // Closing without OK returns an empty value, which the caller can tell apart from answer 0.
    if (Interaction::current().runModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.Auswahl();
}
