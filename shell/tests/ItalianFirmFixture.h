#pragma once

#include "core/base/ProcessValues.h"
#include "core/ui/Interaction.h"
#include "core/ui/WindowCatalog.h"
#include "ledger/tests/support/LedgerFixture.h"
#include "shell/CommandTable.h"
#include "shell/Subsystems.h"

#include <QFile>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

// An Italian firm with every subsystem installed and a customer, as the
// office meets its windows: no report form registered (the prints say so),
// the windows the menu commands hand to the main window framed in its
// workspace as the main window frames them (and kept in `hosted`), and every
// question answered the way that changes nothing and stays.
class ItalianFirmFixture : public LedgerFixture {
public:
    using LedgerFixture::addRow;
    using LedgerFixture::eur;
    using LedgerFixture::exec;
    using LedgerFixture::interaction;

    ItalianFirmFixture() {
        Subsystems::InstallAll();
        previousHost_ = WindowCatalog::setWindowHostHook({[this](QWidget* window) {
                                                              hosted.append(window);
                                                              workspace_.addSubWindow(window)->show();
                                                          },
                                                          [](QWidget*) {}});
        workspace_.show();
        customer = addCustomer("00120", "Maier");
        QFile seed(env.file(QStringLiteral("Formulare.txt")));
        EXPECT_TRUE(seed.open(QIODevice::WriteOnly));
        exec(QStringLiteral("UPDATE FS SET Code_Sprache = 1"));
        Globales::AktuelleSprache = Globales::Italian;
    }
    ~ItalianFirmFixture() override {
        Globales::AktuelleSprache = Globales::German;
        WindowCatalog::setWindowHostHook(std::move(previousHost_));
        for (const QPointer<QWidget>& window : hosted)
            delete window.data();
        WindowCatalog::registerMenuFiller(CommandTable::JourneymanMenuFiller, {});
    }

    // Cancel where a question offers it, else no.
    void answerCarefully(int questions = 12) {
        for (int i = 0; i < questions; ++i)
            interaction().answerMessageWith([this](const QString&) {
                const QList<int> buttons = MsgStyle::buttonsOf(interaction().requests().last().style);
                for (const int careful : {int(MsgResult::Cancel), int(MsgResult::No)})
                    if (buttons.contains(careful))
                        return careful;
                return buttons.first();
            });
    }

    long customer = 0;
    QList<QPointer<QWidget>> hosted;

private:
    QMdiArea workspace_;
    WindowCatalog::WindowHostHook previousHost_;
};
