#include "model/CSVImportDocument.h"

#include "model/AppError.h"
#include "model/FileReadError.h"
#include "model/GraphemeBoundary.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// The candidate delimiters in the order the choice tries them.
constexpr std::array<char, 4> candidates = {',', ';', '\t', '|'};

const QString undecodableMessage = QStringLiteral("The selected file could not be decoded as text.");

bool isLineBreakScalar(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Only CR and LF end a row, as in every standard reader; VT, FF, NEL and
// the Unicode line and paragraph separators are data.
bool endsRow(char32_t c)
{
    return c == u'\n' || c == u'\r';
}

qsizetype candidateIndex(QChar c)
{
    const auto found = std::find(candidates.begin(), candidates.end(), c.unicode());
    return found == candidates.end() ? -1 : found - candidates.begin();
}

// The length of the valid UTF-8 sequence at p (of n bytes available), with
// its code point; 0 when the bytes are not UTF-8.
int utf8Sequence(const uchar *p, qsizetype n, char32_t &codePoint)
{
    const uchar lead = p[0];
    int length = 0;
    uchar low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (n < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        const uchar next = p[k];
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
            return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return length;
}

// How the tokenizer treats each byte. Plain and blank bytes are text under
// every candidate, quoted or not; the others may mean more.
enum ByteClass : uchar { Plain, Blank, Quote, Candidate, LineBreak, CarriageReturn, NonAscii };

constexpr std::array<ByteClass, 256> byteClasses = [] {
    std::array<ByteClass, 256> classes{};
    for (int b = 0; b < 256; ++b) {
        ByteClass c = Plain;
        if (b >= 0x80)
            c = NonAscii;
        else if (b == ',' || b == ';' || b == '|' || b == '\t')
            c = Candidate;
        else if (b == '\n')
            c = LineBreak;
        else if (b == '\r')
            c = CarriageReturn;
        else if (b == '"')
            c = Quote;
        else if (b == ' ' || (b >= 0x09 && b <= 0x0D))
            c = Blank;
        classes[size_t(b)] = c;
    }
    return classes;
}();

// Sets of candidates, bit k for candidate k.
using CandidateSet = quint8;
constexpr CandidateSet everyCandidate = (1u << candidates.size()) - 1;

constexpr CandidateSet candidateBit(qsizetype k)
{
    return CandidateSet(1u << k);
}

// The rows of the most common field count of two or more, among the rows
// with a non-blank field: how consistently a delimiter splits the rows. A
// delimiter that splits no row scores 0.
qint64 consistencyOf(const std::map<qint64, qint64> &rowsByFieldCount)
{
    qint64 most = 0;
    for (const auto &[fields, rows] : rowsByFieldCount) {
        if (fields >= 2)
            most = std::max(most, rows);
    }
    return most;
}

// Per candidate delimiter: the widest row, the rows with a non-blank field
// and how many of those have each field count.
struct DelimiterStats {
    std::array<qint64, 4> rows{};
    // Quoted fields that end right where the field does (at the delimiter,
    // a row's end or the text's): a file quoted for that delimiter has them.
    std::array<qint64, 4> quotedFields{};
    std::array<qint64, 4> nonBlankRows{};
    std::array<qint64, 4> widestRow{};
    std::array<std::map<qint64, qint64>, 4> rowsByFieldCount;

    // The most consistent field count (a semicolon inside a comma file's
    // field, decimal commas in semicolon data, an all-empty row) plus twice
    // the quoted fields (the line breaks inside the quoted fields of another
    // delimiter would make rows of their own), then the consistency alone,
    // then the score; the earlier candidate on a tie.
    qsizetype winner() const
    {
        qsizetype best = 0;
        for (qsizetype k = 1; k < qsizetype(candidates.size()); ++k) {
            if (rank(k) > rank(best))
                best = k;
        }
        return best;
    }
    std::tuple<qint64, qint64, qint64> rank(qsizetype k) const
    {
        const qint64 consistency = consistencyOf(rowsByFieldCount[size_t(k)]);
        return {consistency + 2 * quotedFields[size_t(k)], consistency,
                1000 * rows[size_t(k)] + 100 * nonBlankRows[size_t(k)] + widestRow[size_t(k)]};
    }
};

// The ragged rows a document names: the first ones only, as the warning
// lists no more.
constexpr qsizetype keptRaggedRows = 7;
constexpr qsizetype shownRaggedRows = 6;

// Notes row (0-based) of the given field count among the first rows whose
// count differs from the widest row's: a row wider than every row before it
// makes each of those ragged.
void noteCSVRaggedRow(QList<qsizetype> &ragged, qint64 widestBefore, qsizetype row, qint64 fields)
{
    if (fields > widestBefore) {
        ragged.clear();
        for (qsizetype r = 0; r < std::min(row, keptRaggedRows); ++r)
            ragged.append(r);
    } else if (fields < widestBefore && ragged.size() < keptRaggedRows) {
        ragged.append(row);
    }
}

}  // namespace

// Builds a document from UTF-8 text handed over in chunks of any size. A
// quote opens a quoted field only where a field may begin, at a row's start
// or right after the delimiter; elsewhere (an inch mark, 3.5", or after
// another candidate: size;"big") it is text, as standard readers take it.
// The quote state, and with it the row ends, thus depend on the delimiter:
// each pass reads the text under every candidate at once, each with a state
// of its own, counts each candidate's rows, widest row and non-blank rows,
// and keeps the fields split at one candidate: the loader's guess, which
// nearly always turns out the winner; when it does not, a second pass
// stores the winner.
class CSVDocumentBuilder {
public:
    // Which rows a storing builder keeps: every one; the first ones, enough
    // for a preview (at most headNonBlankRows rows with a non-blank field
    // and headRows rows); or every one, handed on in pieces (handPiecesTo).
    enum class Keeping { all, head, pieces };
    static constexpr qsizetype headNonBlankRows = 64;
    static constexpr qsizetype headRows = 4096;

    // A storing builder keeps the fields split at that candidate; a counting
    // one (-1) only counts.
    explicit CSVDocumentBuilder(qsizetype storedCandidate, Keeping keeping = Keeping::all)
        : m_stored(storedCandidate), m_keepingMode(keeping), m_keeping(storedCandidate >= 0)
    {
        if (m_stored >= 0)
            m_document.m_delimiter = QChar(candidates[size_t(m_stored)]);
    }

    // Pieces mode: each time rowsPerPiece rows to import (the header row in
    // header mode and blank rows left out) are read, the rows read since the
    // last piece go to onPiece, which returns false to stop the reading.
    void handPiecesTo(bool firstRowIsHeader, qsizetype rowsPerPiece, CSVImportDocument::PieceHandler onPiece)
    {
        m_pieceHeader = firstRowIsHeader;
        m_rowsPerPiece = rowsPerPiece;
        m_onPiece = std::move(onPiece);
    }
    // The rows read since the last piece, when any is to import.
    void handLastPiece()
    {
        if (!m_document.m_nonBlankRows.isEmpty())
            handPiece();
    }
    bool stopped() const { return m_stopped; }

    // False when the bytes are not UTF-8; invalidOffset() then tells where.
    bool feed(QByteArrayView chunk, bool final)
    {
        if (!m_carry.isEmpty() && chunk.size() > joinedBytes) {
            // The bytes held back meet only the start of a large chunk, so
            // the rest of it is read where it lies instead of being copied.
            const qsizetype carried = m_carry.size();
            m_carry.append(chunk.first(joinedBytes));
            const qsizetype used = process(reinterpret_cast<const uchar *>(m_carry.constData()), m_carry.size(), false);
            if (used < 0)
                return false;
            m_consumed += used;
            if (used >= carried) {
                chunk = chunk.sliced(used - carried);
                m_carry.clear();
            } else {
                m_carry.remove(0, used);
                chunk = chunk.sliced(joinedBytes);
            }
        }
        QByteArrayView buffer = chunk;
        if (!m_carry.isEmpty()) {
            m_carry.append(chunk);
            buffer = m_carry;
        }
        const qsizetype used = process(reinterpret_cast<const uchar *>(buffer.data()), buffer.size(), final);
        if (used < 0)
            return false;
        m_consumed += used;
        m_carry = buffer.sliced(used).toByteArray();
        return true;
    }

    qint64 invalidOffset() const { return m_invalidOffset; }
    qsizetype storedCandidate() const { return m_stored; }
    const DelimiterStats &stats() const { return m_stats; }
    CSVImportDocument takeDocument()
    {
        m_document.m_rows.squeeze();
        m_document.m_rowCount = m_stats.rows[size_t(m_stored)];
        m_document.m_columnCount = m_stats.widestRow[size_t(m_stored)];
        m_document.m_nonBlankCount = m_stats.nonBlankRows[size_t(m_stored)];
        m_document.m_firstRaggedRows = m_firstRagged;
        return std::move(m_document);
    }

private:
    // Bytes kept back at a chunk's end while more may come: the most a
    // character's checks look ahead (a quote, a quote and a code point).
    static constexpr qsizetype lookahead = 8;
    // How much of a new chunk is joined to the bytes held back.
    static constexpr qsizetype joinedBytes = 64;

    qsizetype process(const uchar *p, qsizetype n, bool final)
    {
        const qsizetype limit = final ? n : n - lookahead;
        qsizetype i = 0;
        if (limit <= 0 && !final)
            return 0;
        if (m_atStart) {
            m_atStart = false;
            // One byte order mark is dropped; a second one is text.
            if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
                i = 3;
        }
        while (i < limit && !m_stopped) {
            const ByteClass c = byteClasses[p[i]];
            switch (c) {
            case Plain:
            case Blank: {
                qsizetype j = i;
                bool nonBlank = false;
                while (j < n && byteClasses[p[j]] <= Blank) {
                    nonBlank |= byteClasses[p[j]] == Plain;
                    ++j;
                }
                appendContent(everyCandidate, p + i, j - i, nonBlank);
                m_previous = p[j - 1];
                i = j;
                break;
            }
            case NonAscii: {
                char32_t codePoint = 0;
                const int length = utf8Sequence(p + i, n - i, codePoint);
                if (length == 0) {
                    m_invalidOffset = m_consumed + i;
                    return -1;
                }
                appendContent(everyCandidate, p + i, length, !isCSVWhitespace(codePoint));
                m_previous = codePoint;
                i += length;
                break;
            }
            case Quote:
                readQuote(p, n, i);
                ++i;
                break;
            case Candidate:
                if (p[i] != '\t' && !standalone(p, n, i))
                    appendContent(everyCandidate, p + i, 1, true);
                else
                    split(candidateIndex(QChar(p[i])), p + i);
                m_previous = p[i];
                ++i;
                break;
            case LineBreak:
            case CarriageReturn: {
                const qsizetype length = c == CarriageReturn && i + 1 < n && p[i + 1] == '\n' ? 2 : 1;
                // Text inside a quoted field; elsewhere the row's end.
                if (m_quoted)
                    appendContent(m_quoted, p + i, length, false);
                for (qsizetype k = 0; k < qsizetype(candidates.size()); ++k) {
                    if (!(m_quoted & candidateBit(k)))
                        endRow(k);
                }
                m_previous = p[i + length - 1];
                i += length;
                break;
            }
            }
        }
        if (final) {
            for (qsizetype k = 0; k < qsizetype(candidates.size()); ++k) {
                if (m_rowCollected & candidateBit(k))
                    endRow(k);
            }
        }
        keepPending();  // the buffer goes away
        return i;
    }

    // Whether the quote or delimiter at i is a character of its own. Only a
    // code point from U+0300 up after it, or a Prepend character (all from
    // U+0600 up) before it, can fuse with it.
    bool standalone(const uchar *p, qsizetype n, qsizetype i) const
    {
        if (m_previous >= 0x600 && !isCharacterBoundary(m_previous, p[i]))
            return false;
        char32_t next = 0;
        return i + 1 >= n || p[i + 1] < 0xCC || utf8Sequence(p + i + 1, n - i - 1, next) == 0
            || isCharacterBoundary(p[i], next);
    }

    // A quote that stands alone opens a quoted field for each candidate at a
    // field's start, closes the quoted field of each candidate inside one
    // (a doubled quote is one quote of text there), and is text elsewhere.
    void readQuote(const uchar *p, qsizetype n, qsizetype i)
    {
        const bool isQuote = standalone(p, n, i);
        m_previous = '"';
        if (!isQuote) {
            appendContent(everyCandidate, p + i, 1, true);
            return;
        }
        const bool doubled = i + 1 < n && p[i + 1] == '"' && standalone(p, n, i + 1);
        CandidateSet text = 0;
        for (qsizetype k = 0; k < qsizetype(candidates.size()); ++k) {
            const CandidateSet bit = candidateBit(k);
            if (m_secondOfDoubled & bit) {
                m_secondOfDoubled &= ~bit;  // its text is in already
            } else if (!(m_quoted & bit)) {
                if (m_atFieldStart & bit)
                    m_quoted |= bit;
                else
                    text |= bit;
            } else if (doubled) {
                text |= bit;
                m_secondOfDoubled |= bit;
            } else {
                m_quoted &= ~bit;
                m_justClosed |= bit;
            }
        }
        m_atFieldStart &= ~m_quoted;
        if (text)
            appendContent(text, p + i, 1, true);
    }

    // The bytes are text of the current field under each candidate in which.
    void appendContent(CandidateSet which, const uchar *bytes, qsizetype length, bool nonBlank)
    {
        m_atFieldStart &= ~which;
        m_justClosed &= ~which;
        m_rowCollected |= which;
        if (nonBlank)
            m_rowNonBlank |= which;
        if (!m_keeping || !(which & candidateBit(m_stored)))
            return;
        const char *text = reinterpret_cast<const char *>(bytes);
        if (m_pending.isEmpty() && m_field.isEmpty()) {
            m_pending = QByteArrayView(text, length);
        } else if (!m_pending.isEmpty() && m_pending.end() == text) {
            m_pending = QByteArrayView(m_pending.data(), m_pending.size() + length);
        } else {
            keepPending();
            m_field.append(text, length);
        }
    }

    // Copies the field's bytes still read in place into m_field.
    void keepPending()
    {
        m_field.append(m_pending);
        m_pending = QByteArrayView();
    }

    // A candidate's delimiter ends the field under that candidate unless
    // quoted; it is text under every other.
    void split(qsizetype candidate, const uchar *byte)
    {
        const CandidateSet splitting = candidateBit(candidate) & ~m_quoted;
        if (splitting) {
            m_rowCollected |= splitting;
            endQuotedField(candidate);
            ++m_splits[size_t(candidate)];
            if (candidate == m_stored)
                endField();
            m_atFieldStart |= splitting;
        }
        // A tab is blank text.
        appendContent(everyCandidate & ~splitting, byte, 1, *byte != '\t');
    }

    // The field under candidate k ends: a quoted one closed right here counts.
    void endQuotedField(qsizetype k)
    {
        if (m_justClosed & candidateBit(k))
            ++m_stats.quotedFields[size_t(k)];
        m_justClosed &= ~candidateBit(k);
    }

    void endField()
    {
        if (!m_keeping)
            return;
        if (m_rowFields == 0)
            m_document.m_rows.beginRow();
        // Most fields lie in one piece in the buffer and are copied once, from there.
        if (m_field.isEmpty()) {
            m_document.m_rows.appendCell(m_pending);
            m_pending = QByteArrayView();
        } else {
            keepPending();
            m_document.m_rows.appendCell(m_field);
        }
        m_field.resize(0);  // keeps the room for the next field
        ++m_rowFields;
    }

    // Ends the row read under candidate k. A row is blank there when its
    // only non-blank characters are that candidate's own delimiters (a tab
    // is blank under every candidate).
    void endRow(qsizetype k)
    {
        const CandidateSet bit = candidateBit(k);
        const bool nonBlank = m_rowNonBlank & bit;
        const qint64 fields = m_splits[size_t(k)] + 1;
        endQuotedField(k);
        if (nonBlank) {
            ++m_stats.nonBlankRows[size_t(k)];
            ++m_stats.rowsByFieldCount[size_t(k)][fields];
        }
        if (k == m_stored)
            keepRow(nonBlank);
        m_stats.widestRow[size_t(k)] = std::max(m_stats.widestRow[size_t(k)], fields);
        m_splits[size_t(k)] = 0;
        ++m_stats.rows[size_t(k)];
        m_rowCollected &= ~bit;
        m_rowNonBlank &= ~bit;
        m_atFieldStart |= bit;
        if (k == m_stored && m_onPiece && m_document.m_nonBlankRows.size() >= m_rowsPerPiece)
            handPiece();
    }

    // The stored candidate's row ends: noted, and kept while rows are kept.
    void keepRow(bool nonBlank)
    {
        const qint64 fields = m_splits[size_t(m_stored)] + 1;
        const qint64 row = m_stats.rows[size_t(m_stored)];
        noteCSVRaggedRow(m_firstRagged, m_stats.widestRow[size_t(m_stored)], row, fields);
        if (!m_keeping)
            return;
        endField();
        m_rowFields = 0;
        if (nonBlank && !(m_pieceHeader && row == 0))
            m_document.m_nonBlankRows.append(row - m_pieceStartRow);
        if (m_keepingMode == Keeping::head
            && (m_document.m_nonBlankRows.size() >= headNonBlankRows || m_document.m_rows.rowCount() >= headRows))
            m_keeping = false;
    }

    void handPiece()
    {
        CSVImportDocument piece = std::exchange(m_document, CSVImportDocument());
        m_document.m_delimiter = piece.m_delimiter;
        m_pieceStartRow = m_stats.rows[size_t(m_stored)];
        piece.m_rowCount = piece.m_rows.rowCount();
        piece.m_nonBlankCount = piece.m_nonBlankRows.size();
        if (!m_onPiece(std::move(piece)))
            m_stopped = true;
    }

    const qsizetype m_stored;
    const Keeping m_keepingMode;
    bool m_keeping;  // whether rows are still stored
    CSVImportDocument m_document;
    DelimiterStats m_stats;
    QList<qsizetype> m_firstRagged;
    // Pieces mode.
    CSVImportDocument::PieceHandler m_onPiece;
    qsizetype m_rowsPerPiece = 0;
    bool m_pieceHeader = false;
    qint64 m_pieceStartRow = 0;  // the file's row that is the piece's first
    bool m_stopped = false;
    QByteArray m_carry;
    // The field read so far: the bytes of m_field, then those of m_pending,
    // which still lie in the buffer being read (an unbroken run, not copied).
    QByteArray m_field;
    QByteArrayView m_pending;
    qint64 m_consumed = 0;
    qint64 m_invalidOffset = -1;
    char32_t m_previous = 0;
    bool m_atStart = true;
    // Each of the sets below holds the candidates under which it is so.
    // Inside a quoted field.
    CandidateSet m_quoted = 0;
    // The next quote is the second of a doubled one inside a quoted field,
    // whose quote of text is in already.
    CandidateSet m_secondOfDoubled = 0;
    // A quoted field closed, and nothing read since.
    CandidateSet m_justClosed = 0;
    // Nothing read yet in the field (outside quotes): a quote here opens it.
    CandidateSet m_atFieldStart = everyCandidate;
    // The current row: whether it holds any character or delimiter, and
    // whether a character other than the candidate's delimiter is not blank;
    // and each candidate's delimiters in its current row.
    CandidateSet m_rowCollected = 0;
    CandidateSet m_rowNonBlank = 0;
    qsizetype m_rowFields = 0;
    std::array<qint64, 4> m_splits{};
};

namespace {

// Where the loader's bytes come from; read again from the start for each pass.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual void rewind() = 0;
    // The next chunk; empty at the end.
    virtual QByteArrayView next() = 0;
    virtual bool cancelled() const { return false; }
};

class MemorySource final : public ByteSource {
public:
    MemorySource(QByteArrayView bytes, qsizetype chunkSize) : m_bytes(bytes), m_chunkSize(std::max<qsizetype>(chunkSize, 1)) {}
    void rewind() override { m_offset = 0; }
    QByteArrayView next() override
    {
        const qsizetype length = std::min(m_chunkSize, m_bytes.size() - m_offset);
        const QByteArrayView chunk = m_bytes.sliced(m_offset, length);
        m_offset += length;
        return chunk;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_chunkSize;
    qsizetype m_offset = 0;
};

class FileSource final : public ByteSource {
public:
    FileSource(const QString &path, const std::atomic_bool *cancel) : m_file(path), m_cancel(cancel)
    {
        const QString name = QFileInfo(path).fileName();
        // A device, a pipe or a folder would read forever or fail oddly;
        // checked before opening, as opening a pipe waits for a writer.
        struct stat status {};
        const QByteArray native = QFile::encodeName(path);
        if (::stat(native.constData(), &status) == 0 && !S_ISREG(status.st_mode))
            throw FileReadError{name, QStringLiteral("it is not a regular file.")};
        if (!m_file.open(QIODevice::ReadOnly))
            throw FileReadError{name, m_file.errorString()};
        if (::fstat(m_file.handle(), &status) != 0 || !S_ISREG(status.st_mode))
            throw FileReadError{name, QStringLiteral("it is not a regular file.")};
        m_stamp = {status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
        m_buffer.resize(chunkSize);
    }
    // What tells this file's contents from another's, or from its own after
    // a change: the file, its size and its last change.
    using Stamp = std::tuple<dev_t, ino_t, off_t, time_t, long>;
    const Stamp &stamp() const { return m_stamp; }
    // A checksum of each chunk the last pass read: a rewrite in place that
    // keeps the size and the time of the last change shows only here.
    const QList<QByteArray> &chunkSums() const { return m_sums; }
    // From now on each chunk read must have the checksum of the same chunk
    // of sums, or next() throws changed.
    void expectChunkSums(QList<QByteArray> sums, FileReadError changed)
    {
        m_expected = std::move(sums);
        m_changed = std::move(changed);
    }
    void rewind() override
    {
        if (!m_file.seek(0))
            throw FileReadError{QFileInfo(m_file.fileName()).fileName(), m_file.errorString()};
        m_sums.clear();
    }
    QByteArrayView next() override
    {
        const qint64 read = m_file.read(m_buffer.data(), m_buffer.size());
        if (read < 0)
            throw FileReadError{QFileInfo(m_file.fileName()).fileName(), m_file.errorString()};
        const QByteArrayView chunk(m_buffer.constData(), read);
        if (read > 0)
            m_sums.append(QCryptographicHash::hash(chunk, QCryptographicHash::Md5));
        // Checked before the chunk is handed on, so no row of changed bytes
        // goes anywhere.
        if (m_changed && (m_sums.size() > m_expected.size() || (read > 0 && m_sums.last() != m_expected[m_sums.size() - 1])))
            throw *m_changed;
        return chunk;
    }
    bool cancelled() const override { return m_cancel && m_cancel->load(std::memory_order_relaxed); }

private:
    static constexpr qsizetype chunkSize = 1 << 20;
    QFile m_file;
    const std::atomic_bool *m_cancel;
    QByteArray m_buffer;
    Stamp m_stamp;
    QList<QByteArray> m_sums;
    QList<QByteArray> m_expected;
    std::optional<FileReadError> m_changed;
};

enum class TextEncoding { Utf8, Utf16WithBom, Utf16LE, Utf16BE };
enum class PassResult { Done, NotThisEncoding, Cancelled };

// Turns UTF-16 chunks into UTF-8 for the builder. Refuses lone surrogates
// and an odd byte count; without a byte order mark it also refuses text
// that holds control characters or no row end (CR, LF) and no candidate
// delimiter, as nearly any even-length bytes decode as UTF-16 and a Latin-1
// file would otherwise come out as one column of CJK text. Only characters
// below U+0100 count as structure: each has a zero byte, which 8-bit text
// lacks, while U+2028 and U+2029 are the pairs "( ", ") ", " (" and " )".
class Utf16Reader {
public:
    Utf16Reader(QStringConverter::Encoding encoding, bool plausibilityCheck)
        : m_decoder(encoding, QStringConverter::Flag::ConvertInitialBom), m_checkPlausible(plausibilityCheck)
    {
    }

    std::optional<QByteArray> read(QByteArrayView bytes, bool final)
    {
        m_bytes += bytes.size();
        QString text = m_pendingHigh + m_decoder.decode(bytes);
        m_pendingHigh.clear();
        if (!final && !text.isEmpty() && text.back().isHighSurrogate()) {
            m_pendingHigh = text.back();
            text.chop(1);
        }
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text[i].unicode();
            if (QChar::isHighSurrogate(u)) {
                if (i + 1 == text.size() || !text[i + 1].isLowSurrogate())
                    return std::nullopt;
                ++i;
                continue;
            }
            if (QChar::isLowSurrogate(u))
                return std::nullopt;
            if (!m_checkPlausible)
                continue;
            const bool control = u < 0x20 || (u >= 0x7F && u <= 0x9F);
            if (control && !isLineBreakScalar(u) && u != u'\t')
                return std::nullopt;
            m_structured |= endsRow(u) || candidateIndex(QChar(u)) >= 0;
        }
        if (final && (m_bytes % 2 != 0 || m_decoder.hasError() || (m_checkPlausible && m_bytes > 0 && !m_structured)))
            return std::nullopt;
        return text.toUtf8();
    }

private:
    QStringDecoder m_decoder;
    bool m_checkPlausible;
    bool m_structured = false;
    qint64 m_bytes = 0;
    QString m_pendingHigh;
};

// One pass over the source in the given encoding; with a prefix, only over
// its first prefix bytes or a little more, and not as the end of the text.
PassResult runPass(ByteSource &source, TextEncoding encoding, CSVDocumentBuilder &builder, qint64 *bytesRead,
                   qint64 prefix = -1)
{
    source.rewind();
    std::optional<Utf16Reader> utf16;
    QByteArray head;  // UTF-16: the first bytes, until the byte order is known
    qint64 total = 0;
    for (;;) {
        if (source.cancelled())
            return PassResult::Cancelled;
        QByteArrayView chunk = source.next();
        const bool final = chunk.isEmpty();
        total += chunk.size();
        if (encoding != TextEncoding::Utf8 && !utf16) {
            head += chunk;
            if (head.size() < 2 && !final)
                continue;
            const bool littleMark = head.size() >= 2 && uchar(head[0]) == 0xFF && uchar(head[1]) == 0xFE;
            const bool bigMark = head.size() >= 2 && uchar(head[0]) == 0xFE && uchar(head[1]) == 0xFF;
            if (encoding == TextEncoding::Utf16WithBom && !littleMark && !bigMark)
                return PassResult::NotThisEncoding;
            const bool big = encoding == TextEncoding::Utf16BE || (encoding == TextEncoding::Utf16WithBom && bigMark);
            utf16.emplace(big ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                          encoding != TextEncoding::Utf16WithBom);
            chunk = head;
        }
        bool accepted = false;
        if (utf16) {
            const std::optional<QByteArray> utf8 = utf16->read(chunk, final);
            accepted = utf8 && builder.feed(*utf8, final);
        } else {
            accepted = builder.feed(chunk, final);
        }
        if (!accepted)
            return PassResult::NotThisEncoding;
        if (builder.stopped())
            return PassResult::Cancelled;
        if (final || (prefix >= 0 && total >= prefix))
            break;
    }
    if (bytesRead)
        *bytesRead = total;
    return PassResult::Done;
}

// The 1-based line (by line feeds) that holds the byte at offset.
qint64 lineOfOffset(ByteSource &source, qint64 offset)
{
    source.rewind();
    qint64 line = 1;
    qint64 at = 0;
    for (QByteArrayView chunk = source.next(); !chunk.isEmpty() && at < offset; chunk = source.next()) {
        const QByteArrayView before = chunk.first(std::min<qint64>(chunk.size(), offset - at));
        line += std::count(before.begin(), before.end(), '\n');
        at += chunk.size();
    }
    return line;
}

// A document as read, with the encoding and the number of bytes it was read from.
struct CSVLoadedText {
    CSVImportDocument document;
    TextEncoding encoding = TextEncoding::Utf8;
    qint64 bytes = 0;
};

std::optional<CSVLoadedText> loadFrom(ByteSource &source, const QString &fileName,
                                      CSVDocumentBuilder::Keeping keeping)
{
    constexpr std::array encodings = {TextEncoding::Utf8, TextEncoding::Utf16WithBom, TextEncoding::Utf16LE,
                                      TextEncoding::Utf16BE};
    // The delimiter the first megabyte favours is stored while the whole
    // file is counted.
    constexpr qint64 guessPrefix = 1 << 20;
    qint64 firstInvalidUtf8 = -1;
    for (const TextEncoding encoding : encodings) {
        CSVDocumentBuilder guesser(-1);
        PassResult counted = runPass(source, encoding, guesser, nullptr, guessPrefix);
        std::optional<CSVDocumentBuilder> counter;
        qint64 countedBytes = 0;
        if (counted == PassResult::Done) {
            counter.emplace(guesser.stats().winner(), keeping);
            counted = runPass(source, encoding, *counter, &countedBytes);
        }
        if (counted == PassResult::Cancelled)
            return std::nullopt;
        if (counted == PassResult::NotThisEncoding) {
            if (encoding == TextEncoding::Utf8)
                firstInvalidUtf8 = counter ? counter->invalidOffset() : guesser.invalidOffset();
            continue;
        }
        const DelimiterStats stats = counter->stats();
        const qsizetype winner = stats.winner();
        if (winner == counter->storedCandidate())
            return CSVLoadedText{counter->takeDocument(), encoding, countedBytes};
        counter.reset();  // its fields are split at the wrong delimiter
        CSVDocumentBuilder storer(winner, keeping);
        qint64 storedBytes = 0;
        const PassResult stored = runPass(source, encoding, storer, &storedBytes);
        if (stored == PassResult::Cancelled)
            return std::nullopt;
        if (stored != PassResult::Done || storedBytes != countedBytes || storer.stats().rows != stats.rows
            || storer.stats().widestRow != stats.widestRow)
            throw FileReadError{fileName, QStringLiteral("the file changed while it was read.")};
        return CSVLoadedText{storer.takeDocument(), encoding, countedBytes};
    }
    QString message = undecodableMessage;
    if (firstInvalidUtf8 >= 0)
        message += QStringLiteral(" (line %1 is not valid UTF-8)").arg(lineOfOffset(source, firstInvalidUtf8));
    throw AppError{101, message};
}

}  // namespace

struct CSVImportDocument::SourceFile {
    QString path;
    TextEncoding encoding;
    qint64 bytes;  // as read
    FileSource::Stamp stamp;
    QList<QByteArray> chunkSums;  // of the pass the document was made from
};

std::optional<CSVImportDocument> CSVImportDocument::load(const QString &path, const std::atomic_bool *cancel)
{
    FileSource source(path, cancel);
    std::optional<CSVLoadedText> loaded = loadFrom(source, QFileInfo(path).fileName(), CSVDocumentBuilder::Keeping::head);
    if (!loaded)
        return std::nullopt;
    loaded->document.m_source =
        std::make_shared<const SourceFile>(SourceFile{path, loaded->encoding, loaded->bytes, source.stamp(), source.chunkSums()});
    return std::move(loaded->document);
}

CSVImportDocument CSVImportDocument::fromBytes(QByteArrayView bytes, qsizetype chunkSize)
{
    MemorySource source(bytes, chunkSize);
    return loadFrom(source, QString(), CSVDocumentBuilder::Keeping::all)->document;
}

void CSVImportDocument::readPieces(bool firstRowIsHeader, qsizetype rowsPerPiece, const PieceHandler &onPiece) const
{
    rowsPerPiece = std::max<qsizetype>(rowsPerPiece, 1);
    if (!m_source) {
        cutPieces(firstRowIsHeader, rowsPerPiece, onPiece);
        return;
    }
    const FileReadError changed{QFileInfo(m_source->path).fileName(),
                                QStringLiteral("it changed after it was opened. Choose it again.")};
    FileSource source(m_source->path, nullptr);
    if (source.stamp() != m_source->stamp)
        throw changed;
    source.expectChunkSums(m_source->chunkSums, changed);
    const qsizetype expected = dataRowCount(firstRowIsHeader);
    qsizetype handed = 0;
    const qsizetype stored = candidateIndex(m_delimiter);
    CSVDocumentBuilder builder(stored, CSVDocumentBuilder::Keeping::pieces);
    builder.handPiecesTo(firstRowIsHeader, rowsPerPiece, [&](CSVImportDocument piece) {
        handed += piece.m_nonBlankRows.size();
        if (handed > expected)
            throw changed;
        piece.m_columnCount = m_columnCount;
        return onPiece(std::move(piece));
    });
    qint64 bytes = 0;
    const PassResult read = runPass(source, m_source->encoding, builder, &bytes);
    if (read == PassResult::Cancelled)
        return;
    const DelimiterStats &stats = builder.stats();
    if (read != PassResult::Done || bytes != m_source->bytes || stats.rows[size_t(stored)] != m_rowCount
        || stats.widestRow[size_t(stored)] != m_columnCount || stats.nonBlankRows[size_t(stored)] != m_nonBlankCount)
        throw changed;
    builder.handLastPiece();
}

void CSVImportDocument::cutPieces(bool firstRowIsHeader, qsizetype rowsPerPiece, const PieceHandler &onPiece) const
{
    const std::span<const qsizetype> rows = dataRows(firstRowIsHeader);
    for (size_t start = 0; start < rows.size(); start += size_t(rowsPerPiece)) {
        CSVImportDocument piece;
        piece.m_delimiter = m_delimiter;
        piece.m_columnCount = m_columnCount;
        for (const qsizetype row : rows.subspan(start, std::min(size_t(rowsPerPiece), rows.size() - start))) {
            piece.m_nonBlankRows.append(piece.m_rows.rowCount());
            piece.m_rows.appendRow(m_rows, row);
        }
        piece.m_rowCount = piece.m_nonBlankCount = piece.m_rows.rowCount();
        if (!onPiece(std::move(piece)))
            return;
    }
}

CSVImportDocument CSVImportDocument::parse(const QString &text)
{
    QList<QStringList> chosen;
    QChar delimiter;
    std::tuple<qint64, qint64, qint64> best;
    for (const char candidate : candidates) {
        qint64 quotedFields = 0;
        QList<QStringList> rows = parseCSVRows(text, QChar(candidate), &quotedFields);
        const qint64 consistency = fieldCountConsistency(rows);
        const std::tuple<qint64, qint64, qint64> score{consistency + 2 * quotedFields, consistency,
                                                       delimiterScore(rows)};
        if (delimiter.isNull() || score > best) {
            chosen = std::move(rows);
            delimiter = QChar(candidate);
            best = score;
        }
    }
    return make(chosen, delimiter);
}

qint64 CSVImportDocument::fieldCountConsistency(const QList<QStringList> &rows)
{
    std::map<qint64, qint64> rowsByFieldCount;
    for (const QStringList &row : rows) {
        if (std::any_of(row.begin(), row.end(), [](const QString &field) { return !isBlankCSVText(field); }))
            ++rowsByFieldCount[row.size()];
    }
    return consistencyOf(rowsByFieldCount);
}

qint64 CSVImportDocument::delimiterScore(const QList<QStringList> &rows)
{
    qint64 nonBlankRows = 0;
    qint64 widest = 0;
    for (const QStringList &row : rows) {
        if (std::any_of(row.begin(), row.end(), [](const QString &field) { return !isBlankCSVText(field); }))
            ++nonBlankRows;
        widest = std::max<qint64>(widest, row.size());
    }
    return 1000 * qint64(rows.size()) + 100 * nonBlankRows + widest;
}

CSVImportDocument CSVImportDocument::make(const QList<QStringList> &rows, QChar delimiter)
{
    CSVImportDocument document;
    document.m_delimiter = delimiter;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList &row = rows[r];
        document.m_rows.beginRow();
        for (const QString &field : row)
            document.m_rows.appendCell(field.toUtf8());
        noteCSVRaggedRow(document.m_firstRaggedRows, document.m_columnCount, r, row.size());
        document.m_columnCount = std::max(document.m_columnCount, row.size());
        if (std::any_of(row.begin(), row.end(), [](const QString &field) { return !isBlankCSVText(field); }))
            document.m_nonBlankRows.append(r);
    }
    document.m_rowCount = rows.size();
    document.m_nonBlankCount = document.m_nonBlankRows.size();
    return document;
}

