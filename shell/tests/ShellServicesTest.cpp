// The about box with its system-information program, the map of an address
// and the dispatch of both through the window catalogue.
#include "ShellFixture.h"
#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/ui/MapHook.h"
#include "shell/ProgramVersion.h"
#include "shell/ShellWindows.h"
#include "shell/frmAbout.h"
#include "shell/frmMap.h"

#include <QLabel>
#include <QPushButton>
#include <QSysInfo>

using ShellServices = ShellTest;

// Runs once per language, each row pairing the word put before the number with the window title,
// so a wrong language choice fails in both labels.
TEST_F(ShellServices, AboutBoxShowsVersionSystemAndEngineInTheFirmsLanguage) {
    // Cuts the leading word "Version " off, since the Italian box puts "versione " before the same
    // number. A text such as "Version 7.01.0002" leaves "7.01.0002".
    const QString numbers = ProgramVersion::VersionText().mid(QStringLiteral("Version ").size());
    for (const auto& [language, version, title] :
         {std::tuple{0, QStringLiteral("Version "), QStringLiteral("Info zu Ruvol7100")},
          std::tuple{1, QStringLiteral("versione "), QStringLiteral("informazioni Ruvol7100")}}) {
        // Set before the box is built, because its texts are read straight after construction.
        Globales::AktuelleSprache = language;
        frmAbout about;
        EXPECT_EQ(about.windowTitle(), title);
        EXPECT_EQ(about.lblVersion()->text(), version + numbers);
        EXPECT_TRUE(about.lblLLVersion()->text().endsWith(numbers));
        EXPECT_TRUE(about.lblSysVer()->text().startsWith(QSysInfo::prettyProductName()));
        EXPECT_TRUE(about.lblSysVer()->text().contains(QSysInfo::kernelVersion()));
    }
    // The language is a process-wide value, so it is put back for the tests that run later in the
    // same process.
    Globales::AktuelleSprache = 0;
}

TEST_F(ShellServices, SystemInfoStartsTheConfiguredProgramOrSaysItIsNotAvailable) {
    const QString notAvailable = QStringLiteral("Systeminformationsprogramm zur Zeit nicht verfügbar.");
    struct Case {
        const char* setting; // nullptr: not set
        // The scripted result of the start request. It has no effect in a row without a program,
        // where no start is expected.
        bool starts;
        // Empty means that no start request may be made at all.
        QString program;
        QStringList arguments;
    };
    // The unset row has to stay first: nothing removes the setting between rounds, so a later row
    // would still find the value of the one before. The quotes in the third row keep the blank
    // inside the path instead of splitting off an argument.
    const Case cases[] = {
        {nullptr, true, QStringLiteral("hardinfo"), {}},
        {"gnome-system-monitor --show-resources-tab",
         true,
         QStringLiteral("gnome-system-monitor"),
         {QStringLiteral("--show-resources-tab")}},
        {"\"/opt/Mein Info/info\"", false, QStringLiteral("/opt/Mein Info/info"), {}},
        {"   ", true, QString(), {}},
    };
    for (const Case& c : cases) {
        interaction().clear();
        if (c.setting)
            Registry::setValue(QStringLiteral("Options"), QStringLiteral("SystemInfoProgramm"),
                               QString::fromUtf8(c.setting));
        // An answer is queued only where a start is expected, so the blank setting leaves none
        // over.
        if (!c.program.isEmpty())
            interaction().answerStart(c.starts);
        frmAbout about;
        about.cmdSysInfo()->click();
        const auto& requests = interaction().requests();
        // Index at which the "not available" message is expected: 1 behind a failed start, 0 when
        // nothing was started.
        qsizetype next = 0;
        if (!c.program.isEmpty()) {
            ASSERT_GE(requests.size(), 1) << c.setting;
            EXPECT_EQ(requests.at(0).kind, QStringLiteral("start"));
            EXPECT_EQ(requests.at(0).text, c.program);
            EXPECT_EQ(requests.at(0).arguments, c.arguments);
            next = 1;
        }
        if (c.starts && !c.program.isEmpty()) {
            EXPECT_EQ(requests.size(), 1) << c.setting;
            continue;
        }
        ASSERT_EQ(requests.size(), next + 1) << (c.setting ? c.setting : "");
        EXPECT_EQ(requests.at(next).text, notAvailable);
        EXPECT_EQ(requests.at(next).style, 0);
    }
}

TEST_F(ShellServices, AboutCommandOpensTheAboutBoxModal) {
    ShellWindows::install();
    QString shown;
    // Queued before the command runs, since a modal box returns control only once it is answered.
    // The lambda writes to a local, which therefore has to outlive the call.
    interaction().answerDialog([&shown](QDialog& dialog) {
        shown = dialog.objectName();
        return int(QDialog::Accepted);
    });
    auto main = makeMain();
    main->Execute(990);
    EXPECT_EQ(shown, QStringLiteral("frmAbout"));
}

TEST_F(ShellServices, MapOpensAnOpenStreetMapSearchForTheAddress) {
    ShellWindows::install();
    // The last argument picks the country: false gives Austria, true gives Italy.
    const QString address = MapHook::AddressText(QStringLiteral("Hauptstraße 1"), QStringLiteral("8010"),
                                                 QStringLiteral("Graz"), false);
    EXPECT_EQ(address, QStringLiteral("Hauptstraße 1,8010 Graz, Austria"));
    EXPECT_EQ(MapHook::AddressText(QStringLiteral("Via Roma 2"), QStringLiteral("39100"),
                                   QStringLiteral("Bozen"), true),
              QStringLiteral("Via Roma 2,39100 Bozen, Italy"));

    EXPECT_TRUE(MapHook::Show(address));
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_EQ(interaction().requests().first().kind, QStringLiteral("open document"));
    // UTF-8 for the "ß"; the comma, blank and "&" cannot break the query.
    EXPECT_EQ(
        interaction().requests().first().text,
        QStringLiteral(
            "https://www.openstreetmap.org/search?query=Hauptstra%C3%9Fe%201%2C8010%20Graz%2C%20Austria"));

    frmMap map;
    // Each of these characters has a meaning of its own in a URL. Left unencoded, "&" would end
    // the query value and "#" would cut off the rest as a fragment.
    map.setAdressinfo(QStringLiteral("A&B=1?x#y"));
    EXPECT_EQ(map.Url(), QStringLiteral("https://www.openstreetmap.org/search?query=A%26B%3D1%3Fx%23y"));

    // The request of the first address is still recorded, so it is cleared before a blank address
    // is shown to open nothing.
    interaction().clear();
    EXPECT_FALSE(MapHook::Show(QStringLiteral("  ")));
    EXPECT_TRUE(interaction().requests().isEmpty());
}
