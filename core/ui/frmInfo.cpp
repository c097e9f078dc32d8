/*
 * Lays out an information window and remembers whether the user wants to see it again. The
 * constructor builds the controls with the check box ticked; the caller then sets the text.
 * Closing runs through done, which copies the box's state into showNextTime_, where the caller
 * reads it afterwards.
 */
#include "core/ui/frmInfo.h"

#include "core/base/ProcessValues.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

frmInfo::frmInfo(QWidget* parent)
    : QDialog(parent), lblInfo_(new QLabel(this)),
      chkShowAga_(new QCheckBox(QString::fromUtf8(Globales::Lang(
                                    "Dieses Informationsfenster das nächste mal wieder anzeigen?",
                                    "Visualizzare questa finestra d'informazione anche la prossima volta?")),
                                this)),
      cmdOK_(new QPushButton(QStringLiteral("&OK"), this)),
      cmdHelp_(new QPushButton(
          QString::fromUtf8(Globales::Lang("&Mehr dazu...", "&Ulteriori informazioni...")), this)) {
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QString::fromUtf8(Globales::Lang("Information", "Informazione")));
    lblInfo_->setObjectName(QStringLiteral("lblInfo"));
    lblInfo_->setWordWrap(true);
    // Plain text keeps characters such as "<" in a message from being read as markup, which a
    // label would otherwise detect by itself.
    lblInfo_->setTextFormat(Qt::PlainText);
    chkShowAga_->setObjectName(QStringLiteral("chkShowAga"));
    // Matches the initial value of showNextTime_, so both agree before the window is first closed.
    chkShowAga_->setChecked(true);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    cmdHelp_->setObjectName(QStringLiteral("cmdHelp"));

    auto* imgInfo = new QLabel(this);
    imgInfo->setObjectName(QStringLiteral("imgInfo"));
    imgInfo->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));

    auto* textRow = new QHBoxLayout;
    textRow->addWidget(imgInfo, 0, Qt::AlignTop);
    textRow->addWidget(lblInfo_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdHelp_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(textRow, 1);
    layout->addWidget(chkShowAga_);
    layout->addLayout(buttons);

    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
    // "Mehr dazu..." has no further text to show.
}

void frmInfo::setTextToShow(const QString& text) {
    lblInfo_->setText(text);
}

QString frmInfo::TextToShow() const {
    return lblInfo_->text();
}

// OK, Escape and the window's close button all end here, through accept or reject. Reading the
// check box at this point therefore catches the choice however the window is closed.
void frmInfo::done(int result) {
    showNextTime_ = chkShowAga_->isChecked();
    QDialog::done(result);
}
