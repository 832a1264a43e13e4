// Tavlo — draws the day's groupings of a competition.
#include "memberfile.h"

#include "host.h"
#include "namelist.h"
#include "separator.h"

#include <QSet>

namespace {

// Names waiting to enter the member list; adding them in one batch keeps a long file from costing
// a sorted insertion per line, with the same result as adding them one by one.
class PendingMembers
{
public:
    explicit PendingMembers(NameList& members) : m_members(members) {}

    void add(const QString& name)
    {
        if (m_members.contains(name) || m_seen.contains(name))
            return;
        m_seen.insert(name);
        m_names.append(name);
        // Stop reading as soon as the list could not take another name.
        if (m_members.count() + m_names.size() > NameList::MaxCount)
            flush();
    }

    void flush()
    {
        QStringList names = std::move(m_names);
        m_names.clear();
        m_seen.clear();
        m_members.appendAll(names);
    }

private:
    NameList& m_members;
    QStringList m_names;
    QSet<QString> m_seen;
};

} // namespace

void ReadMemberFile(Host& host, NameList& members, const QString& path)
{
    if (path.isEmpty())
        return;
    FileHandle file = 0;
    bool open = false;
    PendingMembers pending(members);
    try {
        file = host.OpenForInput(path);
        open = true;
        members.clear();
        QString sep;
        bool first = true;
        while (!host.AtEnd(file)) {
            const QString line = host.ReadLine(file);
            if (first) {
                sep = GetSepStr_(line);
                first = false;
            }
            QString name = line;
            if (!sep.isEmpty()) {
                const qsizetype at = line.indexOf(sep);
                if (at >= 0)
                    name = line.left(at);
            }
            if (!name.isEmpty())
                pending.add(name);
        }
        host.Close(file);
        open = false;
        pending.flush();
    } catch (const TavloError& e) {
        if (open)
            host.Close(file);
        // Never more pending than the list has room for, so this keeps what was read.
        pending.flush();
        host.MessageBox(e.description(), MsgIcon::Stop, MsgButtons::Ok, QStringLiteral("エラー"));
    }
}
