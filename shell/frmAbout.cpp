/*
 * Builds the about box in code and starts the external system-information program. The constructor
 * creates the labels and buttons, arranges them in nested layouts and connects the buttons.
 * StartSysInfo takes its command line from SystemInfoCommand; both are static, so they also work
 * without an open dialog.
 */
#include "shell/frmAbout.h"

#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "shell/ProgramVersion.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

namespace {

constexpr int kAboutHelpTopic = 130;

// The parent owns the label. The object name lets the label be found from outside, for instance
// with findChild.
QLabel* aboutLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Otherwise Qt guesses the format, and text that looks like HTML would be rendered as such.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// "7.01.0000" of the program.
QString aboutVersionNumbers() {
    // Minor and revision are padded with zeros to two and four digits, so 7, 12 and 34 give
    // "7.12.0034". Longer numbers are not cut.
    return QStringLiteral("%1.%2.%3")
        .arg(ProgramVersion::Major())
        .arg(ProgramVersion::Minor(), 2, 10, QLatin1Char('0'))
        .arg(ProgramVersion::Revision(), 4, 10, QLatin1Char('0'));
}

} // namespace

// The labels and buttons that other code can reach are created in the initialiser list, the rest
// in the body. The version and report generator labels both use aboutVersionNumbers and so show
// the same number.
frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent), lblVersion_(aboutLabel(this, QStringLiteral("lblVersion"),
                                              QString::fromUtf8(Globales::Lang("Version ", "versione ")) +
                                                  aboutVersionNumbers())),
      lblSysVer_(aboutLabel(this, QStringLiteral("lblSysVer"),
                            QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() +
                                QLatin1Char(' ') + QSysInfo::kernelVersion() + QLatin1Char(')'))),
      lblLLVersion_(
          aboutLabel(this, QStringLiteral("lblLLVersion"),
                     QString::fromUtf8(Globales::Lang("Berichtsgenerator ", "Generatore di stampe ")) +
                         aboutVersionNumbers())),
      cmdOK_(new QPushButton(QStringLiteral("OK"), this)),
      cmdSysInfo_(new QPushButton(QStringLiteral("&System-Info..."), this)) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QString::fromUtf8(Globales::Lang("Info zu Ruvol7100", "informazioni Ruvol7100")));
    Globales::SetHelpTopic(this, kAboutHelpTopic);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    // Makes the Enter key close the box.
    cmdOK_->setDefault(true);
    cmdSysInfo_->setObjectName(QStringLiteral("cmdSysInfo"));

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    // The image is the application's window icon, so it has to be set before the dialog is built;
    // with no icon the label stays empty.
    image->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    auto* title = aboutLabel(this, QStringLiteral("lblTitle"), QStringLiteral("Ruvol 7100"));
    // Works on a copy, because font() returns a const reference; the change takes effect only with
    // setFont. A base size of 10 points becomes 15.
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    title->setFont(titleFont);
    // Lang gets plain char literals, so its result goes through fromUtf8 to keep the umlauts and
    // accents. The line break inside the text holds because plain text labels respect it.
    auto* description =
        aboutLabel(this, QStringLiteral("lblDescription"),
                   QString::fromUtf8(Globales::Lang(
                       "Büro-Software für Rauchfangkehrerbetriebe: Kunden, Kehrtermine, "
                       "Leistungen, Fakturen und Buchhaltung.\nDAS Rauchfangkehrer-Softwarepaket!",
                       "Software gestionale per imprese di spazzacamini: clienti, scadenze, "
                       "prestazioni, fatture e contabilità.\nLA software per lo spazzacamino!")));
    auto* disclaimer = aboutLabel(
        this, QStringLiteral("lblDisclaimer"),
        QString::fromUtf8(Globales::Lang(
            "Warnung: Dieses Programm ist urheberrechtlich geschützt. Unerlaubte Vervielfältigung oder "
            "Weitergabe "
            "des Programms oder von Teilen daraus ist verboten und wird zivil- und strafrechtlich verfolgt.",
            "Avvertenza: questo programma è protetto dal diritto d'autore. La riproduzione o la "
            "distribuzione non "
            "autorizzata del programma o di sue parti è vietata e sarà perseguita civilmente e "
            "penalmente.")));

    auto* texts = new QVBoxLayout;
    // The order of this list is the order on the screen, from top to bottom.
    for (QLabel* label : {title, lblVersion_, lblSysVer_, lblLLVersion_, description})
        texts->addWidget(label);
    auto* top = new QHBoxLayout;
    // Holds the icon level with the title; without it the icon would be centred beside the taller
    // text column.
    top->addWidget(image, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdSysInfo_);
    // The stretch takes up the spare height, which keeps both buttons together at the top beside
    // the notice.
    buttons->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(disclaimer, 1);
    bottom->addLayout(buttons);
    // Given the dialog as parent, this becomes its main layout; the layouts added to it then
    // belong to it and need no delete.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);

    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
    // The box stays open while the other program is started.
    connect(cmdSysInfo_, &QPushButton::clicked, this, [] { StartSysInfo(); });
}

QString frmAbout::SystemInfoCommand() {
    return Registry::value(QStringLiteral("Options"), QStringLiteral("SystemInfoProgramm"),
                           QStringLiteral("hardinfo"))
        .trimmed();
}

void frmAbout::StartSysInfo() {
    // Splits at spaces but respects double quotes: "/opt/my tool/info" -x, quoted as shown, gives
    // the program /opt/my tool/info and the argument -x. A blank setting gives an empty list, and
    // first() must not be called on that, hence the check before it.
    const QStringList command = QProcess::splitCommand(SystemInfoCommand());
    if (!command.isEmpty() && Interaction::current().startProgram(command.first(), command.mid(1), false))
        return;
    // Reached both when the command is empty and when the start fails.
    Globales::ShowMessage(QString::fromUtf8("Systeminformationsprogramm zur Zeit nicht verfügbar."), 0,
                          QStringLiteral("Ruvol 7100"));
}
