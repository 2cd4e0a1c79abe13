// A recording EditorContext for the editor tests: a configuration of its own (or one it is lent),
// scripted prompts, a scripted modal runner, language texts of the form "<section>/<number>", and a
// log of the console hooks the editors call.
#pragma once

#include "editors/EditorContext.h"

#include "config/ScriptedPrompts.h"
#include "settings/TIniFile.h"

#include <QDialog>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace rudavi::test {

class FakeEditorContext : public EditorContext {
public:
    explicit FakeEditorContext(PabxConfig image)
        : owned_(std::make_unique<PabxConfig>(std::move(image))), config(*owned_) {}
    // Lends the editors an image owned elsewhere (one that a transfer replaces, say).
    struct Borrow {};
    FakeEditorContext(Borrow, PabxConfig& image) : config(image) {}

    PabxConfig& Config() override { return config; }
    EditorLinkView Link() const override { return link; }
    QString GetLangText(int number, LangSection section) const override {
        return QStringLiteral("%1/%2").arg(static_cast<int>(section)).arg(number);
    }
    Prompts& EditorPrompts() override { return prompts; }
    int RunModal(QDialog& dialog) override {
        ++modalRuns;
        return runModal ? runModal(dialog) : 2;
    }
    void SetExtensionDisplayState(int code, uint32_t state) override {
        calls << QStringLiteral("extension state %1 := %2").arg(code).arg(state);
    }
    void SetTrunkDisplayState(int trunk, uint32_t state) override {
        calls << QStringLiteral("trunk state %1 := %2").arg(trunk).arg(state);
    }
    void RedrawExtension(int code) override { calls << QStringLiteral("redraw extension %1").arg(code); }
    void RedrawTrunk(int trunk) override { calls << QStringLiteral("redraw trunk %1").arg(trunk); }
    void SaveAllWindowPositions(bool rebuildBoards) override {
        calls << QStringLiteral("save window positions %1").arg(rebuildBoards);
    }
    void DrawBoardsPicture() override { calls << QStringLiteral("draw boards picture"); }
    // The settings file's [CFG] "id"; a write fails with `settingsWriteError` when it is not 0.
    QString StationIdSetting() const override { return stationId; }
    void StoreStationIdSetting(const QString& id) override {
        if (settingsWriteError != 0)
            throw EIniFileException(QStringLiteral("not written"), QStringLiteral("ini/rudavi.ini"),
                                    settingsWriteError);
        stationId = id;
        calls << QStringLiteral("station id := %1").arg(id);
    }
    QString FileWriteErrorText(const QString& path, int systemError) const override {
        return QStringLiteral("not written: %1 (%2)").arg(path).arg(systemError);
    }
    bool ArgentSetting() const override {
        ++argentReads;
        return argent;
    }

private:
    std::unique_ptr<PabxConfig> owned_;

public:
    PabxConfig& config;
    EditorLinkView link;
    ScriptedPrompts prompts;
    std::function<int(QDialog&)> runModal;
    int modalRuns = 0;
    QStringList calls;
    QString stationId = QStringLiteral("9");
    int settingsWriteError = 0;
    bool argent = false;         // the setting "Argent"
    mutable int argentReads = 0; // how often an editor read it
};

// The texts of the boxes shown, each checked to be an error box under `caption`.
inline QStringList Boxes(const ScriptedPrompts& prompts, const QString& caption) {
    QStringList texts;
    for (const auto& box : prompts.boxes) {
        EXPECT_EQ(box.kind, ScriptedPrompts::Kind::Error);
        EXPECT_EQ(box.caption, caption);
        texts << box.text;
    }
    return texts;
}

} // namespace rudavi::test
