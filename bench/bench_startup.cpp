// Start-up of the main window: from the window's creation (settings, language, model, local
// databases, default image, captions) to the window shown and its first show handled, on a fresh
// program folder (the local database is created) and on a warm one (it exists). The goal is under
// 0.5 s warm, so that the operator's console is there as soon as the program is started.
#include "config/DefaultImage.h"
#include "config/Prompts.h"
#include "db/TDaoDatabase.h"
#include "settings/AtomicFileWriter.h"
#include "settings/ProgramFolder.h"
#include "shell/TMainForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace rudavi;

namespace {

class SilentPrompts : public Prompts {
public:
    void Information(const QString&, const QString&) override { ++boxes; }
    void Warning(const QString&, const QString&) override { ++boxes; }
    void Error(const QString&, const QString&) override { ++boxes; }
    bool Question(const QString&, const QString&) override {
        ++boxes;
        return false;
    }
    int boxes = 0;
};

// A set-up station: language files, default images, settings file and network database.
void MakeStation(const QString& root) {
    QDir().mkpath(root + "/ini");
    for (const char* name : {"lang.ini", "lang_por.ini"})
        QFile::copy(QStringLiteral(RUDAVI_SOURCE_DIR "/data/ini/") + name, root + "/ini/" + name);
    const layout::Image image = DefaultImage::Build(DefaultImage::Variant::Standard);
    AtomicFileWriter::WriteWhole(
        root + "/ini/default.e2p",
        QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size())));
    QFile settings(root + "/ini/rudavi.ini");
    settings.open(QIODevice::WriteOnly);
    settings.write("[CFG]\nPabx=130\nLanguage=0\nrede=0\n");
    settings.close();
    TDaoDatabase net;
    net.CreateMdbFile(root + "/Net.mdb");
}

bool StartAndShow(const QString& root, SilentPrompts& prompts) {
    TMainForm form{ProgramFolder(root), prompts};
    form.Terminate = [] {};
    form.CreateCompanionWindows();
    form.show();
    QApplication::processEvents();
    return form.FormShown() && !form.FormClosed();
}

void MainWindowShown(benchmark::State& state) {
    const bool fresh = state.range(0) == 0;
    QTemporaryDir dir;
    SilentPrompts prompts;
    int n = 0;
    QString root = dir.path() + "/warm";
    MakeStation(root);
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            root = dir.path() + "/fresh" + QString::number(n++);
            MakeStation(root);
            state.ResumeTiming();
        }
        if (!StartAndShow(root, prompts)) state.SkipWithError("the main window did not start");
    }
    if (prompts.boxes != 0) state.SkipWithError("the start asked or reported something");
    state.SetLabel(fresh ? "fresh folder" : "warm folder");
}
BENCHMARK(MainWindowShown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
