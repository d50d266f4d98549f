// ClickQueue: the clicks of a window's keys whose commands talk to the
// controller, kept while the link cannot take them now and carried out
// later, one at a time, in the order they were made.
//
// A click is kept with its command and, for when it is dropped, an undo
// that puts its control back.  A second click of a control takes the first
// one's turn (the first one's undo is kept: it knows what the control showed
// before); a click kept as kOwnTurn is a turn of its own whatever follows.
// Every click gets a place in one count (Stamp), which the owner may share
// with what it keeps beside the clicks, so that a round carries out all of
// it in the order asked for.
//
// The owner's round carries the clicks out (CarryOutFirst) from the event
// queue, never from inside a wait: PutOffForLink puts the round off while
// another exchange holds the link (the retry timer starts it again) or while
// a frame that broke off keeps the line quiet (the link starts it once the
// line is quiet).  After a command that failed on the link, the clicks
// after it are undone, newest first.  While clicks wait the window shows the
// busy cursor.  Closing drops everything, without the undos.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <climits>
#include <cstdint>
#include <deque>
#include <functional>

class ClickQueue : public QObject {
public:
    // A click's command: false when it failed on the link and showed its
    // box (the clicks after it are then dropped).
    using Command = std::function<bool()>;
    // Puts a dropped click's control back to what the controller has.
    using Undo = std::function<void()>;

    // The control of a click that no later click takes over.
    static constexpr int kOwnTurn = INT_MIN;
    // The bound of a round when no click waits.
    static constexpr uint64_t kNoBound = UINT64_MAX;

    // `round` carries out what waits; the retry timer (`retryMs`, 0 for
    // none) and the link's quiet line start it.  `alsoBusy`, when given,
    // tells whether the owner waits for something besides the clicks (the
    // busy cursor shows then too).
    ClickQueue(int retryMs, std::function<void()> round, std::function<bool()> alsoBusy = {});

    // The next place in the count of what is asked for.
    uint64_t Stamp() { return ++count_; }
    // Keeps a click of `control` (see above).  Ignored once closed.
    void Keep(int control, Command run, Undo undo = {});
    // Whether a click waits: any, or that of `control`.
    bool Waiting(int control = -1) const;
    int Count() const { return static_cast<int>(clicks_.size()); }
    // When the first waiting click was asked for, or kNoBound.
    uint64_t FirstAsked() const { return clicks_.empty() ? kNoBound : clicks_.front().asked; }

    enum class Outcome { Worked, Failed, Gone };
    // Carries out the first waiting click: Failed when its command failed
    // on the link, Gone when the queue was closed or deleted meanwhile.
    Outcome CarryOutFirst();
    // Clicks being carried out now.
    int Carrying() const { return carrying_; }
    // After a failed command: the waiting clicks go, newest first, each
    // undone; false when the queue was closed or deleted meanwhile.
    bool UndoAll();

    // Whether the round must wait for the link: another exchange holds it
    // (the retry timer tries again) or a frame that broke off keeps the
    // line quiet (the round follows once it is quiet).
    bool PutOffForLink();
    // The second half of that: whether a frame that broke off keeps the
    // line quiet (the round follows once it is quiet).
    bool PutOffForQuietLine();
    // The round again from the retry timer (when it has one).
    void Retry();
    void StopRetry() { retry_.stop(); }
    // The round again once the line is quiet (on the next turn of the event
    // queue when it is quiet already).
    void WhenQuiet();

    // The window over which the busy cursor shows.
    void ShowWaitingOn(QWidget* window);
    void ShowWaiting();

    // Drops the waiting clicks (without their undo).
    void Drop();
    // The window closes: what waits is dropped and nothing is kept any more.
    void Close();
    bool Closed() const { return closed_; }

private:
    struct Click {
        int control;
        uint64_t asked;
        Command run;
        Undo undo;
    };

    const std::function<void()> round_;
    const std::function<bool()> alsoBusy_;
    std::deque<Click> clicks_;
    uint64_t count_ = 0;
    int carrying_ = 0;
    QTimer retry_;
    QPointer<QWidget> window_;
    bool cursorShown_ = false;
    bool closed_ = false;
};
