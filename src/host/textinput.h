// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The line of text that starts at pos, without its end (CR LF, a lone CR or a lone LF); pos moves past
// it. A final line end starts no further line: the text is done when pos reaches its size.
QStringView NextLine(QStringView text, qsizetype& pos);

// Line input over a member file's text. Lines end at CR LF, a lone CR or a lone LF; a final line
// terminator does not start another line.
class TextInput
{
public:
    // Larger files are refused unread: a full member list of long names stays far below this.
    static constexpr qint64 MaxFileSize = qint64{64} * 1024 * 1024;

    explicit TextInput(QString text) : m_text(std::move(text)) {}

    // The bytes of a file of at most maxSize bytes; raises HostError with a Japanese description
    // naming the failure and path.
    static QByteArray readFile(const QString& path, qint64 maxSize = MaxFileSize);
    // Raises HostError unless path names a regular file (a link counts as what it points to), so that
    // a pipe or a device that never ends is not opened.
    static void checkRegularFile(const QString& path);
    // The text of a member file read from path; raises HostError naming path when the bytes are
    // not text (a NUL byte near the start, and no UTF-16 byte-order mark).
    static QString decodeText(const QByteArray& bytes, const QString& path);
    // A byte-order mark decides between UTF-8, UTF-16LE and UTF-16BE. Without one, valid UTF-8 is
    // UTF-8 unless it reads better as code page 932 (half-width katakana whose bytes happen to
    // pair up as UTF-8); otherwise code page 932, or whichever reading has fewer invalid sequences.
    static QString decode(const QByteArray& bytes);

    bool atEnd() const { return m_pos >= m_text.size(); }
    QString readLine();

private:
    QString m_text;
    qsizetype m_pos = 0;
};
