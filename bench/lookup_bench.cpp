// One key press of the grid key search and of the auto-complete on lists of
// 20,000 rows: each should answer well within 5 ms.
#include "bench/firm/BenchMain.h"
#include "core/lookup/clsAutoComplete.h"
#include "core/ui/clsCoolKey.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 20000;

void send(QWidget& widget, int key, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&widget, &event);
}

QString name(int i) {
    return QStringLiteral("Kunde%1").arg(i, 5, 10, QChar(u'0'));
}

} // namespace

// The key plus what a list owner does on the change: find the first row of
// its sorted list that starts with the text and select it.
static void CoolKeyPressOnTwentyThousandRows(benchmark::State& state) {
    QStandardItemModel model(Rows, 2);
    for (int row = 0; row < Rows; ++row) {
        model.setItem(row, 0, new QStandardItem(QString::number(row)));
        model.setItem(row, 1, new QStandardItem(name(row)));
    }
    QTableView grid;
    grid.setModel(&model);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    clsCoolKey key;
    key.SetCoolGrid(&grid);
    key.SetSuchspalte(2);
    key.SuchBegriffChanged = [&](QString& text, int column) {
        int low = 0, high = Rows;
        while (low < high) {
            const int mid = (low + high) / 2;
            if (model.item(mid, column - 1)->text().compare(text, Qt::CaseInsensitive) < 0)
                low = mid + 1;
            else
                high = mid;
        }
        grid.selectRow(std::min(low, Rows - 1));
    };
    const QString typed = QStringLiteral("kunde1234");
    int i = 0;
    for (auto _ : state) {
        if (i == typed.size()) {
            state.PauseTiming();
            send(grid, Qt::Key_Escape, {});
            i = 0;
            state.ResumeTiming();
        }
        send(grid, typed.at(i).toUpper().unicode(), typed.mid(i, 1));
        ++i;
    }
}
BENCHMARK(CoolKeyPressOnTwentyThousandRows)->Unit(benchmark::kMicrosecond);

static void AutoCompleteKeyPressOnTwentyThousandValues(benchmark::State& state) {
    QWidget form;
    auto* box = new QLineEdit(&form);
    clsAutoComplete complete;
    QStringList values;
    for (int i = 0; i < Rows; ++i)
        values.append(name(i));
    complete.AddItems(values);
    complete.SetAutoCompleteTextbox(box);
    const QString typed = QStringLiteral("kunde1234");
    int i = 0;
    for (auto _ : state) {
        if (i == typed.size()) {
            state.PauseTiming();
            box->clear();
            i = 0;
            state.ResumeTiming();
        }
        send(*box, typed.at(i).toUpper().unicode(), typed.mid(i, 1));
        ++i;
    }
}
BENCHMARK(AutoCompleteKeyPressOnTwentyThousandValues)->Unit(benchmark::kMicrosecond);

// The worst key: the first letter, which every value starts with, so the
// drop-down lists all of them.
static void AutoCompleteFirstKeyMatchingAllValues(benchmark::State& state) {
    QWidget form;
    auto* box = new QLineEdit(&form);
    clsAutoComplete complete;
    QStringList values;
    for (int i = 0; i < Rows; ++i)
        values.append(name(i));
    complete.AddItems(values);
    complete.SetAutoCompleteTextbox(box);
    for (auto _ : state) {
        state.PauseTiming();
        box->clear();
        state.ResumeTiming();
        send(*box, Qt::Key_K, QStringLiteral("k"));
    }
}
BENCHMARK(AutoCompleteFirstKeyMatchingAllValues)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
