// Feeds arbitrary bytes, cut into pieces, to the HTTP client's response reader, then closes
// the connection; a complete response must never come with a body larger than what was fed.
// The body, taken piece by piece as the client takes it, must become the text and the bytes of
// the whole body at once, in the charset the head or the body's start declares. The same bytes go
// to a reader of a proxy's CONNECT reply, which keeps no body at all.

#include "AnsiText.h"
#include "HttpResponseReader.h"
#include "PageCharset.h"
#include "ResponseBody.h"

#include <QByteArray>
#include <QStringDecoder>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte: bit 0 a reply to HEAD, the rest the size of the pieces (1 to 128).
    const bool head = data[0] & 1;
    const qsizetype step = qsizetype(data[0] >> 1) + 1;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    HttpResponseReader reader;
    reader.reset(head);
    ResponseBody text, kept;
    text.reset(false);
    kept.reset(true);
    QByteArray body;
    const auto take = [&] {
        const QByteArray piece = reader.takeBody();
        body += piece;
        text.append(piece, reader.charset(), reader.statedLength());
        kept.append(piece, reader.charset(), reader.statedLength());
    };
    HttpResponseReader::Result result = HttpResponseReader::Result::NeedMore;
    for (qsizetype at = 0; at < bytes.size() && result == HttpResponseReader::Result::NeedMore;
         at += step) {
        result = reader.feed(bytes.mid(at, step));
        take();
    }
    if (result == HttpResponseReader::Result::NeedMore)
        result = reader.closed();
    if (result == HttpResponseReader::Result::Complete &&
        (body.size() > bytes.size() || reader.head().size() > bytes.size()))
        std::abort();
    text.finish();
    // The whole body in the charset the rule gives it (the head's, the start's, UTF-8 when all
    // of it forms UTF-8), decoded at once.
    const HttpResponseReader::Charset charset = PageCharset::Of(reader.charset(), body);
    const QString whole = charset == HttpResponseReader::Charset::Utf8 ? QString::fromUtf8(body)
                          : charset == HttpResponseReader::Charset::Latin9
                              ? AnsiText::decodeLatin9(body)
                          : charset == HttpResponseReader::Charset::Codec
                              ? QStringDecoder(charset.codecName().constData()).decode(body)
                              : AnsiText::decode(body);
    if (text.takeText() != whole || kept.takeBytes() != body)
        std::abort();
    HttpResponseReader tunnel;
    tunnel.resetForTunnel();
    result = HttpResponseReader::Result::NeedMore;
    for (qsizetype at = 0; at < bytes.size() && result == HttpResponseReader::Result::NeedMore;
         at += step)
        result = tunnel.feed(bytes.mid(at, step));
    if (result == HttpResponseReader::Result::Complete &&
        (!tunnel.body().isEmpty() || tunnel.status() < 100 || tunnel.status() > 999))
        std::abort();
    return 0;
}
