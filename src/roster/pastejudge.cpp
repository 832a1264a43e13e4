// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "pastejudge.h"

#include "namechars.h"
#include "namecleaner.h"
#include "namelist.h"
#include "nametrie.h"
#include "pastewords.h"
#include "textinput.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

using Kind = PasteItem::Kind;

} // namespace

struct PasteJudge::Part
{
    std::vector<int> families; // members with this family name
    std::vector<int> givens;   // members with this given name
};

struct PasteJudge::Mention
{
    Mention() = default;
    Mention(qsizetype from, qsizetype to) : start(from), end(to) {}
    Mention(qsizetype from, qsizetype to, int member, QString text)
        : start(from), end(to), kind(Kind::Add), members{member}, written(std::move(text))
    {
    }
    qsizetype start = 0;
    qsizetype end = 0;
    Kind kind = Kind::NotFound; // Add when certain
    std::vector<int> members;
    QString written;
    bool learnable = false;
    bool absent = false;
    bool declined = false; // no suggestion is wanted
    std::size_t more = 0;  // the members it may mean beyond those in members
};

PasteJudge::PasteJudge(const NameList& members, const NameList& participants, const PasteForms& forms)
    : m_members(members), m_participants(participants)
{
    const int count = members.count();
    m_keys.reserve(count);
    QHash<QString, int> partIds;
    for (int i = 0; i < count; ++i) {
        const QString& name = members.at(i);
        m_keys.append(FoldKey(name));
        // A second entry of one person (spaces aside) is no second choice under its names.
        const QString person = PersonKey(name);
        if (m_byKey.contains(person))
            continue;
        m_byKey.insert(person, i);
        const QStringView trimmed = TrimSpaces(name);
        const auto space = std::find_if(trimmed.begin(), trimmed.end(), IsSpaceOrTab);
        if (space == trimmed.end())
            continue;
        const qsizetype at = space - trimmed.begin();
        const QString family = FoldKey(trimmed.first(at));
        const QString given = FoldKey(trimmed.sliced(at));
        for (const auto& [part, isFamily] : {std::pair{family, true}, std::pair{given, false}}) {
            // One Latin letter or kana is an initial, not a name to find people by.
            if (part.isEmpty() || (part.size() == 1 && !IsHan(part.at(0).unicode())))
                continue;
            auto id = partIds.constFind(part);
            if (id == partIds.constEnd()) {
                id = partIds.insert(part, int(m_partKeys.size()));
                m_partKeys.append(part);
                m_parts.emplace_back();
            }
            (isFamily ? m_parts[std::size_t(*id)].families : m_parts[std::size_t(*id)].givens).push_back(i);
        }
    }
    m_names = std::make_unique<NameTrie>(m_keys);
    m_partTrie = std::make_unique<NameTrie>(m_partKeys);
    for (auto it = forms.constBegin(); it != forms.constEnd(); ++it) {
        if (it.value().isEmpty()) {
            m_forms.insert(it.key(), Declined);
            continue;
        }
        const auto member = m_byKey.constFind(PersonKey(it.value()));
        if (member != m_byKey.constEnd())
            m_forms.insert(it.key(), *member);
    }
}

PasteJudge::~PasteJudge() = default;

int PasteJudge::formMember(QStringView written) const
{
    if (m_forms.isEmpty() || written.isEmpty())
        return -1;
    return m_forms.value(PersonKey(written), -1);
}

// The members as people, in the order given, at most MaxChoices: entries that differ only in
// spaces count once. More than that many are no choice to make in a list of lines.
static std::vector<int> people(const std::vector<int>& members, const NameList& list)
{
    std::vector<int> out;
    for (const int m : members) {
        if (std::none_of(out.begin(), out.end(), [&](int o) { return SamePerson(list.at(o), list.at(m)); }))
            out.push_back(m);
        if (out.size() == PasteJudge::MaxChoices)
            break;
    }
    return out;
}

