#pragma once

#include <QElapsedTimer>
#include <QString>
#include <memory>

class QProgressDialog;

// Progress of a print with a cancel button; it appears only on longer prints.
// The text and the bar change when the page, the text or the percentage does;
// the window system is let in a few times a second, not at every record.
class PrintProgress {
public:
    explicit PrintProgress(bool shown, const QString& title = QStringLiteral("Liste"));
    ~PrintProgress();
    PrintProgress(const PrintProgress&) = delete;
    PrintProgress& operator=(const PrintProgress&) = delete;

    // "Druck auf <printer>" and the page; false when the user cancelled. The
    // dialog takes the page and percentage when the events are processed,
    // not on every record: a card job has a page per record, and each new
    // label lays the dialog out again.
    bool update(int page, int percent);
    // A text of the caller's (the record being printed); false when the user cancelled.
    bool update(const QString& text, int percent);
    // Closes the dialog before the document goes to its medium: left open short
    // of 100 %, it would come up over the preview once its delay ran out.
    // Later updates do nothing.
    void close();

private:
    bool letEventsIn();

    std::unique_ptr<QProgressDialog> dialog_;
    QString printer_;
    QString text_;
    int page_ = -1;
    int percent_ = -1;
    bool shownOnce_ = false;
    QElapsedTimer sinceEvents_;
};
