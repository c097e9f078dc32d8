#include "shell/ProgramStart.h"

#include "core/base/ProcessValues.h"
#include "core/base/RegionalLocale.h"
#include "core/base/Registry.h"
#include "core/db/CompanyNumber.h"
#include "core/tools/StaleTemporaryFiles.h"
#include "core/ui/GuardedApplication.h"
#include "core/ui/GuiInteraction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/InstanceList.h"
#include "shell/ProgramUpdate.h"
#include "shell/Subsystems.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"

#include <QApplication>
#include <QPointer>

namespace ProgramStart {

int StartCompanyNumber() {
    bool ok = false;
    const int number = Registry::value(QStringLiteral("Options\\TextBox_Values"),
                                       QStringLiteral("Firmennummer"), QStringLiteral("1"))
                           .trimmed()
                           .toInt(&ok);
    if (!ok || number < 0 || number > 99) {
        // Type mismatch, as reading the setting as a number would raise.
        clsErrHandler::Report(clsErrObject{
            13,
            QStringLiteral(
                "Die Einstellung \"Firmennummer\" ist keine Firmennummer; es wird Firma 1 verwendet."),
            QStringLiteral("Ruvol7100.Start"), 0});
        return 1;
    }
    return number;
}

int Run(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Ruvol7100"));
    // A new program version staged by the update goes in before anything
    // of the program folder is used (again, when the last swap broke off).
    ProgramUpdate::CompletePendingSwap();
    Interaction::install(std::make_unique<GuiInteraction>());
    RegionalLocale::loadFromSettings();
    InstanceList::reset();
    Subsystems::InstallAll();
    Globales::PinCompanyNumber(qint16(StartCompanyNumber()));
    Globales::ClearStaleTemporaryFiles();

    QPointer<frmSplash> splash = new frmSplash;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    frmMain mainWindow;
    QString error;
    if (!mainWindow.Initialize(&error)) {
        if (splash)
            splash->hide();
        Globales::ShowMessage(error, 64, QStringLiteral("Ruvol 7100"));
        if (splash)
            splash->close();
        return 1;
    }
    mainWindow.Load(splash);
    QApplication::processEvents();
    int exitCode = 1;
    try {
        exitCode = app.exec();
    } catch (...) {
        // Nothing should come this far (the application object catches what
        // escapes an event handler); what does is said, and the program
        // ends in order rather than being torn down.
        GuardedApplication::ReportUnexpected();
    }
    ProgramUpdate::CompletePendingSwap();
    return exitCode;
}

} // namespace ProgramStart
