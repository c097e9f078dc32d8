/*
 * Prepares and starts the invoice output for tests. The forms must be copied before Run builds its
 * form registry, and the settings built here are passed to Run, whose printer and registry last
 * for that one call.
 */
#include "billing/tests/ShippedInvoiceOutput.h"

#include "billing/LLDesignInvoicePrinter.h"
#include "reports/clsFormulare.h"
#include "testsupport/TestEnvironment.h"

#include <QDir>
#include <QFile>

namespace ShippedInvoiceOutput {

void CopyForms(const TestEnvironment& env) {
    const QDir forms(QStringLiteral(RUVOL_FORMS_DIR));
    for (const QString& name : forms.entryList(QDir::Files))
        QFile::copy(forms.filePath(name), env.file(name));
    // Listing with QDir::Files leaves out folders, so this subfolder needs its own pass, and it
    // must exist first because QFile::copy creates no folders.
    const QString remote = QStringLiteral("ListenFTP");
    QDir(env.folder()).mkpath(remote);
    for (const QString& name : QDir(forms.filePath(remote)).entryList(QDir::Files))
        QFile::copy(forms.filePath(remote + '/' + name), env.file(remote + '/' + name));
}

InvoiceOutputRun::Settings Settings(int kind, bool preview) {
    InvoiceOutputRun::Settings settings;
    settings.selection.kind = kind;
    settings.selection.onlyUnprinted = false;
    settings.selection.byFormMark = false;
    settings.selection.bankId = 1;
    settings.window.preview = preview;
    return settings;
}

InvoiceOutputRun::Outcome Run(Connection& connection, const InvoiceOutputRun::Settings& settings) {
    LLDesignInvoicePrinter printer;
    clsFormulare forms;
    InvoiceOutputRun run(printer, connection, forms);
    return run.Start(settings);
}

} // namespace ShippedInvoiceOutput