void PasteJudge::findMentions(QStringView text, std::vector<Mention>& found)
{
    FoldName(text, m_folded, m_at);
    const QStringView folded(m_folded);
    qsizetype covered = 0; // the end, in text, of the mentions found so far
    for (qsizetype k = 0; k < folded.size(); ++k) {
        const qsizetype start = m_at[std::size_t(k)];
        if (start < covered)
            continue;
        int member = -1;
        qsizetype to = 0;
        m_names->startingAt(folded, k, [&](int m, qsizetype end) {
            member = m;
            to = end;
        });
        if (member >= 0) {
            const qsizetype end = EndIn(text, m_at, to);
            Mention mention(start, end);
            // Folding made variants alike: the member written exactly so comes first.
            const auto written = m_byKey.constFind(PersonKey(text.sliced(start, end - start)));
            const bool exact = written != m_byKey.constEnd();
            if (exact)
                member = *written;
            const bool apart = !RunsInto(text, start) && (!RunsOn(text, end) || HonorificAt(text, end) > 0);
            mention.members = {member};
            if (exact && apart) {
                mention.kind = Kind::Add;
            } else {
                mention.kind = Kind::Candidate;
                mention.learnable = true;
                const QStringView span = NameSpan(text, start);
                mention.written = (span.size() > end - start ? span : text.sliced(start, end - start)).toString();
                mention.end = std::max(end, start + span.size());
            }
            covered = mention.end;
            found.push_back(std::move(mention));
            continue;
        }
        if (RunsInto(text, start))
            continue;
        int part = -1;
        m_partTrie->startingAt(folded, k, [&](int p, qsizetype end) {
            part = p;
            to = end;
        });
        if (part < 0)
            continue;
        const qsizetype end = EndIn(text, m_at, to);
        const Part& p = m_parts[std::size_t(part)];
        const std::vector<int> families = people(p.families, m_members);
        const std::vector<int> givens = people(p.givens, m_members);

        // What follows the family or given name decides how sure it is.
        enum class Next
        {
            Reply, // an honorific, a reply, punctuation or the end
            Other, // another word: a given name the list does not hold, or a note
            RunsOn // another kanji: someone else's name
        } next = Next::Other;
        qsizetype after = end;
        while (after < text.size() && IsSpaceOrTab(text[after]))
            ++after;
        const bool spaced = after > end;
        if (after == text.size() || (text[after].isPunct() && !IsBracket(text[after]) && !spaced) ||
            IsClauseEnd(text[after]) || HonorificAt(text, after) > 0) {
            next = Next::Reply;
        } else if (RunsOn(text, after)) {
            // Another kanji or Latin word: someone else's given name, unless it is a reply.
            const qsizetype wordEnd = EndOfWord(text, after);
            next = spaced && (SaysAttendance(text.sliced(after, wordEnd - after)) || StartsReplyWord(text, after))
                       ? Next::Reply
                       : Next::RunsOn;
            // Kanji straight after it make another word (森林, 原因): no name to suggest for.
            if (next == Next::RunsOn && !spaced)
                continue;
        } else {
            // The next word, or a note in brackets whole: 佐藤(遅れます) replies, 木村 (ゲスト) does not.
            qsizetype wordEnd = EndOfWord(text, after);
            if (wordEnd == after && IsBracket(text[after])) {
                wordEnd = after + 1;
                while (wordEnd < text.size() && !IsClauseEnd(text[wordEnd]) && text[wordEnd] != u')' &&
                       text[wordEnd] != u'）')
                    ++wordEnd;
            }
            if (SaysAttendance(text.sliced(after, wordEnd - after)) || StartsReplyWord(text, after))
                next = Next::Reply;
        }
        Mention mention(start, end);
        const QStringView written = text.sliced(start, end - start);
        // A variant spelling of the family or given name is a guess whatever follows it.
        const auto spelledSo = [&](const std::vector<int>& members, bool family) {
            return std::any_of(members.begin(), members.end(), [&](int m) {
                const QStringView name = TrimSpaces(m_members.at(m));
                const qsizetype space = std::find_if(name.begin(), name.end(), IsSpaceOrTab) - name.begin();
                return SamePerson(family ? name.first(space) : name.sliced(space), written);
            });
        };
        const bool variant = !spelledSo(families, true) && !spelledSo(givens, false);
        if (next == Next::Reply) {
            // A family name first: given names alone are fewer and less sure.
            const std::vector<int>& who = families.empty() ? givens : families;
            mention.members = who;
            mention.more = (families.empty() ? p.givens.size() : p.families.size()) - who.size();
            mention.written = written.toString();
            mention.kind = who.size() == 1 && !families.empty() ? Kind::Add : Kind::Candidate;
            if (who.size() == 1 && families.empty() && after < text.size())
                mention.kind = Kind::Add; // 美咲です, 美咲 参加
            if (variant)
                mention.kind = Kind::Candidate;
            // A name that several people share is asked each time: kept for one, it would add that
            // one for the others too.
            mention.learnable = mention.kind != Kind::Add && (who.size() == 1 || variant);
        } else {
            const QStringView span = NameSpan(text, start);
            mention.written = (span.size() > written.size() ? span : written).toString();
            mention.end = std::max(end, start + span.size());
            mention.learnable = true;
            if (next == Next::RunsOn || families.empty()) {
                mention.kind = Kind::NotFound;
                mention.members = families.empty() ? givens : families;
            } else {
                mention.kind = Kind::Candidate;
                mention.members = families;
                mention.more = p.families.size() - families.size();
                // A kana given name that one of them reads so goes first.
                const QString given = KanaKey(mention.written.sliced(written.size()));
                if (!given.isEmpty() && m_members.hasReadings()) {
                    buildReadings();
                    const auto readers = m_givenReadings.constFind(given);
                    if (readers != m_givenReadings.constEnd()) {
                        std::stable_partition(mention.members.begin(), mention.members.end(), [&](int m) {
                            return std::find(readers->begin(), readers->end(), m) != readers->end();
                        });
                    }
                }
            }
        }
        covered = mention.end;
        found.push_back(std::move(mention));
    }
}

