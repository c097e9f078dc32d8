/*
 * Splits message style numbers into buttons, default result and icon, and holds the one
 * Interaction that callers reach through current(). install() swaps in another and hands back the
 * one it replaced, so a caller can restore it later. The slot starts out with the headless
 * implementation.
 */
#include "core/ui/Interaction.h"

#include <QDialog>
#include <QProcess>
#include <QUrl>
#include <cstdio>

namespace MsgStyle {

// The low four bits choose the buttons. An unknown value gives OK alone, so the list is never
// empty and defaultResultOf() can fall back to its first entry.
QList<int> buttonsOf(int style) {
    switch (style & 0x0F) {
    case OKCancel:
        return {MsgResult::OK, MsgResult::Cancel};
    case AbortRetryIgnore:
        return {MsgResult::Abort, MsgResult::Retry, MsgResult::Ignore};
    case YesNoCancel:
        return {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
    case YesNo:
        return {MsgResult::Yes, MsgResult::No};
    case RetryCancel:
        return {MsgResult::Retry, MsgResult::Cancel};
    default:
        return {MsgResult::OK};
    }
}

int defaultResultOf(int style) {
    const QList<int> buttons = buttonsOf(style);
    // YesNo + DefaultButton2 is 260; 260 & 0xF00 is 256, index 1, which is No. An index past the
    // last button falls back to the first.
    const int index = (style & 0xF00) / 256;
    return buttons.value(index < buttons.size() ? index : 0);
}

int iconOf(int style) {
    // Compare the result as a whole: Exclamation (48) contains the bits of Critical (16) and
    // Question (32).
    return style & 0x70;
}

} // namespace MsgStyle

namespace {

// Used until the program or a test installs something better: answers every
// question with its default button and never blocks.
class HeadlessInteraction final : public Interaction {
public:
    int message(const QString& text, int style, const QString& title) override {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(title), qPrintable(text));
        return MsgStyle::defaultResultOf(style);
    }
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }
    bool printDialog(QPrinter&, const QString&) override { return false; }
    int runModal(QDialog&) override { return QDialog::Rejected; }
    bool startProgram(const QString& program, const QStringList& arguments, bool wait,
                      int* exitCode) override {
        if (!wait)
            return QProcess::startDetached(program, arguments);
        QProcess process;
        process.start(program, arguments);
        // -1 waits without a time limit. On false, *exitCode keeps its old value.
        if (!process.waitForFinished(-1))
            return false;
        if (exitCode)
            *exitCode = process.exitCode();
        return true;
    }
    bool openDocument(const QString&) override { return false; }
};

std::unique_ptr<Interaction>& installed() {
    static std::unique_ptr<Interaction> impl = std::make_unique<HeadlessInteraction>();
    return impl;
}

} // namespace

Interaction& Interaction::current() {
    return *installed();
}

std::unique_ptr<Interaction> Interaction::install(std::unique_ptr<Interaction> implementation) {
    if (!implementation)
        implementation = std::make_unique<HeadlessInteraction>();
    // The parameter now holds the former implementation, and its ownership passes to the caller.
    std::swap(installed(), implementation);
    return implementation;
}
