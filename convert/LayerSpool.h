// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

class QIODevice;

// The feature records of each layer of a map being made, in the order they
// come, kept in bounded memory: each layer gathers its records in a buffer
// of its own, and a full buffer goes to one shared temporary file as a
// chunk. The map file is assembled from them at the end, layer by layer, so
// that the memory a conversion needs does not grow with the map.
//
// The file is made in the system's temporary folder and unlinked at once:
// nothing is left behind, whatever ends the process.
class LayerSpool
{
public:
    explicit LayerSpool(size_t layers);
    ~LayerSpool();
    LayerSpool(const LayerSpool &) = delete;
    LayerSpool &operator=(const LayerSpool &) = delete;

    // The layer's buffer, for the caller to append one record to; then
    // recorded() counts it (and may write the buffer out).
    QByteArray &buffer(size_t layer) { return m_layers[layer].buffer; }
    void recorded(size_t layer);

    qint32 features(size_t layer) const { return m_layers[layer].features; }
    qint64 bytes(size_t layer) const { return m_layers[layer].written + m_layers[layer].buffer.size(); }
    // False once the temporary file failed; error() says why.
    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    // The layer's records, in order, written to `out`. False (error() says
    // why) when the temporary file cannot be read back or `out` refuses them.
    bool copyTo(size_t layer, QIODevice &out);

private:
    struct Chunk
    {
        qint64 offset;
        qint64 size;
    };
    struct Layer
    {
        QByteArray buffer;
        std::vector<Chunk> chunks;
        qint64 written = 0; // the chunks' bytes
        qint32 features = 0;
    };
    void writeOut(Layer &layer);
    void writeChunk(Layer &layer);
    bool openFile();

    std::vector<Layer> m_layers;
    qsizetype m_chunkBytes;
    int m_fd = -1;
    qint64 m_fileSize = 0;
    QString m_error;
};
