// The preview window on a small screen: the whole width of the page, so no
// column at the right edge is hidden.
#include "reports/engine/RenderedReport.h"
#include "reports/engine/ReportPreview.h"
#include "testsupport/TestEnvironment.h"

#include <QLabel>
#include <QScreen>
#include <QScrollArea>

using namespace ReportEngine;

namespace {

// Wraps the item in the two nested lists a report needs: the pages, and the items of the one page.
std::shared_ptr<RenderedReport> onePage(QSizeF pageSize, PageItem item) {
    auto report = std::make_shared<RenderedReport>();
    report->title = QStringLiteral("Liste");
    report->pageSize = pageSize;
    report->pages.append(QList<PageItem>{std::move(item)});
    return report;
}

PageItem textItem(const QString& text, const QRectF& rect) {
    PageItem item;
    item.text = text;
    item.rect = rect;
    return item;
}

} // namespace

using Preview = RuvolTest;

TEST_F(Preview, LandscapePageOpensWithItsWholeWidthOnTheScreen) {
    // The same page size upright and on its side, so the wide one shows whether the zoom follows
    // the width.
    for (const QSizeF& page : {QSizeF(210, 297), QSizeF(297, 210)}) {
        ReportPreview preview(onePage(page, textItem(QStringLiteral("x"), QRectF(10, 10, 20, 5))));
        preview.show();
        // The sizes are read after show(), since the layout of the scroll area is settled only
        // then. The available geometry leaves out task bars and the like.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(available.contains(preview.geometry())) << page.width();
        const auto* scroll = preview.findChild<QScrollArea*>();
        const auto* view = qobject_cast<QLabel*>(scroll->widget());
        ASSERT_NE(view, nullptr);
        // Only the width has to fit; a page taller than the viewport may scroll.
        EXPECT_LE(view->pixmap().width(), scroll->viewport()->width())
            << page.width() << " at " << preview.zoom();
    }
}
