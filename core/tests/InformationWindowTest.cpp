// The information window and its "show next time" switch per key.
#include "core/base/Registry.h"
#include "core/settings/InformationOnce.h"
#include "core/ui/frmInfo.h"
#include "testsupport/TestEnvironment.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using InformationWindow = RuvolTest;

TEST_F(InformationWindow, ShownUntilTheUserSwitchesItOffForItsKey) {
    // Each answer: whether the user leaves "show again" ticked, then OK.
    const auto answer = [this](bool showAgain, QString* text = nullptr) {
        // The answer is queued before the call that opens the window, so each expected window
        // needs its own answer() first.
        interaction().answerDialog([showAgain, text](QDialog& dialog) {
            auto& info = dynamic_cast<frmInfo&>(dialog);
            if (text)
                *text = info.findChild<QLabel*>(QStringLiteral("lblInfo"))->text();
            // Holds at every opening: the box starts ticked, and the user has to untick it to stop
            // the window.
            EXPECT_TRUE(info.chkShowAga()->isChecked());
            info.chkShowAga()->setChecked(showAgain);
            info.cmdOK()->click();
            return dialog.result();
        });
    };
    QString shownText;
    answer(true, &shownText);
    EXPECT_TRUE(Globales::ShowInformationOnce(QStringLiteral("Tarif"), QStringLiteral("Neue Tarife")));
    EXPECT_EQ(shownText, QStringLiteral("Neue Tarife"));
    // The window comes a second time because the first answer left the box ticked; this one
    // unticks it.
    answer(false);
    EXPECT_TRUE(Globales::ShowInformationOnce(QStringLiteral("Tarif"), QStringLiteral("Neue Tarife")));
    EXPECT_EQ(Registry::value(QStringLiteral("InfoFenster"), QStringLiteral("Tarif")),
              QStringLiteral("False"));

    // Forgets the windows asked for so far, so the empty list below speaks for the next call
    // alone.
    interaction().clear();
    EXPECT_FALSE(Globales::ShowInformationOnce(QStringLiteral("Tarif"), QStringLiteral("Neue Tarife")));
    EXPECT_TRUE(interaction().requests().isEmpty());

    // Another key, and the empty key kept as "default", are asked on their own.
    answer(false);
    EXPECT_TRUE(Globales::ShowInformationOnce(QString(), QStringLiteral("Hinweis")));
    EXPECT_TRUE(Registry::contains(QStringLiteral("InfoFenster"), QStringLiteral("default")));
    answer(true);
    EXPECT_TRUE(Globales::ShowInformationOnce(QStringLiteral("Mahnung"), QStringLiteral("Hinweis")));
    // Counted since clear(): one window for the empty key and one for "Mahnung", none for the
    // switched-off "Tarif".
    EXPECT_EQ(interaction().requests().size(), 2);
}
