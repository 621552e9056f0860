// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConvertStyle.h"

#include "Wildcard.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <functional>

namespace {

// Turns a JSON style into layer rules and decides whether a rule takes a feature. load() reads the
// file within its size limit and hands the bytes to parse(), where Qt checks the syntax and a
// StyleReader then checks keys and values. The first problem it notes, held as a path such as
// "layers[2].kind", makes the whole style fail. Qt's JSON values carry no positions, so JsonLines
// scans the text again to find the line of that path; both classes must therefore spell paths
// alike.
int lineAt(const QByteArray &text, qsizetype offset)
{
    offset = qBound<qsizetype>(0, offset, text.size());
    return 1 + int(std::count(text.cbegin(), text.cbegin() + offset, '\n'));
}

// Lines of the keys and array elements of a JSON text that QJsonDocument has
// already accepted, by path: "layers[2].kind" -> 14. Only as much JSON as a
// valid text needs: strings with escapes, nesting, and scalars.
class JsonLines
{
public:
    explicit JsonLines(const QByteArray &text) : m_text(text) { value(QString()); }
    int line(const QString &path) const { return m_lines.value(path, 1); }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && QChar::isSpace(uchar(m_text.at(m_pos))))
            ++m_pos;
    }
    // Expects m_pos on the opening quote and leaves it just after the closing one.
    QString string()
    {
        const qsizetype start = ++m_pos; // after the opening quote
        // A backslash takes the next character with it, so an escaped quote does not end the
        // string: in "a\"b" the scan steps over a, \" and b and stops at the last quote.
        while (m_pos < m_text.size() && m_text.at(m_pos) != '"')
            m_pos += m_text.at(m_pos) == '\\' ? 2 : 1;
        const QByteArray quoted = '"' + m_text.mid(start, m_pos - start) + '"';
        ++m_pos;
        // Let the JSON parser undo the escapes of the key.
        return QJsonDocument::fromJson('[' + quoted + ']').array().at(0).toString();
    }
    // Scans the value at m_pos and leaves m_pos just after it, calling itself with a longer path
    // for what is nested. The line of a member or element is recorded by the enclosing object or
    // array before the call, so the outermost value has no entry.
    void value(const QString &path)
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            return;
        const char c = m_text.at(m_pos);
        if (c == '{') {
            ++m_pos;
            for (;;) {
                skipBlanks();
                if (m_pos >= m_text.size() || m_text.at(m_pos) == '}') {
                    ++m_pos;
                    return;
                }
                if (m_text.at(m_pos) == ',') {
                    ++m_pos;
                    continue;
                }
                // Taken before string() moves on, so the line is that of the key even where its
                // value starts further down.
                const int keyLine = lineAt(m_text, m_pos);
                const QString key = string();
                // A top-level key gets no leading dot: "layers", then "layers[2]", then
                // "layers[2].kind".
                const QString member = path.isEmpty() ? key : path + u'.' + key;
                m_lines.insert(member, keyLine);
                skipBlanks();
                ++m_pos; // ':'
                value(member);
            }
        } else if (c == '[') {
            ++m_pos;
            int index = 0;
            for (;;) {
                skipBlanks();
                if (m_pos >= m_text.size() || m_text.at(m_pos) == ']') {
                    ++m_pos;
                    return;
                }
                if (m_text.at(m_pos) == ',') {
                    ++m_pos;
                    continue;
                }
                // Counts elements from 0, as the loops of StyleReader and parse() do; commas were
                // skipped above and do not count.
                const QString element = path + u'[' + QString::number(index++) + u']';
                m_lines.insert(element, lineAt(m_text, m_pos));
                value(element);
            }
        } else if (c == '"') {
            // A string value is read just to move past it.
            string();
        } else {
            // A number, true, false or null ends before its delimiter, which stays unread because
            // the enclosing loop has to see the comma or bracket.
            while (m_pos < m_text.size() && !strchr(",]} \t\r\n", m_text.at(m_pos)))
                ++m_pos;
        }
    }

    // Held by reference: the text must outlive this object.
    const QByteArray &m_text;
    qsizetype m_pos = 0;
    QHash<QString, int> m_lines;
};

