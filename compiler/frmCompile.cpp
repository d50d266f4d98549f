/*
 * Provides the progress window shown during a compile and the host functions the core calls around
 * it. ProgressShow creates one frmCompile per control, keyed by the control's address, but only
 * when a QApplication exists. ProgressChange updates that window, and ProgressUnload destroys it
 * and forgets the key. ProcessEvents lets the event queue run during a compile, at most once per
 * 15 ms across all controls.
 */
#include "frmCompile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPointer>

#include <map>

#include "CompileHost.h"

namespace qvv2 {

frmCompile::frmCompile(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmCompile"));
    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setRange(0, 100);
    PB->setTextVisible(false);
    lblpercent = new QLabel(QStringLiteral("0%"), this);
    lblpercent->setObjectName(QStringLiteral("lblpercent"));
    // The width fits "100%" plus a small margin, so the layout does not shift as the number grows.
    lblpercent->setMinimumWidth(lblpercent->fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 4);
    lblpercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* lay = new QHBoxLayout(this);
    lay->addWidget(PB, 1);
    lay->addWidget(lblpercent);
    setFixedSize(320, 56);
    ChangeValue(0);
}

void frmCompile::ChangeValue(int16_t percent) {
    lblpercent->setText(QString::number(percent) + QLatin1Char('%'));
    // The label shows the value as given, while the bar is clamped to 0..100.
    PB->setValue(qBound<int>(0, percent, 100));
}

namespace host {

namespace {
// The progress window of each control that has one shown.  The host
// compiles on its one GUI thread.
std::map<const void*, QPointer<frmCompile>>& Windows() {
    static std::map<const void*, QPointer<frmCompile>> windows;
    return windows;
}

// With only a QCoreApplication and no widgets, ProgressShow does nothing, and the other progress
// calls find no window.
bool HaveGui() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }
}  // namespace

void ProgressShow(const void* control, const std::u16string& caption) {
    if (!HaveGui()) return;
    // operator[] inserts an empty QPointer on first use. If the window was deleted elsewhere, the
    // QPointer is null and a new window is made.
    QPointer<frmCompile>& window = Windows()[control];
    if (!window) window = new frmCompile();
    window->setWindowTitle(QString::fromStdU16String(caption));
    window->ChangeValue(0);
    window->show();
}

void ProgressChange(const void* control, int16_t percent) {
    const auto it = Windows().find(control);
    if (it != Windows().end() && it->second) it->second->ChangeValue(percent);
}

void ProgressUnload(const void* control) {
    const auto it = Windows().find(control);
    if (it == Windows().end()) return;
    // The pointer is copied before erase invalidates the iterator. If the window is already gone,
    // this deletes a null pointer.
    const QPointer<frmCompile> window = it->second;
    Windows().erase(it);
    delete window.data();
}

void ProcessEvents() {
    if (!QCoreApplication::instance()) return;
    // Handing control to the event queue per character would cost more than
    // the compile itself; every 15 ms keeps the windows responsive.
    static QElapsedTimer last;
    // The timer is static, so every control shares one interval. The first call finds the timer
    // invalid and always processes events.
    if (last.isValid() && last.elapsed() < 15) return;
    last.start();
    QCoreApplication::processEvents();
}

}  // namespace host
}  // namespace qvv2
