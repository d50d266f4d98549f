/*
 * Opens a target through the desktop, or hands it to a hook that, once set, answers in its place.
 * A target whose scheme has two or more letters goes as an address; anything else goes as a file
 * name by its held bytes. Help opens only the file part before "::/".
 */
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QUrl>

#include <utility>

#include "platform/FileNames.h"

namespace platform {
namespace {

ShellHandler& ShellHook() {
    static ShellHandler handler;
    return handler;
}

ShellHandler& HelpHook() {
    static ShellHandler handler;
    return handler;
}

QUrl UrlOf(const QString& target) {
    const QUrl url(target, QUrl::StrictMode);
    // A scheme of one letter is a drive ("c:"), not an address.
    if (url.isValid() && url.scheme().size() > 1) return url;
    return FileUrl(target);
}

}  // namespace

ShellHandler SetShellHandler(ShellHandler handler) { return std::exchange(ShellHook(), std::move(handler)); }
ShellHandler SetHelpHandler(ShellHandler handler) { return std::exchange(HelpHook(), std::move(handler)); }

bool ShellOpen(const QString& target) {
    // A set hook answers even an empty target, since it is asked before the empty check.
    if (ShellHook()) return ShellHook()(target);
    if (target.isEmpty()) return false;
    return QDesktopServices::openUrl(UrlOf(target));
}

bool HtmlHelp(QWidget* owner, const QString& target) {
    (void)owner;
    if (HelpHook()) return HelpHook()(target);
    // For example, "help.chm::/intro.htm" opens "help.chm"; with no "::/" the whole target is the
    // file.
    const qsizetype topic = target.indexOf(QStringLiteral("::/"));
    const QString file = topic >= 0 ? target.left(topic) : target;
    if (file.isEmpty()) return false;
    return QDesktopServices::openUrl(FileUrl(file));
}

}  // namespace platform
