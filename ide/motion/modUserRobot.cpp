/*
 * Reads a robot layout INI file into the shared MotorTable, then places each window's slot
 * controls over its robot picture and sizes the window around that picture. LoadRobotFile resets
 * the table to the built-in layout, reads every key in one profile batch, and may show the file's
 * picture in the window that carries the form's name. PlaceMotorControls and ArrangeAroundPicture
 * then read the table and the picture's current size. Windows are looked up among the top-level
 * widgets on each call rather than kept, and picture files are decoded only within byte and pixel
 * limits.
 */
#include "motion/modUserRobot.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QResource>
#include <QWidget>

#include <optional>

#include "documents/Documents.h"
#include "documents/VbNumbers.h"
#include "documents/modApp.h"
#include "documents/modIni.h"
#include "link/vxIO_Windows.h"
#include "platform/FileNames.h"
#include "platform/SafeFile.h"
#include "platform/Twips.h"

namespace modUserRobot {
namespace {

// The window of that name among the top-level windows, as a picture form.
RobotPictureForm* FindForm(const QString& formName) {
    // topLevelWidgets needs a running application object, so without one no window can be found.
    if (!QApplication::instance()) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == formName)
            if (auto* form = dynamic_cast<RobotPictureForm*>(w)) return form;
    return nullptr;
}

// Cross-cast from the interface to its QWidget side; null when the form is not also a widget.
QWidget* AsWidget(RobotPictureForm* form) { return dynamic_cast<QWidget*>(form); }

// A field's value from the robot file: the leading number rounded to a 16-bit
// integer; empty when it does not fit (the field then keeps its value).
std::optional<int16_t> FieldValue(const QString& text) {
    // Per the header, "13.5abc" becomes 14 because halves round to even. "40000" yields nothing,
    // because it does not fit in 16 bits, so the caller keeps the field's current value.
    const std::optional<double> v = vb::Val(text);
    if (!v) return std::nullopt;
    return vb::ToInteger(*v);
}

}  // namespace

void SetDefaultMotorTable() {
    // Example, slot 13: group 13/6 = 2, MotorLeft 88, MotorTop 8+28*1 = 36, ZeroLeft 72, ZeroTop
    // 12+16*1 = 28.
    for (int i = 0; i < kSlots; ++i) {
        MotorProperty& m = MotorTable[static_cast<size_t>(i)];
        m.MotorNo = static_cast<int16_t>(i);
        m.MotorGroup = static_cast<int16_t>(i / 6);
        m.MotorLeft = i < 12 ? 8 : 88;
        m.MotorTop = static_cast<int16_t>(8 + 28 * (i % 12));
        m.MotorUse = 0;
        m.MotorOpp = static_cast<int16_t>(i);
        m.ZeroLeft = i < 12 ? 12 : 72;
        m.ZeroTop = static_cast<int16_t>(12 + 16 * (i % 12));
    }
}

QString RobotFolder() { return modApp::DataFolder(QStringLiteral("user")); }

QImage ReadPicture(const QString& path) {
    QByteArray bytes;
    // A nonzero result is a failed or refused read; an empty file also gives a null image.
    if (platform::ReadRegularFile(path, kMaxPictureBytes, bytes) != 0 || bytes.isEmpty()) return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The header's size decides before any pixel is decoded, so a small file
    // that claims a huge picture costs nothing.
    const QSize size = reader.size();
    // An invalid size also covers a header that no image format recognises.
    if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide) return {};
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

QImage BuiltInPicture(const QString& resource) {
    // Only resource paths are accepted, so a name that is not a resource never opens a file on
    // disk.
    if (!resource.startsWith(QStringLiteral(":/"))) return {};
    const QResource compiledIn(resource);
    return compiledIn.isValid() ? QImage::fromData(compiledIn.uncompressedData()) : QImage();
}

void ShowPicture(QLabel& picture, const QImage& image) {
    // A null image, such as any ReadPicture failure, leaves the label's current pixmap in place.
    if (image.isNull()) return;
    const QPixmap pixmap = QPixmap::fromImage(image);
    picture.setPixmap(pixmap);
    picture.resize(pixmap.size());
    picture.update();
}

