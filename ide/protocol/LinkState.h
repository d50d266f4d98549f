// The link's state: what the byte link keeps from one operation to the next.
// It belongs to the registration of the link's controls (vxIO::SetLinkControls):
// each registration starts with a state of its own, clean, and the stand-in
// controls have theirs.  Inside the protocol folder only; the other folders
// see it through vxIO_Protocol.h's functions.
#pragma once

#include <QPointer>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>

#include "protocol/vxIO_Protocol.h"

namespace vxIO::detail {

using Clock = std::chrono::steady_clock;

// What one line keeps: when the link last wrote a byte to it, until when it
// stays quiet after a frame that broke off or a late byte (see
// BrokenFrameQuietMs), and the break or late byte that started the quiet
// time now running (late bytes move its end on, but never past the hold
// bound from that start).  It outlives closing and opening the port: the
// controller does not see those.
struct LineState {
    Clock::time_point lastWrite{};
    Clock::time_point quietUntil{};
    Clock::time_point quietFrom{};
    // A byte waits for this line to be quiet: a late byte that comes now
    // belongs to the quiet time that holds it, and never starts another.
    bool holding = false;
};

struct LinkState {
    // The receipt flags (RxReady, RxByte, RxTimedOut).
    bool rxReady = false;
    uint8_t rxByte = 0;
    bool rxTimedOut = false;
    // A reply wait is in progress and has no answer yet: a byte that arrives
    // now is its answer.  A byte that arrives at any other time is late.
    bool replyWaiting = false;
    // The floor of the quiet time (SetQuietFloorMs).
    int quietFloorMs = kQuietFloorMs;
    // While an exchange runs its reply waits with a time-out of its own
    // (ShortReplyTimeOut), the reply time-out it replaced: the setting, from
    // which the quiet time is counted.  0: the timer's interval is the
    // setting.
    int replyTimeOutSettingMs = 0;
    // The lines, by port number: the number the user chooses is the line.
    // Another number is another line with a quiet time of its own; going
    // back to a number finds its line as it was left.
    std::map<int, LineState> lines;
};

// The state of the link's current controls: the registered ones', else the
// stand-in's.  Never null.  A wait holds on to the state it started with, so
// that the state stays valid when its controls go away during the wait.
std::shared_ptr<LinkState> CurrentState();

// The current line's frame broke off in a way the byte link did not see (a
// boot loader that answered wrong or not at all, a refused block): the
// controller may be inside a frame, so the line stays quiet for the quiet
// time from now, as after a broken reply wait.
void LineBrokeOff();

// Runs the reply waits of its lifetime with a time-out of `ms` (the reply
// time-out timer's interval), and puts the interval back when it goes.  The
// quiet time after a frame that breaks meanwhile is still counted from the
// setting it replaced, not from the short time-out.
class ShortReplyTimeOut {
public:
    explicit ShortReplyTimeOut(int ms);
    ~ShortReplyTimeOut();
    ShortReplyTimeOut(const ShortReplyTimeOut&) = delete;
    ShortReplyTimeOut& operator=(const ShortReplyTimeOut&) = delete;

private:
    std::shared_ptr<LinkState> state_;
    QPointer<QTimer> timer_;
    int saved_ = 0;
    int savedSetting_ = 0;
};

}  // namespace vxIO::detail
