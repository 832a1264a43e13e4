// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "errorreason.h"

#include <cerrno>

// Maps failures to Japanese sentences that say what went wrong and what the user can do. The errno
// overload is a fixed table; the QFile overload uses that table whenever it gets a system error
// number, and otherwise chooses by Qt's error kind. Nothing here reads errno itself, so callers
// must save it before another call changes it.
QString notRegularFileReason()
{
    return QStringLiteral("通常のファイルではありません。パスを確認してください。");
}

QString errorReason(int error)
{
    switch (error) {
    case ENOSPC:
    // A used-up quota gets the full-disk wording, since freeing space helps in both cases.
    case EDQUOT:
        return QStringLiteral("ディスクの空きが足りません。空きを作ってからやり直してください。");
    case EFBIG:
        return QStringLiteral("書き込める大きさの上限を超えました。空きや制限を確認してください。");
    case EROFS:
        return QStringLiteral("読み取り専用の場所です。書き込める場所か権限を確認してください。");
    case EACCES:
    case EPERM:
        return QStringLiteral("アクセスが許可されていません。フォルダーとファイルの権限を確認してください。");
    case ENOENT:
        return QStringLiteral("ファイルかフォルダーが見つかりません。パスを確認してください。");
    case ENAMETOOLONG:
        return QStringLiteral("名前かパスが長すぎます。短い名前か浅いフォルダーにしてください。");
    case ELOOP:
        return QStringLiteral("シンボリックリンクが循環しています。リンク先を確認してください。");
    case EISDIR:
        return QStringLiteral("ファイルではなくフォルダーです。パスを確認してください。");
    case ENOTDIR:
        return QStringLiteral("途中にフォルダーではないファイルがあります。パスを確認してください。");
    case ENXIO:
    case ENODEV:
    // Seeking in a pipe fails with ESPIPE, so it shares the wording for paths that are no regular
    // file.
    case ESPIPE:
        return notRegularFileReason();
    case EBUSY:
    case ETXTBSY:
    // On Linux both names have the same value, so a separate EWOULDBLOCK label would be a
    // duplicate case and not compile.
    case EAGAIN: // also EWOULDBLOCK: a lock that another program holds
        return QStringLiteral("別のプログラムが使用中です。しばらくしてからやり直してください。");
    case EEXIST:
        return QStringLiteral("同じ名前のファイルがあります。名前を変えてください。");
    case EXDEV:
        return QStringLiteral("別のディスクへは名前の変更で移せません。同じディスクの場所にしてください。");
    case EIO:
        return QStringLiteral("ディスクの読み書きに失敗しました。ディスクや接続を確認してください。");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("開いているファイルが多すぎます。ほかのプログラムを閉じてからやり直してください。");
    case ENOMEM:
        return QStringLiteral("メモリが足りません。ほかのプログラムを閉じてからやり直してください。");
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ETIMEDOUT:
        return QStringLiteral("ネットワーク上の場所に届きません。接続を確認してください。");
    case EINVAL:
        return QStringLiteral("この場所では使えない名前です。名前を確認してください。");
    case 0:
        return QStringLiteral("原因が分かりません。やり直してください。");
    // The number stays in the text so that unlisted errors can be told apart: EPIPE, 32 on Linux,
    // shows 番号 32.
    default:
        return QStringLiteral("システムのエラーです（番号 %1）。やり直してください。").arg(error);
    }
}

QString errorReason(QFileDevice::FileError error, int systemError)
{
    // errno is more exact: WriteError with ENOSPC names the full disk, WriteError with 0 gives the
    // general write message.
    if (systemError != 0)
        return errorReason(systemError);
    switch (error) {
    // Reached only when systemError is 0 too, so an empty text means that neither source reported
    // a failure.
    case QFileDevice::NoError:
        return QString();
    case QFileDevice::PermissionsError:
        return errorReason(EACCES);
    case QFileDevice::ResourceError:
        return QStringLiteral("ディスクの空きかメモリが足りません。空きを作ってからやり直してください。");
    case QFileDevice::ReadError:
        return QStringLiteral("読み込みに失敗しました。ファイルとディスクを確認してください。");
    case QFileDevice::WriteError:
        return QStringLiteral("書き込みに失敗しました。ディスクの空きを確認してください。");
    case QFileDevice::FatalError:
        return errorReason(EIO);
    case QFileDevice::OpenError:
        return QStringLiteral("開けませんでした。パスと権限を確認してください。");
    case QFileDevice::RenameError:
        return QStringLiteral("名前を変えられませんでした。フォルダーの権限を確認してください。");
    case QFileDevice::RemoveError:
        return QStringLiteral("削除できませんでした。フォルダーの権限を確認してください。");
    case QFileDevice::CopyError:
        return QStringLiteral("コピーできませんでした。ディスクの空きと権限を確認してください。");
    case QFileDevice::ResizeError:
        return QStringLiteral("大きさを変えられませんでした。ディスクの空きを確認してください。");
    case QFileDevice::PositionError:
        return QStringLiteral("読み書きの位置を移せませんでした。通常のファイルか確認してください。");
    case QFileDevice::AbortError:
        return QStringLiteral("中断されました。やり直してください。");
    case QFileDevice::TimeOutError:
        return QStringLiteral("時間内に終わりませんでした。やり直してください。");
    // Listed without a default label, so compilers can warn about an enumerator that has no case.
    case QFileDevice::UnspecifiedError:
        break;
    }
    return errorReason(0);
}