// The first problem of a style: its path, empty for the document as a whole, and a message to
// which parse() adds file and line.
struct StyleError
{
    QString path;
    QString message;
};

// Converts JSON values to style fields. A bad value does not stop the reading: it is noted through
// fail() and some value of the right type is returned, so a layer built here counts only if
// `error` is still empty at the end.
class StyleReader
{
public:
    std::optional<StyleError> error;

    // Keeps the first problem, so that later ones which merely follow from it cannot hide it.
    // First means the order of the checks, not of the lines in the file.
    void fail(const QString &path, const QString &message)
    {
        if (!error)
            error = StyleError{path, message};
    }

    bool boolean(const QJsonObject &o, const QString &path, const char *key, bool fallback)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        // An absent key takes the fallback; an explicit null is not absent and is refused below.
        if (v.isUndefined())
            return fallback;
        if (!v.isBool())
            fail(path + u'.' + QLatin1String(key), QStringLiteral("'%1' must be true or false").arg(QLatin1String(key)));
        return v.toBool();
    }

    // Zoom bounds are view widths in metres and must fit the file's 32-bit fields.
    std::optional<qint32> zoom(const QJsonObject &o, const QString &path, const char *key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return std::nullopt;
        const double d = v.toDouble(-1);
        // Range and wholeness are tested before the cast, since converting a double that does not
        // fit qint32 is undefined. 1e3 passes as 1000; 1000.5 is refused.
        if (!v.isDouble() || d < 0 || d > 2147483647.0 || d != std::floor(d)) {
            fail(path + u'.' + QLatin1String(key),
                 QStringLiteral("'%1' must be a whole number of metres from 0 to 2147483647").arg(QLatin1String(key)));
            return std::nullopt;
        }
        return qint32(d);
    }

    // Accepts a single text as a list of one. `what` is the subject of the messages, `path` the
    // place they point to.
    QStringList strings(const QJsonValue &v, const QString &path, const QString &what)
    {
        QStringList out;
        if (v.isString())
            return {v.toString()};
        if (!v.isArray()) {
            fail(path, QStringLiteral("%1 must be a text or a list of texts").arg(what));
            return out;
        }
        const QJsonArray a = v.toArray();
        for (int i = 0; i < a.size(); ++i) {
            if (!a.at(i).isString())
                fail(path + u'[' + QString::number(i) + u']', QStringLiteral("%1 must be texts").arg(what));
            out << a.at(i).toString();
        }
        return out;
    }

    StyleLayer layer(const QJsonObject &o, const QString &path)
    {
        static const QStringList known{"name", "kind", "colour", "outline", "visible", "minZoom", "maxZoom",
                                       "labels", "labelMinZoom", "labelMaxZoom", "from", "where",
                                       "nameField", "rings", "passOn"};
        // An unknown key is an error, so a misspelt "minzoom" is reported instead of quietly
        // leaving the layer without a limit.
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!known.contains(it.key()))
                fail(path + u'.' + it.key(), QStringLiteral("unknown layer key '%1'").arg(it.key()));

        StyleLayer l;
        l.name = o.value(u"name").toString();
        // A missing key has no line of its own, so the complaint then points at the layer; a key
        // that is there but wrong is reported on its own line. The check of 'kind' does the same.
        if (!o.value(u"name").isString() || l.name.isEmpty())
            fail(o.contains(u"name") ? path + QStringLiteral(".name") : path, QStringLiteral("a layer needs a 'name'"));

        const QString kind = o.value(u"kind").toString();
        if (kind == u"point")
            l.kind = MapFeatureKind::Point;
        else if (kind == u"line")
            l.kind = MapFeatureKind::Line;
        else if (kind == u"region")
            l.kind = MapFeatureKind::Region;
        else
            fail(o.contains(u"kind") ? path + QStringLiteral(".kind") : path,
                 QStringLiteral("unknown kind '%1' (point, line or region)").arg(kind));

        static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        const QString colour = o.value(u"colour").toString(QStringLiteral("#000000"));
        if (!hex.match(colour).hasMatch())
            fail(path + QStringLiteral(".colour"), QStringLiteral("bad colour '%1' (write #rrggbb)").arg(colour));
        // "#aad3df" becomes 0xAAD3DF; the top byte stays zero for a fill colour.
        l.colour = colour.mid(1).toUInt(nullptr, 16);
        // Needs l.kind, so it comes after the kind is read. The outline value has its top byte
        // set, which keeps it apart from a black fill, and it replaces whatever colour was given.
        if (boolean(o, path, "outline", false)) {
            if (l.kind != MapFeatureKind::Region)
                fail(path + QStringLiteral(".outline"), QStringLiteral("only a region can be drawn as an outline"));
            l.colour = 0xFF000000u; // drawn as a black outline, not filled
        }

        l.visible = boolean(o, path, "visible", true);
        const auto minZoom = zoom(o, path, "minZoom");
        const auto maxZoom = zoom(o, path, "maxZoom");
        // One bound is enough to limit the layer; the other takes the end of the range: a maxZoom
        // of 5000 alone gives 0 to 5000.
        l.zoomLimited = minZoom || maxZoom;
        l.minZoom = minZoom.value_or(0);
        l.maxZoom = maxZoom.value_or(2147483647);
        // Both bounds are excluded, so equal ones would leave no width at all. A single bound can
        // fail too: maxZoom 0 meets the default 0, minZoom 2147483647 the default upper end. The
        // complaint then points at the key that was written.
        if (l.zoomLimited && l.minZoom >= l.maxZoom)
            fail(path + (maxZoom ? QStringLiteral(".maxZoom") : QStringLiteral(".minZoom")), QStringLiteral("'maxZoom' must be above 'minZoom'"));

        l.labels = boolean(o, path, "labels", false);
        const auto labelMin = zoom(o, path, "labelMinZoom");
        const auto labelMax = zoom(o, path, "labelMaxZoom");
        // The label bounds follow the same rules and are checked even where 'labels' is false.
        l.labelZoomLimited = labelMin || labelMax;
        l.labelMinZoom = labelMin.value_or(0);
        l.labelMaxZoom = labelMax.value_or(2147483647);
        if (l.labelZoomLimited && l.labelMinZoom >= l.labelMaxZoom)
            fail(path + (labelMax ? QStringLiteral(".labelMaxZoom") : QStringLiteral(".labelMinZoom")),
                 QStringLiteral("'labelMaxZoom' must be above 'labelMinZoom'"));

        if (o.contains(u"from"))
            l.from = strings(o.value(u"from"), path + QStringLiteral(".from"), QStringLiteral("'from'"));
        if (o.contains(u"where")) {
            const QJsonValue where = o.value(u"where");
            if (!where.isObject())
                fail(path + QStringLiteral(".where"), QStringLiteral("'where' must be an object of attribute tests"));
            const QJsonObject tests = where.toObject();
            for (auto it = tests.begin(); it != tests.end(); ++it) {
                QStringList values;
                // A lone "*" leaves the list empty, which styleLayerTakes() reads as any non-empty
                // value. Inside a list, "*" is an ordinary text to compare with.
                if (it.value().toString() != u"*")
                    values = strings(it.value(), path + QStringLiteral(".where.") + it.key(), QStringLiteral("accepted values"));
                l.where.insert(it.key(), values);
            }
        }
        if (o.contains(u"nameField")) {
            const QJsonValue v = o.value(u"nameField");
            // A null sets an empty list, so the layer has no names; without the key the optional
            // stays unset and the style's own fields remain in force.
            l.nameFields = v.isNull() ? QStringList() : strings(v, path + QStringLiteral(".nameField"), QStringLiteral("'nameField'"));
        }
        l.rings = boolean(o, path, "rings", false);
        if (l.rings && l.kind != MapFeatureKind::Line)
            fail(path + QStringLiteral(".rings"), QStringLiteral("only a line layer can take the rings of regions"));
        l.passOn = boolean(o, path, "passOn", false);
        return l;
    }
};

} // namespace

