#pragma once

#include "core/db/BoundStatement.h"
#include "handheld/frmElektronischeKKVerwaltung.h"
#include "handheld/tests/ExportFixture.h"
#include "handheld/tests/InstalledHandheld.h"

#include <QApplication>
#include <QDateTime>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTableView>
#include <QTest>
#include <memory>

// Journeymen with handheld databases for plan management, and the ways a
// user works its window: selecting rows, dropping them on another grid.
class PlanFixture : public ExportFixture {
protected:
    PlanFixture() {
        // The form registry's seed, empty here.
        QFile seed(env.file(QStringLiteral("Formulare.txt")));
        EXPECT_TRUE(seed.open(QIODevice::WriteOnly));
    }

    // A customer row of the journeyman's file; `termin` Null: none planned.
    void kunde(int journeyman, qint64 id, const QString& knr, const QString& name,
               const QDateTime& termin = QDateTime(QDate(2999, 12, 31), QTime(0, 0), Qt::UTC), bool erledigt = false) {
        SqliteConnection connection(file(journeyman));
        BoundStatement insert(connection, "INSERT INTO Kunden (ID, GeselleID, KNR, Name, Termin, Erledigt) "
                                          "VALUES (?, 0, ?, ?, ?, ?)");
        insert.execute(id, knr, name, termin, erledigt);
    }

    // The grid's rows as "KNR|Name|Termin" shown.
    static QStringList shown(const QTableView* grid) {
        QStringList rows;
        const QAbstractItemModel* model = grid->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 1; c < model->columnCount(); ++c)
                cells << model->index(r, c).data().toString();
            rows << cells.join('|');
        }
        return rows;
    }

    // Clicks the grid's rows, the first alone, the others with Ctrl.
    static void select(QTableView* grid, const QList<int>& rows) {
        grid->clearSelection();
        bool first = true;
        for (int row : rows) {
            const QRect place = grid->visualRect(grid->model()->index(row, 1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier,
                              place.center());
            first = false;
        }
    }

    // Drops what a drag from `from` carries onto the grid `onto`, as the
    // window system hands the drop over, and lets the window act on it.
    static void drop(JourneymanGrid* from, JourneymanGrid* onto) {
        std::unique_ptr<QMimeData> data(from->DragData());
        const QPointF at = onto->viewport()->rect().center();
        QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(onto->viewport(), &enter);
        QDropEvent dropped(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(onto->viewport(), &dropped);
        QApplication::processEvents();
    }

private:
    InstalledHandheld installed_;
};
