// CloseGate: a window's close asked for while a controller exchange is under
// way.  The exchange's waits hand events on, so the close may come from
// inside one of them; closing then would take the port, or the window the
// exchange writes into, from under it.  The gate asks the exchange to end
// (the link's abort: it ends at the byte in flight, with the port closed),
// the window closes once it has ended, and then the abort is lifted, so
// that the link serves the next exchange again.
//
// A window whose own handler runs the exchange tells the gate when it has
// ended (ExchangeEnded); for an exchange the window cannot follow (another
// window's, the link's own) the gate asks for the close again at an
// interval until the link is free.
#pragma once

#include <QTimer>

#include <functional>

class CloseGate {
public:
    // `closeAgain` asks for the window's close again once the exchange has
    // ended; `retryMs` > 0 asks for it again at that interval instead of
    // waiting for ExchangeEnded.
    explicit CloseGate(std::function<void()> closeAgain, int retryMs = 0);

    // From the window's close: true when the close goes ahead now, and the
    // window calls Done() once it has closed.  While `underWay` (the
    // exchange the close must wait for) the close is put off: the exchange
    // is asked to end, and the close is asked for again once it has.
    bool MayClose(bool underWay);
    // Puts the close off until it is asked for again (see above); the
    // exchange is asked to end only with `endExchange` (a step that must run
    // to its end is waited for).
    void PutOff(bool endExchange);
    // A close that does not wait: the window ends at once.  An exchange of
    // the window that is `underWay` is asked to end, unless an abort stands
    // already (it is not this window's to lift); the abort asked for here is
    // lifted when the exchange has ended.
    void CloseAtOnce(bool underWay);
    // The window's own exchange has ended: a close put off for it is asked
    // for again, and an abort that waited for the end is lifted.
    void ExchangeEnded();
    // The close went ahead (or was called off): the link's abort is lifted.
    void Done();
    // The window is gone: no close is asked for again.
    void CallOff();

    // Whether a close waits for the exchange to end.
    bool CloseWaiting() const { return closeWaiting_; }

private:
    std::function<void()> closeAgain_;
    QTimer retry_;
    bool closeWaiting_ = false;
    bool liftWhenEnded_ = false;
};
