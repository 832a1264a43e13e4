// Tavlo — draws the day's groupings of a competition.
#include "textinput.h"

#include "host.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

void TextInput::checkRegularFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw HostError(QStringLiteral("ファイルが見つかりません。\n%1").arg(path));
    if (info.isDir())
        throw HostError(QStringLiteral("フォルダーはファイルとして読み込めません。\n%1").arg(path));
    // A device or a pipe may never end (/dev/zero): only plain files are read.
    if (!info.isFile())
        throw HostError(QStringLiteral("通常のファイルではないため読み込めません。\n%1").arg(path));
}

QByteArray TextInput::readFile(const QString& path)
{
    checkRegularFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.error() == QFileDevice::PermissionsError)
            throw HostError(QStringLiteral("ファイルにアクセスできません。\n%1").arg(path));
        throw HostError(QStringLiteral("ファイルを開けません。\n%1").arg(path));
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw HostError(QStringLiteral("ファイルの読み込みに失敗しました。\n%1").arg(path));
    return bytes;
}

QString TextInput::decode(const QByteArray& bytes)
{
    {
        QStringDecoder utf8(QStringConverter::Utf8);
        const QString text = utf8(bytes);
        if (!utf8.hasError())
            return text;
    }
    QStringDecoder cp932("windows-31j");
    if (!cp932.isValid())
        throw HostError(QStringLiteral("文字コード windows-31j を扱えません。"));
    const QString text = cp932(bytes);
    return text;
}

QString TextInput::readLine()
{
    const qsizetype size = m_text.size();
    const QChar* data = m_text.constData();
    qsizetype end = m_pos;
    while (end < size && data[end] != u'\r' && data[end] != u'\n')
        ++end;
    QString line = m_text.mid(m_pos, end - m_pos);
    if (end < size && data[end] == u'\r' && end + 1 < size && data[end + 1] == u'\n')
        ++end;
    m_pos = end < size ? end + 1 : size;
    return line;
}
