// MainWindowNotices: the main window's notice windows - the post and messages windows that gather the
// exchange's texts, the ring notice and the error notice. Each is made by the first call that asks for
// it once the window allows its companion windows (null before); MadeRingForm gives the ring notice
// only when it was made (a notice never made is not shown: nothing to close). The main window
// implements it beside its chrome (MainWindowChrome). User-interface thread.
#pragma once

namespace rudavi {

class TMensagens;
class TMsgErro;
class TPost;
class TRingForm;

class MainWindowNotices {
public:
    virtual TPost* Post() = 0;
    virtual TMensagens* Mensagens() = 0;
    virtual TRingForm* RingForm() = 0;
    virtual TRingForm* MadeRingForm() = 0;
    virtual TMsgErro* MsgErro() = 0;

protected:
    ~MainWindowNotices() = default;
};

} // namespace rudavi
