// The text of the link's error box in English: the code, the code's own
// text and the advice line, as vxIO::CommErrorMessage builds it.
#pragma once

#include <QString>

inline QString ErrorBox(int code, const QString& text) {
    return QStringLiteral("Error Code : %1\r\n%2\r\nCheck controller status, power and interface cable.")
        .arg(code)
        .arg(text);
}

inline QString ErrorBox(int code, const char* text) { return ErrorBox(code, QString::fromUtf8(text)); }
