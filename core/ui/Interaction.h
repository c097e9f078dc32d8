#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QDialog;
class QPrinter;

// Message style bits and results, with the values the program's messages use
// (the classic message-box constants).
namespace MsgStyle {
enum : int {
    OKOnly = 0,
    OKCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    DefaultButton1 = 0,
    DefaultButton2 = 256,
    DefaultButton3 = 512,
};
} // namespace MsgStyle

namespace MsgResult {
enum : int { None = 0, OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
} // namespace MsgResult

namespace MsgStyle {
// The results of the buttons a style shows, left to right.
QList<int> buttonsOf(int style);
// The result of the default button of a style.
int defaultResultOf(int style);
// The icon part of a style (0, Critical, Question, Exclamation, Information).
int iconOf(int style);
} // namespace MsgStyle

// The one seam for every modal interaction with the user: messages and
// questions, input boxes, file and folder pickers, print and other modal
// dialogs, and starting outside programs. The program installs the GUI side;
// tests install a scripted side that records what was asked and answers as
// the test says, so no test ever waits for a person.
class Interaction {
public:
    virtual ~Interaction() = default;

    // Shows a message with the given style bits; returns the MsgResult of the
    // button pressed (0 when the window was closed without one).
    virtual int message(const QString& text, int style, const QString& title) = 0;

    // An input box; nullopt when cancelled.
    virtual std::optional<QString> inputText(const QString& prompt, const QString& title,
                                             const QString& defaultText) = 0;

    // File and folder pickers; an empty text when cancelled.
    virtual QString openFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& suggestion,
                                 const QString& filter) = 0;
    virtual QString folderName(const QString& caption, const QString& folder) = 0;

    // The print dialog for a printer; true when the user chose to print.
    virtual bool printDialog(QPrinter& printer, const QString& title) = 0;

    // Runs any other modal dialog of the program; returns its result code
    // (QDialog::Accepted or Rejected).
    virtual int runModal(QDialog& dialog) = 0;

    // Starts an outside program; when wait is set, waits for it to end and
    // puts its exit code into *exitCode. False when it could not be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments, bool wait,
                              int* exitCode = nullptr) = 0;

    // Opens a document or folder with the program the system associates; an
    // http(s) address opens in the desktop's browser.
    virtual bool openDocument(const QString& path) = 0;

    // The installed implementation (a headless one that answers defaults and
    // writes the message to stderr until something else is installed).
    static Interaction& current();
    // Installs an implementation; returns the previous one.
    static std::unique_ptr<Interaction> install(std::unique_ptr<Interaction> implementation);
};
