// SPDX-License-Identifier: GPL-3.0-or-later
#include "GpsSource.h"

#include "DevicePath.h"
#include "SerialLineSetup.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace {
// Turns the text by which a user names a position source into a GpsSource. parse picks the form by
// its prefix and hands the rest to one helper per kind, which fills the struct or sets the error
// text and returns false. Text that matches no prefix or scheme ends up as a device path.
const QString gpsdScheme = QStringLiteral("gpsd://");
const QString replayScheme = QStringLiteral("replay:");

// "PATH@SUFFIX" -> PATH and SUFFIX, unless the whole text names an existing
// file (a name may hold "@").
void splitSuffix(const QString &text, QString &path, QString &suffix, bool &hasSuffix)
{
    // "/dev/ttyS0@4800" splits into "/dev/ttyS0" and "4800". A bare "@" at the end gives an empty
    // suffix with hasSuffix set, which the callers' number checks refuse.
    const qsizetype at = text.lastIndexOf(u'@');
    hasSuffix = at >= 0 && !QFileInfo::exists(text);
    path = hasSuffix ? text.left(at) : text;
    suffix = hasSuffix ? text.mid(at + 1) : QString();
}

bool parseGpsd(const QString &rest, GpsSource &source, QString &error)
{
    source.kind = GpsSource::Gpsd;
    source.host = QStringLiteral("localhost");
    source.port = GpsSource::defaultPort;
    // Null comes from the bare word gpsd; the defaults above then stand.
    if (rest.isNull())
        return true;
    // HOST, HOST:PORT, [IPv6], [IPv6]:PORT
    static const QRegularExpression form(QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[^:/\\[\\]@\\s]+)(?::([0-9]+))?$"));
    const QRegularExpressionMatch match = form.match(rest);
    if (!match.hasMatch()) {
        error = QStringLiteral("'%1' is not HOST or HOST:PORT").arg(rest);
        return false;
    }
    // The brackets only keep the colons of an IPv6 address apart from the port: "[::1]:2948" gives
    // host "::1" and port 2948.
    QString host = match.captured(1);
    if (host.startsWith(u'['))
        host = host.mid(1, host.size() - 2);
    source.host = host;
    if (match.hasCaptured(2)) {
        bool ok = false;
        // ok turns false when the digits overflow a uint; 0 and 65536 do parse and are caught by
        // the range test, so the cast to quint16 below loses nothing.
        const uint port = match.captured(2).toUInt(&ok);
        if (!ok || port == 0 || port > 65535) {
            error = QStringLiteral("port %1 is not one of 1 to 65535").arg(match.captured(2));
            return false;
        }
        source.port = quint16(port);
    }
    return true;
}

bool parseReplay(const QString &rest, GpsSource &source, QString &error)
{
    source.kind = GpsSource::Replay;
    QString suffix;
    bool hasSuffix = false;
    splitSuffix(rest, source.path, suffix, hasSuffix);
    if (hasSuffix) {
        bool ok = false;
        source.factor = suffix.toDouble(&ok);
        if (!ok || !std::isfinite(source.factor) || source.factor <= 0) {
            error = QStringLiteral("replay factor '%1' is not a positive number").arg(suffix);
            return false;
        }
    }
    if (source.path.isEmpty()) {
        error = QStringLiteral("replay: needs a FILE");
        return false;
    }
    // Opened only to find an unreadable file now; it closes again on return and just the path is
    // handed on.
    QFile file(source.path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(source.path, file.errorString());
        return false;
    }
    return true;
}

bool parseDevice(const QString &text, GpsSource &source, QString &error)
{
    source.kind = GpsSource::Device;
    QString suffix;
    bool hasSuffix = false;
    QString path;
    splitSuffix(text, path, suffix, hasSuffix);
    if (hasSuffix) {
        bool ok = false;
        const int baud = suffix.toInt(&ok);
        // speedCode decides which speeds pass. Without a suffix this is skipped and baud stays 0.
        if (!ok || !SerialLineSetup::speedCode(baud)) {
            error = QStringLiteral("speed '%1' is not one of %2").arg(suffix, SerialLineSetup::speedList());
            return false;
        }
        source.baud = baud;
    }
    // Reached by text such as "@4800", where nothing stands before the sign.
    if (path.isEmpty()) {
        error = QStringLiteral("no device path before '@'");
        return false;
    }
    // A relative path skips devicePath and stays as typed.
    source.path = path.startsWith(u'/') ? devicePath(path) : path;
    return true;
}
} // namespace

std::optional<GpsSource> GpsSource::parse(const QString &text, QString &error)
{
    // The order of the tests matters: the general scheme pattern comes after the known prefixes,
    // which it would match too, and before the device branch, which would take a mistyped scheme
    // for a path. An absolute path starts with a slash and so never matches it, but a relative
    // name like "tty:1" does and is refused.
    GpsSource source;
    bool ok;
    if (text == QLatin1String("gpsd"))
        ok = parseGpsd(QString(), source, error);
    else if (text.startsWith(gpsdScheme))
        ok = parseGpsd(text.mid(gpsdScheme.size()), source, error);
    else if (text.startsWith(replayScheme))
        ok = parseReplay(text.mid(replayScheme.size()), source, error);
    else if (static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:")); scheme.match(text).hasMatch())
        ok = (error = QStringLiteral("unknown source '%1' (gpsd, gpsd://HOST[:PORT], a device path[@BAUD], "
                                     "replay:FILE[@FACTOR])").arg(text), false);
    else if (text.isEmpty())
        ok = (error = QStringLiteral("no source given"), false);
    else
        ok = parseDevice(text, source, error);
    if (!ok)
        return std::nullopt;
    return source;
}
