/*
 * Drives the tool that gives many customers new classification values at once. The test goes
 * through its refusals first, then declines and finally confirms the question, reading DS to see
 * when values really change.
 */
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "customers/frmStatistikObjekte.h"
#include "customers/tests/support/CustomerFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

class ObjectStatisticsWindow : public CustomerFixture {
protected:
    ObjectStatisticsWindow() {
        a = addCustomer("1", "A");
        b = addCustomer("2", "B");
        // Only customer a gets a planned service, so b serves as the control that must stay
        // unchanged.
        exec(QStringLiteral("INSERT INTO DLSoll (KundenNr, LNR) VALUES (%1, '1230')").arg(a));
    }
    int objectType(long id) {
        return scalar(QStringLiteral("SELECT ObjektTyp FROM DS WHERE ID = %1").arg(id)).toInt();
    }
    long a = 0, b = 0;
};

TEST_F(ObjectStatisticsWindow, ClassificationToolAsksBeforeItChanges) {
    frmStatistikObjekte dialog;
    EXPECT_FALSE(dialog.HilfsmittelAusfuehren());
    EXPECT_EQ(interaction().messageTexts().value(0),
              "Markieren Sie zuerst die Felder, die Sie mit neuen Werten belegen wollen!");

    dialog.optSelektion[1]->setChecked(true);
    dialog.txtLeistungsnummer->setText("1??0");
    dialog.chkObjekttyp->setChecked(true);
    dialog.cmbObjekttyp->setCurrentIndex(3);
    dialog.chkBaujahr->setChecked(true);
    // A year that is not a number must stop the run with a message naming the field.
    dialog.txtBaujahr->setText("19x8");
    interaction().clear();
    EXPECT_FALSE(dialog.HilfsmittelAusfuehren());
    EXPECT_TRUE(interaction().messageTexts().value(0).contains("Baujahr"));

    dialog.txtBaujahr->setText("1998");
    interaction().clear();
    // The question gives the number of customers affected, here 1. Answering No must leave the
    // type at 0.
    interaction().answerMessage(MsgResult::No);
    EXPECT_FALSE(dialog.HilfsmittelAusfuehren());
    EXPECT_TRUE(interaction().messageTexts().value(0).contains("werden 1 Kunden geändert"))
        << qPrintable(interaction().messageTexts().value(0));
    EXPECT_EQ(objectType(a), 0);

    interaction().answerMessage(MsgResult::Yes);
    EXPECT_TRUE(dialog.HilfsmittelAusfuehren());
    EXPECT_EQ(objectType(a), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Anlagebaujahr FROM DS WHERE ID = %1").arg(a)).toInt(), 1998);
    EXPECT_EQ(objectType(b), 0);
}

} // namespace