QList<qsizetype> CSVImportDocument::sourceColumnCounts() const
{
    QList<qsizetype> counts;
    counts.reserve(keptRowCount());
    for (qsizetype r = 0; r < keptRowCount(); ++r)
        counts.append(m_rows.cellCount(r));
    return counts;
}

QStringList CSVImportDocument::row(qsizetype row) const
{
    QStringList fields = m_rows.row(row);
    while (fields.size() < m_columnCount)
        fields.append(QString());
    return fields;
}

QList<QStringList> CSVImportDocument::rawRows() const
{
    QList<QStringList> rows;
    rows.reserve(keptRowCount());
    for (qsizetype r = 0; r < keptRowCount(); ++r)
        rows.append(row(r));
    return rows;
}

std::span<const qsizetype> CSVImportDocument::dataRows(bool firstRowIsHeader) const
{
    std::span<const qsizetype> rows(m_nonBlankRows.constData(), size_t(m_nonBlankRows.size()));
    if (firstRowIsHeader && !rows.empty() && rows.front() == 0)
        return rows.subspan(1);
    return rows;
}

qsizetype CSVImportDocument::dataRowCount(bool firstRowIsHeader) const
{
    const bool headerIsData = !m_nonBlankRows.isEmpty() && m_nonBlankRows.front() == 0;
    return m_nonBlankCount - (firstRowIsHeader && headerIsData ? 1 : 0);
}

