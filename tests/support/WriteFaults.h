#pragma once
// The failures a whole-file write can meet, one row each, for the tests of every file the program
// writes whole (settings, configuration files, image patches, block files). Each is made by a
// FaultyFileSteps given to the object that writes, so it happens the same way when the tests run as
// root, who may write anywhere.
#include "support/FaultyFileSteps.h"

#include <QString>

#include <cerrno>
#include <cstring>

namespace rudavi::test {

struct WriteFaultCase {
    const char* name;
    FaultyFileSteps::Step step;
    qint64 afterBytes; // Step::Write: bytes that reach the disk before it is full
    int error;
};

inline constexpr WriteFaultCase kWriteFaults[] = {
    {"the folder takes no new file", FaultyFileSteps::Step::Create, 0, EACCES},
    {"the disk is full from the first byte", FaultyFileSteps::Step::Write, 0, ENOSPC},
    {"the disk fills after five bytes", FaultyFileSteps::Step::Write, 5, ENOSPC},
    {"the flush to the disk fails", FaultyFileSteps::Step::Flush, 0, EIO},
    {"the new name cannot be taken", FaultyFileSteps::Step::Rename, 0, EBUSY},
};

// The system's text for an error number, as the failure reports carry it.
inline QString ErrorReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace rudavi::test
