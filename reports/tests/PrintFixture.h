#pragma once

#include "testsupport/TestEnvironment.h"

#include <QString>
#include <QVariantList>

// A company database with a few customers (DS) and the firm settings (FS),
// and the places tests read and write report projects.
class clsLLDesign;

class PrintTest : public RuvolTest {
protected:
    // No dialogs, no preview, no paper: the print goes into a protected PDF file only.
    static void printToPdfOnly(clsLLDesign& print);
    void SetUp() override;

    // Runs statements on the company database.
    void execute(const QStringList& statements);
    // Writes a project file into the program folder; returns its path.
    QString writeProject(const QString& fileName, const QByteArray& json);
    // A shipped project of forms/.
    static QString shippedForm(const QString& fileName);
    // A file in the build folder, kept after the test for a reviewer.
    static QString outputFile(const QString& fileName);
    int dialogRequests() const;
};
