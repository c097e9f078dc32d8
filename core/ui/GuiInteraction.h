#pragma once

#include "core/ui/Interaction.h"

// The interactive side of the seam, installed by the program at start.
class GuiInteraction : public Interaction {
public:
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
    // The path a picker chose, "" when it was cancelled or is refused.
    QString chosenPath(const QString& path);
};
