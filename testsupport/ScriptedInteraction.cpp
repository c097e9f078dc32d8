/*
 * Plays the user for the code under test. A request is recorded first and then takes the front
 * entry of the queue for its kind, so a test queues its answers beforehand, in the order the
 * requests will come; open, save and folder pickers share one queue. With an empty queue a program
 * start or a document counts as successful, and a message with a single button gets that button.
 * Other requests go to NeverBlock first, then fail the test and return a cancel-like answer.
 */
#include "testsupport/ScriptedInteraction.h"

#include "core/base/ProcessValues.h"
#include "core/ui/HeldMessages.h"
#include "core/ui/NeverBlock.h"

#include <gtest/gtest.h>

// ADD_FAILURE does not leave the function, so a request under the write lock is still recorded and
// answered.
void ScriptedInteraction::record(Request request, bool waits) {
    // A window waiting for the user inside a write transaction keeps every
    // other workstation from saving for as long as nobody answers.
    if (waits && HeldMessages::Writing())
        ADD_FAILURE() << request.kind.toStdString()
                      << " shown while the write lock is held: " << request.text.toStdString();
    // Taken at the moment of the request, since the language may have changed by the time the test
    // looks.
    request.textLanguage = Globales::TextLanguage();
    requests_.append(std::move(request));
}

QStringList ScriptedInteraction::messageTexts() const {
    QStringList out;
    for (const Request& r : requests_)
        if (r.kind == QLatin1String("message"))
            out.append(r.text);
    return out;
}

// Drops the answers still queued along with the records, so leftovers of one step cannot answer
// the next.
void ScriptedInteraction::clear() {
    requests_.clear();
    messages_.clear();
    inputs_.clear();
    files_.clear();
    prints_.clear();
    dialogs_.clear();
    starts_.clear();
    opens_.clear();
}

int ScriptedInteraction::message(const QString& text, int style, const QString& title) {
    record({QStringLiteral("message"), text, title, style, {}});
    if (!messages_.empty()) {
        // Taken off the queue before it runs, so an action that leads to another message meets the
        // next answer and not itself.
        const MessageAction answer = std::move(messages_.front());
        messages_.pop_front();
        return answer(text);
    }
    const QList<int> buttons = MsgStyle::buttonsOf(style);
    // One button leaves nothing to decide, so this comes before the refusal and the failure.
    if (buttons.size() == 1)
        return buttons.first();
    NeverBlock::refuseIfEnabled("question", text);
    ADD_FAILURE() << "unanswered question: " << text.toStdString();
    // Cancel where the message offers it, otherwise the last button that buttonsOf lists.
    return buttons.contains(MsgResult::Cancel) ? MsgResult::Cancel : buttons.last();
}

std::optional<QString> ScriptedInteraction::inputText(const QString& prompt, const QString& title,
                                                      const QString&) {
    record({QStringLiteral("input"), prompt, title, 0, {}});
    if (inputs_.empty()) {
        NeverBlock::refuseIfEnabled("input box", prompt);
        ADD_FAILURE() << "unanswered input box: " << prompt.toStdString();
        return std::nullopt;
    }
    // A queued nullopt is a user who cancels: the caller gets the same as from an empty queue, but
    // the test does not fail.
    if (!inputs_.front().has_value()) {
        inputs_.pop_front();
        return std::nullopt;
    }
    const QString answer = *inputs_.front();
    inputs_.pop_front();
    return answer;
}

// The kind only tells the pickers apart in the record, not in the queue. The proposed path is kept
// as the single argument, where a test can check it.
QString ScriptedInteraction::nextFile(const QString& kind, const QString& caption, const QString& proposed) {
    record({kind, caption, QString(), 0, {proposed}});
    if (files_.empty()) {
        NeverBlock::refuseIfEnabled("file picker", caption);
        ADD_FAILURE() << "unanswered file picker: " << caption.toStdString();
        return {};
    }
    QString answer = files_.front();
    files_.pop_front();
    return answer;
}

QString ScriptedInteraction::openFileName(const QString& caption, const QString& folder, const QString&) {
    return nextFile(QStringLiteral("open"), caption, folder);
}

QString ScriptedInteraction::saveFileName(const QString& caption, const QString& suggestion, const QString&) {
    return nextFile(QStringLiteral("save"), caption, suggestion);
}

QString ScriptedInteraction::folderName(const QString& caption, const QString& folder) {
    return nextFile(QStringLiteral("folder"), caption, folder);
}

bool ScriptedInteraction::printDialog(QPrinter& printer, const QString& title) {
    record({QStringLiteral("print"), title, title, 0, {}});
    if (prints_.empty()) {
        NeverBlock::refuseIfEnabled("print dialog", title);
        ADD_FAILURE() << "unanswered print dialog: " << title.toStdString();
        return false;
    }
    const PrintAction action = std::move(prints_.front());
    prints_.pop_front();
    return action(printer);
}

int ScriptedInteraction::runModal(QDialog& dialog) {
    record({QStringLiteral("dialog"), dialog.windowTitle(), dialog.windowTitle(), 0, {}});
    if (dialogs_.empty()) {
        NeverBlock::refuseIfEnabled("dialog", dialog.windowTitle());
        ADD_FAILURE() << "unanswered dialog: " << dialog.windowTitle().toStdString();
        return QDialog::Rejected;
    }
    DialogAction action = std::move(dialogs_.front());
    dialogs_.pop_front();
    // The dialog is not executed here: the action works on it directly, and its return value
    // stands for the result code.
    return action(dialog);
}

bool ScriptedInteraction::startProgram(const QString& program, const QStringList& arguments, bool wait,
                                       int* exitCode) {
    // Only a start that waits for the program's end counts as waiting under the write lock;
    // opening a document does not count.
    record({QStringLiteral("start"), program, QString(), 0, arguments}, wait);
    // exitCode stays untouched here, so the caller keeps the value it set before.
    if (starts_.empty())
        return true;
    const auto [started, code] = starts_.front();
    starts_.pop_front();
    if (exitCode)
        *exitCode = code;
    return started;
}

bool ScriptedInteraction::openDocument(const QString& path) {
    record({QStringLiteral("open document"), path, QString(), 0, {}}, false);
    if (opens_.empty())
        return true;
    const bool opened = opens_.front();
    opens_.pop_front();
    return opened;
}
