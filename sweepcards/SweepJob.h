#pragma once

#include <QString>

namespace ReportEngine {
class ReportNames;
enum class ProjectKind;
} // namespace ReportEngine

// The one way the sweep documents reach the report engine: names are defined
// (before the print starts they make up the designer's or the first card's
// set), then the print starts, each card or list row is printed from the
// names defined at that moment, and the print ends. The program prints
// through the engine (EngineSweepJob); tests record every card instead.
class SweepJob {
public:
    // What a print or the designer works on.
    struct Project {
        QString file; // the report project
        ReportEngine::ProjectKind kind;
        QString title;             // progress box and designer caption
        bool preview = true;       // the preview unless the print options choose otherwise
        bool optionsDialog = true; // show the print options first
    };

    virtual ~SweepJob() = default;

    // Forgets every name defined so far.
    virtual void clearVariables() = 0;
    // A variable (one value per card or document) or a field (one value per
    // list row), with its content as text and its engine type.
    virtual void defineVariable(const QString& name, const QString& content, int type) = 0;
    virtual void defineField(const QString& name, const QString& content, int type) = 0;
    // Every variable and field of a set, as the set holds them.
    virtual void defineAll(const ReportEngine::ReportNames& names) = 0;

    // Opens the report designer on the project with the names defined so far.
    virtual void design(const Project& project) = 0;
    // Starts the print: 0; ReportEngine::JobResult::Cancelled when the user
    // cancelled the print options (nothing reported); else the engine's code
    // of a failure it reported.
    virtual int start(const Project& project) = 0;
    // The progress box's text and percentage; false once the user cancelled.
    virtual bool progress(const QString& text, int percent) = 0;
    // One card from the variables defined now; 0 or the engine's code of a
    // failure it reported.
    virtual int printCard() = 0;
    // One list row, on the next page when it does not fit; the footers after
    // the last row. 0 or the engine's code of a failure it reported.
    virtual int printRow() = 0;
    virtual int printRowsEnd() = 0;
    // Ends the print and hands the pages to the medium chosen at the start
    // (the preview shows them): 0, or the code of a failure it reported.
    virtual int finish() = 0;
    // Ends the print without output: after a failure or a cancel.
    virtual void abort() = 0;
};
