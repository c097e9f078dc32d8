// The workspace's tabs show a caption with an ampersand as it reads.
#include "core/ui/MdiTabCaptions.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <functional>

namespace {

QMdiSubWindow* addWindow(QMdiArea& area, const QString& caption) {
    auto* content = new QWidget;
    content->setWindowTitle(caption);
    QMdiSubWindow* window = area.addSubWindow(content);
    window->show();
    QApplication::processEvents();
    return window;
}

// A tab's text, as the tab bar shows it: "&&" is one ampersand, a lone "&"
// marks an access key and shows none.
QString shownTab(const QMdiArea& area, int index) {
    QString text = area.findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly)->tabText(index);
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

TEST(MdiTabCaptions, TabsShowAnAmpersandInACaptionAsItReads) {
    QMdiArea area;
    area.setViewMode(QMdiArea::TabbedView);
    new MdiTabCaptions(area);
    area.resize(800, 600);
    area.show();
    // A window whose own tabs must not be taken for the workspace's.
    QMdiSubWindow* first = addWindow(area, QStringLiteral("Kunden"));
    auto* inner = new QTabWidget(first->widget());
    inner->addTab(new QWidget, QStringLiteral("&Adresse"));
    QMdiSubWindow* second = addWindow(area, QStringLiteral("Tarifberechnung & Fakturierung Italien"));

    const struct {
        const char* name;
        std::function<void()> act;
        QStringList tabs;
    } steps[] = {
        {"opened", [] {}, {"Kunden", "Tarifberechnung & Fakturierung Italien"}},
        {"caption changed",
         [second] { second->widget()->setWindowTitle(QStringLiteral("A & B && C")); },
         {"Kunden", "A & B && C"}},
        {"view switched",
         [&area] {
             area.setViewMode(QMdiArea::SubWindowView);
             area.setViewMode(QMdiArea::TabbedView);
             area.findChild<MdiTabCaptions*>()->Sync();
         },
         {"Kunden", "A & B && C"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        QApplication::processEvents();
        QStringList shown;
        for (int index = 0; index < 2; ++index)
            shown << shownTab(area, index);
        EXPECT_EQ(shown, step.tabs);
    }
    EXPECT_EQ(inner->tabText(0), "&Adresse") << "a window's own tabs keep their access keys";
}

} // namespace
