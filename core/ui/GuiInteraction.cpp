#include "core/ui/GuiInteraction.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QPrintDialog>
#include <QProcess>
#include <QUrl>

namespace {

QMessageBox::StandardButton standardButtonOf(int result) {
    switch (result) {
    case MsgResult::OK:
        return QMessageBox::Ok;
    case MsgResult::Cancel:
        return QMessageBox::Cancel;
    case MsgResult::Abort:
        return QMessageBox::Abort;
    case MsgResult::Retry:
        return QMessageBox::Retry;
    case MsgResult::Ignore:
        return QMessageBox::Ignore;
    case MsgResult::Yes:
        return QMessageBox::Yes;
    case MsgResult::No:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

QMessageBox::Icon iconFor(int style) {
    switch (MsgStyle::iconOf(style)) {
    case MsgStyle::Critical:
        return QMessageBox::Critical;
    case MsgStyle::Question:
        return QMessageBox::Question;
    case MsgStyle::Exclamation:
        return QMessageBox::Warning;
    case MsgStyle::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int GuiInteraction::message(const QString& text, int style, const QString& title) {
    QMessageBox box(iconFor(style), title, text, QMessageBox::NoButton, QApplication::activeWindow());
    QMap<QAbstractButton*, int> results;
    for (int result : MsgStyle::buttonsOf(style))
        results.insert(static_cast<QAbstractButton*>(box.addButton(standardButtonOf(result))), result);
    box.setDefaultButton(standardButtonOf(MsgStyle::defaultResultOf(style)));
    box.exec();
    return results.value(box.clickedButton(), MsgResult::None);
}

std::optional<QString> GuiInteraction::inputText(const QString& prompt, const QString& title,
                                                 const QString& defaultText) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString GuiInteraction::openFileName(const QString& caption, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filter);
}

QString GuiInteraction::saveFileName(const QString& caption, const QString& suggestion, const QString& filter) {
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
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