void PasteJudge::buildReadings()
{
    if (m_readingsBuilt)
        return;
    m_readingsBuilt = true;
    for (int i = 0; i < m_members.count(); ++i) {
        QString reading = m_members.hasReadings() ? m_members.reading(i) : QString();
        if (reading.isEmpty() && !KanaKey(m_members.at(i)).isEmpty())
            reading = m_members.at(i); // a name written in kana reads as written
        const QStringView trimmed = TrimSpaces(reading);
        const QString whole = KanaKey(trimmed);
        if (whole.isEmpty())
            continue;
        m_readings[whole].push_back(i);
        const auto space = std::find_if(trimmed.begin(), trimmed.end(), IsSpaceOrTab);
        if (space != trimmed.end()) {
            const qsizetype at = space - trimmed.begin();
            const QString family = KanaKey(trimmed.first(at));
            const QString given = KanaKey(trimmed.sliced(at));
            if (!family.isEmpty())
                m_familyReadings[family].push_back(i);
            if (!given.isEmpty())
                m_givenReadings[given].push_back(i);
        }
    }
}

// The symmetric deletion index: a reading one letter off another shares a key with it.
void PasteJudge::buildDeletes()
{
    if (m_deletesBuilt)
        return;
    m_deletesBuilt = true;
    buildReadings();
    for (auto it = m_readings.constBegin(); it != m_readings.constEnd(); ++it) {
        const QString& r = it.key();
        if (r.size() < 3 || r.size() > 32)
            continue;
        for (qsizetype i = 0; i < r.size(); ++i) {
            QString key = r;
            key.remove(i, 1);
            std::vector<int>& to = m_deletes[key];
            to.insert(to.end(), it->begin(), it->end());
        }
    }
}

