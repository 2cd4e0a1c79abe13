#include "console/FacilityQueue.h"

#include "link/PabxFrame.h"
#include "link/PabxLink.h"

namespace rudavi {

FacilityQueue::FacilityQueue(std::function<PabxLink*()> currentLink, IntervalTimer& timer)
    : currentLink_(std::move(currentLink)), timer_(timer) {
    timer_.SetEnabled(false);
    timer_.SetInterval(kTickMs);
    timer_.OnTimer = [this] { Tick(); };
}

FacilityQueue::~FacilityQueue() {
    timer_.SetEnabled(false);
    timer_.OnTimer = nullptr;
}

void FacilityQueue::QueueFacilityCommand(uint8_t command, const QByteArray& data, uint32_t replyTag,
                                         AnswerHandler answered) {
    nodes_.push_back({command, data, replyTag, std::move(answered)});
    // Starting a running timer would restart its count and hold the queue back.
    if (!timer_.Enabled()) timer_.SetEnabled(true);
}

bool FacilityQueue::RequestClose() {
    if (timer_.Enabled()) {
        closePending_ = true;
        return false;
    }
    nodes_.clear();
    return true;
}

void FacilityQueue::Tick() {
    if (nodes_.empty()) {
        timer_.SetEnabled(false);
        if (closePending_) {
            closePending_ = false;
            nodes_.clear();
            if (OnCloseDue) OnCloseDue();
        }
        return;
    }
    FacilityCommandNode node = std::move(nodes_.front());
    nodes_.pop_front();
    // Without a link the command is dropped as sent; the tag needs a link to hold it. The payload is
    // never logged: the programming commands carry the operator's passwords.
    PabxLink* link = currentLink_();
    if (link) link->SendPabxCommand(node.command, node.data, kBroadcastAddress, std::move(node.answered));
    if (node.replyTag != 0 && link) link->ExpectFacilityReply(node.replyTag);
}

} // namespace rudavi
