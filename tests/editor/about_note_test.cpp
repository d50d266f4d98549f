// The about box and the note window: texts in the interface language, the
// version line, the link, and the note window's place kept in the settings.
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "documents/modApp.h"
#include "documents/modIni.h"
#include "editor/frmAbout.h"
#include "editor/frmNote.h"
#include "platform/Shell.h"

namespace {

// The settings file inside the temporary directory; SetUp makes that directory the application
// path, so the note window reads and writes this file.
QString Ini(const QTemporaryDir& dir) { return dir.filePath(QStringLiteral("qvv2.ini")); }

// The value of a key of the note window's section as the file holds it
// (the settings reader trims blanks, so the file is read directly).
QString Stored(const QTemporaryDir& dir, const char* key) {
    // The file is read directly, so a test can check the exact text that was written, leading
    // blank included.
    QFile file(Ini(dir));
    // "?" is what no expected value equals, so a missing file fails the comparison instead of
    // passing on an empty string.
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    bool inSection = false;
    // Lines are split on CRLF only and decoded as Latin-1; each value is returned as it follows
    // "key=", so "left= 3000" gives " 3000".
    for (const QString& line : QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"))) {
        // Every header line resets the flag, so only keys between [frmNote_Window] and the next
        // header are searched.
        if (line.startsWith(u'[')) inSection = line == QStringLiteral("[frmNote_Window]");
        else if (inSection && line.startsWith(QLatin1String(key) + u'=')) return line.mid(int(strlen(key)) + 1);
    }
    // A key absent from the section also gives "?".
    return QStringLiteral("?");
}

// Each test gets a fresh, empty temporary directory as the application path, so no settings carry
// over between tests.
class NoteWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        modApp::SetAppPath(dir.path());
    }
    void TearDown() override {
        // Deleting whatever note window is still loaded makes the next test's ShowNote build a new
        // one; deleting null does nothing.
        delete frmNote::Loaded();
        modApp::SetAppPath(QString());
    }
    QTemporaryDir dir;
};

TEST_F(NoteWindowTest, OpensAtTheDefaultsWithoutASection) {
    frmNote::ShowNote();
    frmNote* note = frmNote::Loaded();
    ASSERT_NE(note, nullptr);
    // 1980, 1980, 4170 x 4890 twips at 15 twips a pixel.
    EXPECT_EQ(note->pos(), QPoint(132, 132));
    EXPECT_EQ(note->size(), QSize(278, 326));
    // The text box fills the window but for 10 twips, a pixel, at the right
    // and the bottom.
    EXPECT_EQ(note->txt_Note->geometry(), QRect(0, 0, 277, 325));
    // The note window is kept above other windows.
    EXPECT_TRUE(note->windowFlags() & Qt::WindowStaysOnTopHint);
    // A second opening shows the same window.
    frmNote::ShowNote();
    EXPECT_EQ(frmNote::Loaded(), note);
}

TEST_F(NoteWindowTest, PlaceAndSizeAreKeptButNotTheText) {
    frmNote::ShowNote();
    // A QPointer turns null once the window is destroyed, which shows that closing the window
    // deletes it.
    QPointer<frmNote> note = frmNote::Loaded();
    note->txt_Note->setPlainText(QStringLiteral("remember the knee servo"));
    note->move(200, 150);
    note->resize(300, 240);
    EXPECT_EQ(note->txt_Note->geometry(), QRect(0, 0, 299, 239));
    note->close();
    // The deletion is deferred; sending the posted DeferredDelete events runs it now, before the
    // stored values are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(note.isNull());

    // Pixels times 15: 200 gives 3000, 150 gives 2250, 300 gives 4500 and 240 gives 3600, each
    // stored after a blank.
    EXPECT_EQ(Stored(dir, "left"), " 3000");
    EXPECT_EQ(Stored(dir, "top"), " 2250");
    EXPECT_EQ(Stored(dir, "width"), " 4500");
    EXPECT_EQ(Stored(dir, "height"), " 3600");

    frmNote::ShowNote();
    note = frmNote::Loaded();
    EXPECT_EQ(note->pos(), QPoint(200, 150));
    EXPECT_EQ(note->size(), QSize(300, 240));
    // Only the place and size come back; the typed text is gone.
    EXPECT_TRUE(note->txt_Note->toPlainText().isEmpty());
}

