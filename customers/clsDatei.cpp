/*
 * Keeps a customer's linked files: reads their rows from table Dateien, shows them in an attached
 * tree and adds or deletes rows. Initialize opens the recordset that Count, FillListView and Add
 * work on, so it has to come first; Delete needs only the connection. The tree is borrowed and may
 * be absent. Database errors in Initialize, Add and Delete go to the error handler instead of the
 * caller.
 */
#include "customers/clsDatei.h"

#include "core/db/clsDatabase.h"
#include "core/ui/NameOnlyFileIconProvider.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"

#include <QFileInfo>
#include <QTreeWidget>

clsDatei::clsDatei() : db_(std::make_unique<clsDatabase>()), registration_(QStringLiteral("clsDatei")) {}

clsDatei::~clsDatei() = default;

void clsDatei::ListView(QTreeWidget* list) {
    list_ = list;
    // A new QTreeWidget has one column, so it gets both headers here; a tree already set up with
    // two or more keeps its own.
    if (list_ && list_->columnCount() < 2) {
        list_->setColumnCount(2);
        list_->setHeaderLabels({QStringLiteral("Dateiname"), QStringLiteral("Pfad")});
    }
}

void clsDatei::Initialize(long customerId) {
    customerId_ = customerId;
    try {
        rs_ = db_->GetConnection().OpenRecordset(QStringLiteral("SELECT * FROM Dateien WHERE KundenNr = ") +
                                                 QString::number(customerId) +
                                                 QStringLiteral(" ORDER BY Dateiname;"));
    } catch (const AppError& error) {
        // When opening throws, the assignment never happens and rs_ would still hold the previous
        // customer's rows; after the reset Count gives 0 and Add refuses.
        rs_.reset();
        clsErrHandler::Report(error);
    }
    if (list_)
        list_->clear();
}

int clsDatei::Count() const {
    return rs_ && rs_->IsOpen() ? rs_->RecordCount() : 0;
}

// Appends without clearing, so a second call without Initialize in between would list each file
// twice.
void clsDatei::FillListView() {
    if (!list_ || Count() == 0)
        return;
    // Icons from the names: a linked file is never opened to tell its type.
    const NameOnlyFileIconProvider& icons = NameOnlyFileIconProvider::instance();
    try {
        for (rs_->MoveFirst(); !rs_->Eof(); rs_->MoveNext()) {
            const QString path = rs_->Value(QStringLiteral("Pfad")).toString();
            auto* item =
                new QTreeWidgetItem(list_, {rs_->Value(QStringLiteral("Dateiname")).toString(), path});
            // The row's ID travels with the item as text behind a "#": ID 12 is stored as "#12".
            item->setData(0, Qt::UserRole,
                          QString(QStringLiteral("#") + rs_->Value(QStringLiteral("ID")).toString()));
            const QFileInfo file(path);
            item->setIcon(0, file.exists() ? icons.icon(file) : icons.icon(QFileIconProvider::File));
        }
    } catch (const AppError&) {
        // a link that cannot be read is left out
    }
}

long clsDatei::Add(long customerId, const QString& name, const QString& path) {
    try {
        if (!rs_)
            throw AppError(91, QStringLiteral("Die Dateiliste ist nicht geöffnet."),
                           QStringLiteral("clsDatei"));
        rs_->AddNew();
        rs_->SetValue(QStringLiteral("KundenNr"), QVariant::fromValue(customerId));
        rs_->SetValue(QStringLiteral("Dateiname"), name.left(255));
        rs_->SetValue(QStringLiteral("Pfad"), path.left(255));
        rs_->Update();
        return rs_->Value(QStringLiteral("ID")).toLongLong();
    } catch (const AppError& error) {
        // The failure may precede AddNew, hence the check; a row begun but not saved is dropped.
        if (rs_ && rs_->EditMode())
            rs_->CancelUpdate();
        clsErrHandler::Report(error);
        return 0;
    }
}

// Works by SQL on the connection; the tree item stays until the list is rebuilt. An ID that
// matches no row is neither logged nor reported.
void clsDatei::Delete(long id) {
    const QString sql =
        QStringLiteral("Delete from Dateien where ID = ") + QString::number(id) + QLatin1Char(';');
    try {
        long deleted = 0;
        db_->GetConnection().Execute(sql, &deleted);
        if (deleted > 0)
            Globales::WriteLog(sql + QStringLiteral("\r\nEs wurden ") + QString::number(deleted) +
                                   QStringLiteral(" Datensätze aus der Tabelle 'Dateien' gelöscht"),
                               4);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
}
