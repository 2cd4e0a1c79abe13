#include "billing/ListPrintSave.h"

#include "billing/BackgroundJob.h"
#include "billing/BillingList.h"
#include "billing/BillingListPrint.h"
#include "billing/BillingWindowHost.h"
#include "billing/CallAccountingHost.h"
#include "billing/ListProgressWindow.h"
#include "config/Prompts.h"
#include "settings/LangText.h"
#include "settings/ProgramName.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QPrinter>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

namespace rudavi {

namespace {

QString CancelText(BillingWindowHost& host) {
    return host.Lang().GetLangText(2, LangSection::GMss);
}

// "Imprimindo a página 3 de 40"; nothing while the total is not known (the list is still being read).
// lang-texts: Bilhetagem 71, 72
QString ProgressText(BillingWindowHost& host, int number, qint64 done, qint64 total) {
    if (total <= 0) return {};
    return host.Lang().GetLangText(number, LangSection::Bilhetagem).arg(done).arg(total);
}

} // namespace

ListLines ListLines::Of(const QStringList& lines) {
    return {.count = [lines] { return static_cast<qint64>(lines.size()); },
            .line = [lines](qint64 k) { return lines[static_cast<qsizetype>(k)]; }};
}

bool PrintListOnChosenPrinter(BillingWindowHost& host, QWidget* window, const QString& header,
                              const ListLines& lines, const QLoggingCategory& log) {
    QPrinter printer;
    if (!host.ChoosePrinter(printer, window)) return true;
    ListProgressWindow progress(window, CancelText(host));
    std::optional<BillingListPrinter> out;
    bool started = true;
    using Step = ListProgressWindow::Step;
    const bool whole = progress.Run(
        [&](qint64& done, qint64& total) {
            if (!lines.ready()) return Step::Waiting;
            if (!out) {
                out.emplace(printer, header, lines.count(), lines.line);
                if (!out->Begin()) {
                    started = false;
                    return Step::Done;
                }
            }
            const bool more = out->PrintSome(std::chrono::steady_clock::now() + lines.slice);
            done = out->Pages();
            total = out->PagesExpected();
            return more ? Step::Working : Step::Done;
        },
        [&](qint64 done, qint64 total) { return ProgressText(host, kTextPrintingPage, done, total); });
    if (out) out->End(!whole);
    if (!started) qCWarning(log) << "the printer did not start:" << printer.printerName();
    return whole;
}

bool SaveListToChosenFile(BillingWindowHost& host, QWidget* window, const ListLines& lines,
                          const QLoggingCategory& log, FileSteps& steps) {
    const QString caption = window->windowTitle();
    QString path =
        host.SaveFileName(caption, QStringLiteral("*.txt|*.txt"), caption + QStringLiteral(".txt"));
    if (path.isEmpty()) return true;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".txt");
    ListProgressWindow progress(window, CancelText(host));
    std::optional<ListFileWriter> file;
    // The file's last step, its bytes synced to the disk and its name given, waits for the disk (for a
    // long month's tens of megabytes, a second or more on a busy one): it runs as a job of its own, and
    // the window answers meanwhile. The job alone uses the writer and `error` until it has ended;
    // `committed` is its outcome, read once it has been waited for.
    std::unique_ptr<BackgroundJob> commit;
    bool committed = false;
    qint64 next = 0;
    QString error;
    bool failed = false;
    using Step = ListProgressWindow::Step;
    const bool whole = progress.Run(
        [&](qint64& done, qint64& total) {
            if (!lines.ready()) return Step::Waiting;
            if (!file) {
                file.emplace(path, caption, steps);
                if (!file->Open(&error)) {
                    failed = true;
                    return Step::Done;
                }
            }
            total = lines.count();
            const auto until = std::chrono::steady_clock::now() + lines.slice;
            // The clock is looked at between runs of lines, not at each one.
            do {
                for (const qint64 end = std::min(total, next + 256); next < end; ++next) {
                    if (!file->Write(lines.line(next), &error)) {
                        failed = true;
                        return Step::Done;
                    }
                }
            } while (next < total && std::chrono::steady_clock::now() < until);
            done = next;
            if (next < total) return Step::Working;
            if (!commit) {
                // From here the new file takes the old one's place whatever happens: no Cancel.
                progress.Cancel->setEnabled(false);
                commit = std::make_unique<BackgroundJob>(
                    [&file, &error, &committed](BackgroundJob&) { committed = file->Commit(&error); });
            }
            if (!commit->Ended()) return Step::Waiting;
            commit->Finish();
            failed = !committed;
            return Step::Done;
        },
        [&](qint64 done, qint64 total) { return ProgressText(host, kTextSavingLine, done, total); });
    // The sync cannot be stopped once started (Cancel is off by then); should the window end its work
    // anyway, the writer is not taken from under it.
    if (commit) {
        commit->Finish();
        failed = !committed;
    }
    // Stopped: the writer goes without its commit, and the file that was there stays.
    file.reset();
    if (failed) {
        qCWarning(log).noquote() << error;
        host.Boxes().Error(host.Lang().GetLangText(52, LangSection::Bilhetagem).arg(path), kProgramCaption);
    }
    return whole;
}

} // namespace rudavi
