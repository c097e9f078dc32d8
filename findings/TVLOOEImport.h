#pragma once

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class Connection;
class JetDatabaseReader;

// Copies the objects of the outside findings program TVLOOE into the
// findings tables: each outside chimney and installation becomes or updates
// a BefundFang and BefundAnlage row of the customer with the object's
// customer number; the newest acceptance findings, measurement and
// inspection of an installation go into its row, an inspection's defect
// text becomes a defect of the customer (group 0, number "000").
//
// The outside tables are read once into maps keyed by their numbers; the
// company side is written one object at a time, each in its own
// transaction, so a failure leaves every customer done or untouched and the
// log names where the run stopped; a second run finds the rows it wrote by
// the matching rules and adds none. An empty outside value never replaces a
// stored one; the fixed values of a new row are written into new rows only.
class TVLOOEImport {
public:
    struct Counts {
        int objects = 0;   // objects whose customer was found and written
        int notFound = 0;  // objects whose customer number is unknown
        bool stopped = false;
        QString stoppedAt; // the customer number of the object that failed
    };

    TVLOOEImport(JetDatabaseReader& outside, Connection& company);
    ~TVLOOEImport();

    // Reads the outside tables; false (see Error) when one cannot be read.
    bool Load();
    // Writes the log line by line to the file and copies every object.
    Counts Run(QFile& log);
    const QString& Error() const { return error_; }

    // The number of an outside chimney or installation in the findings
    // tables: the leading number of its text, rounded half to even; 0 when
    // there is none.
    static int LeadingNumber(const QVariant& value);

    // The company side of a run (the target columns, the customers).
    class Writer;

private:
    struct Row {
        qint32 number = 0;
        QVariantList values;
    };
    struct Dated {
        QDateTime date; // invalid: the report has no date
        QVariantList values;
    };
    bool loadObjects();
    bool importObject(Writer& writer, qint64 customer, qint32 object);
    void importInstallation(Writer& writer, qint64 customer, int chimney, const Row& installation,
                            QHash<QPair<int, int>, qint64>& rows, QHash<QString, qint64>& defects);
    void defect(Writer& writer, qint64 customer, const QString& betrifft, const Dated& report,
                QHash<QString, qint64>& defects);
    bool loadChildren(const char* table, int parentColumn, int sortColumn, QHash<qint32, std::vector<Row>>& into);
    bool loadNewest(const char* table, int keyColumn, int dateColumn, QHash<qint32, Dated>& into,
                    const std::function<bool(const QVariantList&)>& accept = {});
    bool loadInspections(const char* table, QHash<qint32, Dated>& into);

    JetDatabaseReader& outside_;
    Connection& company_;
    QString error_;
    std::vector<std::pair<QString, qint32>> objects_; // customer number, object number
    QHash<qint32, std::vector<Row>> chimneys_;        // by object
    QHash<qint32, std::vector<Row>> installations_;   // by chimney
    QHash<qint32, Dated> acceptance_[3];              // oil, gas, solid fuel, by installation
    QHash<qint32, Dated> measurements_;               // by installation
    QHash<qint32, Dated> installationInspections_;    // by installation
    QHash<qint32, Dated> chimneyInspections_;         // by chimney
    QHash<qint32, QDateTime> reportDates_;            // inspection reports, while loading
};

// The command "TVLOOE-Daten in Befunddaten kopieren": asks, finds the outside
// database (the stored path, else a file dialog whose answer is kept), runs
// the import and opens its log.
void TVLOOEDatenImportieren();
