// FacilityQueue: the one first-in-first-out queue of facility commands (programming the exchange's
// facilities, recording and hearing messages, the operator's line) and its 200 ms timer. Most facilities
// are a short sequence of commands, several of which the exchange answers later with a facility result
// (status event 31); the queue hands one command to the link per tick, so that never more than one
// facility command per 200 ms leaves the console, whoever queued it.
//
// A command queued with a non-zero reply tag leaves that tag in the link's `FacilityReplyTag` once it is
// handed over: the facility result that follows is routed by it to the dialog that waits. The newest
// tagged command owns the tag; a tag-0 command leaves the earlier one in place.
//
// The facilities window's close waits for the queue: a close while the timer runs is refused and left
// pending, and the first tick that finds the queue empty closes the window (`OnCloseDue`).
//
// Made by the main window at start-up and kept for the run. QtCore only; user-interface thread: the
// ticks, the appends of the keys and dialogs and the routing of the results never overlap.
#pragma once

#include "link/IntervalTimer.h"
#include "link/PabxLink.h"

#include <QByteArray>
#include <cstdint>
#include <deque>
#include <functional>

namespace rudavi {

class FacilityQueue {
public:
    static constexpr int kTickMs = 200;

    // `currentLink` gives the link object, null while no link is open. `timer` outlives the queue; its
    // interval is set to 200 ms here.
    FacilityQueue(std::function<PabxLink*()> currentLink, IntervalTimer& timer);
    ~FacilityQueue();
    FacilityQueue(const FacilityQueue&) = delete;
    FacilityQueue& operator=(const FacilityQueue&) = delete;

    // Appends a command (its data copied) and starts the timer when it is not running: the first
    // command leaves at the next tick, never at once, and a running timer keeps its count. `answered`,
    // when given, is told of the exchange's answer to the frame (never when no link takes it).
    void QueueFacilityCommand(uint8_t command, const QByteArray& data, uint32_t replyTag,
                              AnswerHandler answered = {});

    // The facilities window's close: true when it may close now (the queue is then emptied); false
    // while the timer runs, with the close left pending for the first empty tick.
    bool RequestClose();
    // Showing the facilities window forgets a pending close.
    void WindowShown() { closePending_ = false; }
    bool ClosePending() const { return closePending_; }

    // Commands still waiting, and whether the timer runs.
    size_t Waiting() const { return nodes_.size(); }
    bool Running() const { return timer_.Enabled(); }

    // Called by the first empty tick after a refused close.
    std::function<void()> OnCloseDue;

private:
    // One queued command: `FacilityCommandNode`.
    struct FacilityCommandNode {
        uint8_t command = 0;
        QByteArray data;
        uint32_t replyTag = 0;
        AnswerHandler answered;
    };

    void Tick();

    std::function<PabxLink*()> currentLink_;
    IntervalTimer& timer_;
    std::deque<FacilityCommandNode> nodes_;
    bool closePending_ = false;
};

} // namespace rudavi
