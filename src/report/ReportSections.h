// The six sections of the configuration report and the seven reports made of them. A section writer
// writes its heading and then a fixed sequence of tables, lists and lines through the table writers;
// it only chooses titles, field ids and counts, reading the image's model for the tables a model
// lacks. The reports are the whole configuration (a title line, then the six sections in order) and
// one report per section; each has its file name in the program folder and the title its window
// shows. QtCore only; user-interface thread.
#pragma once

#include "report/ReportContext.h"
#include "report/ReportSink.h"

#include <QByteArray>
#include <QString>

namespace rudavi {

// Trunks: five one-based tables, one cell per trunk.
void WriteTrunksSection(const ReportContext& window, ReportSink& file);
// Trunk groups: sixteen tables (fourteen on the model 72, which has no pre-answer).
void WriteTrunkGroupsSection(const ReportContext& window, ReportSink& file);
// Extensions: 37 tables by dialled number (36 on the model 72, which has no voice mailbox).
void WriteExtensionsSection(const ReportContext& window, ReportSink& file);
// Outgoing groups with their prefixes, the hunt groups, their phone books and call distribution.
void WriteGroupsSection(const ReportContext& window, ReportSink& file);
// Boards (configured, and reported over the link), digital trunk boards, modem, fax and options.
void WriteGeneralSection(const ReportContext& window, ReportSink& file);
// Carrier routing: cellular patterns, business hours, carriers, regions, dedicated access.
void WriteCarrierSection(const ReportContext& window, ReportSink& file);

// The seven reports, numbered as the report window's buttons that run them.
enum class ReportKind {
    Trunks = 1,
    TrunkGroups = 2,
    Extensions = 3,
    Groups = 4,
    General = 5,
    Carrier = 6,
    Full = 7,
};

struct ReportDefinition {
    ReportKind kind;
    const char* fileName; // in the program folder
    int titleNumber;      // section Relat: the window's caption
};

// The report's definition; the full report's for a number that names no report.
const ReportDefinition& ReportDefinitionOf(ReportKind kind);

// Writes the whole report: for the full report its title line and the six sections in order.
void WriteReport(const ReportContext& window, ReportSink& file, ReportKind kind);

// The report's bytes (UTF-8, CR LF line ends), built in memory.
QByteArray BuildReportText(const ReportContext& window, ReportKind kind);

} // namespace rudavi
