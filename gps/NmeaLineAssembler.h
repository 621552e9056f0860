#pragma once
#include <QByteArray>
#include <cstring>

// Cuts a byte stream into lines, as a terminal in line mode would deliver
// them. A line ends at a line feed or a carriage return ("\r\n" thus ends a
// line and then an empty one); empty lines are not passed on. A line whose
// end has not arrived yet is kept and completed by the next feed.
//
// Memory stays bounded whatever comes in: a line longer than maxLineLength is
// dropped whole, up to its line end, so that a stream without line ends never
// makes the kept part grow beyond that.
class NmeaLineAssembler
{
public:
    // NMEA allows 82 characters; the margin is for receivers that send more.
    static constexpr qsizetype maxLineLength = 1024;

    // Calls onLine(const char *line, qsizetype size) for each complete line,
    // in order, without its line end. The pointer is valid during the call.
    template <typename OnLine> void feed(const char *data, qsizetype size, OnLine &&onLine);
    // The end of the stream: a last line without its line end is passed on.
    template <typename OnLine> void finish(OnLine &&onLine);
    // Forgets the part of a line kept so far (a new stream begins).
    void clear();

    qsizetype keptSize() const { return m_kept.size(); }
    qsizetype keptCapacity() const { return m_kept.capacity(); }

private:
    // A line ends at `to`, its last bytes [from, to): it is passed on (with
    // what was kept before them) unless empty or too long.
    template <typename OnLine> void endLine(const char *from, const char *to, OnLine &&onLine);
    // Ends the lines that carriage returns end within `size` bytes from
    // `from`, which hold no line feed; returns where the rest begins.
    template <typename OnLine> const char *cutAtReturns(const char *from, qsizetype size, OnLine &&onLine);
    // Whether `size` bytes from `data` hold a '\r'. A loop without an early
    // exit, which compilers turn into vector code: a line is short, and a
    // memchr call costs more than the scan.
    static bool holdsReturn(const char *data, qsizetype size);
    // Whether every '\r' of the data is followed by '\n' within it.
    static bool returnsPrecedeLineFeeds(const char *data, qsizetype size);
    void keep(const char *from, const char *to);

    QByteArray m_kept;
    bool m_overlong = false; // the line being kept passed maxLineLength
};

// One memchr stream for line feeds does the long search. Receivers end
// lines with "\r\n", and when every carriage return of the data stands just
// before a line feed (one vector pass over the data tells), a line is cut at
// its line feed and loses a trailing '\r': the same lines as cutting at both.
// Otherwise the carriage returns are looked for within each line found.
template <typename OnLine> void NmeaLineAssembler::feed(const char *data, qsizetype size, OnLine &&onLine)
{
    const char *pos = data;
    const char *const end = data + size;
    const bool returnsEndLinesOnly = returnsPrecedeLineFeeds(data, size);
    while (pos < end) {
        const void *hit = std::memchr(pos, '\n', size_t(end - pos));
        if (!hit) {
            keep(returnsEndLinesOnly ? pos : cutAtReturns(pos, end - pos, onLine), end);
            return;
        }
        const char *lf = static_cast<const char *>(hit);
        if (returnsEndLinesOnly)
            endLine(pos, lf > pos && lf[-1] == '\r' ? lf - 1 : lf, onLine);
        else
            endLine(cutAtReturns(pos, lf - pos, onLine), lf, onLine);
        pos = lf + 1;
    }
}

inline bool NmeaLineAssembler::returnsPrecedeLineFeeds(const char *data, qsizetype size)
{
    if (size == 0)
        return true;
    // The last byte has no successor here: a '\r' there takes the other way.
    unsigned char lone = data[size - 1] == '\r';
    for (qsizetype i = 0; i + 1 < size; ++i)
        lone |= (data[i] == '\r') & (data[i + 1] != '\n');
    return lone == 0;
}

template <typename OnLine> const char *NmeaLineAssembler::cutAtReturns(const char *from, qsizetype size, OnLine &&onLine)
{
    qsizetype scan = size;
    // "\r\n": the line before the '\r' ends there, the empty one after it
    // is not passed on, so only the bytes before that '\r' need a search.
    if (size > 0 && from[size - 1] == '\r')
        scan = size - 1;
    if (!holdsReturn(from, scan)) {
        if (scan == size)
            return from;
        endLine(from, from + scan, onLine);
        return from + size;
    }
    const char *const end = from + size;
    while (const void *hit = std::memchr(from, '\r', size_t(end - from))) {
        const char *cr = static_cast<const char *>(hit);
        endLine(from, cr, onLine);
        from = cr + 1;
    }
    return from;
}

template <typename OnLine> void NmeaLineAssembler::endLine(const char *from, const char *to, OnLine &&onLine)
{
    if (m_kept.isEmpty() && !m_overlong) {
        if (to > from && to - from <= maxLineLength)
            onLine(from, to - from);
        return;
    }
    keep(from, to);
    if (!m_overlong)
        onLine(m_kept.constData(), m_kept.size());
    m_kept.resize(0);
    m_overlong = false;
}

inline bool NmeaLineAssembler::holdsReturn(const char *data, qsizetype size)
{
    unsigned char found = 0; // not bool: compilers leave an "or" of bools unvectorised
    for (qsizetype i = 0; i < size; ++i)
        found |= data[i] == '\r';
    return found != 0;
}

template <typename OnLine> void NmeaLineAssembler::finish(OnLine &&onLine)
{
    if (!m_kept.isEmpty() && !m_overlong)
        onLine(m_kept.constData(), m_kept.size());
    clear();
}
