#include "platform/helpers/pinyin.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace platform {

namespace {

struct Range {
    unsigned first;
    unsigned last;
    char letter;
};

// First letters of the level-1 characters, which GB2312 orders by pinyin.
// Contiguous from 0xB0A1 to 0xD7F9; no range for I, U or V.
constexpr Range kInitials[] = {
    {0xB0A1, 0xB0C4, 'A'}, {0xB0C5, 0xB2C0, 'B'}, {0xB2C1, 0xB4ED, 'C'}, {0xB4EE, 0xB6E9, 'D'},
    {0xB6EA, 0xB7A1, 'E'}, {0xB7A2, 0xB8C0, 'F'}, {0xB8C1, 0xB9FD, 'G'}, {0xB9FE, 0xBBF6, 'H'},
    {0xBBF7, 0xBFA5, 'J'}, {0xBFA6, 0xC0AB, 'K'}, {0xC0AC, 0xC2E7, 'L'}, {0xC2E8, 0xC4C2, 'M'},
    {0xC4C3, 0xC5B5, 'N'}, {0xC5B6, 0xC5BD, 'O'}, {0xC5BE, 0xC6D9, 'P'}, {0xC6DA, 0xC8BA, 'Q'},
    {0xC8BB, 0xC8F5, 'R'}, {0xC8F6, 0xCBF9, 'S'}, {0xCBFA, 0xCDD9, 'T'}, {0xCDDA, 0xCEF3, 'W'},
    {0xCEF4, 0xD1B8, 'X'}, {0xD1B9, 0xD4D0, 'Y'}, {0xD4D1, 0xD7F9, 'Z'},
};

char initialOf(unsigned code)
{
    for (const Range& r : kInitials) {
        if (code >= r.first && code <= r.last)
            return r.letter;
    }
    return 0;
}

/// One iconv conversion descriptor, closed when it goes out of scope.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    /// Converts the whole input; false (and out untouched) when any byte of it
    /// cannot be converted.
    bool convert(const QByteArray& in, QByteArray& out)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::vector<char> buffer(static_cast<size_t>(in.size()) * 4 + 16);
        char* src = const_cast<char*>(in.constData());
        size_t srcLeft = static_cast<size_t>(in.size());
        char* dst = buffer.data();
        size_t dstLeft = buffer.size();
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1))
            return false;
        if (iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1))
            return false;
        out = QByteArray(buffer.data(), static_cast<qsizetype>(buffer.size() - dstLeft));
        return true;
    }

private:
    iconv_t cd_;
};

/// Decodes GBK bytes; a byte that starts no valid character reads as U+FFFD.
QString decodeGbk(Converter& fromGbk, const QByteArray& bytes)
{
    QString out;
    qsizetype p = 0;
    while (p < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes.at(p));
        if (b < 0x80) {
            out += QChar(b);
            ++p;
            continue;
        }
        QByteArray utf8;
        if (p + 1 < bytes.size() && fromGbk.convert(bytes.mid(p, 2), utf8)) {
            out += QString::fromUtf8(utf8);
            p += 2;
        } else {
            out += QChar(QChar::ReplacementCharacter);
            ++p;
        }
    }
    return out;
}

}  // namespace

QByteArray PinyinInitials(const QByteArray& gbkBytes)
{
    QByteArray out;
    out.reserve(gbkBytes.size());
    qsizetype p = 0;
    while (p < gbkBytes.size()) {
        const unsigned high = static_cast<unsigned char>(gbkBytes.at(p));
        const unsigned low = p + 1 < gbkBytes.size() ? static_cast<unsigned char>(gbkBytes.at(p + 1)) : 0u;
        if (const char letter = initialOf(high * 256 + low)) {
            out += letter;
            p += 2;
        } else {
            out += gbkBytes.at(p);
            ++p;
        }
    }
    return out;
}

QString PinyinInitials(const QString& text)
{
    Converter toGbk("GBK", "UTF-8");
    Converter fromGbk("UTF-8", "GBK");
    if (!toGbk.ok() || !fromGbk.ok())
        return text;

    // Split the text into runs that GBK can hold; a character it cannot hold
    // is kept as it is and ends the run, so no byte pairs across it.
    QString out;
    QByteArray run;
    auto flush = [&] {
        if (!run.isEmpty())
            out += decodeGbk(fromGbk, PinyinInitials(run));
        run.clear();
    };
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString ch = text.mid(i, width);
        i += width;
        QByteArray gbk;
        if (ch.at(0).isSurrogate() && width == 1) {
            flush();
            out += ch;
        } else if (toGbk.convert(ch.toUtf8(), gbk)) {
            run += gbk;
        } else {
            flush();
            out += ch;
        }
    }
    flush();
    return out;
}

}  // namespace platform
