// Tavlo — draws the day's groupings of a competition.
#pragma once

#include <QByteArray>
#include <QString>

// Line input over a member file's text. Lines end at CR LF, a lone CR or a lone LF; a final line
// terminator does not start another line.
class TextInput
{
public:
    explicit TextInput(QString text) : m_text(std::move(text)) {}

    // The bytes of a file; raises HostError with a Japanese description naming the failure and path.
    static QByteArray readFile(const QString& path);
    // Raises HostError unless path names a regular file (a link counts as what it points to), so that
    // a pipe or a device that never ends is not opened.
    static void checkRegularFile(const QString& path);
    // UTF-8 when the bytes are valid UTF-8 throughout (a BOM is dropped), otherwise code page 932.
    static QString decode(const QByteArray& bytes);

    bool atEnd() const { return m_pos >= m_text.size(); }
    QString readLine();

private:
    QString m_text;
    qsizetype m_pos = 0;
};