void PasteJudge::findReadings(QStringView text, std::vector<Mention>& found)
{
    if (!m_members.hasReadings() && m_readingsBuilt && m_readings.isEmpty())
        return;
    // The mentions found so far lie in text order, and the places asked about only grow.
    const std::size_t before = found.size();
    std::size_t cover = 0;
    const auto coveredAt = [&](qsizetype at) {
        while (cover < before && found[cover].end <= at)
            ++cover;
        return cover < before && found[cover].start <= at;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsKana(text[i].unicode()) || coveredAt(i))
            continue;
        qsizetype end = i;
        while (end < text.size() && !coveredAt(end) &&
               (IsKana(text[end].unicode()) ||
                (IsSpaceOrTab(text[end]) && end + 1 < text.size() && IsKana(text[end + 1].unicode()))))
            ++end;
        const qsizetype start = i;
        i = end - 1; // a run is read once, from its start
        buildReadings();
        if (m_readings.isEmpty())
            return;
        QStringView run = text.sliced(start, end - start);
        // The honorific or reply that ends the run, and then what is left.
        qsizetype tail = run.size();
        for (qsizetype k = 1; k < run.size(); ++k) {
            if (HonorificAt(run, k) > 0 || StartsReplyWord(run, k)) {
                tail = k;
                break;
            }
        }
        const bool marked = tail < run.size() || end == text.size() || !IsKana(text[end].unicode());
        const QStringView name = TrimSpaces(run.first(tail));
        const QString key = KanaKey(name);
        if (key.size() < 2)
            continue;
        Mention mention(start, start + name.size());
        mention.written = name.toString();
        std::vector<int> who;
        bool sure = false;
        if (const auto whole = m_readings.constFind(key); whole != m_readings.constEnd()) {
            who = people(*whole, m_members);
            sure = who.size() == 1;
        } else if (const auto family = m_familyReadings.constFind(key);
                   tail < run.size() && family != m_familyReadings.constEnd()) {
            who = people(*family, m_members);
            sure = who.size() == 1;
        } else if (const auto family = m_familyReadings.constFind(key); family != m_familyReadings.constEnd()) {
            who = people(*family, m_members); // a family reading alone: a guess
        } else if (const auto given = m_givenReadings.constFind(key);
                   tail < run.size() && given != m_givenReadings.constEnd()) {
            who = people(*given, m_members);
        } else if (marked && key.size() >= 3) {
            buildDeletes();
            std::vector<int> near;
            const auto add = [&](const QString& k) {
                if (const auto hit = m_deletes.constFind(k); hit != m_deletes.constEnd())
                    near.insert(near.end(), hit->begin(), hit->end());
                if (const auto hit = m_readings.constFind(k); hit != m_readings.constEnd())
                    near.insert(near.end(), hit->begin(), hit->end());
            };
            add(key);
            for (qsizetype k = 0; k < key.size(); ++k)
                add(QString(key).remove(k, 1));
            std::sort(near.begin(), near.end());
            near.erase(std::unique(near.begin(), near.end()), near.end());
            who = people(near, m_members);
        }
        if (who.empty())
            continue;
        mention.members = std::move(who);
        mention.kind = sure ? Kind::Add : Kind::Candidate;
        mention.learnable = !sure;
        found.push_back(std::move(mention));
    }
    std::sort(found.begin(), found.end(), [](const Mention& a, const Mention& b) { return a.start < b.start; });
}

void PasteJudge::addForms(QStringView written, Mention& mention) const
{
    const int member = formMember(written);
    if (member == Declined) {
        // Answered before: nobody the list holds.
        mention.kind = Kind::NotFound;
        mention.members.clear();
        mention.learnable = false;
        mention.declined = true;
    } else if (member >= 0) {
        mention.kind = Kind::Add;
        mention.members = {member};
        mention.learnable = false;
    }
}

