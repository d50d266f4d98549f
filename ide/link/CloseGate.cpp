/*
 * Two routes lead to closeAgain_: the retry timer, or ExchangeEnded when no timer is set. The
 * abort this gate raises in CloseAtOnce is lifted in ExchangeEnded, and the one from PutOff is
 * lifted in Done.
 */
#include "link/CloseGate.h"

#include <utility>

#include "protocol/vxIO_Protocol.h"

CloseGate::CloseGate(std::function<void()> closeAgain, int retryMs) : closeAgain_(std::move(closeAgain)) {
    retry_.setSingleShot(true);
    retry_.setInterval(retryMs);
    // The flag is cleared before the call, so a close put off again sets it afresh.
    QObject::connect(&retry_, &QTimer::timeout, [this] {
        closeWaiting_ = false;
        if (closeAgain_) closeAgain_();
    });
}

bool CloseGate::MayClose(bool underWay) {
    if (!underWay) return true;
    PutOff(true);
    return false;
}

void CloseGate::PutOff(bool endExchange) {
    if (endExchange) vxIO::Abort();
    closeWaiting_ = true;
    // One try at a time, however often the user asks meanwhile.
    if (retry_.interval() > 0 && !retry_.isActive()) retry_.start();
}

void CloseGate::CloseAtOnce(bool underWay) {
    // liftWhenEnded_ keeps a second call from aborting twice.
    if (!underWay || liftWhenEnded_ || vxIO::Aborted()) return;
    liftWhenEnded_ = true;
    vxIO::Abort();
}

void CloseGate::ExchangeEnded() {
    if (liftWhenEnded_) {
        liftWhenEnded_ = false;
        vxIO::EndAbort();
    }
    // With a retry interval, the timer alone asks again.
    if (!closeWaiting_ || retry_.interval() > 0) return;
    closeWaiting_ = false;
    if (closeAgain_) closeAgain_();
}

void CloseGate::Done() {
    CallOff();
    vxIO::EndAbort();
}

void CloseGate::CallOff() {
    retry_.stop();
    closeWaiting_ = false;
}
