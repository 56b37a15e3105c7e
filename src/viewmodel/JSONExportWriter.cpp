#include "viewmodel/JSONExportWriter.h"

#include "model/JsonKeyMap.h"

#include <algorithm>
#include <array>

namespace {

const char hexDigits[] = "0123456789abcdef";

// The escape of an ASCII byte, or null when it is written as it is.
const char *shortEscape(char c)
{
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '/':
        return "\\/";
    case '\b':
        return "\\b";
    case '\f':
        return "\\f";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        return nullptr;
    }
}

}

void JSONExportWriter::appendString(QByteArray &out, QByteArrayView utf8)
{
    // Bytes written as they are: all but the control characters, quote,
    // backslash and "/" (UTF-8's multi-byte sequences included).
    static constexpr auto plain = [] {
        std::array<bool, 256> table{};
        for (int c = 0x20; c < 256; ++c)
            table[size_t(c)] = c != '"' && c != '\\' && c != '/';
        return table;
    }();
    out += '"';
    qsizetype start = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (plain[quint8(c)])
            continue;
        out += utf8.sliced(start, i - start);
        start = i + 1;
        if (const char *escape = shortEscape(c)) {
            out += escape;
        } else {
            const char code[] = {'\\', 'u', '0', '0', hexDigits[quint8(c) >> 4], hexDigits[quint8(c) & 0xf]};
            out += QByteArrayView(code, sizeof code);
        }
    }
    out += utf8.sliced(start);
    out += '"';
}

void JSONExportWriter::begin(const QStringList &columns)
{
    const QStringList keys = uniqueColumnKeys(columns);
    m_members.clear();
    for (qsizetype i = 0; i < keys.size(); ++i)
        m_members.append(Member{i, QByteArray()});
    // The keys are unique, so the order is total; QString's < compares UTF-16
    // code units.
    std::sort(m_members.begin(), m_members.end(),
              [&keys](const Member &a, const Member &b) { return keys[a.column] < keys[b.column]; });
    m_objectIndent = m_shape == Shape::array ? QByteArray("  ") : QByteArray();
    for (Member &member : m_members) {
        member.prefix = m_objectIndent + "  ";
        appendString(member.prefix, keys[member.column].toUtf8());
        member.prefix += " : ";
    }
}

void JSONExportWriter::writeRow(const ResultRows &rows, qsizetype row)
{
    if (m_shape == Shape::array)
        m_output += m_rowsWritten == 0 ? "[\n" : ",\n";
    ++m_rowsWritten;
    m_output += m_objectIndent;
    if (m_members.isEmpty()) {
        m_output += "{}";
        return;
    }
    m_output += "{\n";
    for (qsizetype i = 0; i < m_members.size(); ++i) {
        const Member &member = m_members[i];
        m_output += member.prefix;
        // A cell the row lacks is the empty text; cells beyond the columns
        // have no key and are not written.
        const qsizetype column = member.column;
        if (column < rows.cellCount(row) && rows.isNull(row, column)) {
            m_output += "null";
        } else if (writesBytes(column) && column < rows.cellCount(row)) {
            QByteArray hex("0x");
            appendHex(hex, rows.cellBytes(row, column), bytesOf(column));
            appendString(m_output, hex);
        } else {
            appendString(m_output, rows.cellBytes(row, column));
        }
        m_output += i + 1 < m_members.size() ? ",\n" : "\n";
    }
    m_output += m_objectIndent;
    m_output += '}';
}

void JSONExportWriter::finish()
{
    if (m_shape == Shape::array)
        m_output += m_rowsWritten == 0 ? "[]" : "\n]";
}
