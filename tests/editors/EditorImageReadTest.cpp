// An editor open while a read of the image from the exchange completes: the image read is newer than
// the one the editor was opened on, so the editor's OK writes nothing over it and says why. Driven
// through a pseudo-terminal against the fake exchange, with the program's serial component, link,
// dispatcher and image transfer.
#include "editors/TTrocaLog.h"

#include "FakeEditorContext.h"
#include "link/TransferFixture.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace rudavi::test {
namespace {

// The renumbering dialog on the fixture's image, with number 221 (code 21, slot 1 in the PC's plan)
// given no position.
struct OpenRenumbering {
    explicit OpenRenumbering(PabxConfig& config)
        : context(FakeEditorContext::Borrow{}, config), dlg(nullptr, context) {
        dlg.show();
        dlg.BeginCellEdit(21);
        EXPECT_EQ(dlg.CellTextChanged(21, "---"), "---");
    }
    FakeEditorContext context;
    TTrocaLog dlg;
};

// The manual read ("Lê configuração"): the exchange sends its image and the user takes it.
void ReadTheExchangesImage(TransferFixture& f) {
    f.link->ReloadQuestionAsked();
    ASSERT_TRUE(f.transfer->StartE2promRead());
    ASSERT_TRUE(WaitUntil([&] { return f.link->E2pBlock() == kSignatureBlock; }));
    ASSERT_TRUE(f.ServeImage(ExchangeImage()));
    ASSERT_TRUE(RunQueuedCalls());
    f.transfer->Button1Click();
    ASSERT_EQ(f.config.ImageBytes(), ExchangeImage());
}

TEST(EditorOverAReadImage, TheRenumberingIsDroppedWhenAReadCompletesWhileItIsOpen) {
    TransferFixture f;
    OpenRenumbering open(f.config);
    ReadTheExchangesImage(f);
    if (HasFatalFailure()) return;

    open.dlg.OkButton()->click();
    EXPECT_EQ(open.dlg.result(), 2);
    EXPECT_EQ(f.config.ImageBytes(), ExchangeImage()) << "the image read is unchanged";
    ASSERT_EQ(open.context.prompts.boxes.size(), 1u);
    EXPECT_EQ(open.context.prompts.boxes[0].kind, ScriptedPrompts::Kind::Error);
    EXPECT_EQ(open.context.prompts.boxes[0].text, open.context.GetLangText(4, LangSection::Range));
    EXPECT_EQ(open.context.prompts.boxes[0].caption, open.context.GetLangText(0, LangSection::Range));
}

TEST(EditorOverAReadImage, WithoutAReadTheRenumberingIsApplied) {
    TransferFixture f;
    ASSERT_EQ(f.config.SlotOfCode(21), 1);
    OpenRenumbering open(f.config);
    open.dlg.OkButton()->click();
    EXPECT_EQ(open.dlg.result(), 1);
    EXPECT_EQ(f.config.SlotOfCode(21), 255);
    EXPECT_EQ(f.config.ExtensionCode(1), 255);
    EXPECT_TRUE(open.context.prompts.boxes.empty());
}

} // namespace
} // namespace rudavi::test