bool PasteJudge::judgeSender(QStringView sender, Mention& mention)
{
    mention.written = sender.toString();
    const auto exact = m_byKey.constFind(PersonKey(sender));
    if (exact != m_byKey.constEnd()) {
        mention.kind = Kind::Add;
        mention.members = {*exact};
        return true;
    }
    const int form = formMember(sender);
    if (form >= 0) {
        mention.kind = Kind::Add;
        mention.members = {form};
        return true;
    }
    if (form == Declined) {
        mention.kind = Kind::NotFound;
        mention.declined = true;
        return true;
    }
    // A sender is a name: a reading of its own, whole, family or given, is a guess.
    if (const QString key = KanaKey(sender); key.size() >= 2) {
        buildReadings();
        for (const auto* readings : {&m_readings, &m_familyReadings, &m_givenReadings}) {
            if (const auto hit = readings->constFind(key); hit != readings->constEnd()) {
                mention.members = people(*hit, m_members);
                mention.kind = Kind::Candidate;
                mention.learnable = true;
                return true;
            }
        }
    }
    // What the sender's name alone gives, as a line would.
    std::vector<Mention> inName;
    findMentions(sender, inName);
    findReadings(sender, inName);
    std::vector<int> who;
    for (const Mention& m : inName)
        who.insert(who.end(), m.members.begin(), m.members.end());
    mention.members = people(who, m_members);
    mention.kind = mention.members.empty() ? Kind::NotFound : Kind::Candidate;
    mention.learnable = true;
    return true;
}

std::vector<int> PasteJudge::suggestionsFor(QStringView written, const std::vector<int>& families)
{
    std::vector<int> out = families;
    if (out.size() < 3) {
        const QString key = KanaKey(written);
        if (key.size() >= 3) {
            buildDeletes();
            for (qsizetype i = -1; i < key.size() && out.size() < 3; ++i) {
                const QString probe = i < 0 ? key : QString(key).remove(i, 1);
                if (const auto hit = m_deletes.constFind(probe); hit != m_deletes.constEnd())
                    out.insert(out.end(), hit->begin(), hit->end());
            }
        }
    }
    out = people(out, m_members);
    if (out.size() > 3)
        out.resize(3);
    return out;
}