std::optional<ConvertStyle> ConvertStyle::parse(const QByteArray &json, const QString &fileName, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // No path exists yet for a syntax error, so the line comes from the parser's byte offset.
        if (error)
            *error = QStringLiteral("%1:%2: %3").arg(fileName).arg(lineAt(json, parseError.offset)).arg(parseError.errorString());
        return std::nullopt;
    }

    StyleReader reader;
    ConvertStyle style;
    if (!doc.isObject()) {
        reader.fail(QString(), QStringLiteral("a style is a JSON object with a 'layers' list"));
    } else {
        const QJsonObject top = doc.object();
        static const QStringList known{"nameField", "credit", "layers"};
        for (auto it = top.begin(); it != top.end(); ++it)
            if (!known.contains(it.key()))
                reader.fail(it.key(), QStringLiteral("unknown key '%1'").arg(it.key()));
        if (top.contains(u"nameField"))
            style.nameFields = reader.strings(top.value(u"nameField"), QStringLiteral("nameField"), QStringLiteral("'nameField'"));
        style.credit = top.value(u"credit").toString();
        const QJsonArray layers = top.value(u"layers").toArray();
        // toArray() gives an empty array for anything that is not one, so the loop below then does
        // nothing.
        if (!top.value(u"layers").isArray() || layers.isEmpty())
            reader.fail(top.contains(u"layers") ? QStringLiteral("layers") : QString(), QStringLiteral("a style needs a non-empty 'layers' list"));
        for (int i = 0; i < layers.size(); ++i) {
            const QString path = QStringLiteral("layers[%1]").arg(i);
            if (!layers.at(i).isObject()) {
                reader.fail(path, QStringLiteral("a layer is an object"));
                continue;
            }
            style.layers.push_back(reader.layer(layers.at(i).toObject(), path));
        }
    }
    if (reader.error) {
        if (error) {
            // The second scan runs only for a style that failed and whose error has a path.
            const int line = reader.error->path.isEmpty() ? 1 : JsonLines(json).line(reader.error->path);
            *error = QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(reader.error->message);
        }
        return std::nullopt;
    }
    return style;
}

