// LineClock: a clock of its own for tests that pace a serial line. Bytes crossing a slow line, the
// exchange's thinking time and the PC's reply timer are moments on this clock, run one after the other
// in order of time; between two moments the test lets the real program and the pseudo-terminal do what
// the last one caused. A race between a late answer and a repeat is then the same on every run, and a
// transfer of a minute at 1200 bit/s takes a second or two of the machine's time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace rudavi::test {

class LineClock {
public:
    using Micros = int64_t;
    using Id = uint64_t;

    Micros Now() const { return now_; }

    // Runs `action` at `at` (not before now); actions due at the same moment run in the order given.
    Id At(Micros at, std::function<void()> action) {
        const Id id = ++lastId_;
        due_.emplace(Key{at < now_ ? now_ : at, id}, std::move(action));
        return id;
    }
    Id After(Micros delay, std::function<void()> action) { return At(now_ + delay, std::move(action)); }
    void Cancel(Id id) {
        for (auto it = due_.begin(); it != due_.end(); ++it)
            if (it->first.second == id) {
                due_.erase(it);
                return;
            }
    }
    bool Idle() const { return due_.empty(); }
    // The moment of the next action; only meaningful when not Idle.
    Micros Next() const { return due_.begin()->first.first; }
    // Moves to the next moment and runs its action; false when nothing is due.
    bool RunNext() {
        if (due_.empty()) return false;
        auto it = due_.begin();
        now_ = it->first.first;
        std::function<void()> action = std::move(it->second);
        due_.erase(it);
        action();
        return true;
    }

private:
    using Key = std::pair<Micros, Id>;
    Micros now_ = 0;
    Id lastId_ = 0;
    std::map<Key, std::function<void()>> due_;
};

} // namespace rudavi::test
