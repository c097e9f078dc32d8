/*
 * Builds the controls for one price change and turns their state into a Recalculation::Choice. The
 * constructor connects the two main options to enableChanges(), which keeps the frame of four
 * changes usable while Option2 is checked. Chosen() later reads the checked button and its box;
 * the row index 0 to 3 ties caption, button, box and Change together.
 */
#include "pricelist/PriceChangeChoice.h"

#include "core/util/ValueReading.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

PriceChangeChoice::PriceChangeChoice(const QString& currency, double euroFactor, QWidget* parent)
    : QWidget(parent), euroFactor_(euroFactor) {
    option1_ =
        new QRadioButton(QString::fromUtf8("Preise in Euro(€) umrechnen mit Faktor lt. Firmenstamm"), this);
    option1_->setObjectName(QStringLiteral("Option1"));
    option2_ = new QRadioButton(QString::fromUtf8("Preise erhöhen/senken:"), this);
    option2_->setObjectName(QStringLiteral("Option2"));
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(option1_);
    kinds->addButton(option2_);
    frame_ = new QGroupBox(this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(frame_);
    const struct {
        const char* caption;
        bool percent;
    } changes[] = {{"erhöhen um", true}, {"senken um", true}, {"erhöhen um", false}, {"senken um", false}};
    // Rows 0 and 1 are percentages, rows 2 and 3 amounts, each pair with the increase first; the
    // table in Chosen() relies on this order.
    for (int i = 0; i < 4; ++i) {
        // The four buttons exclude each other because they share frame_ as parent, apart from
        // Option1 and Option2.
        option3_[size_t(i)] = new QRadioButton(QString::fromUtf8(changes[i].caption), frame_);
        option3_[size_t(i)]->setObjectName(QStringLiteral("Option3_%1").arg(i));
        text1_[size_t(i)] = new QLineEdit(QStringLiteral("0"), frame_);
        text1_[size_t(i)]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        text1_[size_t(i)]->setAlignment(Qt::AlignRight);
        auto* unit = new QLabel(changes[i].percent ? QStringLiteral("%") : currency, frame_);
        unit->setObjectName(QStringLiteral("Label1_%1").arg(i));
        grid->addWidget(option3_[size_t(i)], i, 0);
        grid->addWidget(text1_[size_t(i)], i, 1);
        grid->addWidget(unit, i, 2);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(option1_);
    layout->addWidget(option2_);
    layout->addWidget(frame_);
    connect(option1_, &QRadioButton::toggled, this, [this] { enableChanges(); });
    // The signal also fires when the button goes off, hence the test; coming back from Option1
    // selects row 0 again.
    connect(option2_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            option3_[0]->setChecked(true);
        enableChanges();
    });
    // Must follow the connections: its signal checks row 0, without which Chosen() would find no
    // change selected.
    option2_->setChecked(true);
}

void PriceChangeChoice::enableChanges() {
    frame_->setEnabled(option2_->isChecked());
}

std::optional<Recalculation::Choice> PriceChangeChoice::Chosen() const {
    using Recalculation::Change;
    Recalculation::Choice choice;
    choice.euroFactor = euroFactor_;
    // The conversion takes no number from the boxes, so unreadable text there cannot make it fail.
    if (option1_->isChecked()) {
        choice.change = Change::Euro;
        return choice;
    }
    static const Change changes[] = {Change::IncreasePercent, Change::DecreasePercent, Change::IncreaseAmount,
                                     Change::DecreaseAmount};
    for (int i = 0; i < 4; ++i) {
        if (!option3_[size_t(i)]->isChecked())
            continue;
        // Text in the boxes of the unchecked rows is never read.
        const std::optional<double> amount = Globales::ReadNumberText(text1_[size_t(i)]->text().trimmed());
        if (!amount)
            return std::nullopt;
        choice.change = changes[i];
        choice.amount = *amount;
        return choice;
    }
    return std::nullopt;
}
