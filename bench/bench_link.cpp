// The receive path: frames per second through the state machine, acknowledgement and dispatch, for a
// short status frame and a full image block. The wire is the real limit (a 131-byte frame takes about
// 35 ms at 38400 bit/s), so the cost per frame must stay in microseconds.
#include "link/PabxFrame.h"
#include "support/NullLinkHost.h"

#include <benchmark/benchmark.h>

using namespace rudavi;

static void ReceiveFrames(benchmark::State& state) {
    const int dataBytes = static_cast<int>(state.range(0)) - 5;
    test::NullLinkHost host;
    test::SinkPort port;
    PabxLink link(host, host.frames, host.transfers, &port, kServerStationAddress, false);
    const QByteArray frame = *BuildPabxFrame(31, 255, QByteArray(dataBytes, '\x5A'));
    for (auto _ : state) {
        for (char c : frame) link.ReceiveLinkByte(static_cast<uint8_t>(c));
    }
    if (host.frames.dispatched != static_cast<long>(state.iterations()))
        state.SkipWithError("frames were lost");
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * frame.size());
    state.SetLabel(std::to_string(frame.size()) + "-byte frames");
}
BENCHMARK(ReceiveFrames)->Arg(8)->Arg(131);

BENCHMARK_MAIN();
