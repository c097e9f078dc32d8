#include "reports/engine/ReportProject.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The projects shipped for the reference tables and the statistics open as
// list projects with their detail bands.
TEST(ShippedForms, OpenAsListProjects) {
    const QDir forms(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../forms")));
    for (const char* file :
         {"Leistungsmuster.lst", "Zahlungsbedingungen.lst", "Gesellenstamm.lst", "Behoerden.lst",
          "Kennungen.lst", "Banken.lst", "Gesellenstatistik.lst", "Firmenstatistik.lst"}) {
        ReportEngine::ReportProject project;
        QString error;
        ASSERT_EQ(
            ReportEngine::ReportProjectFile::load(forms.filePath(QString::fromUtf8(file)), project, &error),
            ReportEngine::ReportProjectFile::Status::Ok)
            << file << ": " << error.toStdString();
        EXPECT_EQ(project.kind, ReportEngine::ProjectKind::List) << file;
        // The statistics print their subtotal rows through a second detail band.
        const bool statistics = QString::fromUtf8(file).endsWith(QLatin1String("statistik.lst"));
        EXPECT_EQ(project.bandsOf(ReportEngine::BandKind::Detail).size(), statistics ? 2 : 1) << file;
    }
}

} // namespace
