#include "customers/ServiceSelection.h"
#include "customers/clsDS.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"
#include "services/clsDLSollIstVergleich.h"
#include "sweepcards/SweepDocuments.h"
#include "sweepcards/tests/support/SweepFixture.h"
#include "testsupport/PdfText.h"

#include <functional>

namespace {

using Routine = void (SweepDocuments::*)(const SweepArguments&);

// A planned month with interval 0 is due every year, as the generation and
// the tariff count it. Customer 4711 has one, 4712 a month due every year
// by interval 1 after him, so a print that stopped at the first shows
// neither.
class ZeroInterval : public SweepFixture {
protected:
    ZeroInterval() {
        setRegion(0, 1);
        addEntry("1000", {{"Preis1", 20}}); // the priced prints price 1000 to 1099
        for (const auto& [knr, name, interval] :
             {std::tuple{"4711", "Nullinger", 0}, std::tuple{"4712", "Huber", 1}}) {
            const qint64 id = addSweepCustomer(knr, {{"Name1", name}});
            customers << id;
            addPlan(id, "1010", {{3, "K"}}, interval, 2020, {{"Preis", 0}, {"Z1", 1}});
        }
        variablen.Add("Jahr", "2026", ReportEngine::ValueType::Text, {}, true, true);
        variablen.Add("KundeVon", "[Erster]", ReportEngine::ValueType::Text, {}, true, true);
        variablen.Add("KundeBis", "[Letzter]", ReportEngine::ValueType::Text, {}, true, true);
    }

    // The text of the shipped project printed by the routine to a PDF file.
    QString printed(const QString& formKey, const QString& project, Routine routine) {
        registerShippedForm(formKey, project);
        SweepArguments a = cardArguments(formKey);
        a.Variablen = &variablen;
        const QString pdf = env.file(project + ".pdf");
        printNextToPdf(pdf);
        SweepDocuments documents;
        documents.SetParameter1(dialogCriterion());
        (documents.*routine)(a);
        return PdfText::text(pdf).simplified();
    }

    // The customers the planned-versus-performed comparison of the year
    // shows, by name.
    QString compared() {
        QStringList names;
        for (const qint64 customer : customers) {
            clsDLSollIstVergleich comparison;
            if (comparison.InitializeForDS(customer, 2026))
                names << comparison.Result()->Value("Name1").toString();
        }
        return names.join(' ');
    }

    // The customers the customer list selects by a planned service in March.
    QString selected() {
        ServiceSelection::Input input;
        input.serviceFrom = input.serviceTo = 1010;
        input.mark = QStringLiteral("K");
        input.year = 2026;
        input.monthFrom = input.monthTo = 3;
        QString sql = ServiceSelection::Clause(input);
        clsDS list;
        QStringList names;
        if (list.Selection(sql, QString()))
            for (Recordset* rows = list.recordset(); !rows->Eof(); rows->MoveNext())
                names << rows->Value("Name1").toString();
        return names.join(' ');
    }

    QList<qint64> customers;
    clsLLVariablen variablen;
};

TEST_F(ZeroInterval, CountsAsEveryYearInThePrintsAndTheSelection) {
    ASSERT_TRUE(PdfText::available());
    const struct {
        const char* name;
        std::function<QString()> output;
    } cases[] = {
        {"small card",
         [&] {
             return printed("Kehrkartei Klein (6 Monate/Seite)", "KehrkarteiKlein6.crd",
                            &SweepDocuments::DruckKehrunterlagen);
         }},
        {"priced card",
         [&] {
             return printed("Kehrkartei Salzburg mit Preis (12 Monate/Seite)",
                            "KehrkarteiSalzburgPreis12.crd",
                            &SweepDocuments::DruckKehrunterlagenMitPreisProX);
         }},
        {"sweep list",
         [&] { return printed("Kehrliste", "Kehrliste.lst", &SweepDocuments::DruckKehrListe); }},
        {"priced sweep list",
         [&] {
             return printed("Kehrliste mit Preis", "KehrlistePreis.lst",
                            &SweepDocuments::DruckKehrListePreis);
         }},
        {"planned versus performed", [&] { return compared(); }},
        {"selection by services", [&] { return selected(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        interaction().clear();
        const QString output = c.output();
        for (const char* name : {"Nullinger", "Huber"})
            EXPECT_TRUE(output.contains(name)) << name << " in " << qPrintable(output);
        EXPECT_EQ(interaction().messageTexts(), QStringList());
    }
}

} // namespace
