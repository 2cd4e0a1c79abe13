// A temporary program folder that a test fills with language and settings files, byte for byte.
#pragma once

#include "settings/ProgramFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rudavi::test {

class LangFilesFixture : public ::testing::Test {
protected:
    void Put(const QString& relative, const QByteArray& bytes) {
        const QString path = folder_.FilePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir_;
    ProgramFolder folder_{dir_.path()};
};

} // namespace rudavi::test
