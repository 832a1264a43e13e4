// Tavlo — draws the day's groupings of a competition.
#include "membersetting.h"

#include "host.h"

namespace {
const QString App = QStringLiteral("VESK");
const QString Section = QStringLiteral("Tavlo");
const QString Key = QStringLiteral("File");
const QString Filter = QStringLiteral("All Files (*.*)|*.*");
const QString ErrorTitle = QStringLiteral("エラー");
} // namespace

MemberFileSetting::MemberFileSetting(Host& host) : m_host(host) {}

QString MemberFileSetting::RestorePath()
{
    try {
        return m_host.GetSetting(App, Section, Key, QString());
    } catch (const TavloError& e) {
        // An unreadable store must not keep the program from starting: it starts with no path.
        m_host.MessageBox(e.description(), MsgIcon::Stop, MsgButtons::Ok, ErrorTitle);
        return QString();
    }
}

std::optional<QString> MemberFileSetting::ChooseFile(const QString& current)
{
    QString path;
    try {
        path = m_host.ChooseFileToOpen(Filter, 1, ChooserFlags::HideReadOnly | ChooserFlags::FileMustExist, current);
    } catch (const TavloError&) {
        // Cancel comes as an error; like any other failure of the chooser it leaves everything as it was.
        return std::nullopt;
    }
    StorePath(path);
    return path;
}

bool MemberFileSetting::StorePath(const QString& path)
{
    try {
        m_host.SaveSetting(App, Section, Key, path);
        return true;
    } catch (const TavloError& e) {
        // Told here, so that closing the window still closes it.
        m_host.MessageBox(e.description(), MsgIcon::Stop, MsgButtons::Ok, ErrorTitle);
        return false;
    }
}
