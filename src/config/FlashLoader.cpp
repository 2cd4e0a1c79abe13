#include "config/FlashLoader.h"

#include "config/FlashImageFile.h"
#include "config/Prompts.h"
#include "settings/LangText.h"
#include "settings/ProgramName.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <exception>

namespace rudavi {

namespace {

// The boot loader of version 1.2 names itself by one byte; later ones by their identification byte.
constexpr const char kBootV12Name[] = "Bootblock v1.2 ";
constexpr const char kBootV13Name[] = "Bootblock v1.3+ ";
constexpr const char kSpeedUnit[] = "bps";
// Text replies that mention the flash's erasable memory are the boot loader's notices, not errors.
constexpr const char kNoticeWord[] = "eprom";

QString ErrorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

} // namespace

FlashLoader::FlashLoader(FlashLoaderPort& port, FlashLoaderWindow& window, Prompts& prompts,
                         const LangText& texts, int pabxModel)
    : port_(port), window_(window), prompts_(prompts), texts_(texts), pabxModel_(pabxModel) {}

FlashLoader::~FlashLoader() = default;

// lang-texts: GravaFlash 2..23, 27..41, GMss 22
QString FlashLoader::Text(int number) const {
    return texts_.GetLangText(number, LangSection::GravaFlash);
}

uint8_t FlashLoader::SpeedByte(const QString& speed) {
    if (speed == QLatin1String("115200")) return 0x73;
    if (speed == QLatin1String("57600")) return 0x39;
    if (speed == QLatin1String("38400")) return 0x26;
    return 0x13;
}

int FlashLoader::SpeedBitsPerSecond(const QString& speed) {
    if (speed == QLatin1String("115200")) return 115200;
    if (speed == QLatin1String("57600")) return 57600;
    if (speed == QLatin1String("38400")) return 38400;
    return 19200;
}

QByteArray FlashLoader::BlockFrame(QByteArrayView block) {
    QByteArray frame(kBlockFrameBytes, '\0');
    char* out = frame.data();
    const char* d = block.data();
    uint8_t check = 0;
    out[0] = static_cast<char>(kBlockStart);
    for (int i = 0; i < kBlockBytes; i += 2) {
        out[1 + i] = d[i + 1];
        out[2 + i] = d[i];
        check ^= static_cast<uint8_t>(d[i]) ^ static_cast<uint8_t>(d[i + 1]);
    }
    out[kBlockFrameBytes - 1] = static_cast<char>(check ^ kBlockCheck);
    return frame;
}

// ---- showing and checking ----------------------------------------------------------------------------

void FlashLoader::FormShow() {
    cancelled_ = true;
    bootStep_ = 0;
    dataPhase_ = false;
    replyText_.clear();
    deferredError_.clear();
    flashFile_.clear();
    fileName_.clear();
    position_ = 0;
    replyHandler_ = &FlashLoader::ParseBootReply;
    flashTouched_ = false;
    lineFailed_ = false;
    window_.SetGaugeProgress(0);
}

void FlashLoader::StartLoad(const std::function<QString()>& chooseFile) {
    window_.AddFlashLogLine(FlashLoaderWindow::kNoIcon, Text(15));
    flashFile_.clear();
    const QString path = prompts_.Question(Text(5), Text(6)) && chooseFile ? chooseFile() : QString();
    // The file is checked before the user is asked to restart the exchange: a file that cannot be
    // loaded ends here, with its faults, and the exchange is left running.
    if (path.isEmpty() || !OpenFlashFile(path)) {
        bootStep_ = kCloseStep;
    } else {
        // The boot loader runs only for a moment after the exchange starts: whatever the line held
        // before is not its.
        try {
            if (port_.IsOpen()) port_.ClearBuffers();
        } catch (const std::exception&) {
            // The port is opened again at the first tick, which reports its failures.
        }
        prompts_.Information(Text(13), Text(6));
    }
    window_.SetTimerInterval(kPromptInterval);
    window_.SetTimerEnabled(true);
}

void FlashLoader::RefuseFile(const QString& fileName, const FlashFileCheck& check) {
    // One box for the file, every fault in it: the user picks the right file once.
    QStringList lines{texts_.GetLangText(22, LangSection::GMss), QString(), Text(36).arg(fileName)};
    for (FlashFileFault fault : check.faults) {
        switch (fault) {
        case FlashFileFault::NotSumFile:
            lines.append(Text(37));
            break;
        case FlashFileFault::Unreadable:
            lines.append(Text(38));
            break;
        case FlashFileFault::WrongSize:
            lines.append(Text(39).arg(check.size).arg(kFlashFileSize));
            break;
        case FlashFileFault::BadVariant:
            lines.append(Text(40));
            break;
        case FlashFileFault::BadModel:
            lines.append(Text(41));
            break;
        }
    }
    prompts_.Error(lines.join(u'\n'), kProgramCaption);
    bootStep_ = kCloseStep;
}

bool FlashLoader::OpenFlashFile(const QString& path) {
    const QFileInfo info(path);
    FlashFileCheck check = CheckFlashFile(path);
    // The log says what the file holds when it is a firmware file by its name.
    if (!check.Has(FlashFileFault::NotSumFile) && check.size >= 0)
        window_.AddFlashLogLine(FlashLoaderWindow::kNoIcon, Text(check.noTrailer ? 17 : 16));
    if (!check.Has(FlashFileFault::NotSumFile) && check.trailerRead)
        window_.AddFlashLogLine(FlashLoaderWindow::kNoIcon, Text(18) + u' ' + FlashModelName(check.model) +
                                                                QStringLiteral(" / ") +
                                                                FlashVariantName(check.variant));
    if (!check.Sound()) {
        RefuseFile(info.fileName(), check);
        return false;
    }
    noTrailer_ = check.noTrailer;
    fileVariant_ = check.variant;
    fileModel_ = check.model;
    flashFile_ = std::move(check.bytes);
    fileName_ = info.fileName();
    position_ = 0;
    dataLength_ = FlashGaugeMaximum(pabxModel_, noTrailer_, fileModel_);
    window_.AddFlashLogLine(FlashLoaderWindow::kProgressIcon, Text(3));
    return true;
}

// ---- the hand-shake --------------------------------------------------------------------------------

int FlashLoader::StepBoundMs(int step) {
    switch (step) {
    case 2: // 0xB2
    case 3: // 0xB3
    case 5: // 0xB7, right after the erase
    case 7: // 0xB6 at the new speed
        return kAnswerBoundMs;
    case 4: // 0xB4: the flash erased
        return kEraseBoundMs;
    default:
        return 0;
    }
}

void FlashLoader::EnterStep(int step) {
    bootStep_ = step;
    window_.WatchAnswer(StepBoundMs(step));
}

void FlashLoader::AnswerWatchPassed() {
    const int bound = StepBoundMs(bootStep_);
    window_.WatchAnswer(0);
    if (bound == 0) return; // the step has moved on meanwhile
    const int seconds = bound / 1000;
    // The box says which answer did not come and what to do; the log keeps a line that fits.
    const QString logLine = Text(31).arg(seconds);
    if (bootStep_ == 4)
        Refuse(Text(29).arg(seconds), logLine);
    else if (bootStep_ == 7)
        Refuse(Text(30).arg(seconds).arg(window_.ChosenSpeed()), logLine);
    else
        Refuse(Text(28).arg(seconds), logLine);
}

void FlashLoader::Refuse(const QString& text, const QString& logLine) {
    // No second box while this one is open: the load has ended (a line that fails meanwhile adds none).
    window_.WatchAnswer(0);
    window_.SetTimerEnabled(false);
    bootStep_ = kCloseStep;
    window_.AddFlashLogLine(FlashLoaderWindow::kErrorIcon, logLine.isEmpty() ? text : logLine);
    prompts_.Error(text, Text(7));
    window_.SetTimerEnabled(true);
}

QString FlashLoader::WithMidwayNote(const QString& text) const {
    // Once the boot loader has begun to erase, a load that stops leaves the exchange without a whole
    // program: the user is told that it must be loaded again before the exchange is used.
    return flashTouched_ ? text + QStringLiteral("\n\n") + Text(34) : text;
}

bool FlashLoader::WriteFromTick(const QByteArray& bytes) {
    try {
        port_.Write(bytes);
        return true;
    } catch (const FlashLineFailed& failure) {
        LineFailed(failure);
        return false;
    } catch (const std::exception& error) {
        // Reported once: the window closes at the next tick instead of writing into the port again.
        Refuse(ErrorText(error));
        return false;
    }
}

bool FlashLoader::TakeBootReplyByte(uint8_t& out, bool any) {
    qsizetype at = 0;
    if (!any) {
        while (at < replyText_.size()) {
            const auto b = static_cast<uint8_t>(replyText_[at]);
            if (b >= 0x70 && b <= 0xEF) break;
            ++at;
        }
    }
    if (at >= replyText_.size()) {
        replyText_.clear();
        return false;
    }
    out = static_cast<uint8_t>(replyText_[at]);
    replyText_.remove(0, at + 1);
    return true;
}

bool FlashLoader::ParseBootReply(uint8_t b) {
    if (b == kBootV12) {
        window_.AddFlashLogLine(FlashLoaderWindow::kWarningIcon, QLatin1String(kBootV12Name) + Text(20));
        // The old boot loader cannot tell the exchanges apart: a file built for a QM130N, QM88N or
        // QM72S would be written into an exchange it does not fit.
        if (!noTrailer_ && (fileModel_ == 0 || fileModel_ == 1 || fileModel_ == 6)) {
            Refuse(Text(9));
            return false;
        }
        return true;
    }
    if (b == kTextReply) {
        textStep_ = 0;
        replyHandler_ = &FlashLoader::ParseBootText;
        return false;
    }
    const int variant = b >> 4;
    const int model = b & 0x0F;
    if (!IsFlashVariant(variant) || model > kFlashLastModel) return false; // not an identification
    window_.AddFlashLogLine(FlashLoaderWindow::kNoIcon, QLatin1String(kBootV13Name) + Text(20));
    window_.AddFlashLogLine(FlashLoaderWindow::kNoIcon, Text(21) + u' ' + FlashModelName(model) +
                                                            QStringLiteral(" / ") +
                                                            FlashVariantName(variant));
    if (noTrailer_) {
        Refuse(Text(11));
        return false;
    }
    if (model == fileModel_) {
        if (variant != fileVariant_) window_.AddFlashLogLine(FlashLoaderWindow::kWarningIcon, Text(10));
        return true;
    }
    const bool sameExchange = (fileModel_ == 4 && model == 0) || (fileModel_ == 0 && model == 4) ||
                              (fileModel_ == 5 && model == 1) || (fileModel_ == 1 && model == 5);
    Refuse(Text(sameExchange ? 14 : 12));
    return false;
}

bool FlashLoader::ParseBootText(uint8_t b) {
    // After 0xFE: one byte, the count N, two bytes, N - 3 bytes of text and one last byte.
    switch (textStep_) {
    case 0:
        textStep_ = 1;
        break;
    case 1:
        textCount_ = b;
        textBuffer_.clear();
        textStep_ = 2;
        break;
    case 2:
        --textCount_;
        textStep_ = 3;
        break;
    case 3:
        --textCount_;
        // A count below 4 leaves no text: the reply ends with its last byte.
        textStep_ = textCount_ > 1 ? 4 : 5;
        break;
    case 4:
        --textCount_;
        if (textBuffer_.size() < kTextLimit) textBuffer_.append(static_cast<char>(b));
        if (textCount_ <= 1) textStep_ = 5;
        break;
    default: {
        replyHandler_ = &FlashLoader::ParseBootReply;
        if (textBuffer_.isEmpty()) break;
        QByteArray text = textBuffer_;
        text.replace('\r', QByteArray()).replace('\n', QByteArray());
        const QString line = Text(22) + QStringLiteral(" \"") + QString::fromLatin1(text) + u'"';
        if (line.toLower().contains(QLatin1String(kNoticeWord))) {
            window_.AddFlashLogLine(FlashLoaderWindow::kWarningIcon, line);
        } else {
            Refuse(line);
        }
        break;
    }
    }
    return false;
}

void FlashLoader::Timer1Timer() {
    uint8_t b = 0;
    switch (bootStep_) {
    case 0:
        window_.SetGaugeMaximum(dataLength_);
        try {
            port_.SetSpeed(kBootSpeed);
            port_.Open();
        } catch (const FlashLineFailed& failure) {
            LineFailed(failure);
            return;
        } catch (const std::exception& error) {
            // Reported once; nothing is written into a port that is not open.
            Refuse(ErrorText(error));
            return;
        }
        replyHandler_ = &FlashLoader::ParseBootReply;
        EnterStep(1);
        break;
    case 1:
        if (TakeBootReplyByte(b, true) && (this->*replyHandler_)(b))
            EnterStep(2);
        else if (bootStep_ == 1)
            WriteFromTick(QByteArray(1, static_cast<char>(kPromptIdentify)));
        break;
    case 2:
        if (TakeBootReplyByte(b, false) && b == kAnswerStep2)
            EnterStep(3);
        else
            WriteFromTick(QByteArray(1, static_cast<char>(kPromptStep2)));
        break;
    case 3:
        if (TakeBootReplyByte(b, false) && b == kAnswerSpeed) {
            window_.LockSpeedChoice();
            window_.AddFlashLogLine(FlashLoaderWindow::kProgressIcon,
                                    Text(19) + u' ' + window_.ChosenSpeed() + QLatin1String(kSpeedUnit));
            window_.AddFlashLogLine(FlashLoaderWindow::kNoIcon, Text(4));
            // The boot loader erases the flash now: from here the exchange's program is gone until the
            // load completes.
            flashTouched_ = true;
            EnterStep(4);
        } else {
            WriteFromTick(QByteArray(1, static_cast<char>(kPromptSpeed)));
        }
        break;
    case 4:
        if (TakeBootReplyByte(b, false) && b == kErased) EnterStep(5);
        break;
    case 5:
        if (TakeBootReplyByte(b, false) && b == kReadyForSpeed) {
            // Written at the old speed; the port drains it before it changes speed at the next tick.
            if (!WriteFromTick(QByteArray(1, static_cast<char>(SpeedByte(window_.ChosenSpeed()))))) return;
            window_.SetTimerInterval(kSpeedChangeInterval);
            EnterStep(6);
        }
        break;
    case 6:
        try {
            port_.Close();
            port_.SetSpeed(SpeedBitsPerSecond(window_.ChosenSpeed()));
            port_.Open();
        } catch (const FlashLineFailed& failure) {
            LineFailed(failure);
            return;
        } catch (const std::exception& error) {
            Refuse(ErrorText(error));
            return;
        }
        EnterStep(7);
        break;
    case 7:
        if (TakeBootReplyByte(b, false) && b == kSendBlock) {
            window_.AddFlashLogLine(FlashLoaderWindow::kProgressIcon, Text(2) + u' ' + fileName_);
            window_.WatchAnswer(0);
            WatchDataPhase();
            dataPhase_ = true;
            // This 0xB6 only said that the boot loader is ready; a request that came after it in
            // the same read asks for the first block.
            const QByteArray rest = replyText_;
            replyText_.clear();
            OnFlashBootByte(rest);
        }
        break;
    case kDataStep:
        window_.SetTimerEnabled(false);
        if (!dataPhase_) break; // ended meanwhile (written, cancelled)
        FailInReceivePath(Text(27).arg(kDataSilenceMs / 1000));
        break;
    default:
        window_.SetTimerEnabled(false);
        if (!deferredError_.isEmpty()) {
            const QString text = deferredError_;
            deferredError_.clear();
            prompts_.Error(text, Text(7));
        }
        cancelled_ = true;
        window_.CloseWindow();
        break;
    }
}

// ---- the data phase --------------------------------------------------------------------------------

void FlashLoader::OnFlashBootByte(QByteArrayView bytes) {
    if (!dataPhase_) {
        replyText_.append(bytes);
        if (replyText_.size() > kReplyLimit) replyText_.remove(0, replyText_.size() - kReplyLimit);
        return;
    }
    // The boot loader spoke: its silence is counted again from now.
    if (!bytes.isEmpty()) WatchDataPhase();
    for (char c : bytes) {
        if (!dataPhase_) break; // the load ended: the rest is not the boot loader's request
        DataPhaseByte(static_cast<uint8_t>(c));
    }
}

void FlashLoader::WatchDataPhase() {
    bootStep_ = kDataStep;
    window_.SetTimerEnabled(false);
    window_.SetTimerInterval(kDataSilenceMs);
    window_.SetTimerEnabled(true);
}

void FlashLoader::DataPhaseByte(uint8_t b) {
    switch (b) {
    case kSendBlock:
        SendBlock();
        break;
    case kRepeatBlock:
        try {
            port_.Write(QByteArray(1, static_cast<char>(kRepeatStart)));
        } catch (const FlashLineFailed& failure) {
            LineFailed(failure);
            return;
        } catch (const std::exception& error) {
            FailInReceivePath(ErrorText(error));
            return;
        }
        // A repeat before any block has nothing to go back over.
        position_ = std::max(0, position_ - kBlockBytes);
        break;
    case kWritten:
        dataPhase_ = false;
        cancelled_ = false;
        flashTouched_ = false;
        window_.SetTimerEnabled(false);
        window_.AddFlashLogLine(FlashLoaderWindow::kProgressIcon, Text(8));
        window_.CloseWindow();
        break;
    default:
        break; // noise on the line
    }
}

void FlashLoader::SendBlock() {
    if (flashFile_.size() - position_ < kBlockBytes) {
        // The boot loader asks past the end of the file: nothing that was never read goes out.
        FailInReceivePath(Text(23));
        return;
    }
    try {
        port_.Write(BlockFrame(QByteArrayView(flashFile_).sliced(position_, kBlockBytes)));
    } catch (const FlashLineFailed& failure) {
        LineFailed(failure);
        return;
    } catch (const std::exception& error) {
        FailInReceivePath(ErrorText(error));
        return;
    }
    position_ += kBlockBytes;
    window_.SetGaugeProgress(std::min(position_, dataLength_));
}

void FlashLoader::FailInReceivePath(const QString& text, const QString& logLine) {
    window_.WatchAnswer(0);
    window_.SetTimerEnabled(false);
    dataPhase_ = false;
    cancelled_ = true;
    window_.AddFlashLogLine(FlashLoaderWindow::kErrorIcon, logLine.isEmpty() ? text : logLine);
    deferredError_ = text;
    bootStep_ = kCloseStep;
    window_.SetTimerInterval(kPromptInterval);
    window_.SetTimerEnabled(true);
}

void FlashLoader::ReadFailed(const QString& text) {
    if (bootStep_ == kCloseStep) return; // the load has ended and said why
    FailInReceivePath(text);
}

void FlashLoader::LineFailed(const FlashLineFailed& failure) {
    // Said once, whichever of the port's reports comes first (its hang-up, a read, a write); a load that
    // has already ended (and said why) only stops writing.
    lineFailed_ = true;
    if (bootStep_ == kCloseStep) return;
    FailInReceivePath(WithMidwayNote(Text(32).arg(failure.Port(), failure.Reason())), Text(33));
}

// ---- cancel and close ------------------------------------------------------------------------------

void FlashLoader::Button2Click() {
    const bool midway = flashTouched_ && bootStep_ != kCloseStep;
    cancelled_ = true;
    dataPhase_ = false;
    window_.WatchAnswer(0);
    window_.SetTimerEnabled(false);
    bootStep_ = kCloseStep;
    if (!midway) return;
    // The boot loader has erased the flash (and perhaps written part of it): the exchange has no whole
    // program until a load completes, and the user is told before the window goes.
    window_.AddFlashLogLine(FlashLoaderWindow::kErrorIcon, Text(35));
    prompts_.Warning(Text(34), Text(6));
}

void FlashLoader::FormClose() {
    replyText_.clear();
    window_.SetTimerEnabled(false);
    window_.WatchAnswer(0);
    flashFile_.clear();
    bootStep_ = 0;
    dataPhase_ = false;
    deferredError_.clear();
    textBuffer_.clear();
    replyHandler_ = &FlashLoader::ParseBootReply;
    try {
        // A load that did not complete takes back what still waits in the port for the boot loader
        // (a block, a prompt): nothing of it goes out after the end. A completed one has nothing left.
        if (cancelled_ && port_.IsOpen()) port_.ClearBuffers();
    } catch (const std::exception&) {
        // The port is closed next, which discards what it holds in any case.
    }
    try {
        port_.Close();
    } catch (const std::exception& error) {
        // A line that failed has been reported; its close says nothing new.
        if (!lineFailed_) prompts_.Error(ErrorText(error), Text(7));
    }
    try {
        port_.SetSpeed(kLinkSpeed);
        // After a refusal, a cancel or a failed check the port stays closed until the link opens it.
        if (!cancelled_) port_.Open();
    } catch (const std::exception& error) {
        if (!lineFailed_) prompts_.Error(ErrorText(error), Text(7));
    }
    flashTouched_ = false;
}

} // namespace rudavi