QStringList CSVImportDocument::columnNames(bool firstRowIsHeader) const
{
    QStringList names;
    for (qsizetype column = 0; column < m_columnCount; ++column) {
        const QString name = firstRowIsHeader && rowCount() > 0 ? trimmedCSVText(field(0, column)) : QString();
        names.append(name.isEmpty() ? QStringLiteral("Column %1").arg(column + 1) : name);
    }
    return names;
}

QList<qsizetype> CSVImportDocument::blankHeaderIndexes() const
{
    QList<qsizetype> indexes;
    if (rowCount() == 0)
        return indexes;
    for (qsizetype column = 0; column < m_columnCount; ++column) {
        if (isBlankCSVText(field(0, column)))
            indexes.append(column);
    }
    return indexes;
}

QList<qsizetype> CSVImportDocument::raggedRowNumbers(bool firstRowIsHeader) const
{
    QList<qsizetype> numbers;
    for (const qsizetype r : m_firstRaggedRows) {
        if ((!firstRowIsHeader || r > 0) && numbers.size() < shownRaggedRows)
            numbers.append(r + 1);
    }
    return numbers;
}

QString CSVImportDocument::delimiterName() const
{
    switch (m_delimiter.unicode()) {
    case u',':
        return QStringLiteral("Comma");
    case u';':
        return QStringLiteral("Semicolon");
    case u'\t':
        return QStringLiteral("Tab");
    case u'|':
        return QStringLiteral("Pipe");
    default:
        return QString(m_delimiter);
    }
}

