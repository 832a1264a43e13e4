// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "seatpeople.h"

#include "groupbuilder.h"

namespace {

struct Part
{
    const char16_t* written;
    const char16_t* reading;
};

// 40 family names and 25 given names give a thousand people; beyond that a number tells them apart.
const Part Family[] = {
    {u"佐藤", u"さとう"},     {u"鈴木", u"すずき"},   {u"高橋", u"たかはし"}, {u"田中", u"たなか"},
    {u"伊藤", u"いとう"},     {u"渡辺", u"わたなべ"}, {u"山本", u"やまもと"}, {u"中村", u"なかむら"},
    {u"小林", u"こばやし"},   {u"加藤", u"かとう"},   {u"吉田", u"よしだ"},   {u"山田", u"やまだ"},
    {u"佐々木", u"ささき"},   {u"山口", u"やまぐち"}, {u"松本", u"まつもと"}, {u"井上", u"いのうえ"},
    {u"木村", u"きむら"},     {u"林", u"はやし"},     {u"斎藤", u"さいとう"}, {u"清水", u"しみず"},
    {u"山崎", u"やまざき"},   {u"森", u"もり"},       {u"池田", u"いけだ"},   {u"橋本", u"はしもと"},
    {u"阿部", u"あべ"},       {u"石川", u"いしかわ"}, {u"山下", u"やました"}, {u"中島", u"なかじま"},
    {u"石井", u"いしい"},     {u"小川", u"おがわ"},   {u"前田", u"まえだ"},   {u"岡田", u"おかだ"},
    {u"長谷川", u"はせがわ"}, {u"藤田", u"ふじた"},   {u"後藤", u"ごとう"},   {u"近藤", u"こんどう"},
    {u"村上", u"むらかみ"},   {u"遠藤", u"えんどう"}, {u"青木", u"あおき"},   {u"坂本", u"さかもと"},
};
const Part Given[] = {
    {u"一郎", u"いちろう"}, {u"花子", u"はなこ"},   {u"健太", u"けんた"}, {u"美咲", u"みさき"}, {u"翔太", u"しょうた"},
    {u"陽菜", u"ひな"},     {u"大輔", u"だいすけ"}, {u"結衣", u"ゆい"},   {u"拓也", u"たくや"}, {u"さくら", u"さくら"},
    {u"蓮", u"れん"},       {u"葵", u"あおい"},     {u"悠斗", u"ゆうと"}, {u"七海", u"ななみ"}, {u"颯", u"はやて"},
    {u"凛", u"りん"},       {u"湊", u"みなと"},     {u"芽依", u"めい"},   {u"樹", u"いつき"},   {u"琴音", u"ことね"},
    {u"隼人", u"はやと"},   {u"楓", u"かえで"},     {u"慎吾", u"しんご"}, {u"真央", u"まお"},   {u"剛", u"つよし"},
};

} // namespace

SeatPeople MakeSeatPeople(int n)
{
    SeatPeople people;
    constexpr int families = int(std::size(Family));
    constexpr int givens = int(std::size(Given));
    for (int i = 0; i < n; ++i) {
        const Part& family = Family[i % families];
        const Part& given = Given[(i / families) % givens];
        QString name = QString::fromUtf16(family.written) + u' ' + QString::fromUtf16(given.written);
        QString reading = QString::fromUtf16(family.reading) + u' ' + QString::fromUtf16(given.reading);
        if (i >= families * givens) {
            name += QString::number(i / (families * givens));
            reading += QString::number(i / (families * givens));
        }
        people.names.append(name);
        people.readings.insert(name, reading);
    }
    people.groups = BuildGroups(people.names);
    return people;
}

QString ToKatakana(const QString& hiragana)
{
    QString out = hiragana;
    for (QChar& c : out) {
        if (c.unicode() >= 0x3041 && c.unicode() <= 0x3096)
            c = QChar(char16_t(c.unicode() + 0x60));
    }
    return out;
}

QString ToHalfWidth(const QString& hiragana)
{
    static const QString full =
        QStringLiteral("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよ"
                       "らりるれろわをんぁぃぅぇぉっゃゅょー");
    static const QString half = QStringLiteral("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖ"
                                               "ﾗﾘﾙﾚﾛﾜｦﾝｧｨｩｪｫｯｬｭｮｰ");
    QString out;
    for (const QChar c : hiragana.normalized(QString::NormalizationForm_D)) {
        const qsizetype at = full.indexOf(c);
        if (at >= 0)
            out += half.at(at);
        else if (c.unicode() == 0x3099)
            out += QChar(0xFF9E);
        else if (c.unicode() == 0x309A)
            out += QChar(0xFF9F);
        else
            out += c;
    }
    return out;
}