std::optional<ConvertStyle> ConvertStyle::load(const QString &path, QString *error, const QString &shownPath)
{
    const QString shown = shownPath.isEmpty() ? path : shownPath;
    QFile file(path);
    // An empty path is refused without trying to open it, so its message is written here and not
    // taken from the file.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(shown, path.isEmpty() ? QStringLiteral("No such file or directory") : file.errorString());
        return std::nullopt;
    }
    // Read up to one byte past the limit: a longer file (or /dev/zero) is
    // refused without being held.
    QByteArray json;
    for (;;) {
        // Asks for no more than what is left up to maxBytes + 1. That is at least 1 here, as a
        // longer text has already returned: with exactly 1048576 bytes held, one more is
        // requested, and getting it proves the file too long.
        const QByteArray piece = file.read(maxBytes + 1 - json.size());
        if (piece.isEmpty()) {
            // An empty piece means the end of the file or a failed read; the error state tells
            // which, so a partly read style is not parsed.
            if (file.error() != QFileDevice::NoError) {
                if (error)
                    *error = QStringLiteral("%1: %2").arg(shown, file.errorString());
                return std::nullopt;
            }
            break;
        }
        json += piece;
        if (json.size() > maxBytes) {
            if (error)
                *error = QStringLiteral("%1: longer than %2 bytes, more than a style can be").arg(shown).arg(maxBytes);
            return std::nullopt;
        }
    }
    return parse(json, shown, error);
}

namespace {
// The patterns match the source layer's name with its case.
bool takesSource(const StyleLayer &layer, const QString &sourceLayer)
{
    return layer.from.isEmpty()
        || std::any_of(layer.from.cbegin(), layer.from.cend(), [&](const QString &pattern) {
               return matchesWildcard(QStringView(pattern), QStringView(sourceLayer), std::equal_to<>());
           });
}
} // namespace

// The source layer must match first; after that a single passing test is enough. With natural:
// ["water"] and waterway: "*", a feature with natural=wood and waterway=river fails the first test
// but is taken by the second.
bool styleLayerTakes(const StyleLayer &layer, const QString &sourceLayer, const AttributeLookup &attribute)
{
    if (!takesSource(layer, sourceLayer))
        return false;
    if (layer.where.isEmpty())
        return true;
    for (auto it = layer.where.cbegin(); it != layer.where.cend(); ++it) {
        const QString value = attribute(it.key());
        // An empty value means that the feature lacks the key, so it fails even a test that
        // accepts anything.
        if (!value.isEmpty() && (it.value().isEmpty() || it.value().contains(value)))
            return true;
    }
    return false;
}
