/*
 * Forwards each free service to the MainHost registered last, held in one file-local pointer;
 * while none is registered, the calls do nothing or return nullptr.
 */
#include "documents/MainHost.h"

namespace modApp {
namespace {
MainHost* g_host = nullptr;
}  // namespace

void SetMainHost(MainHost* host) { g_host = host; }

QWidget* MainWindow() { return g_host ? g_host->Window() : nullptr; }

void SetStatusText(int panel, const QString& text) {
    if (g_host) g_host->SetStatusText(panel, text);
}

void MotionUnlock(bool humanoidItem) {
    if (g_host) g_host->MotionUnlock(humanoidItem);
}

}  // namespace modApp