bool operator==(const CSVImportDocument &a, const CSVImportDocument &b)
{
    if (a.rowCount() != b.rowCount() || a.keptRowCount() != b.keptRowCount() || a.m_columnCount != b.m_columnCount
        || a.m_delimiter != b.m_delimiter || a.m_nonBlankRows != b.m_nonBlankRows
        || a.m_nonBlankCount != b.m_nonBlankCount || a.m_firstRaggedRows != b.m_firstRaggedRows)
        return false;
    for (qsizetype r = 0; r < a.keptRowCount(); ++r) {
        if (a.m_rows.cellCount(r) != b.m_rows.cellCount(r))
            return false;
        for (qsizetype column = 0; column < a.m_rows.cellCount(r); ++column) {
            if (a.m_rows.cellBytes(r, column) != b.m_rows.cellBytes(r, column))
                return false;
        }
    }
    return true;
}

QList<QStringList> parseCSVRows(const QString &text, QChar delimiter, qint64 *quotedFields)
{
    qint64 quotedEnded = 0;
    bool justClosed = false;
    // The text's user-perceived characters, as the positions between them.
    std::vector<qsizetype> bounds{0};
    char32_t previous = 0;
    for (qsizetype at = 0; at < text.size();) {
        const bool pair = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        const char32_t scalar = pair ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode();
        if (at > 0 && isCharacterBoundary(previous, scalar))
            bounds.push_back(at);
        previous = scalar;
        at += pair ? 2 : 1;
    }
    if (!text.isEmpty())
        bounds.push_back(text.size());
    const auto character = [&](size_t k) { return QStringView(text).sliced(bounds[k], bounds[k + 1] - bounds[k]); };
    const auto isLineBreak = [](QStringView c) {
        for (const char32_t scalar : c.toUcs4()) {
            if (!endsRow(scalar))
                return false;
        }
        return true;
    };
    const QStringView quote(u"\"");
    const QStringView delimiterText(&delimiter, 1);

    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool atFieldStart = true;  // a quote opens a field only here, as the loader reads it
    const size_t count = bounds.size() - 1;
    for (size_t k = 0; k < count; ++k) {
        const QStringView c = character(k);
        if (quoted) {
            if (c == quote) {
                if (k + 1 < count && character(k + 1) == quote) {
                    field.append(u'"');
                    ++k;
                } else {
                    quoted = false;
                    justClosed = true;
                }
            } else {
                field.append(c);
            }
        } else if (isLineBreak(c)) {
            quotedEnded += std::exchange(justClosed, false);
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
            atFieldStart = true;
        } else if (c == quote && atFieldStart) {
            quoted = true;
            atFieldStart = false;
        } else if (c == delimiterText) {
            quotedEnded += std::exchange(justClosed, false);
            row.append(field);
            field.clear();
            atFieldStart = true;
        } else {
            justClosed = false;
            field.append(c);
            atFieldStart = false;
        }
    }
    if (!field.isEmpty() || !row.isEmpty()) {
        quotedEnded += justClosed;
        row.append(field);
        rows.append(row);
    }
    if (quotedFields)
        *quotedFields = quotedEnded;
    return rows;
}

bool isCSVWhitespace(char32_t codePoint)
{
    if ((codePoint >= 0x09 && codePoint <= 0x0D) || codePoint == 0x85)
        return true;
    switch (QChar::category(codePoint)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// Every whitespace character lies in the Basic Multilingual Plane, so code
// units decide; a surrogate is never whitespace.
QString trimmedCSVText(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isCSVWhitespace(text[begin].unicode()))
        ++begin;
    while (end > begin && isCSVWhitespace(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin).toString();
}

bool isBlankCSVText(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return isCSVWhitespace(c.unicode()); });
}
