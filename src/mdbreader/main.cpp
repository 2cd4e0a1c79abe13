// rudavi-mdb-reader: reads an older installation's Access file for the program, which starts it as a
// child process for each question and reads the answer in frames from its standard output
// (OlderDatabaseFrames.h). libmdb runs here and nowhere else: a damaged file that crashes it or keeps it
// reading ends this process, and the program, which bounds it, goes on. libmdb's own complaints go to the
// error output, which the program keeps and summarises.
//
//   rudavi-mdb-reader [--library LIB] check
//   rudavi-mdb-reader [--library LIB] tables FILE
//   rudavi-mdb-reader [--library LIB] count FILE TABLE...
//   rudavi-mdb-reader [--library LIB] rows FILE TABLE
#include "mdbreader/ReadOlderDatabase.h"

#include <QElapsedTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

using rudavi::OlderReadRequest;

// The pipe to the program. Rows are written in blocks, and at least every tenth of a second, so that the
// program sees the reading go on.
class PipeSink final : public rudavi::OlderFrameSink {
public:
    explicit PipeSink(int fd) : fd_(fd) { clock_.start(); }
    bool Write(const QByteArray& frame) override {
        buffer_ += frame;
        if (frame.startsWith('R') && buffer_.size() < kBlock && clock_.elapsed() < 100) return true;
        return Flush();
    }
    bool Flush() {
        qsizetype done = 0;
        while (done < buffer_.size()) {
            const ssize_t n =
                ::write(fd_, buffer_.constData() + done, static_cast<size_t>(buffer_.size() - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += n;
        }
        buffer_.clear();
        clock_.restart();
        return true;
    }

private:
    static constexpr qsizetype kBlock = 64 * 1024;
    int fd_;
    QByteArray buffer_;
    QElapsedTimer clock_;
};

int Usage() {
    std::fputs("usage: rudavi-mdb-reader [--library LIB] check | tables FILE | count FILE TABLE... | "
               "rows FILE TABLE\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // The frames keep the pipe to themselves: libmdb prints to the standard output now and then (a
    // damaged table's dump), and that goes to the error output with its other complaints.
    const int frames = ::dup(STDOUT_FILENO);
    if (frames < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return 1;
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    OlderReadRequest request;
    if (args.size() >= 2 && args[0] == QLatin1String("--library")) {
        request.library = args[1];
        args.remove(0, 2);
    }
    if (args.isEmpty()) return Usage();
    const QString what = args.takeFirst();
    if (what == QLatin1String("check") && args.isEmpty()) {
        request.what = OlderReadRequest::What::Check;
    } else if (what == QLatin1String("tables") && args.size() == 1) {
        request.what = OlderReadRequest::What::Tables;
    } else if (what == QLatin1String("count") && args.size() >= 2) {
        request.what = OlderReadRequest::What::Counts;
    } else if (what == QLatin1String("rows") && args.size() == 2) {
        request.what = OlderReadRequest::What::Rows;
    } else {
        return Usage();
    }
    if (!args.isEmpty()) request.path = args.takeFirst();
    request.tables = args;
    PipeSink sink(frames);
    const int status = rudavi::ReadOlderDatabase(request, sink);
    return sink.Flush() ? status : 1;
}
