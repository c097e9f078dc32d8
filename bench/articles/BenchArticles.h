#pragma once

#include "bench/firm/BenchFirm.h"
#include "testsupport/TestEnvironment.h"

#include <QString>
#include <algorithm>
#include <memory>

class DatabaseFile;
class clsDatabase;

// The article side of the benchmark firm: articles with their text lines,
// immediate invoices of the firm's customers with their lines (each line
// taken from an article, four in an invoice, nine in ten booked and
// numbered, the others open), and one
// invoice of 200 lines with an empty one beside it for the line window's
// loading, saving and copying. Rows go in by bulk SQL.
namespace BenchArticles {

struct Size {
    int customers = BenchFirm::Customers();
    int articles = 2000;
    int textLines = 5000;
    int invoices = customers;
    int invoiceLines = invoices * 4;

    // A tenth of the volume, to show that memory does not grow with it (of
    // a small firm, its fewest customers).
    static Size Tenth() {
        const int customers = std::max(BenchFirm::kFewestCustomers, BenchFirm::Customers() / 10);
        return {customers, 200, 500, customers, customers * 4};
    }
    int bigInvoice() const { return invoices + 1; } // 200 lines
    int copyTarget() const { return invoices + 2; } // no lines
};

constexpr int kBigInvoiceLines = 200;

// The company database of a firm of that size (customers, installations
// and measurements of the firm generator, then the articles), built once
// and kept like the firm's (see BenchFirm::Ensure).
QString Ensure(const Size& size);

constexpr int kRevision = 3;

void Fill(DatabaseFile& file, const Size& size);

// The article number of article i (1 and up).
QString ArticleNumber(int i);

// The test environment of the article benchmarks with the firm of one size
// installed as company 1 (copied anew when another size is asked for) and
// held open, as the program's main window holds it.
class Company {
public:
    void Install(const Size& size);
    QString File() const;

private:
    TestEnvironment env_;
    int installed_ = 0;
    std::unique_ptr<clsDatabase> program_;
};
Company& SharedCompany();

} // namespace BenchArticles