TEST_F(NoteWindowTest, StoredValuesAreReadAsNumbers) {
    // Values that do not move keep their stored text (no rounding to
    // pixels); a value that is not a number counts as 0.
    const QString ini = Ini(dir);
    // The values are written before the window opens, so it starts from them.
    modIni::WriteIni(QStringLiteral("frmNote_Window"), QStringLiteral("left"), QStringLiteral("1987"), ini);
    modIni::WriteIni(QStringLiteral("frmNote_Window"), QStringLiteral("top"), QStringLiteral("abc"), ini);
    modIni::WriteIni(QStringLiteral("frmNote_Window"), QStringLiteral("width"), QStringLiteral("3000 twips"), ini);
    frmNote::ShowNote();
    QPointer<frmNote> note = frmNote::Loaded();
    // 1987 twips / 15 = 132 pixels, "abc" counts as 0, and "3000 twips" is read as 3000, giving
    // 200 pixels.
    EXPECT_EQ(note->pos(), QPoint(132, 0));
    EXPECT_EQ(note->width(), 200);
    note->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Recomputed from 132 pixels this would be 1980; " 1987" shows an unmoved value keeps its
    // stored number, while "abc" comes back as 0, " twips" is dropped and the unwritten height is
    // saved as its default 4890.
    EXPECT_EQ(Stored(dir, "left"), " 1987");
    EXPECT_EQ(Stored(dir, "top"), " 0");
    EXPECT_EQ(Stored(dir, "width"), " 3000");
    EXPECT_EQ(Stored(dir, "height"), " 4890");
}

class AboutBoxTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Restores the locale and removes the shell handler so that neither leaks into later
        // tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        platform::SetShellHandler({});
    }
};

TEST_F(AboutBoxTest, TextsAndVersionInTheInterfaceLanguage) {
    // Three dot-separated numbers, none with a leading zero.
    const QRegularExpression version(QStringLiteral("^Ver\\. (0|[1-9]\\d*)\\.(0|[1-9]\\d*)\\.(0|[1-9]\\d*)$"));
    EXPECT_TRUE(version.match(frmAbout::VersionLine()).hasMatch()) << frmAbout::VersionLine().toStdString();
    EXPECT_EQ(frmAbout::VersionLine(), QStringLiteral("Ver. %1.%2.%3")
                                           .arg(QUARVEL_VERSION_MAJOR)
                                           .arg(QUARVEL_VERSION_MINOR)
                                           .arg(QUARVEL_VERSION_PATCH));

    struct Case {
        QLocale locale;
        const char* header;
        const char* title;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "Quarvel\nRobot Controller Development Environment",
         "About Quarvel"},
        {QLocale(QLocale::Korean, QLocale::SouthKorea), "Quarvel\n로봇 컨트롤러 개발 환경", nullptr},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        frmAbout about;
        EXPECT_EQ(about.lblHeader->text(), QString::fromUtf8(c.header));
        if (c.title) {
            EXPECT_EQ(about.windowTitle(), QLatin1String(c.title));
        }
        // The info text has six lines: the second and fourth are empty, and the last is the
        // version line.
        const QStringList info = about.lblInfo->text().split(QLatin1Char('\n'));
        ASSERT_EQ(info.size(), 6);
        EXPECT_TRUE(info[1].isEmpty());
        EXPECT_TRUE(info[3].isEmpty());
        EXPECT_EQ(info[5], frmAbout::VersionLine());
        EXPECT_TRUE(about.Label2->text().startsWith(QStringLiteral("http")));
    }
}

TEST_F(AboutBoxTest, LinkTurnsRedWhilePressedAndOpensOnClick) {
    QStringList opened;
    // The handler records each target instead of opening it, and reports success.
    platform::SetShellHandler([&](const QString& target) {
        opened << target;
        return true;
    });
    QMainWindow main;
    main.setGeometry(100, 100, 800, 600);
    frmAbout about(&main);
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    // Centred over the main window.
    EXPECT_NEAR(about.frameGeometry().center().x(), main.frameGeometry().center().x(), 2);
    EXPECT_NEAR(about.frameGeometry().center().y(), main.frameGeometry().center().y(), 2);

    auto colour = [&] { return about.Label2->palette().color(QPalette::WindowText); };
    EXPECT_EQ(colour(), QColor(0, 0, 255));
    QTest::mousePress(about.Label2, Qt::LeftButton);
    EXPECT_EQ(colour(), QColor(255, 0, 0));
    QTest::mouseRelease(about.Label2, Qt::LeftButton);
    EXPECT_EQ(colour(), QColor(0, 0, 255));
    // Exactly one opening, and its target is the label's own text.
    EXPECT_EQ(opened, QStringList{about.Label2->text()});

    // Released outside the label: no click.
    QTest::mousePress(about.Label2, Qt::LeftButton);
    // The release lands at (-5, -5), outside the label.
    QTest::mouseRelease(about.Label2, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(opened.size(), 1);

    // OK hides the box.
    QTest::mouseClick(about.cmdOK, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
}

}  // namespace
