/*
 * Clicks wait in a deque in the order kept; a repeat click of a control leaves its place and goes
 * to the back, carrying the oldest undo. The owner's round takes clicks from the front with
 * CarryOutFirst, and after a failure UndoAll takes them from the back. The retry timer and the
 * link's quiet-line callback both start the same round, and closed_ stops keeping, undoing and the
 * busy cursor. ShowWaiting follows each change to clicks_ so that the cursor matches what waits.
 */
#include "link/ClickQueue.h"

#include <QCursor>

#include <algorithm>
#include <utility>

#include "protocol/vxIO_Protocol.h"

ClickQueue::ClickQueue(int retryMs, std::function<void()> round, std::function<bool()> alsoBusy)
    : round_(std::move(round)), alsoBusy_(std::move(alsoBusy)) {
    retry_.setSingleShot(true);
    retry_.setInterval(retryMs);
    connect(&retry_, &QTimer::timeout, this, [this] {
        if (round_) round_();
    });
}

void ClickQueue::Keep(int control, Command run, Undo undo) {
    if (closed_) return;
    // kOwnTurn skips the search, so such a click never replaces one. Example: clicks of controls
    // 1, 2, then 1 again leave the queue as 2, 1, with the first click's undo.
    const auto same = control == kOwnTurn ? clicks_.end()
                                          : std::find_if(clicks_.begin(), clicks_.end(),
                                                         [control](const Click& click) { return click.control == control; });
    if (same != clicks_.end()) {
        // The earlier click's undo knows what the control showed before it.
        if (same->undo) undo = std::move(same->undo);
        clicks_.erase(same);
    }
    clicks_.push_back(Click{control, Stamp(), std::move(run), std::move(undo)});
    ShowWaiting();
}

bool ClickQueue::Waiting(int control) const {
    if (control < 0) return !clicks_.empty();
    return std::any_of(clicks_.begin(), clicks_.end(), [control](const Click& click) { return click.control == control; });
}

ClickQueue::Outcome ClickQueue::CarryOutFirst() {
    if (clicks_.empty()) return Outcome::Worked;
    // The command may handle events, during which the queue can be deleted, so this pointer is
    // checked before any member is touched again.
    const QPointer<ClickQueue> alive(this);
    Click click = std::move(clicks_.front());
    clicks_.pop_front();
    // The popped click no longer shows in Count(), so Carrying() accounts for it until its command
    // returns.
    ++carrying_;
    ShowWaiting();
    // A click without a command counts as worked.
    const bool worked = !click.run || click.run();
    if (!alive) return Outcome::Gone;
    --carrying_;
    if (closed_) return Outcome::Gone;
    return worked ? Outcome::Worked : Outcome::Failed;
}

bool ClickQueue::UndoAll() {
    if (closed_) return false;
    const QPointer<ClickQueue> alive(this);
    while (!clicks_.empty()) {
        Click click = std::move(clicks_.back());
        clicks_.pop_back();
        if (click.undo) click.undo();
        // An undo may close or delete the queue, so the loop stops at once.
        if (!alive || closed_) return false;
    }
    return true;
}

bool ClickQueue::PutOffForLink() {
    if (vxIO::Busy()) {
        Retry();
        return true;
    }
    return PutOffForQuietLine();
}

bool ClickQueue::PutOffForQuietLine() {
    // A quiet time of 0 or less means the round is not put off.
    if (closed_ || vxIO::BrokenFrameQuietMs() <= 0) return false;
    WhenQuiet();
    return true;
}

void ClickQueue::Retry() {
    if (retry_.interval() > 0) retry_.start();
}

void ClickQueue::WhenQuiet() {
    vxIO::WhenLineQuiet(this, [this] {
        if (round_) round_();
    });
}

void ClickQueue::ShowWaitingOn(QWidget* window) {
    window_ = window;
    cursorShown_ = false;
    ShowWaiting();
}

void ClickQueue::ShowWaiting() {
    const bool waiting = !closed_ && (!clicks_.empty() || (alsoBusy_ && alsoBusy_()));
    // The cursor changes only when the state flips, and the state is recorded even without a
    // window.
    if (waiting == cursorShown_) return;
    cursorShown_ = waiting;
    if (!window_) return;
    if (waiting)
        window_->setCursor(Qt::BusyCursor);
    else
        window_->unsetCursor();
}

void ClickQueue::Drop() {
    clicks_.clear();
    retry_.stop();
    ShowWaiting();
}

void ClickQueue::Close() {
    closed_ = true;
    Drop();
}
