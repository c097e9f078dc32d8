/*
 * Turns stored signature bytes into a report value, prints it on a one-picture card and checks the
 * outcome twice: in the page items the engine laid out and in the pixels of the PNG written from
 * them. The log is read once after all cases have run, so its count covers the whole table.
 */
#include "reports/SignaturePicture.h"
#include "reports/engine/RenderedReport.h"
#include "reports/engine/ReportJob.h"
#include "reports/engine/ReportNames.h"
#include "reports/engine/ReportOutput.h"
#include "reports/engine/ReportProject.h"
#include "testsupport/TestEnvironment.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

using namespace ReportEngine;

namespace {

// The expectation on save catches a Qt build that cannot write the format, which would otherwise
// hand an empty array to the case.
QByteArray encoded(const char* format) {
    QImage signature(40, 20, QImage::Format_RGB32);
    signature.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(signature.save(&buffer, format)) << format;
    return bytes;
}

// A card with one signature picture 40 x 20 mm at (10, 10), rendered at 100 dpi.
struct PrintedCard {
    QList<PageItem> items;
    QImage page;
};

// The variable must be defined before printCard evaluates the picture's expression. The PNG is
// written from page 0 after the job has ended, then loaded back for the pixel checks.
PrintedCard printed(const ReportValue& value, const QString& png) {
    const ReportProject card = ReportProjectFile::fromJson(QJsonDocument::fromJson(R"({"format": "ruvol-report",
      "kind": "card", "page": {"width": 100, "height": 50}, "objects": [
        {"type": "picture", "x": 10, "y": 10, "w": 40, "h": 20, "expr": "EKK.Unterschrift"}]})")
                                                                 .object());
    ReportJob job(card);
    job.names().defineVariable(QStringLiteral("EKK.Unterschrift"), value);
    EXPECT_EQ(job.printCard(), JobResult::Ok);
    job.end();
    EXPECT_TRUE(ReportOutput::writePng(job.result(), 0, png, 100));
    return {job.result().pages.value(0), QImage(png)};
}

// Position on the 100 dpi page: 10 mm gives 39, 20 mm gives 79 and 30 mm gives 118.
int px(double mm) {
    return qRound(mm / 25.4 * 100);
}

// The device's bytes are read whatever picture format it wrote; bytes that
// are no picture print the frame with its text and are logged, never failing
// the print; no bytes print nothing.
TEST(SignaturePictureTest, StoredBytesPrintAsPictureFrameOrNothing) {
    TestEnvironment env;
    const struct {
        const char* name;
        QByteArray bytes;
        bool drawn;
        bool unreadable;
    } cases[] = {
        {"PNG", encoded("PNG"), true, false},
        {"BMP", encoded("BMP"), true, false},
        {"JPEG", encoded("JPEG"), true, false},
        {"no picture", QByteArray("\x01\x02 keine Unterschrift", 21), false, true},
        {"empty", QByteArray(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportValue value = SignaturePicture::Value(c.bytes, QStringLiteral("Signatur 7"));
        const PrintedCard card = printed(value, env.file(QStringLiteral("card.png")));
        ASSERT_FALSE(card.page.isNull());
        // The centre of the picture box, which spans 10 to 50 mm across and 10 to 30 mm down.
        const QColor middle = card.page.pixelColor(px(30), px(20));
        // Thresholds instead of pure blue, as JPEG is lossy. The red limit rules out white paper,
        // whose blue is high as well.
        EXPECT_EQ(c.drawn, middle.blue() > 200 && middle.red() < 60) << qPrintable(middle.name());
        const bool framed = std::any_of(card.items.cbegin(), card.items.cend(), [](const PageItem& item) {
            return item.kind == PageItem::Kind::Rectangle;
        });
        EXPECT_EQ(c.unreadable, framed);
        // The size is tested first, so items[1] is read only when it exists: the frame comes
        // first, its text second.
        EXPECT_EQ(c.unreadable, card.items.size() == 2 && card.items[1].text == SignaturePicture::kUnreadableText);
        if (c.unreadable) { // the frame's left edge is drawn
            EXPECT_LT(card.page.pixelColor(px(10), px(20)).lightness(), 128);
        }
        if (!c.drawn && !c.unreadable) {
            EXPECT_TRUE(card.items.isEmpty());
        }
    }
    QFile log(env.file(QStringLiteral("Logfile.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    // Exactly one entry over all five cases, so neither the empty bytes nor a readable picture may
    // log anything.
    EXPECT_EQ(logged.count(QStringLiteral("Unterschrift nicht lesbar")), 1) << qPrintable(logged);
    EXPECT_TRUE(logged.contains(QStringLiteral("Signatur 7"))) << qPrintable(logged);
}

} // namespace
