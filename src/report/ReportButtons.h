#pragma once
// What the main window's report commands ask of the configuration report window: a press of one of
// its seven report tool buttons (1 trunks, 2 trunk groups, 3 extensions, 4 groups, 5 the exchange's
// general settings, 6 carrier routing, 7 the whole configuration). The report window's widget
// implements it; the window factory hands it to the main window with the widget it made.
// User-interface thread, from the event loop.
namespace rudavi {

class ReportButtons {
public:
    virtual ~ReportButtons() = default;
    virtual void PressReportButton(int button) = 0;
};

} // namespace rudavi
