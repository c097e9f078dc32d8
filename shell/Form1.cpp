/*
 * Builds a small window with one working button and a frame of sample controls. A click on the
 * button goes straight to the developer tools, which read the database and show the result
 * themselves, so the window keeps no state beyond the button pointer.
 */
#include "shell/Form1.h"

#include "shell/DeveloperTools.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Form1::Form1(QWidget* parent)
    : QWidget(parent), command1_(new QPushButton(QStringLiteral("Command1"), this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    command1_->setObjectName(QStringLiteral("Command1"));
    // Sample controls to try layouts on; they do nothing.
    auto* frame =
        new QGroupBox(QStringLiteral("Sicherheitstechnische Einrichtungen in Ordnung/Anmerkungen"), this);
    auto* frameLayout = new QVBoxLayout(frame);
    for (int i = 1; i <= 7; ++i) {
        frameLayout->addWidget(new QCheckBox(QStringLiteral("Check%1").arg(i), frame));
        // Adds an input line after Check3 and Check6.
        if (i % 3 == 0)
            frameLayout->addWidget(new QLineEdit(frame));
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(command1_);
    layout->addWidget(frame);
    connect(command1_, &QPushButton::clicked, this, [] { DeveloperTools::ShowEvidenzStatement(); });
}
