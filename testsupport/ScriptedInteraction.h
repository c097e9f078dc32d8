#pragma once

#include "core/ui/Interaction.h"

#include <QDialog>
#include <QVariant>
#include <deque>
#include <functional>

// The test side of the interaction seam: records every request and answers
// from the queue the test filled. A message with only an OK button is
// answered OK on its own; any other request without a scripted answer fails
// the running test and gets the cancel-like answer, so nothing ever blocks.
// In a benchmark (NeverBlock's mode) such a request ends the process instead.
// A request reached inside a write transaction of this thread (a
// TransactionScope) fails the running test as well: nothing may wait for the
// user under the write lock.
class ScriptedInteraction final : public Interaction {
public:
    struct Request {
        QString
            kind; // "message", "input", "open", "save", "folder", "print", "dialog", "start", "open document"
        QString text; // message text, prompt, caption, program or path
        QString title;
        int style = 0;
        QStringList arguments; // a program's arguments; the folder or file a picker proposed
        int textLanguage = 0;  // the language its buttons and words are picked in (0 German, 1 Italian)
    };

    using DialogAction = std::function<int(QDialog&)>;

    void answerMessage(int result) {
        messages_.push_back([result](const QString&) { return result; });
    }
    // The next question is answered by the action, given its text: it may
    // check or wait for what happens while the question is open.
    using MessageAction = std::function<int(const QString& text)>;
    void answerMessageWith(MessageAction action) { messages_.push_back(std::move(action)); }
    void answerInput(const std::optional<QString>& text) { inputs_.push_back(text); }
    void answerFile(const QString& path) { files_.push_back(path); }
    void answerPrint(bool print) {
        prints_.push_back([print](QPrinter&) { return print; });
    }
    // The next print dialog is answered by the action, given the printer: it
    // may look at what the dialog would show, and returns whether to print.
    using PrintAction = std::function<bool(QPrinter&)>;
    void answerPrintWith(PrintAction action) { prints_.push_back(std::move(action)); }
    // The action may fill the dialog's controls and returns its result code.
    void answerDialog(DialogAction action) { dialogs_.push_back(std::move(action)); }
    void answerStart(bool started, int exitCode = 0) { starts_.push_back({started, exitCode}); }
    // Whether the next document opens; documents open when nothing is queued.
    void answerOpenDocument(bool opened) { opens_.push_back(opened); }

    const QList<Request>& requests() const { return requests_; }
    QStringList messageTexts() const;
    void clear();

    int message(const QString& text, int style, const QString& title) override;
    std::optional<QString> inputText(const QString& prompt, const QString& title,
                                     const QString& defaultText) override;
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& suggestion, const QString& filter) override;
    QString folderName(const QString& caption, const QString& folder) override;
    bool printDialog(QPrinter& printer, const QString& title) override;
    int runModal(QDialog& dialog) override;
    bool startProgram(const QString& program, const QStringList& arguments, bool wait,
                      int* exitCode = nullptr) override;
    bool openDocument(const QString& path) override;

private:
    // Keeps the request; one that waits for the user fails the running test
    // when it is reached inside a write transaction of this thread.
    void record(Request request, bool waits = true);
    QString nextFile(const QString& kind, const QString& caption, const QString& proposed);

    QList<Request> requests_;
    std::deque<MessageAction> messages_;
    std::deque<std::optional<QString>> inputs_;
    std::deque<QString> files_;
    std::deque<PrintAction> prints_;
    std::deque<DialogAction> dialogs_;
    std::deque<std::pair<bool, int>> starts_;
    std::deque<bool> opens_;
};
