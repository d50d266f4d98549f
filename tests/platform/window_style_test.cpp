// Window styles on real widgets, and the shell and help hand-over.
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "ScriptedDialogs.h"
#include "platform/FileNames.h"
#include "platform/Shell.h"
#include "platform/WindowStyle.h"

namespace {

// Changing window flags on a shown widget normally hides it, so the test checks that it stays
// visible, in place and at its size.
TEST(WindowStyle, StaysOnTopKeepsPlaceAndVisibility) {
    QWidget window;
    window.setGeometry(100, 120, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint before = window.pos();
    platform::SetStaysOnTop(&window);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.pos(), before);
    EXPECT_EQ(window.size(), QSize(300, 200));
}

TEST(WindowStyle, RemovedCloseButtonRefusesWindowSystemCloseOnly) {
    QWidget window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    platform::RemoveCloseButton(&window);
    // Calling it a second time must leave the flags as the first call set them.
    platform::RemoveCloseButton(&window);  // twice changes nothing more
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    // Only the close hint is cleared; the title and minimize hints stay set.
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);  // only the close button goes
    EXPECT_TRUE(platform::HasCloseButtonRemoved(&window));
    ASSERT_TRUE(window.isVisible());

    // A close request of the window system reaches the window's QWindow,
    // which hands it on to the widget as a spontaneous close event.
    QCloseEvent request;
    // The event is sent to the native window, not the widget, so it takes the path of a
    // window-system close.
    QCoreApplication::sendEvent(window.windowHandle(), &request);
    EXPECT_FALSE(request.isAccepted());
    EXPECT_TRUE(window.isVisible());

    // close() from the program is still accepted even with the close button removed.
    EXPECT_TRUE(window.close());  // the program itself may close it
    EXPECT_FALSE(window.isVisible());
}

// The same request on an unchanged window is accepted, so the refusal above comes from
// RemoveCloseButton.
TEST(WindowStyle, WindowSystemCloseClosesOrdinaryWindows) {
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCloseEvent request;
    QCoreApplication::sendEvent(window.windowHandle(), &request);
    EXPECT_TRUE(request.isAccepted());
    EXPECT_FALSE(window.isVisible());
}

// QListWidget is a QFrame and gets a one-pixel sunken panel; QPushButton is not, so it only gets
// the flatBorder property.
TEST(WindowStyle, ThinBorderOnFramesAndMarkOnOthers) {
    QListWidget list;
    QPushButton button;
    platform::SetThinBorder(&list);
    // A repeated call must leave the frame settings unchanged.
    platform::SetThinBorder(&list);
    platform::SetThinBorder(&button);
    EXPECT_EQ(list.frameShape(), QFrame::Panel);
    EXPECT_EQ(list.frameShadow(), QFrame::Sunken);
    EXPECT_EQ(list.lineWidth(), 1);
    EXPECT_TRUE(list.property("flatBorder").toBool());
    EXPECT_TRUE(button.property("flatBorder").toBool());
}

// ShellRecorder takes both calls, which must reach it byte for byte, help target suffix included.
TEST(Shell, HandlersReceiveTargetsUnchanged) {
    ShellRecorder shell;
    EXPECT_TRUE(platform::ShellOpen("http://www.quarvel.example/"));
    EXPECT_TRUE(platform::HtmlHelp(nullptr, "/opt/quarvel/qvv2.chm::/index.htm"));
    ASSERT_EQ(shell.Opened().size(), 1u);
    EXPECT_EQ(shell.Opened()[0], "http://www.quarvel.example/");
    ASSERT_EQ(shell.Help().size(), 1u);
    EXPECT_EQ(shell.Help()[0], "/opt/quarvel/qvv2.chm::/index.htm");
}

// Receives what the desktop would open, instead of a program.
class DesktopRecorder : public QObject {
    Q_OBJECT
public:
    // Registers this object's Open slot for "file" URLs; the destructor unregisters it, so later
    // tests open through the desktop again.
    DesktopRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~DesktopRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    std::vector<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened.push_back(url); }
};

// A file or folder whose name is not valid UTF-8 reaches the desktop as
// "file://" and its own bytes, given whole or relative to the current folder.
TEST(Shell, ANameThatIsNotUtf8ReachesTheDesktopByItsBytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder name is raw bytes that are not valid UTF-8, and the "#" would start a URL
    // fragment if it were not escaped.
    const QByteArray folder = QFile::encodeName(dir.path()) + "/k\xFF\xFE folder#1";
    // The folder and file are made with POSIX calls on raw bytes, so Qt's name decoding plays no
    // part in creating them.
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    const QByteArray help = folder + "/help\xC0.chm";
    const int fd = ::open(help.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // DecodeFileName gives a QString that must still carry these exact bytes when it is turned
    // back into a file name.
    const QString heldFolder = platform::DecodeFileName(folder);
    const QString before = platform::CurrentFolder();
    ASSERT_TRUE(platform::SetCurrentFolder(heldFolder));

    // Empty handlers make the shell and help calls go to QDesktopServices; the old handlers are
    // kept to put back afterwards.
    const platform::ShellHandler shell = platform::SetShellHandler({});
    const platform::ShellHandler helpHandler = platform::SetHelpHandler({});
    DesktopRecorder desktop;
    EXPECT_TRUE(platform::ShellOpen(heldFolder));
    EXPECT_TRUE(platform::HtmlHelp(nullptr, platform::DecodeFileName(help) + QStringLiteral("::/index.htm")));
    // A relative name, which must be resolved against the current folder set above.
    EXPECT_TRUE(platform::ShellOpen(platform::DecodeFileName("help\xC0.chm")));
    // The handlers and the folder are restored before any check, so a failed check cannot leave
    // them changed.
    platform::SetShellHandler(shell);
    platform::SetHelpHandler(helpHandler);
    platform::SetCurrentFolder(before);

    // The relative name reached the desktop as the full path of the help file.
    const QByteArray reached[] = {folder, help, help};
    ASSERT_EQ(desktop.opened.size(), std::size(reached));
    for (size_t i = 0; i < desktop.opened.size(); ++i) {
        SCOPED_TRACE(desktop.opened[i].toEncoded().toStdString());
        EXPECT_EQ(desktop.opened[i].scheme(), QStringLiteral("file"));
        // Taking the fully encoded path and undoing the percent encoding gets back the raw bytes
        // of the name.
        const QByteArray bytes = QByteArray::fromPercentEncoding(desktop.opened[i].path(QUrl::FullyEncoded).toLatin1());
        EXPECT_EQ(bytes, reached[i]);
        struct stat st {};
        // stat on those bytes shows they name an existing file or folder.
        EXPECT_EQ(::stat(bytes.constData(), &st), 0);
    }
}

}  // namespace

#include "window_style_test.moc"