void PasteJudge::readLine(QStringView line, QStringView sender, PasteReading& reading)
{
    if (IsBlankLine(line) && sender.isEmpty())
        return;
    QString composed;
    QStringView text = line;
    if (!IsPlainlyComposed(line)) {
        if (HasLongMarkRun(line)) {
            // Too long a run of marks to compose: no name, but still a line the organiser sees.
            PasteItem none;
            none.line = reading.lines.size();
            reading.items.push_back(std::move(none));
            reading.lines.append(ShortenedLine(line));
            return;
        }
        composed = ComposeName(line);
        text = composed;
    }
    if (IsAnnouncement(text))
        return;
    const QString unquoted = WithoutQuotes(text);
    text = unquoted;

    std::vector<Mention> found;
    findMentions(text, found);
    findReadings(text, found);
    // A confirmed form of the whole line, or of a guess's words, is certain.
    if (found.empty()) {
        const QStringView whole = WithoutTail(text);
        const int member = formMember(whole);
        if (member >= 0) {
            Mention mention(0, text.size(), member, whole.toString());
            found.push_back(std::move(mention));
        } else {
            for (qsizetype i = 0; i < text.size();) {
                while (i < text.size() && (IsSpaceOrTab(text[i]) || text[i].isPunct()))
                    ++i;
                qsizetype end = i;
                while (end < text.size() && !IsSpaceOrTab(text[end]) && !text[end].isPunct())
                    ++end;
                if (end == i)
                    break;
                const QStringView word = WithoutTail(text.sliced(i, end - i));
                const int m = formMember(word);
                if (m >= 0)
                    found.emplace_back(i, end, m, word.toString());
                i = end;
            }
        }
    }
    for (Mention& m : found) {
        if (m.kind != Kind::Add)
            addForms(m.written, m);
    }

    // The reply that follows a run of names joined by と、・ belongs to all of them; a word before
    // the first name (欠席：山田) to the first run when its own says nothing.
    for (std::size_t first = 0; first < found.size();) {
        std::size_t last = first;
        while (last + 1 < found.size() &&
               IsJoiner(text.sliced(found[last].end, found[last + 1].start - found[last].end)))
            ++last;
        qsizetype replyEnd = last + 1 < found.size() ? found[last + 1].start : text.size();
        for (qsizetype k = found[last].end; k < replyEnd; ++k) {
            if (IsClauseEnd(text[k])) {
                replyEnd = k;
                break;
            }
        }
        Attendance said = AttendanceIn(text.sliced(found[last].end, replyEnd - found[last].end));
        if (said == Attendance::Unsaid && first == 0)
            said = AttendanceIn(text.first(found[0].start));
        for (std::size_t k = first; k <= last; ++k)
            found[k].absent = said == Attendance::Absent;
        first = last + 1;
    }

    const qsizetype lineIndex = reading.lines.size();
    bool listed = false;
    const auto item = [&](const Mention& m) {
        PasteItem it;
        it.line = lineIndex;
        it.written = m.written.isEmpty() ? TrimSpaces(text.sliced(m.start, m.end - m.start)).toString() : m.written;
        it.learnable = m.learnable;
        it.more = qsizetype(m.more);
        for (const int member : m.members)
            it.choices.append(m_members.at(member));
        if (m.absent) {
            it.kind = Kind::Absent;
            it.learnable = false;
        } else if (m.kind == Kind::Add) {
            it.kind = m_participants.contains(it.choices.first()) ? Kind::Taking : Kind::Add;
            it.chosen = it.kind == Kind::Add ? 0 : -1;
        } else if (m.kind == Kind::Candidate) {
            it.kind = Kind::Candidate;
        } else {
            it.kind = Kind::NotFound;
            if (it.choices.size() > 3)
                it.choices = it.choices.first(3);
        }
        reading.items.push_back(std::move(it));
        listed = true;
    };

    if (!sender.isEmpty()) {
        // The sender speaks for themself unless the message is only about others.
        const QStringView own = found.empty() ? text : text.first(found.front().start);
        const Attendance said = AttendanceIn(own);
        if (said != Attendance::Unsaid) {
            Mention mention;
            judgeSender(sender, mention);
            mention.absent = said == Attendance::Absent;
            if (mention.kind == Kind::NotFound && !mention.declined)
                mention.members = suggestionsFor(sender, mention.members);
            item(mention);
        }
    }
    for (Mention& m : found) {
        if (m.kind == Kind::NotFound && !m.declined)
            m.members = suggestionsFor(m.written, m.members);
        item(m);
    }
    if (!listed && sender.isEmpty()) {
        Mention none;
        none.written = WithoutTail(text).toString();
        if (none.written.isEmpty())
            none.written = TrimSpaces(text).toString();
        none.learnable = true;
        if (formMember(none.written) == Declined)
            none.learnable = false;
        else
            none.members = suggestionsFor(none.written, {});
        none.absent = AttendanceIn(text) == Attendance::Absent && !none.members.empty();
        item(none);
    }
    if (listed)
        reading.lines.append(ShortenedLine(line));
}

PasteReading PasteJudge::read(QStringView pasted)
{
    PasteReading reading;
    const bool exported = IsExport(pasted);
    qsizetype at = 0;
    while (at < pasted.size()) {
        const QStringView line = NextLine(pasted, at);
        QStringView sender;
        QStringView message;
        if (exported && SplitExportLine(line, sender, message))
            readLine(message, sender, reading);
        else if (!exported || line.isEmpty() || !line.front().isDigit())
            readLine(line, {}, reading); // an export's date lines name nobody
    }
    return reading;
}
