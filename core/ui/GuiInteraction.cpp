#include "core/ui/GuiInteraction.h"

#include "core/ui/WindowHelpers.h"
#include "core/ui/frmMsgBox.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QPrintDialog>
#include <QProcess>
#include <QUrl>

int GuiInteraction::message(const QString& text, int style, const QString& title) {
    frmMsgBox box(QApplication::activeWindow());
    box.setMsgTitle(title);
    box.setMsgText(text);
    box.setMsgButtons(style);
    box.exec();
    return box.msgResult();
}

std::optional<QString> GuiInteraction::inputText(const QString& prompt, const QString& title,
                                                 const QString& defaultText) {
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal,
                                               defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString GuiInteraction::openFileName(const QString& caption, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filter);
}

QString GuiInteraction::saveFileName(const QString& caption, const QString& suggestion,
                                     const QString& filter) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, suggestion, filter);
}

QString GuiInteraction::folderName(const QString& caption, const QString& folder) {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, folder);
}

bool GuiInteraction::printDialog(QPrinter& printer, const QString& title) {
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}

int GuiInteraction::runModal(QDialog& dialog) {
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
