// The follow-me chooser (`TSigChoose`) as the follow-me key reads it after Ok: whether the internal
// follow-me (to an extension of the exchange) was chosen, or the external one. The dialog implements
// it. User-interface thread.
#pragma once

namespace rudavi {

class FollowMeChooser {
public:
    virtual ~FollowMeChooser() = default;
    // `RadioButton1`: the internal follow-me.
    virtual bool InternalChosen() const = 0;
};

} // namespace rudavi