bool LoadRobotFile(const QString& fileName, const QString& formName) {
    const QString folder = RobotFolder();
    const QString path = folder + fileName;
    // A bare name only: a path would leave the robot folder.
    if (fileName.isEmpty() || fileName.contains(u'/') || !modApp::FileExists(path)) return false;

    // The reset runs before any read: keys missing from this file fall back to built-in values,
    // not to values left by an earlier file.
    SetDefaultMotorTable();

    // One read of the file for all its keys.
    platform::ProfileBatch batch;
    const QString robotPicture =
        modIni::ReadIni(QStringLiteral("PICTURE"), QStringLiteral("Robot"), QStringLiteral("nopicture"), path);
    const QString zeroPicture =
        modIni::ReadIni(QStringLiteral("PICTURE"), QStringLiteral("Zero"), QStringLiteral("nopicture"), path);

    for (int n = 0; n < kSlots; ++n) {
        MotorProperty& m = MotorTable[static_cast<size_t>(n)];
        const QString section = QStringLiteral("MOTOR%1_PROPERTY").arg(n);
        // The default passed in is the field's current built-in value, so a missing key leaves the
        // field unchanged.
        const auto read = [&](const char* key, int16_t& field) {
            const QString text = modIni::ReadIni(section, QString::fromLatin1(key), QString::number(field), path);
            if (const std::optional<int16_t> v = FieldValue(text)) field = *v;
        };
        read("MotorNo", m.MotorNo);
        read("MotorGroup", m.MotorGroup);
        read("MotorLeft", m.MotorLeft);
        read("MotorTop", m.MotorTop);
        const QString use = modIni::ReadIni(section, QStringLiteral("MotorUse"), QStringLiteral("0"), path);
        // Any nonzero number is stored as -1; a value with no leading number leaves the 0 from the
        // reset.
        if (const std::optional<double> v = vb::Val(use)) m.MotorUse = *v != 0 ? -1 : 0;
        read("MotorOpp", m.MotorOpp);
        read("ZeroLeft", m.ZeroLeft);
        read("ZeroTop", m.ZeroTop);
    }
    // All reads happen inside the batch; picture loading below does not use the profile layer.
    batch.Finish();

    QString pictureName;
    // Only the two known form names choose a picture; any other name leaves pictureName empty, so
    // nothing is shown.
    if (formName == kMoveForm) pictureName = robotPicture;
    if (formName == kZeroForm) pictureName = zeroPicture;
    if (!pictureName.isEmpty() && !pictureName.contains(u'/')) {
        const QString picturePath = folder + pictureName;
        if (modApp::FileExists(picturePath))
            if (RobotPictureForm* form = FindForm(formName))
                if (QLabel* picture = form->RobotPicture()) ShowPicture(*picture, ReadPicture(picturePath));
    }
    return true;
}

void PlaceMotorControls(const QString& formName) {
    const bool move = formName == kMoveForm;
    if (!move && formName != kZeroForm) return;
    RobotPictureForm* form = FindForm(formName);
    if (!form || !form->RobotPicture()) return;
    // QPointer turns null if the window is deleted while events are pumped below.
    QPointer<QWidget> window(AsWidget(form));
    for (int i = 0; i < kSlots; ++i) {
        // Through the link's pump, so a command started from an event here
        // is refused while the window's load holds the port.
        vxIO::Pump(QEventLoop::AllEvents);
        // The window may have been closed by an event handled just now.
        if (!window || window->objectName() != formName) return;
        QLabel* picture = form->RobotPicture();
        QWidget* control = form->SlotControl(i);
        // Slots without a control are skipped, but the pump above still ran for them.
        if (!picture || !control) continue;
        const MotorProperty& m = MotorTable[static_cast<size_t>(i)];
        // Offsets are relative to the picture, so the picture's own position in the window is
        // added.
        const int left = move ? m.MotorLeft : m.ZeroLeft;
        const int top = move ? m.MotorTop : m.ZeroTop;
        control->move(picture->x() + left, picture->y() + top);
        control->setVisible(m.MotorUse != 0);
        if (m.MotorUse != 0) control->raise();
    }
}

QSize OuterSizeTwips(const QString& formName, const QSize& picture) {
    const auto grow = [](int pixels, int threshold, int base) {
        // Example: a motor-control picture 400 px wide gives (400-340)*15+7545 = 8445 twips; 340
        // or less stays 7545.
        return pixels <= threshold ? base : (pixels - threshold) * platform::kTwipsPerPixel + base;
    };
    if (formName == kMoveForm) return {grow(picture.width(), 340, 7545), grow(picture.height(), 438, 7290)};
    if (formName == kZeroForm) return {grow(picture.width(), 564, 8700), grow(picture.height(), 422, 6930)};
    return {};
}

QSize ClientSizeForOuter(const QSize& outerTwips) {
    // Example: 7545 twips is 503 px, less 8 gives a 495 px client width.
    return {platform::TwipsToPixels(outerTwips.width()) - kFrameWidthPx,
            platform::TwipsToPixels(outerTwips.height()) - kFrameHeightPx};
}

void ArrangeAroundPicture(const QString& formName) {
    if (formName != kMoveForm && formName != kZeroForm) return;
    RobotPictureForm* form = FindForm(formName);
    QWidget* window = AsWidget(form);
    // A null form also makes the window null; the second check catches a form that is not a
    // widget.
    if (!form || !window) return;
    QLabel* picture = form->RobotPicture();
    if (!picture) return;
    window->resize(ClientSizeForOuter(OuterSizeTwips(formName, picture->size())));
    if (formName == kZeroForm)
        if (QWidget* close = form->CloseButton()) close->move(picture->width() - 90, picture->height() - 32);
}

bool IsUserRobotSet() {
    // The settings file sits in the program folder, not in the robot folder.
    const QString file = modApp::AddBackslash(modApp::AppPath()) + QStringLiteral("qvv2.ini");
    const QString use =
        modIni::ReadIni(QStringLiteral("USER_ROBOT_SET"), QStringLiteral("Use"), QStringLiteral("0"), file);
    const std::optional<double> v = vb::Val(use);
    // A missing file or key yields the default "0", so the result is false.
    return v && *v != 0;
}

}  // namespace modUserRobot
