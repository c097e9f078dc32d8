/*
 * Runs through the form keys of EuroLayoutConversion, looks up a project file for each and has it
 * converted, showing the progress as it goes. The lookup comes from a hook shared by all windows
 * of this class, which must be installed before a conversion can find any file. The first file
 * that fails ends the run with its error text; otherwise the total of changed lines is reported.
 */
#include "core/tools/frmEuroZSKonvertieren.h"

#include "core/base/ProcessValues.h"
#include "core/tools/EuroLayoutConversion.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// A static inside a function is built on first use, so the hook can be installed at any point of
// the program's start.
frmEuroZSKonvertieren::LayoutPathHook& layoutPath() {
    static frmEuroZSKonvertieren::LayoutPathHook hook;
    return hook;
}

} // namespace

void frmEuroZSKonvertieren::InstallLayoutPathHook(LayoutPathHook hook) {
    layoutPath() = std::move(hook);
}

frmEuroZSKonvertieren::frmEuroZSKonvertieren(QWidget* parent)
    : QDialog(parent), pbFiles_(new QProgressBar(this)), lblFilename_(new QLabel(this)) {
    const WindowLanguage::Speaks german(this, Globales::German); // the window exists in German only
    setObjectName(QStringLiteral("frmEuroZSKonvertieren"));
    setWindowTitle(QStringLiteral("EURO € Übergangs-Zahlscheine"));
    auto* toolbar = new QToolBar(this);
    for (const auto& [key, text] : {std::pair{QStringLiteral("ENTER"), QStringLiteral("Konvertieren")},
                                    std::pair{QStringLiteral("ESC"), QStringLiteral("Schliessen")}}) {
        QAction* action = toolbar->addAction(text);
        action->setObjectName(key);
        // The lambda keeps its own copy, because key refers to an element of a list that is gone
        // by the time a button is pressed.
        const QString pressed = key;
        connect(action, &QAction::triggered, this, [this, pressed] { press(pressed); });
    }
    pbFiles_->setObjectName(QStringLiteral("pbFiles"));
    lblFilename_->setObjectName(QStringLiteral("lblFilename"));
    pbFiles_->setRange(0, 100);
    pbFiles_->setValue(0);
    auto* progress = new QGroupBox(QStringLiteral("Fortschritt"), this);
    auto* progressLayout = new QVBoxLayout(progress);
    progressLayout->addWidget(pbFiles_);
    progressLayout->addWidget(lblFilename_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(progress);
}

// The window is centred each time it is shown; it keeps no saved position.
void frmEuroZSKonvertieren::showEvent(QShowEvent* event) {
    Globales::CenterOnScreen(this);
    QDialog::showEvent(event);
}

void frmEuroZSKonvertieren::press(const QString& key) {
    if (key == QLatin1String("ENTER"))
        convert();
    else if (key == QLatin1String("ESC"))
        reject();
}

void frmEuroZSKonvertieren::convert() {
    const QStringList& keys = EuroLayoutConversion::FormKeys();
    pbFiles_->setEnabled(true);
    // The bar counts positions in the key list, not converted files: five keys give the range 0 to
    // 4, and the last key fills it.
    pbFiles_->setRange(0, int(keys.size()) - 1);
    pbFiles_->setValue(0);
    int converted = 0;
    for (int i = 0; i < keys.size(); ++i) {
        // Without a hook, or for a key without a form, the path stays empty. Such a key is passed
        // over and is no error.
        const QString path = layoutPath() ? layoutPath()(keys[i]) : QString();
        if (path.isEmpty())
            continue;
        lblFilename_->setText(path);
        pbFiles_->setValue(i);
        // The loop holds the user interface thread, so the file name and the bar are drawn only
        // when events are processed here.
        QApplication::processEvents();
        QString error;
        // The same counter goes into each call and is shown as the total at the end. On failure
        // the loop stops, and files converted before it are not put back here.
        if (!EuroLayoutConversion::ConvertFile(path, &converted, &error)) {
            lblFilename_->clear();
            Globales::ShowMessage(error, 48, QStringLiteral("Ruvol 7100"));
            return;
        }
    }
    pbFiles_->setEnabled(false);
    lblFilename_->clear();
    Globales::ShowMessage(QStringLiteral("Die Zahlscheine wurden erfolgreich konvertiert! Es wurden ") +
                              QString::number(converted) + QStringLiteral(" Zeilen überarbeitet!"),
                          64, QStringLiteral("Ruvol 7100"));
}
