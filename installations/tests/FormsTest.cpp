/*
 * Loads each shipped list project from the forms directory and checks its kind and its single
 * detail band, so a project that no longer parses is noticed without printing anything.
 */
#include "reports/engine/ReportProject.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The projects shipped for the lookup tables and the installation lists open
// as list projects with a detail band.
TEST(InstallationForms, OpenAsListProjects) {
    // The path is built from this source file's location, so the source tree must be present at
    // run time.
    const QDir forms(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../forms")));
    for (const char* file :
         {"Anlagenarten.lst", "Brennerarten.lst", "Brennstoffarten.lst", "Kesselbauarten.lst",
          "Tankarten.lst", "Situierungsarten.lst", "Zusatzheizungen.lst", "AnlassMessung.lst",
          "Messgeraete.lst", "KessellisteEinzeilig.lst", "KessellisteMehrzeilig.lst"}) {
        ReportEngine::ReportProject project;
        QString error;
        // The checks below read the project, so a failed load ends the test.
        ASSERT_EQ(
            ReportEngine::ReportProjectFile::load(forms.filePath(QString::fromUtf8(file)), project, &error),
            ReportEngine::ReportProjectFile::Status::Ok)
            << file << ": " << error.toStdString();
        EXPECT_EQ(project.kind, ReportEngine::ProjectKind::List) << file;
        EXPECT_EQ(project.bandsOf(ReportEngine::BandKind::Detail).size(), 1) << file;
    }
}

} // namespace
