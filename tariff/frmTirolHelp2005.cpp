/*
 * Offers four separate jobs on planned and performed services, one button each in a numbered
 * frame; the window enforces no order among them. The first three open their own database object
 * per click and let TyrolChange2005 ask the user through askTyrol2005(), while the fourth runs at
 * once under a busy pointer. The third alone leaves something behind: the plan object, which later
 * clicks use again and which is told to stop when the window closes.
 */
#include "tariff/frmTirolHelp2005.h"

#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "services/clsDL_Soll.h"
#include "tariff/TyrolChange2005.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Handed to the tool as a callback, so the tool decides when to ask. Any answer other than Yes
// counts as no.
bool askTyrol2005(const QString& question) {
    return Globales::AskYesNo(question) == MsgResult::Yes;
}

// Speaks up for exactly 0; another value passes without a message from here.
void reportNothing(long deleted) {
    if (deleted == 0)
        Globales::ShowMessage(QStringLiteral("Es wurde nichts gelöscht."), MsgStyle::Information, QString());
}

} // namespace

frmTirolHelp2005::frmTirolHelp2005(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmTirolHelp2005"));
    setWindowTitle(QStringLiteral("Tarif Tirol 2005 Hilfmittel"));
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    Globales::AddKeyButtons(toolbar, this, {{"ESC", "Schließen"}}, [this](const QString&) { close(); });

    // The layout belongs to the box through its constructor and is reached again by box->layout()
    // when the buttons are added.
    const auto frame = [this](int number) {
        auto* box = new QGroupBox(QString::number(number), this);
        new QVBoxLayout(box);
        return box;
    };
    auto* one = frame(1);
    Command1 = new QPushButton(
        QStringLiteral("Alle Leistungen mit Leistungsvorgabe \"B\" und \"C\" aus den SOLL-Leistungen entfernen"), one);
    chkKoepfe = new QCheckBox(QStringLiteral("Leistungsköpfe mit auschließlich \"B\" und \"C\" komplett entfernen?"), one);
    one->layout()->addWidget(Command1);
    one->layout()->addWidget(chkKoepfe);
    auto* two = frame(2);
    Command2 = new QPushButton(
        QStringLiteral("Alle Leistungen mit Leistungsvorgabe \"B\" und \"C\" aus den IST-Leistungen entfernen"), two);
    two->layout()->addWidget(Command2);
    auto* three = frame(3);
    Command3 = new QPushButton(
        QStringLiteral("Alle noch nicht tarifberechneten oder unterschriebenen (EKK) IST-Leistungen neu erzeugen"), three);
    three->layout()->addWidget(Command3);
    auto* four = frame(4);
    Command4 = new QPushButton(QStringLiteral("Verweise auf Preisliste aktualisieren (SOLL und IST-Leistungen)"), four);
    four->layout()->addWidget(Command4);
    int n = 1;
    // The names follow the order of this list, so Command3 must stay in third place to be named
    // "Command3".
    for (QPushButton* button : {Command1, Command2, Command3, Command4})
        button->setObjectName(QStringLiteral("Command%1").arg(n++));
    chkKoepfe->setObjectName(QStringLiteral("chkKoepfe"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    for (QGroupBox* box : {one, two, three, four})
        layout->addWidget(box);

    connect(Command1, &QPushButton::clicked, this, [this] {
        clsDatabase db;
        reportNothing(TyrolChange2005(db).EntferneSoll(chkKoepfe->isChecked(), askTyrol2005));
    });
    connect(Command2, &QPushButton::clicked, this, [] {
        clsDatabase db;
        reportNothing(TyrolChange2005(db).EntferneIst(askTyrol2005));
    });
    connect(Command3, &QPushButton::clicked, this, [this] {
        // Created at the first click and kept in the window, because closeEvent() has to reach the
        // same object that generates the services.
        if (!plan_)
            plan_ = std::make_unique<clsDL_Soll>();
        clsDatabase db;
        TyrolChange2005(db).ErzeugeIst2005(*plan_, askTyrol2005);
    });
    connect(Command4, &QPushButton::clicked, this, [] {
        Globales::MouseBusy();
        TyrolChange2005::VerweiseAktualisieren();
        Globales::MouseNormal();
    });
}

// Defined here, where clsDL_Soll is a complete type, as deleting plan_ requires.
frmTirolHelp2005::~frmTirolHelp2005() = default;

void frmTirolHelp2005::closeEvent(QCloseEvent* event) {
    // Without a click on the third button there is no plan and nothing to stop. Otherwise the stop
    // goes out before the base class handles the closing.
    if (plan_)
        plan_->StopGeneration();
    QWidget::closeEvent(event);
}
