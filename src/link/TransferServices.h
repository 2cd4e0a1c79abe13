#pragma once
// What the dispatcher, the status events and the link's follow-ups of answered transfer commands
// reach of the configuration and voice-message transfers: the image transfer itself (E2promTransfer)
// and the voice-message windows (VoiceMessageTransfers), each held directly. The main window hands
// over both once; tests give recorders.
#include "link/ImageTransfer.h"
#include "link/VoiceMessageTransfers.h"

namespace rudavi {

struct TransferServices {
    ImageTransfer& image;
    VoiceMessageTransfers& voiceMessages;
};

} // namespace rudavi
