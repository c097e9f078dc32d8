/*
 * Runs a one-time conversion over a fixed list of registered forms and can check a form list for
 * files that are not there. The toolbar buttons and outside callers both enter through press,
 * which hands over to convert or checkFormList. convert works in the window's own thread, reports
 * progress through the bar and label, and gathers its results for one closing message.
 */
#include "reports/frmFormularAnpassung.h"

#include "core/settings/clsOption.h"
#include "core/ui/ControlTags.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "reports/FormularAnpassung.h"
#include "reports/clsFormulare.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kAdjustTitle = QStringLiteral("Ruvol 7100");

} // namespace

frmFormularAnpassung::frmFormularAnpassung(QWidget* parent)
    : QDialog(parent), pbFiles_(new QProgressBar(this)), lblFilename_(new QLabel(this)) {
    setObjectName(QStringLiteral("frmFormularAnpassung"));
    setWindowTitle(QStringLiteral("Formularanpassung Update 1.2.x"));
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    // The three actions capture this and end in press, so a button, its shortcut and a direct call
    // take the same path.
    Globales::AddToolbarButtons(toolbar, this,
                                {ToolbarButton("ESC", "Abbrechen", QKeySequence(Qt::Key_Escape),
                                               [this] { press(QStringLiteral("ESC")); }),
                                 ToolbarButton("ENTER", "Konvertierung starten", QKeySequence(Qt::Key_Return),
                                               [this] { press(QStringLiteral("ENTER")); }),
                                 ToolbarButton("FORMULARE", "Formularliste prüfen", QKeySequence(),
                                               [this] { press(QStringLiteral("FORMULARE")); })});
    pbFiles_->setObjectName(QStringLiteral("pbFiles"));
    lblFilename_->setObjectName(QStringLiteral("lblFilename"));
    auto* progress = new QGroupBox(QStringLiteral("Fortschritt"), this);
    auto* progressLayout = new QVBoxLayout(progress);
    progressLayout->addWidget(pbFiles_);
    progressLayout->addWidget(lblFilename_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(progress);
    lblFilename_->clear();
    pbFiles_->setRange(0, 100);
    pbFiles_->setValue(0);
    // Must stay behind the creation of the widgets, since findChildren returns only those that
    // exist by now.
    Globales::LocalizeControls(findChildren<QWidget*>());
}

void frmFormularAnpassung::showEvent(QShowEvent* event) {
    Globales::CenterOnScreen(this);
    QDialog::showEvent(event);
}

// A key other than these three is ignored without a message.
void frmFormularAnpassung::press(const QString& key) {
    if (key == QLatin1String("ENTER"))
        convert();
    else if (key == QLatin1String("FORMULARE"))
        checkFormList();
    else if (key == QLatin1String("ESC"))
        reject();
}

// Looks up each form key in the registry, converts the file found there and adds up the changed
// lines. Forms drop out in three ways: an unregistered key and a path without a file are passed
// over silently, while a file that ConvertFile reports as Skipped is listed with its problem in
// the closing message.
void frmFormularAnpassung::convert() {
    using namespace FormularAnpassung;
    const QList<Form>& forms = Forms();
    clsFormulare registry;
    pbFiles_->setEnabled(true);
    // The bar counts indexes, not forms: with five forms it runs from 0 to 4, and the last one
    // fills it.
    pbFiles_->setRange(0, int(forms.size()) - 1);
    pbFiles_->setValue(0);
    int changedLines = 0;
    QString skipped;
    for (int i = 0; i < forms.size(); ++i) {
        const std::shared_ptr<clsFormular> form = registry.Item(forms[i].key);
        if (!form)
            continue;
        const QString path = form->FormularName;
        lblFilename_->setText(path);
        pbFiles_->setValue(i);
        // The loop keeps control until the last form, so without this call the label and bar would
        // not repaint in between.
        QApplication::processEvents();
        if (!QFileInfo(path).isFile())
            continue;
        const FileResult result = ConvertFile(path, forms[i].group);
        changedLines += result.changedLines;
        if (result.outcome == FileResult::Skipped)
            skipped += path + QStringLiteral(": ") + result.problem + QStringLiteral("\r\n");
    }
    pbFiles_->setEnabled(false);
    lblFilename_->clear();
    QApplication::processEvents();
    QString text = QStringLiteral("Die Formulare wurden erfolgreich konvertiert! Es wurden ") +
                   QString::number(changedLines) + QStringLiteral(" Zeilen überarbeitet!");
    // Skipped files do not replace the count of changed lines. They are appended below it, and the
    // icon turns from information to exclamation.
    if (!skipped.isEmpty())
        text += QStringLiteral("\r\n\r\nNicht konvertiert wurden:\r\n") + skipped;
    Globales::ShowGermanMessage(text, skipped.isEmpty() ? MsgStyle::Information : MsgStyle::Exclamation,
                                kAdjustTitle);
}

void frmFormularAnpassung::checkFormList() {
    const QString listFile = Interaction::current().openFileName(
        QString(), clsOption().ListLabelPath() + QStringLiteral("Formulare.txt"),
        QStringLiteral("Formularliste (*.txt)"));
    // A cancelled file dialog comes back as an empty name and ends the check quietly.
    if (listFile.isEmpty())
        return;
    QString missing;
    // The return value tells only whether the list could be read; the files not found arrive in
    // missing. A readable list with nothing missing therefore shows no message at all.
    if (!FormularAnpassung::MissingListedFiles(listFile, missing)) {
        Globales::ShowMessage(
            QStringLiteral("Die Formularliste \"%1\" kann nicht gelesen werden.").arg(listFile),
            MsgStyle::Exclamation, kAdjustTitle);
        return;
    }
    if (!missing.isEmpty())
        Globales::ShowMessage(missing, MsgStyle::Information, kAdjustTitle);
}
