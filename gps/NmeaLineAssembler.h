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
    void keep(const char *data, qsizetype size);

    QByteArray m_kept;
    bool m_overlong = false; // the line being kept passed maxLineLength
};

template <typename OnLine> void NmeaLineAssembler::feed(const char *data, qsizetype size, OnLine &&onLine)
{
    // Where the next line feed and carriage return are, searched for only
    // once the cut has passed them: one memchr pass each over the data.
    qsizetype lf = -1;
    qsizetype cr = -1;
    qsizetype pos = 0;
    while (pos < size) {
        if (lf < pos) {
            const void *hit = std::memchr(data + pos, '\n', size_t(size - pos));
            lf = hit ? static_cast<const char *>(hit) - data : size;
        }
        if (cr < pos) {
            const void *hit = std::memchr(data + pos, '\r', size_t(size - pos));
            cr = hit ? static_cast<const char *>(hit) - data : size;
        }
        const qsizetype end = lf < cr ? lf : cr;
        if (end == size) {
            keep(data + pos, size - pos);
            return;
        }
        if (m_kept.isEmpty() && !m_overlong) {
            if (end > pos && end - pos <= maxLineLength)
                onLine(data + pos, end - pos);
        } else {
            keep(data + pos, end - pos);
            if (!m_overlong)
                onLine(m_kept.constData(), m_kept.size());
            m_kept.resize(0);
            m_overlong = false;
        }
        pos = end + 1;
    }
}

template <typename OnLine> void NmeaLineAssembler::finish(OnLine &&onLine)
{
    if (!m_kept.isEmpty() && !m_overlong)
        onLine(m_kept.constData(), m_kept.size());
    clear();
}
