#include "core/ui/GuiInteraction.h"

#include "core/base/LangText.h"
#include "core/ui/CallerAsksBeforeReplacing.h"
#include "core/ui/HeldMessages.h"
#include "core/ui/NameOnlyFileIconProvider.h"
#include "core/ui/NeverBlock.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "core/ui/frmMsgBox.h"
#include "core/util/ProtectedFiles.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QPrintDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Nothing may wait for the office while this workstation holds the write
// lock: every other workstation's save would wait as long. An operation asks
// before its write begins; what asks inside one anyway is answered as
// cancelled and written to the log, so the fault is found.
bool refusedWhileWriting(const char* kind, const QString& text) {
    if (!HeldMessages::Writing())
        return false;
    Globales::WriteLog(QStringLiteral("Während eines Schreibvorgangs nicht gefragt (%1): %2")
                           .arg(QLatin1String(kind), text),
                       3);
    return true;
}

} // namespace

int GuiInteraction::message(const QString& text, int style, const QString& title) {
    const QList<int> buttons = MsgStyle::buttonsOf(style);
    if (buttons.size() > 1 && refusedWhileWriting("question", text))
        return buttons.contains(MsgResult::Cancel) ? int(MsgResult::Cancel) : int(MsgResult::None);
    NeverBlock::refuseIfEnabled("message", title + QStringLiteral(": ") + text);
    frmMsgBox box(QApplication::activeWindow());
    box.setMsgTitle(title);
    box.setMsgText(text);
    box.setMsgButtons(style);
    box.exec();
    return box.msgResult();
}

std::optional<QString> GuiInteraction::inputText(const QString& prompt, const QString& title,
                                                 const QString& defaultText) {
    if (refusedWhileWriting("input box", prompt))
        return std::nullopt;
    NeverBlock::refuseIfEnabled("input box", title + QStringLiteral(": ") + prompt);
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal,
                                               defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

namespace {

// Qt's own file dialog, never the desktop's (which runs in this process and
// reads files for their icons), with icons from the names alone: see
// NameOnlyFileIconProvider.
void prepareFileDialog(QFileDialog& dialog, QFileDialog::AcceptMode accept, QFileDialog::FileMode mode) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    NameOnlyFileIconProvider::applyTo(&dialog);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
}

// Runs a file picker; the path chosen, "" when cancelled. The picker speaks
// the firm's language whatever window opens it.
QString pickedPath(const QString& caption, const QString& folder, const QString& filter,
                   QFileDialog::AcceptMode accept, QFileDialog::FileMode mode) {
    const Globales::TextLanguageScope firms(Globales::FirmLanguage);
    QFileDialog dialog(QApplication::activeWindow(), caption, folder, filter);
    WindowLanguage::Declare(&dialog, Globales::FirmLanguage);
    prepareFileDialog(dialog, accept, mode);
    if (accept == QFileDialog::AcceptSave && CallerAsksBeforeReplacing::active())
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

// The exports propose their files in the documents folder, which a new
// account may not have yet; the dialog would then open the program's own
// folder instead, so the folder is made first.
void makeMissingDocumentsFolder(const QString& suggestion) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || QFileInfo(suggestion).absolutePath() != QDir(documents).absolutePath())
        return;
    QDir().mkpath(documents);
}

} // namespace

QString GuiInteraction::chosenPath(const QString& path) {
    // Reading or writing a file of the open database by a descriptor of its
    // own would cost the program its database locks (and an export over it
    // would destroy it).
    if (!path.isEmpty() && ProtectedFiles::contains(path)) {
        message(QString::fromUtf8(Globales::Lang("Die Datei '%1' gehört zu einer geöffneten Datenbank des "
                                                 "Programms und kann hier nicht verwendet werden.",
                                                 "Il file '%1' appartiene a un database aperto del programma "
                                                 "e non può essere usato qui."))
                    .arg(QDir::toNativeSeparators(path)),
                48, QStringLiteral("Ruvol 7100"));
        return QString();
    }
    return path;
}

QString GuiInteraction::openFileName(const QString& caption, const QString& folder, const QString& filter) {
    if (refusedWhileWriting("file picker", caption))
        return QString();
    NeverBlock::refuseIfEnabled("file picker", caption);
    return chosenPath(
        pickedPath(caption, folder, filter, QFileDialog::AcceptOpen, QFileDialog::ExistingFile));
}

QString GuiInteraction::saveFileName(const QString& caption, const QString& suggestion,
                                     const QString& filter) {
    if (refusedWhileWriting("file picker", caption))
        return QString();
    NeverBlock::refuseIfEnabled("file picker", caption);
    makeMissingDocumentsFolder(suggestion);
    return chosenPath(pickedPath(caption, suggestion, filter, QFileDialog::AcceptSave, QFileDialog::AnyFile));
}

QString GuiInteraction::folderName(const QString& caption, const QString& folder) {
    if (refusedWhileWriting("folder picker", caption))
        return QString();
    NeverBlock::refuseIfEnabled("folder picker", caption);
    return chosenPath(
        pickedPath(caption, folder, QString(), QFileDialog::AcceptOpen, QFileDialog::Directory));
}

bool GuiInteraction::printDialog(QPrinter& printer, const QString& title) {
    if (refusedWhileWriting("print dialog", title))
        return false;
    NeverBlock::refuseIfEnabled("print dialog", title);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    NameOnlyFileIconProvider::applyTo(&dialog); // its "print to file" completer lists folders
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}

int GuiInteraction::runModal(QDialog& dialog) {
    if (refusedWhileWriting("dialog", dialog.windowTitle()))
        return QDialog::Rejected;
    NeverBlock::refuseIfEnabled("dialog", dialog.windowTitle());
    NameOnlyFileIconProvider::applyTo(&dialog);
    Globales::PrepareToShow(&dialog);
    return dialog.exec();
}

bool GuiInteraction::startProgram(const QString& program, const QStringList& arguments, bool wait,
                                  int* exitCode) {
    if (!wait)
        return QProcess::startDetached(program, arguments);
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        return false;
    // Keep the windows painted while the outside program runs.
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(100))
        QApplication::processEvents();
    if (exitCode)
        *exitCode = process.exitCode();
    return true;
}

bool GuiInteraction::openDocument(const QString& path) {
    // A web address goes to the desktop's browser as it stands.
    const QUrl web(path, QUrl::StrictMode);
    if (web.isValid() && (web.scheme() == QLatin1String("https") || web.scheme() == QLatin1String("http")))
        return QDesktopServices::openUrl(web);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
