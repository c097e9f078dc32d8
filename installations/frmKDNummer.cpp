/*
 * Keeps the number twice, as text in the box and as number_, and lets only Uebernehmen carry the
 * text over into number_. The caller sets the old number before showing the dialog and reads it
 * back afterwards. Cancelling therefore returns the number that was set.
 */
#include "installations/frmKDNummer.h"

#include "core/ui/LineEditBox.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/Validators.h"
#include "core/util/ValueReading.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmKDNummer::frmKDNummer(QWidget* parent) : QDialog(parent), box_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("frmKDNummer"));
    setWindowTitle(QStringLiteral("Neue Anlagennummer"));
    box_->setObjectName(QStringLiteral("txtKesselnummer"));
    box_->setAlignment(Qt::AlignRight);
    auto* enter = new QPushButton(QStringLiteral("OK"), this);
    enter->setObjectName(QStringLiteral("ENTER"));
    enter->setDefault(true);
    auto* escape = new QPushButton(QStringLiteral("Abbrechen"), this);
    escape->setObjectName(QStringLiteral("ESC"));
    auto* help = new QPushButton(QStringLiteral("Hilfe"), this);
    help->setObjectName(QStringLiteral("F1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Neue Anlagennummer:"), this));
    layout->addWidget(box_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(enter);
    buttons->addWidget(escape);
    layout->addLayout(buttons);
    // The dialog closes only on a valid number; otherwise it stays open with the focus back in the
    // box.
    connect(enter, &QPushButton::clicked, this, [this] {
        if (Uebernehmen())
            accept();
    });
    connect(escape, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { Globales::ShowHelp(); });
    Globales::SelectAllOnFocus(this);
}

void frmKDNummer::Kesselnummer(long number) {
    number_ = number;
    box_->setText(QString::number(number));
}

bool frmKDNummer::Uebernehmen() {
    LineEditBox box(*box_);
    // True means the text was refused: 0, 1000000 and an empty box fail, 1 and 999999 pass.
    if (Globales::ValidateIntegerField(box, {.allowEmpty = false, .min = 1, .max = 999999, .pattern = "0"})) {
        box_->setFocus();
        return false;
    }
    // Should the text not read as a number after all, number_ keeps its former value.
    number_ = long(Globales::ReadNumberText(box_->text()).value_or(number_));
    return true;
}
