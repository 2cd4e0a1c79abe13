// A program folder built by the test for the main window: the shipped language files, the default
// images made from DefaultImage, an optional settings file and network database; the machine-wide
// settings ("Argent") redirected into the test's own folder.
#pragma once

#include "config/DefaultImage.h"
#include "config/ScriptedPrompts.h"
#include "db/TDaoDatabase.h"
#include "settings/AtomicFileWriter.h"
#include "settings/ProgramFolder.h"
#include "shell/LocalDatabase.h"
#include "shell/TMainForm.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace rudavi::test {

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path() + QStringLiteral("/prog");
        ASSERT_TRUE(QDir().mkpath(root_ + QStringLiteral("/ini")));
        for (const char* name : {"lang.ini", "lang_por.ini"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(RUDAVI_SOURCE_DIR "/data/ini/") + name,
                                    root_ + QStringLiteral("/ini/") + name));
        ASSERT_TRUE(
            AtomicFileWriter::WriteWhole(Path("ini/default.e2p"), ImageOf(DefaultImage::Variant::Standard)));
        ASSERT_TRUE(
            AtomicFileWriter::WriteWhole(Path("ini/defarg.e2p"), ImageOf(DefaultImage::Variant::Argentine)));
        // The registry value lives under the test's folder, absent unless a test writes it.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                           dir_.path() + QStringLiteral("/xdg"));
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope,
                           dir_.path() + QStringLiteral("/xdg"));
    }

    void TearDown() override {
        form_.reset();
        TDaoDatabase::SetProgramDir(QString());
    }

    QString Path(const QString& relative) const { return root_ + u'/' + relative; }
    ProgramFolder Folder() const {
        ProgramFolder folder(root_);
        if (!shippedDir_.isEmpty()) folder.SetShippedDir(shippedDir_);
        return folder;
    }

    static QByteArray ImageOf(DefaultImage::Variant variant) {
        const layout::Image image = DefaultImage::Build(variant);
        return QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
    }

    void WriteSettings(const QByteArray& text) {
        QFile file(Path("ini/rudavi.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    void WriteFile(const QString& relative, const QByteArray& bytes = "x") {
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void WriteArgent(const QVariant& value) {
        QSettings registry(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Viduzuvu"),
                           QStringLiteral("Rudavi"));
        registry.setValue(QStringLiteral("Cfg/Argent"), value);
        registry.sync();
    }

    // A station that is set up: settings file and network database present.
    void SetUpStation(const QByteArray& settings = "[CFG]\nPabx=130\nLanguage=0\nrede=0\n") {
        WriteSettings(settings);
        SeedNetworkDatabaseForTest();
    }

    void SeedNetworkDatabaseForTest() {
        // SeedNetworkDatabase seeds only a folder without settings; here the file is made directly.
        TDaoDatabase net;
        net.CreateMdbFile(Path("Net.mdb"));
    }

    TMainForm& Start(TMainForm::Replacements replacements = {}) {
        if (!replacements.fileSteps) replacements.fileSteps = fileSteps_;
        form_ = std::make_unique<TMainForm>(Folder(), prompts_, nullptr, std::move(replacements));
        form_->Terminate = [this] { ++terminated_; };
        form_->RunModal = [this](QDialog& dialog) {
            modal_ = &dialog;
            onModal_(dialog);
            return 1;
        };
        form_->SplashPictureFile = QStringLiteral(RUDAVI_BIN_DIR "/pictures/splash.jpg");
        form_->CreateCompanionWindows();
        return *form_;
    }

    QTemporaryDir dir_;
    QString root_;
    // The installation's copies the folder is held against; empty: none beside the test.
    QString shippedDir_;
    ScriptedPrompts prompts_;
    // The steps the window's files reach the disk through when Start is given none: a test points it at
    // steps of its own (which outlive the window) before Start; null, the system's.
    FileSteps* fileSteps_ = nullptr;
    std::unique_ptr<TMainForm> form_;
    int terminated_ = 0;
    QDialog* modal_ = nullptr;
    std::function<void(QDialog&)> onModal_ = [](QDialog&) {};
};

} // namespace rudavi::test
