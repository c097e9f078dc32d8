#pragma once

#include "core/ui/Interaction.h"

#include <QDialog>
#include <QStringList>

// Answers whatever a window or command asks the way that changes nothing:
// cancel where offered, else no; no file, no printer, no dialog, no outside
// program. It keeps the texts of the messages it answered.
class CautiousInteraction final : public Interaction {
public:
    QStringList messages;

    int message(const QString& text, int style, const QString&) override {
        messages.append(text);
        const QList<int> buttons = MsgStyle::buttonsOf(style);
        for (const int careful : {int(MsgResult::Cancel), int(MsgResult::No), int(MsgResult::Abort)})
            if (buttons.contains(careful))
                return careful;
        return buttons.first();
    }
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }
    bool printDialog(QPrinter&, const QString&) override { return false; }
    int runModal(QDialog&) override { return QDialog::Rejected; }
    bool startProgram(const QString&, const QStringList&, bool, int*) override { return false; }
    bool openDocument(const QString&) override { return false; }
};
