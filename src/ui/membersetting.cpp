// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "membersetting.h"

#include "host.h"

namespace {
const QString App = QStringLiteral("VESK");
const QString Section = QStringLiteral("Tavlo");
const QString Key = QStringLiteral("File");
const QString Filter = QStringLiteral("All Files (*.*)|*.*");
} // namespace

MemberFileSetting::MemberFileSetting(Host& host) : m_host(host) {}

QString MemberFileSetting::RestorePath()
{
    // An unreadable store must not keep the program from starting: it starts with no path.
    QString path;
    ShowingErrors(m_host, [this, &path] { path = m_host.GetSetting(App, Section, Key, QString()); });
    return path;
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
    // Told here, so that closing the window still closes it.
    return ShowingErrors(m_host, [this, &path] { m_host.SaveSetting(App, Section, Key, path); });
}
